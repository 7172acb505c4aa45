// The conceptual argument of a replacement entry, and the actual argument of
// a query that describes a call site. Holds what every kind shares (how the
// argument is passed, whether its type is compared, the operation applied
// to it, in-place use, a reference into a structure, metadata) and the
// first steps of every match: names, IOType and ArgOp.
//
// For the kinds:
// - each constructor (the copy constructor too) replaces the base's peer by
//   one of its own class: adoptCOSI(<Kind>COS::createPeer(this));
// - match() tests the kind first, then calls VekArg::match, then compares
//   types; matching never throws and records misses only when
//   isRecording(opts, misses);
// - serializeArg() calls serializeArgCreationFromString, then
//   serializeCommonProps against a freshly built default of the same kind,
//   then adds its own lines.
#pragma once

#include "base/argument.h"
#include <ondo_vek/base/misslist.h>
#include <ondo_vek/base/vekcontroloptions.h>

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>
#include <vector>

class MD5CheckSumModEndian;
class qvArray;

namespace EmbeddedTypeSystem {
class NumericType;
class Type;
} // namespace EmbeddedTypeSystem

namespace ZMK_CORE {

class MoxMissInfo;

class VekArg : public Argument {
public:
    using MissList = ZMK_CORE::MissList;

    // How the implementation receives the argument.
    enum PassByType : std::int32_t {
        ZMK_PASSBY_AUTO = 0,
        ZMK_PASSBY_POINTER = 1,
        ZMK_PASSBY_VOID_POINTER = 2,
        ZMK_PASSBY_BASE_POINTER = 3,
    };

    // The operation applied to the argument at the call site. An entry
    // argument with ZMK_ARGOP_ANY accepts every actual ArgOp.
    enum ArgOp : std::int32_t {
        ZMK_ARGOP_NONE = 0,
        ZMK_ARGOP_TRANSPOSE = 1,
        ZMK_ARGOP_CONJUGATE = 2,
        ZMK_ARGOP_ANY = 3,
    };

    // Which of slope and bias a fixed-point type text leaves open.
    enum WildCardMode : std::int32_t {
        ZMK_WILDCARD_NONE = 0,
        ZMK_WILDCARD_SLOPE = 1,
        ZMK_WILDCARD_BIAS = 2,
        ZMK_WILDCARD_SLOPE_AND_BIAS = 3,
    };

    // No name, ZMK_IO_INPUT: the scripting constructors' default.
    VekArg();
    VekArg(char const* name, IOType io);
    // Copies the shared fields; metaData and the reference structure type are
    // duplicated, not shared. The copy has its own peer.
    VekArg(const VekArg& other);
    VekArg& operator=(const VekArg&) = delete;

    // --- Virtual operations of Argument ---------------------------------------
    ~VekArg() override;
    // With an in-place partner only ZMK_IO_INPUT_OUTPUT is accepted; any
    // other value leaves the IOType and reports a warning.
    void setIOType(IOType io) override;
    using Argument::toString;
    // The short text, a blank and the name, in one buffer shared by every
    // kind that the next call overwrites.
    const char* toFullString() const override;
    // Null here: every kind returns its own copy.
    VekArg* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    bool isVekArg() const override { return true; }

