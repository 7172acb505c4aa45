// The data type of text lists, "StringVector": values are StringVector*,
// made with new by fromKorlan and deleted by releaseValue.
#pragma once

#include <hesk/hkdatatype.h>

class StringVectorType : public HKDataType {
public:
    static const StringVectorType* getType();

    qvArray* toKorlan(const void* value) const override;
    void* fromKorlan(const qvArray* value) const override;
    void releaseValue(void* value) const override;
    void* copyValue(const void* value) const override;

private:
    StringVectorType();
};
