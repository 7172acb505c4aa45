// The replacement entry for a whole block of a block diagram: its key is the
// block's type, its conceptual arguments the block's inputs and outputs, and
// instead of one implementation it holds, per block method (initialize,
// output, update, terminate), the C or C++ implementations that generated
// code calls in that method. Block properties narrow which blocks it
// replaces; state work (DWork) arguments and derived expressions describe the
// state and the computed parameters the implementations use; non-tunable
// parameter names list the block parameters that must be constant.
//
// The entry's own implementation stays null; validation lends it each
// implementation in turn.
#pragma once

#include "base/blockproperty.h"
#include "c/vekcentry.h"
#include <ondo_vek/base/peerref.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace EmbeddedTypeSystem {
class Type;
}

namespace ZMK_CORE {

class CImplementation;

class VekBlockEntry : public VekCEntry {
public:
    static constexpr const char* kAssertPath = "c/vekblockentry";

    // Scripts know it as "BlockMethodNameEnum"; the map of implementations is
    // ordered by it.
    enum BlockMethodName : std::uint32_t {
        initialize = 0,
        output = 1,
        update = 2,
        terminate = 3,
    };

    using BlockPropertyMap = BlockProperty::Map;
    // Implementations in insertion order; each holds one reference.
    using ImplementationVector = std::vector<CImplementation*>;
    using ImplementationMap = std::map<BlockMethodName, std::unique_ptr<ImplementationVector>>;

    // The IR type of an argument, for the registered data types; the IR
    // helpers install it when the library loads. Null when the argument has
    // no IR form.
    using ArgTypeBuilder = CG::Type* (*)(CG_Ctx* ctx, const VekArg* argument);
    // Answers the previous builder.
    static ArgTypeBuilder setArgTypeBuilder(ArgTypeBuilder builder);

    // Priority 100, no key, no implementation, SideEffects true.
    VekBlockEntry();
    // The C entry's copy with copies of the properties (not algorithmic) and
    // clones of the implementations; the copy has its own peer.
    VekBlockEntry(const VekBlockEntry& other);
    VekBlockEntry& operator=(const VekBlockEntry& other);

    // --- Virtual operations ---------------------------------------------------
    ~VekBlockEntry() override;
    VekBlockEntry* getCopy() const override;
    bool getSideEffects() const override { return true; }
    // The key, the generic match, then the query's block properties: the
    // algorithmic ones must exist here, and the ones both have must be equal
    // (an entry's "*" admits any value). Records every reason while tracing.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    // The DWork and derived-expression rules, then each implementation
    // through the C entry's validation; null when all hold. The entry has
    // no implementation of its own afterwards.
    tvsvDiagnosticPtr isValid() override;
    const char* getClassName() const override;
    // The class name, the properties, the implementations, the non-tunable
    // names, then the C entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    bool isC() const override { return true; }
    bool isBlockEntry() const override { return true; }
    bool getInPlaceImplInfo(std::map<int, int>* pairs) const override;
    // The IR type of every implementation argument, pointers stripped; an
    // argument without IR form throws "UnsupportedDataType" with its text.
    void getRegisteredDataTypes(CG_Ctx* ctx, std::vector<CG::Type*>& out) const override;
    // Each implementation's file or path (in method order, then insertion
    // order), then the C entry's lists. With `inlineUtil` an entry whose gen
    // callback is a ".wsp" file adds no header, and an entry keyed on a
    // non-finite constant whose implementations include "rt_nonfinite.h"
    // adds none at all, as a C entry of one implementation does.
    void getHeaders(std::set<std::string>* headers, bool inlineUtil) const override;
    void getSourceFiles(std::set<std::string>* files) const override;
    void getUncopiedSourceFiles(std::set<std::string>* files) const override;
    void getSourcePaths(StringVector* paths) const override;
    void getUncopiedSourcePaths(StringVector* paths) const override;
    void getIncludePaths(StringVector* paths) const override;
    void getUncopiedIncludePaths(StringVector* paths) const override;
    void getFilesCopiedToBldDir(std::set<std::string>* files) const override;
    // Every C implementation becomes a C++ one, then the C entry's switch.
    void enableNpopulateCPP() override;

