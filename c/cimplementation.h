// An implementation in C: the arguments and files of an Implementation, a
// return argument, the packing of conceptual arguments into fields of
// structure-typed implementation arguments, and the argument maps that tell
// the call rewriter, for each implementation argument in call order, which
// conceptual (or state-work) argument supplies it.
#pragma once

#include <ondo_vek/base/peerref.h>

#include <ondo_vek/base/implementation.h>
#include <tv_services/diagnostic.h>

#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace CG {
class StructType;
}

namespace ZMK_CORE {

class CImplementation : public Implementation {
public:
    // The path under which this class reports broken invariants.
    static constexpr const char* kAssertPath = "c/cimplementation";

    // For each implementation argument, the conceptual argument indices that
    // feed it ({-1} when none); for each conceptual argument, the
    // implementation argument it feeds (-1 when none); the conceptual
    // argument that receives the return value; for each implementation
    // argument, the equally named state-work argument (-1 when none).
    struct ArgMaps {
        // Spelled out: a member initializer of a nested class is not usable
        // by std::optional inside the enclosing class for some compilers.
        ArgMaps() : returnConceptualArgIndex(-1) {}

        std::vector<std::list<int>> conceptualArgIndexLists;
        std::vector<int> implInputArgIndex;
        int returnConceptualArgIndex;
        std::vector<int> dworkArgIndex;
    };

    // Key: a structure-typed implementation argument; value: (field,
    // conceptual argument) pairs, one per packed conceptual argument.
    using StructFieldMap = std::map<std::string, std::list<std::pair<std::string, std::string>>>;

    explicit CImplementation(const char* name = nullptr, const char* headerFile = nullptr,
                             const char* sourceFile = nullptr, const char* headerPath = nullptr,
                             const char* sourcePath = nullptr);
    // Copies the return, the packing map and built argument maps too.
    CImplementation(const CImplementation& other);
    CImplementation& operator=(const CImplementation&) = delete;

    // --- Virtual operations of Implementation -----------------------------------
    ~CImplementation() override;
    bool isC() const override { return true; }
    using Implementation::suitableForHardware;
    // The arguments and the return.
    bool suitableForHardware(const VekControlOptions& opts) const override;
    // The return, then the implementation's own part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    void serialize(std::string& out) const override;
    // getSpecification(false).
    tvsvString getPreview() const override;
    // "int16 y1 = fcn( int16 u1, int16 u2 )"; empty when the implementation
    // has no such form. Strict texts also refuse structure, constant and
    // state-work arguments and pointers without a numeric type.
    std::string getSpecification(bool strict) const override;
    // Builds the maps unless they exist.
    void populateArgMapsIfNecessary(const std::vector<VekArg*>& conceptual,
                                    const std::vector<VekArg*>* dwork) override;
    // The conceptual arguments that feed the implementation argument of that
    // name: the first equally named one not in `used`, or those packed into
    // it (used or not, when it is a packed structure).
    std::list<int> findCargIdx(const std::vector<VekArg*>& conceptual, const char* implArgName,
                               std::set<std::size_t>* used) const override;
    void refreshArgMaps(const std::vector<VekArg*>& conceptual,
                        const std::vector<VekArg*>* dwork) override;
    void clearArgMaps() override;
    bool isArgMapsInitialized() const override { return m_argMaps.has_value(); }
    // The getters below need built maps; indices beyond them read as empty or -1.
    const std::list<int>& getConceptualArgIndexList(std::size_t implIdx) const override;
    void getImplArgIndexMap(std::vector<int>& out) const override;
    int getImplInputArgIndex(std::size_t conceptualIdx) const override;
    int getDWorkArgIndex(std::size_t implIdx) const override;
    int getImplReturnConceptualArgIndex() const override;
    // getImplArgIndexMap's map itself, for a caller that only reads it.
    const std::vector<int>& implArgIndexMap() const;
    CImplementation* clone() const override;

    // --- Virtual operations of CImplementation ----------------------------------
    // The first failure of the return argument ("EmptyReturnArg",
    // "UnspecifiedSign", "FixptImplArg", "UnsupportedIntegerSize"), or null.
    virtual tvsvDiagnosticPtr isValid() const;

    // --- Return -------------------------------------------------------------------
    const Argument* getReturn() const { return m_return.get(); }
    int getNumOutputs() const { return 1; }
    // Holds one reference on the return; null clears.
    void setReturn(Argument* argument);
    // A scalar of the return's object, or null; the caller owns it.
    qvArray* getReturnProp() const;
    // A "ZMK.Argument" object becomes the return, an empty value clears it;
    // null or anything else throws "CImplReturnPropInvalidParam".
    void setReturnProp(qvArray* value);

    // --- Structure packing ----------------------------------------------------------
    const StructFieldMap& getStructFieldMap() const { return m_structFieldMap; }
    // The field into which the conceptual argument is packed (null reads as
    // ""); empty when it is not.
    std::string getStructFieldNameForConceptualArg(const char* implArgName,
                                                   const char* conceptualArgName) const;
    bool conceptualArgIsPackedIntoImplArg(const char* conceptualArgName,
                                          const char* implArgName) const;
    // Whether the packing of that argument assigns every field of `type`.
    bool isCompleteStructAssignment(const char* implArgName, const CG::StructType* type) const;
    // Null when empty, else {key, {field, conceptual, ...}, ...} in key order;
    // the caller owns it.
    qvArray* getStructPackingMapProp() const;
    // Adds the keys of a {key, {field, conceptual, ...}, ...} cell; an empty
    // value clears the map. Throws "CImplStructPackingMapPropInvalidParam" for
    // a badly formed value and "CImplStructPackingMapPropDupArg" (the key) for
    // a key the map holds; the keys added before the error stay.
    void setStructPackingMapProp(qvArray* value);
    // "hEnt.Implementation.StructFieldMap = {...};\n", nothing when empty.
    void serializeStructFieldMapping(std::string& out) const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    const ArgMaps& builtArgMaps(int line) const;
    void setConceptualArgIndexList(std::size_t implIdx, std::list<int> indices);
    void setImplInputArgIndex(std::size_t conceptualIdx, int implIdx);

    PeerRef<Argument> m_return;
    StructFieldMap m_structFieldMap;
    std::optional<ArgMaps> m_argMaps;
};

} // namespace ZMK_CORE
