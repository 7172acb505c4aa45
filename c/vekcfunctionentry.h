// The replacement entry for a call of a named function (a math function such
// as a sine, or any other function that the IR calls by name). Beyond the
// generic match it can demand that all arguments of the call share one slope
// and one bias, and it holds named algorithm parameters (block properties)
// that must agree with the ones that the call site's query carries.
#pragma once

#include "base/blockproperty.h"
#include "base/moxmissinfo.h"
#include "c/vekcentry.h"
#include <ondo_vek/base/peerref.h>

#include <map>
#include <string>

namespace ZMK_CORE {

class VekCFunctionEntry : public VekCEntry {
public:
    // Algorithm parameters by name.
    using BlockPropertyMap = BlockProperty::Map;

    explicit VekCFunctionEntry(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                               const char* key = nullptr, const char* genCallback = nullptr,
                               const char* genFileName = nullptr, bool slopesMustBeTheSame = false,
                               bool biasMustBeTheSame = false);
    // The C entry's copy, both flags and a new property for each of the
    // source's (the copies are not algorithmic); the copy has its own peer.
    VekCFunctionEntry(const VekCFunctionEntry& other);
    // The C entry's part, both flags and copies of the properties; the
    // properties held before are released.
    VekCFunctionEntry& operator=(const VekCFunctionEntry& other);

    // --- Virtual operations ---------------------------------------------------
    // Releases the properties before the C entry part goes.
    ~VekCFunctionEntry() override;
    VekCFunctionEntry* getCopy() const override;
    // "hEnt.setVekCFunctionEntryParameters( ..." with the lines that differ
    // from a default function entry, then the sameness flags that are set.
    void serializeProperties(std::string& out) const override;
    // The generic match, the in-place check, slope and bias sameness across
    // the call's arguments and the algorithm parameters. Records every
    // reason while the options' trace switch is on.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    // The C entry's validation; with a sameness flag set every argument that
    // checks its type must be a fixed-point candidate that leaves the
    // flagged check to the entry.
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    const char* getClassName() const override;
    // "VekCFunctionEntry", the properties, then the C entry's part; the
    // sameness flags are not part of it.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    bool isCFunctionEntry() const override { return true; }
    // getConceptualSpec(false) as a host string.
    tvsvString getConceptualPreview() const override;
    // The call site is read only for an implementation that names an
    // in-place partner, beyond the checks of any entry.
    bool instanceSpecificMatchIgnoresCallSite(const VekEntry* query) const override;
    // The generic checks, and a call site in a function without the lookup
    // tag refuses an implementation that works in place.
    bool instanceSpecificMatch(VekEntry* query, const VekControlOptions& opts,
                               VekControlImpl* control) override;
    // "y = key( u1, u2 )", "[y1, y2] = key( ... )" or "void key( u1 )"; empty
    // when the text cannot stand for the call.
    std::string getConceptualSpec(const bool& full) const override;
    // "apSet.<name> = {...};" lines between reading and writing the set.
    void serializeAlgorithmParams(std::string& out) const override;
    // The table writer's visit of function entries.
    void accept(MoxSerializer& serializer) override;
    // Whether the algorithm parameters of the query and of this entry agree;
    // while `tracing` every failure is recorded in `misses`, otherwise the
    // first one ends the test.
    virtual bool matchAlgorithmProperties(VekEntry* query, MissList* misses, bool tracing);

    // --- Sameness flags ---------------------------------------------------------
    bool getSlopesMustBeTheSame() const { return m_slopesMustBeTheSame; }
    void setSlopesMustBeTheSame(bool same) { m_slopesMustBeTheSame = same; }
    bool getBiasMustBeTheSame() const { return m_biasMustBeTheSame; }
    void setBiasMustBeTheSame(bool same) { m_biasMustBeTheSame = same; }

    // --- Algorithm parameters ---------------------------------------------------
    // A new property of that name and value with the given algorithmic flag;
    // one of the same name is replaced.
    void addBlockProperty(const char* name, const char* value, bool isAlgorithmic);
    void addBlockProperty(const char* name, const qvArray* value, bool isAlgorithmic);
    // A property whose values the scripting value setter takes from `value`
    // (a text, or the non-empty texts of a cell); not algorithmic.
    void addAlgorithmParams(const char* name, const qvArray* value);
    // Null does nothing; a property of the same name is released and
    // replaced; one reference is taken.
    void addBlockPropertyObject(BlockProperty* property);
    void clearBlockProperties() { m_blockProperties.clear(); }
    const BlockPropertyMap& getBlockProperties() const { return m_blockProperties; }
    // Null when absent.
    BlockProperty* findBlockProperty(const std::string& name) const;

    // "AlgorithmParams": null without properties, else an N x 1 array of the
    // properties' objects in name order; the caller owns it.
    qvArray* getterBlockProperty() const;
    // Null does nothing, an empty array clears, "ZMK.BlockProperty" objects
    // replace the properties in element order; anything else throws
    // "InvalidParameterPropType" and leaves them as they were.
    void setterBlockProperty(qvArray* value);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

protected:
    // A call site in a function that was not looked up as a whole cannot
    // take an implementation that writes an input in place.
    bool inPlaceRefusedAt(const VekEntry* query) const;

private:
    void copyBlockPropertiesFrom(const VekCFunctionEntry& other);
    // Slope and bias sameness of the query's arguments: the first miss, or
    // none (also when the test does not apply).
    bool findSamenessMiss(const VekEntry* query, MoxMissInfo::MissID& miss) const;

    bool m_slopesMustBeTheSame = false;
    bool m_biasMustBeTheSame = false;
    BlockPropertyMap m_blockProperties;
};

} // namespace ZMK_CORE
