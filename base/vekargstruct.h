// The entry argument of a structure passed as a whole. Two structures match
// when their identifiers, element names and numeric element types agree in
// order. Structure arguments take part in matching only while the feature
// switch "MOXStructArgForLookup" is on; every read of it counts a use.
#pragma once

#include "base/vekarg.h"

namespace EmbeddedTypeSystem {
class StructType;
}

namespace ZMK_CORE {

class VekArgStruct : public VekArg {
public:
    // No name, ZMK_IO_INPUT, an empty structure type.
    VekArgStruct();
    VekArgStruct(char const* name, IOType io);
    // Holds `type` when it is a structure type; any other type (or none)
    // gives an empty structure type instead.
    VekArgStruct(char const* name, IOType io, EmbeddedTypeSystem::Type* type);
    // The type from a host value, as setTypeProp takes it.
    VekArgStruct(char const* name, IOType io, qvArray* typeValue);
    VekArgStruct(const VekArgStruct& other);
    VekArgStruct& operator=(const VekArgStruct&) = delete;
    ~VekArgStruct() override;

    // Only an "embedded.structtype" value; anything else, null included,
    // throws "ArgumentTypePropInvalidType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // "struct" while the switch is off; else "struct{int16 a;double b} Id"
    // ("struct???" without elements), whatever `full` and CheckType say.
    const char* toString(bool full) const override;
    VekArgStruct* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    // False without any record while the switch is off.
    bool match(VekArg* actual, const VekControlOptions& opts, MissList* misses) override;
    bool isStruct() const override { return true; }
    bool supportedByPBRSyntax() const override { return false; }

    // Appends the script lines that build `type` as "sType", its elements as
    // "se1", "se2", ... and their types through "eT".
    static void serializeStructType(std::string& out, const EmbeddedTypeSystem::StructType* type);
    // Equal identifiers and element counts, and element by element equal
    // names and numeric types (word lengths compared as sized, whatever the
    // target).
    static bool structTypesAreEqual(const EmbeddedTypeSystem::StructType* a,
                                    const EmbeddedTypeSystem::StructType* b, bool checkSlope,
                                    bool checkBias, TypeMode modeA, TypeMode modeB);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
};

} // namespace ZMK_CORE