    // --- Virtual operations of VekArg -----------------------------------------
    virtual const char* getKorlanPackageClassNameForDisplay() const;
    // Nothing here; numeric and complex kinds clear their slope and bias
    // checks.
    virtual void setWildCardMode(WildCardMode mode);
    // Whether this (entry) argument accepts `actual` (the call site's). The
    // base step: names, then IOType, then ArgOp; with recording on, a failed
    // IOType still lets the ArgOp step run so that both reasons are kept.
    virtual bool match(VekArg* actual, const VekControlOptions& opts, MissList* misses);
    // The scripting form: `actual` must be a "ZMK.VekArg" object, otherwise
    // "VekArgMatchInvalidParamType". Matches with the five given widths and
    // nothing recorded.
    virtual bool matchMethod(qvArray* actual, short charBits, short shortBits, short intBits,
                             short longBits, short longLongBits);
    // The type as a numeric type; null for kinds without one.
    virtual EmbeddedTypeSystem::NumericType* getNumericType() const;
    // The cost of an implicit conversion from `actual` to this argument into
    // *distance; false (and *distance untouched) when there is none.
    virtual bool computeDistance(VekArg* actual, unsigned int* distance,
                                 const VekControlOptions& opts, bool allowBiggerThanInt);
    virtual bool biggerThanTargetInt(int bits) const;
    // "arg = hEnt.getVekArgFromString('<name>','<type text>');\n".
    virtual void serializeArgCreationFromString(std::string& out) const;
    virtual bool isChar() const { return false; }
    virtual bool isComplex() const { return false; }
    virtual bool isConstant() const { return false; }
    virtual bool isMatrix() const { return false; }
    virtual bool isNumeric() const { return false; }
    virtual bool isPointer() const { return false; }
    virtual bool isVoid() const { return false; }
    virtual bool isDWork() const { return false; }
    virtual bool isStruct() const { return false; }
    virtual bool getIsUnsized() const { return false; }
    virtual bool requiresLongLongSupport() const { return false; }
    // CheckType on and a type that is absent or not volatile.
    virtual bool supportedByPBRSyntax() const;
    virtual bool containsSymbolicDimensions() const { return false; }
    // CheckType here; the kinds with slope and bias checks answer those.
    virtual bool getCheckSlope() const { return m_checkType; }
    virtual bool getCheckBias() const { return m_checkType; }
    // The constant kinds answer true for their own.
    virtual bool isNumericConstant() const { return false; }
    virtual bool isCharConstant() const { return false; }
    virtual bool isComplexConstant() const { return false; }

    // --- Accessors ------------------------------------------------------------
    PassByType getPassByType() const { return m_passByType; }
    void setPassByType(PassByType passBy) { m_passByType = passBy; }
    bool isPassByPointer() const { return m_passByType != ZMK_PASSBY_AUTO; }
    bool isPassByVoidPointer() const { return m_passByType == ZMK_PASSBY_VOID_POINTER; }
    bool isPassByBasePointer() const { return m_passByType == ZMK_PASSBY_BASE_POINTER; }

    bool getCheckType() const { return m_checkType; }
    void setCheckType(bool checkType) { m_checkType = checkType; }
    ArgOp getArgOp() const { return m_argOp; }
    void setArgOp(ArgOp argOp) { m_argOp = argOp; }
    bool getPersistData() const { return m_persistData; }
    void setPersistData(bool persistData) { m_persistData = persistData; }

    // The owned metadata value; setmetaData takes `value` over (destroying
    // the one held before).
    qvArray* getmetaData() const { return m_metaData; }
    void setmetaData(qvArray* value);
    // A shared data copy that the caller owns, or null.
    qvArray* getmetaDataProp() const;
    // Stores a shared data copy of `value`; null clears.
    void setmetaDataProp(qvArray* value);

    // The in-place partner's name; null when there is none.
    const char* getArgForInPlaceUse() const;
    // Null clears; a name also makes the argument ZMK_IO_INPUT_OUTPUT.
    void setArgForInPlaceUse(char const* name);

    std::string getReferenceStructField() const { return m_referenceStructField; }
    std::string getReferenceStructFieldProp() const { return m_referenceStructField; }
    // Stores without checks (the data model's own use).
    void setReferenceStructField(std::string path) { m_referenceStructField = std::move(path); }
    // The scripting property: null or empty is ignored; otherwise a dotted
    // path (a.b, a.b.c) or "InvalidRefStructField".
    void setReferenceStructFieldProp(char const* path);

