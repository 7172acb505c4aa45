// Class identifiers of host arrays. The numbers are part of the host's
// interface: code that maps host data to other type systems switches on them.
#pragma once

#include <cstddef>

enum qvClassID : int {
    qvUNKNOWN_CLASS = 0,
    qvCELL_CLASS = 1,
    qvSTRUCT_CLASS = 2,
    qvLOGICAL_CLASS = 3,
    qvCHAR_CLASS = 4,
    qvVOID_CLASS = 5,
    qvDOUBLE_CLASS = 6,
    qvSINGLE_CLASS = 7,
    qvINT8_CLASS = 8,
    qvUINT8_CLASS = 9,
    qvINT16_CLASS = 10,
    qvUINT16_CLASS = 11,
    qvINT32_CLASS = 12,
    qvUINT32_CLASS = 13,
    qvINT64_CLASS = 14,
    qvUINT64_CLASS = 15,
    qvFUNCTION_CLASS = 16,
    qvOBJECT_CLASS = 17,
};

// The host's name of a class ("double", "int32", "cell", ...); null for
// qvOBJECT_CLASS (an object array is named after its elements' class) and for
// identifiers that name no class.
const char* qvClassIDName(qvClassID id);

// The class identifier of a built-in class name; qvUNKNOWN_CLASS otherwise.
qvClassID qvClassIDFromName(const char* name);

// Bytes per element of a numeric, logical or char class; 0 for the others.
std::size_t qvClassIDElementSize(qvClassID id);

// True for double, single and the eight integer classes.
bool qvClassIDIsNumeric(qvClassID id);

// True for the eight integer classes.
bool qvClassIDIsInteger(qvClassID id);
