// The basic data types of the older object system, each one process-wide
// instance, registered in HKTypeRepository under the names given.
//
// | type              | name           | value                              |
// |-------------------|----------------|------------------------------------|
// | StringType        | "string"       | char* (UTF-8, new[]); an empty     |
// |                   |                | host value gives null              |
// | DoubleType        | "double"       | double* (a real numeric or logical |
// |                   |                | scalar); empty gives null          |
// | Int32Type         | "int32"        | std::int32_t* (a whole number in   |
// |                   |                | range); empty gives null           |
// | BooleanDataType   | "bool"         | bool* (a logical or numeric        |
// |                   |                | scalar, non-zero is true; NaN is   |
// |                   |                | an error); empty gives null        |
// | QvArrayType       | "qvArray"      | qvArray* (a shared-data copy both  |
// |                   |                | ways; released by destroying it)   |
// | KorlanArrayType   | "KORLAN array" | qvArray*, as for "qvArray"         |
// | HKInterfaceType   | "handle"       | HKInterface*, borrowed: it lives   |
// |                   |                | as long as the host value it came  |
// |                   |                | from; releasing does nothing.      |
// |                   |                | toKorlan gives a scalar object     |
// |                   |                | that holds a reference of its own  |
#pragma once

#include <hesk/hkdatatype.h>

class StringType : public HKDataType {
public:
    static const StringType* getType();

    qvArray* toKorlan(const void* value) const override;
    void* fromKorlan(const qvArray* value) const override;
    void releaseValue(void* value) const override;
    void* copyValue(const void* value) const override;

private:
    StringType();
};

class DoubleType : public HKDataType {
public:
    static const DoubleType* getType();

    qvArray* toKorlan(const void* value) const override;
    void* fromKorlan(const qvArray* value) const override;
    void releaseValue(void* value) const override;
    void* copyValue(const void* value) const override;

private:
    DoubleType();
};

class Int32Type : public HKDataType {
public:
    static const Int32Type* getType();

    qvArray* toKorlan(const void* value) const override;
    void* fromKorlan(const qvArray* value) const override;
    void releaseValue(void* value) const override;
    void* copyValue(const void* value) const override;

private:
    Int32Type();
};

class BooleanDataType : public HKDataType {
public:
    static const BooleanDataType* getType();

    qvArray* toKorlan(const void* value) const override;
    void* fromKorlan(const qvArray* value) const override;
    void releaseValue(void* value) const override;
    void* copyValue(const void* value) const override;

private:
    BooleanDataType();
};

// The two host-array types differ only in name.
class QvArrayType : public HKDataType {
public:
    static const QvArrayType* getType();
    static const QvArrayType* getKorlanArrayType();

    qvArray* toKorlan(const void* value) const override;
    void* fromKorlan(const qvArray* value) const override;
    void releaseValue(void* value) const override;
    void* copyValue(const void* value) const override;
    bool canContainHKInterfaces() const override { return true; }

private:
    explicit QvArrayType(const char* name);
};

class HKInterfaceType : public HKDataType {
public:
    static const HKInterfaceType* getType();

    qvArray* toKorlan(const void* value) const override;
    void* fromKorlan(const qvArray* value) const override;
    void releaseValue(void* value) const override;
    void* copyValue(const void* value) const override;
    bool canContainHKInterfaces() const override { return true; }

private:
    HKInterfaceType();
};
