// The process-wide directory of data types by name: the basic types, the
// text-list type and the embedded types ("embedded.type",
// "embedded.numerictype", ...).
#pragma once

class HKDataType;

class HKTypeRepository {
public:
    // The type of that name; an unknown name gives null, or with
    // `errorIfMissing` throws "hesk:types:unknownType".
    static const HKDataType* getType(const char* name, bool errorIfMissing = false);
    // Registers a type that lives until the process ends; a second type of
    // the same name throws "hesk:types:duplicateType".
    static void addType(const HKDataType* type);
};