    // --- Block properties ---------------------------------------------------------
    void addBlockProperty(const char* name, const char* value);
    void addBlockProperty(const char* name, const qvArray* value, bool isAlgorithmic);
    // Null does nothing; one of the same name is released and replaced.
    void addBlockPropertyObject(BlockProperty* property);
    const BlockPropertyMap& getBlockProperties() const { return m_blockProperties; }
    BlockProperty* findBlockProperty(const std::string& name) const;
    // "BlockParams": null without properties, else an N x 1 array of their
    // objects in name order; the caller owns it.
    qvArray* getBlockParamsProp() const;
    // Null does nothing, an empty array clears, "ZMK.BlockProperty" objects
    // replace the properties; anything else throws
    // "InvalidParameterPropType" and changes nothing.
    void setBlockParamsProp(qvArray* value);

    // --- Implementations ------------------------------------------------------------
    // Appends `impl` (one reference taken) to the method that the host value
    // names; a name that is none throws "InvalidPropertyValue", a missing
    // implementation "InvalidParameterImplType".
    void addImplementation(const qvArray* methodName, CImplementation* impl);
    void addImplementation(BlockMethodName method, CImplementation* impl);
    // Null when the method has none.
    const ImplementationVector* getImplementationVector(const char* methodName) const;
    const ImplementationMap& getImplementations() const { return m_implementations; }
    // Null without implementations, else an N x 2 cell: per method present
    // its name and its implementation's object (the objects joined by
    // "vertcat" when there are several). The caller owns it.
    qvArray* getImplementationVectorProp() const;
    // Null does nothing; an empty value clears. Otherwise a cell of R rows
    // in column order, names first: the whole value is checked before it
    // replaces the implementations, and the first bad element throws
    // ("InvalidParameterBlockMethodNameType" for a name that is no text,
    // "InvalidPropertyValue" for a text that names no method,
    // "InvalidParameterImplType" for implementations that are none or a row
    // without them) and leaves the old ones as they were.
    void setImplementationVectorProp(qvArray* value);

    static BlockMethodName methodNameStringToEnum(const char* name);
    static const char* methodNameEnumToString(BlockMethodName method);
    // "BlockMethodNameEnum", registered on first use.
    static ivra::COSDataTypePtr getBlockMethodNameEnum();

    // --- Non-tunable parameters -------------------------------------------------------
    const std::vector<std::string>& getNonTunableParams() const { return m_nonTunableParams; }
    void setNonTunableParams(std::vector<std::string> names) {
        m_nonTunableParams = std::move(names);
    }
    // Null when the list is empty, else a column cell of the names.
    qvArray* getNonTunableParamsProp() const;
    // Null does nothing; empty clears; a text is the one name; a cell gives
    // its non-empty texts in order (null and empty elements skipped). Any
    // other element or value throws "InvalidParamNameType" and keeps the list.
    void setNonTunableParamsProp(qvArray* value);

    // Appends each DWork argument that an implementation uses, once per
    // name (the first one met).
    void getDWorks(std::vector<const Argument*>& out) const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

protected:
    tvsvDiagnosticPtr validateConceptualArgNames() const override { return nullptr; }
    bool allowNonConstImplArg() const override { return true; }

    // The match of a block entry, for the scripting variant.
    VekEntry* matchBlock(VekEntry* query, const VekControlOptions& opts);

private:
    static ArgTypeBuilder& argTypeBuilder();
    // Calls `visit` for every implementation, in method order, then
    // insertion order.
    template <class Visit> void forEachImplementation(Visit visit) const {
        for (const auto& method : m_implementations) {
            for (CImplementation* impl : *method.second) {
                if (impl != nullptr) {
                    visit(*impl);
                }
            }
        }
    }
    void copyOwnedFrom(const VekBlockEntry& other);
    void releaseImplementations();
    void addImplArgsInfo();

    tvsvDiagnosticPtr validateDWorkUsage() const;
    tvsvDiagnosticPtr validateDerivedExpr() const;
    tvsvDiagnosticPtr validateArgStructField(const CImplementation& impl) const;
    static bool DWorkPointerTypeValidation(const EmbeddedTypeSystem::Type* dwork,
                                           const EmbeddedTypeSystem::Type* arg);
    static tvsvDiagnosticPtr implStructFieldTypeValidation(const std::string& name,
                                                           const EmbeddedTypeSystem::Type* field,
                                                           const EmbeddedTypeSystem::Type* arg);

    BlockPropertyMap m_blockProperties;
    ImplementationMap m_implementations;
    std::vector<std::string> m_nonTunableParams;
};

} // namespace ZMK_CORE
