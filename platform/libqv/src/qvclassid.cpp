#include <libqv/qvclassid.h>

#include <cstdint>
#include <cstring>

namespace {

struct ClassInfo {
    qvClassID id;
    const char* name;
    std::size_t elementSize;
    bool numeric;
    bool integer;
};

// Every class the stand-in host knows, in identifier order.
const ClassInfo kClasses[] = {
    {qvUNKNOWN_CLASS, nullptr, 0, false, false},
    {qvCELL_CLASS, "cell", 0, false, false},
    {qvSTRUCT_CLASS, "struct", 0, false, false},
    {qvLOGICAL_CLASS, "logical", sizeof(std::uint8_t), false, false},
    {qvCHAR_CLASS, "char", sizeof(char16_t), false, false},
    {qvVOID_CLASS, "void", 0, false, false},
    {qvDOUBLE_CLASS, "double", sizeof(double), true, false},
    {qvSINGLE_CLASS, "single", sizeof(float), true, false},
    {qvINT8_CLASS, "int8", sizeof(std::int8_t), true, true},
    {qvUINT8_CLASS, "uint8", sizeof(std::uint8_t), true, true},
    {qvINT16_CLASS, "int16", sizeof(std::int16_t), true, true},
    {qvUINT16_CLASS, "uint16", sizeof(std::uint16_t), true, true},
    {qvINT32_CLASS, "int32", sizeof(std::int32_t), true, true},
    {qvUINT32_CLASS, "uint32", sizeof(std::uint32_t), true, true},
    {qvINT64_CLASS, "int64", sizeof(std::int64_t), true, true},
    {qvUINT64_CLASS, "uint64", sizeof(std::uint64_t), true, true},
    {qvFUNCTION_CLASS, "function_handle", 0, false, false},
    {qvOBJECT_CLASS, nullptr, 0, false, false},
};

const ClassInfo* find(qvClassID id) {
    for (const ClassInfo& info : kClasses) {
        if (info.id == id) {
            return &info;
        }
    }
    return nullptr;
}

} // namespace

const char* qvClassIDName(qvClassID id) {
    const ClassInfo* info = find(id);
    return info ? info->name : nullptr;
}

qvClassID qvClassIDFromName(const char* name) {
    if (name == nullptr) {
        return qvUNKNOWN_CLASS;
    }
    for (const ClassInfo& info : kClasses) {
        if (info.name != nullptr && std::strcmp(info.name, name) == 0) {
            return info.id;
        }
    }
    return qvUNKNOWN_CLASS;
}

std::size_t qvClassIDElementSize(qvClassID id) {
    const ClassInfo* info = find(id);
    return info ? info->elementSize : 0;
}

bool qvClassIDIsNumeric(qvClassID id) {
    const ClassInfo* info = find(id);
    return info != nullptr && info->numeric;
}

bool qvClassIDIsInteger(qvClassID id) {
    const ClassInfo* info = find(id);
    return info != nullptr && info->integer;
}