    EmbeddedTypeSystem::Type* getReferenceStructType() const;
    // A structure type, held like the argument's type; null or any other
    // type throws "InvalidRefStructType".
    void setReferenceStructType(EmbeddedTypeSystem::Type* type);
    // A new "embedded.type" host value that the caller owns, or null.
    qvArray* getReferenceStructTypeProp() const;
    // Null or empty is ignored; an "embedded.structtype" value is set;
    // anything else throws "InvalidRefStructType".
    void setReferenceStructTypeProp(qvArray* value);

    // --- Type texts -------------------------------------------------------------
    // Rewrites the wildcards of a fixed-point text in place: fixdt(1,16,*)
    // becomes fixdt(1,16,1,0) (slope), a trailing "*)" becomes "0)" (bias).
    // A slope wildcard in a five-parameter text throws
    // "InvalidInputDataTypeString" (text, argName).
    static WildCardMode getFormattedFixDataTypeStr(std::string& text, char const* argName);
    // The type text as scripts write it: wildcards rewritten, qualifiers,
    // blanks and dimensions removed.
    std::string getFormattedDataTypeStr(char const* text) const;

    // --- Class names and enumerations -------------------------------------------
    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    // "ZmkArgPassByTypeEnum", registered on first use.
    static ivra::COSDataTypePtr getPassByTypeEnum();
    // "ZmkVekArgTypeModeEnum", registered on first use.
    static void initTypeModeEnum();
    static bool isUnsizedIntOrSizet(TypeMode mode) { return isUnsizedIntOrSizeT(mode); }
    // "None", "Transpose" or "Conjugate" (for every other value).
    static const char* argOpText(ArgOp argOp);

protected:
    // For a derived class: its peer is made first, in the base constructor.
    VekArg(char const* name, IOType io, PeerMaker makePeer);

    // Whether misses are recorded: the options' trace switch and a list.
    static bool isRecording(const VekControlOptions& opts, const MissList* misses) {
        return opts.trace && misses != nullptr;
    }
    // Appends a MismatchedDataType record for this argument against `actual`
    // (the two short texts).
    void recordDataTypeMiss(const VekArg& actual, MissList& misses) const;

    // The steps every kind's match starts with: a failed kind test is
    // recorded as a data-type miss, and under recording the base match
    // still runs after it so that its records follow. `result` is the kind
    // test and the base match together; without recording a failed kind
    // test answers false at once.
    struct KindAndBaseMatch {
        bool recording;
        bool result;
    };
    KindAndBaseMatch matchKindAndBase(VekArg* actual, bool kindMatches,
                                      const VekControlOptions& opts, MissList* misses);

    // The short text of a kind: `kindWord` when CheckType is off and the
    // short form is asked for, else the printer's text of the type. Kept in
    // `buffer`, the caller's class buffer.
    const char* kindOrTypeText(std::string& buffer, const char* kindWord, bool full, TypeMode mode,
                               bool checkSlope, bool checkBias) const;

    // Wildcard modes of fixed-point texts turn off the slope check (1), the
    // bias check (2) or both (3).
    static void applyWildCardMode(WildCardMode mode, bool& checkSlope, bool& checkBias);

    // Appends the common lines that differ from `defaults` (IOType, in-place
    // partner, read-only and volatile type, CheckType).
    void serializeCommonProps(std::string& out, const VekArg& defaults) const;
    static void serializeBoolean(std::string& out, bool value);
    // The creation line with further arguments after the type text (a
    // constant's values); none for empty.
    void serializeCreationFromString(std::string& out, const std::string& values) const;
    // "arg.CheckSlope = ...;" and "arg.CheckBias = ...;" where they differ
    // from the default's.
    void serializeScalingChecks(std::string& out, const VekArg& defaults) const;

private:
    PassByType m_passByType = ZMK_PASSBY_AUTO;
    bool m_checkType = true;
    ArgOp m_argOp = ZMK_ARGOP_ANY;
    qvArray* m_metaData = nullptr;
    std::string m_argumentForInPlaceUse;
    bool m_persistData = false;
    std::string m_referenceStructField;
    // The reference structure type lives by this reference.
    HKInterfacePtr m_referenceStructTypeInterface;
};

} // namespace ZMK_CORE
