/*
 * Describes a C replacement function and works out which conceptual arguments supply its
 * parameters. Arguments, return and structure packing are set first; populateArgMapsIfNecessary
 * then matches them by name through findCargIdx and stores the result in m_argMaps, which the
 * index getters read and assert to exist. Maps that exist are kept, so a later change to
 * arguments, return or packing shows in them only after clearArgMaps and a new build, or
 * refreshArgMaps. The return also feeds the validity check, the signature text, the checksum and
 * the serialized script.
 */
#include "c/cimplementation.h"

#include "base/argument.h"
#include "base/modelrevision.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vekdiagnostics.h"
#include "bindings/argumentcos.h"
#include "bindings/cimplementationcos.h"

#include <ivra/objectarray.h>
#include <kadtools/numerictype.h>
#include <kadtools/type.h>
#include <libqv/qvarray.h>
#include <libzent/floatcompare.h>
#include <ondo/type.h>

#include <cmath>
#include <cstring>

namespace ZMK_CORE {

namespace {

constexpr int kMaxIntegerWordLength = 64;

// Names may be null, and neither strcmp nor appending to a std::string accepts a null pointer.
const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Null and "" count as the same name, so two unnamed arguments match each other.
bool namesEqual(const char* a, const char* b) {
    return std::strcmp(orEmpty(a), orEmpty(b)) == 0;
}

bool isNonEmptyText(const qvArray& value) {
    return value.isChar() && !value.isEmpty();
}

std::string textOf(const qvArray& value) {
    return value.isChar() ? value.toString() : "";
}

// Creates the diagnostic without throwing it, so that isValid can hand it to its caller; the
// property setters use throwDiagnostic instead.
tvsvDiagnosticPtr diagnostic(const char* name,
                             std::initializer_list<tvsvMessageArgument> arguments = {}) {
    return tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments));
}

} // namespace

CImplementation::CImplementation(const char* name, const char* headerFile, const char* sourceFile,
                                 const char* headerPath, const char* sourcePath)
    : Implementation(name, headerFile, sourceFile, headerPath, sourcePath,
                     &CImplementationCOS::createPeerForRoot) {}

// The return is duplicated rather than shared, so a change to the return of one implementation
// does not show in the other. The packing map and any built argument maps are copied by value.
CImplementation::CImplementation(const CImplementation& other)
    : Implementation(other), m_structFieldMap(other.m_structFieldMap), m_argMaps(other.m_argMaps) {
    if (other.m_return) {
        m_return = PeerRef<Argument>::adopt(other.m_return->getCopy());
    }
    // The copy needs a peer of its own; it is created from this, hence after the members are in
    // place.
    adoptCOSI(CImplementationCOS::createPeer(this));
}

CImplementation::~CImplementation() = default;

CImplementation* CImplementation::clone() const {
    return new CImplementation(*this);
}

void CImplementation::setReturn(Argument* argument) {
    m_return.reset(argument);
}

qvArray* CImplementation::getReturnProp() const {
    // A return that has no scripting object reads as null too, so null here does not prove that
    // the return is missing.
    if (!m_return || m_return->getCOSI() == nullptr) {
        return nullptr;
    }
    return ivra::omCreateIVRAScalar(m_return->getCOSI());
}

void CImplementation::setReturnProp(qvArray* value) {
    // Emptiness is tested before the class: an empty value of any class clears the return, where
    // the check below would reject it.
    if (value != nullptr && value->isEmpty()) {
        setReturn(nullptr);
        return;
    }
    if (value == nullptr || !value->isA(Argument::getKorlanPackageClassName())) {
        throwDiagnostic("CImplReturnPropInvalidParam");
    }
    // Element 0 alone is used; further elements of an object array are ignored.
    setReturn(ArgumentCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0)));
}

// --- Validation, texts, checksum ------------------------------------------------

tvsvDiagnosticPtr CImplementation::isValid() const {
    if (!m_return) {
        return diagnostic("EmptyReturnArg");
    }
    const EmbeddedTypeSystem::Type* base = m_return->getBaseType();
    // A return without a base type or with a non-numeric one passes as valid. The static_cast
    // below relies on isNumeric having been true.
    if (base == nullptr || !base->isNumeric()) {
        return nullptr;
    }
    const auto* numeric = static_cast<const EmbeddedTypeSystem::NumericType*>(base);
    if (numeric->isUnspecifiedSign()) {
        return diagnostic("UnspecifiedSign");
    }
    // The total slope is the adjustment times two to the fixed exponent. An adjustment of 1.0 with
    // exponent -3 gives 0.125 and fails, while exponent 0 gives 1.0 and passes if the bias is 0.
    // The comparison allows a tolerance because these are floating-point values.
    double const slope =
        numeric->getSlopeAdjustment() * std::ldexp(1.0, numeric->getFixedExponent());
    if (!zentEqualWithinEps(slope, 1.0) || !zentEqualWithinEps(numeric->getBias(), 0.0)) {
        return diagnostic("FixptImplArg");
    }
    // A word length of 64 still passes and 65 fails; the diagnostic carries the name of the
    // return.
    if (numeric->getWordLength() > kMaxIntegerWordLength) {
        return diagnostic("UnsupportedIntegerSize", {orEmpty(m_return->getName())});
    }
    return nullptr;
}

// One argument that cannot be written discards the whole text, so callers get a full signature or
// an empty string, never a partial one.
std::string CImplementation::getSpecification(bool strict) const {
    if (!m_return || !m_return->isVekArg()) {
        return std::string();
    }
    std::string text = orEmpty(m_return->toString());
    text += " ";
    text += orEmpty(m_return->getName());
    text += " = ";
    text += orEmpty(getName());
    text += "( ";
    bool first = true;
    for (const Argument* argument : getArgs()) {
        if (argument == nullptr) {
            continue;
        }
        // Applies in both modes. The cast below depends on the isVekArg test, so it has to stay
        // ahead of it.
        if (!argument->isVekArg() ||
            (argument->getType() != nullptr && argument->getType()->isVolatile())) {
            return std::string();
        }
        const auto* vekArg = static_cast<const VekArg*>(argument);
        // Each argument names its own in-place partner, if it has one.
        const char* partner = nullptr;
        if (strict) {
            if (vekArg->isStruct() || vekArg->isConstant() || vekArg->isDWork()) {
                return std::string();
            }
            if (vekArg->isPointer()) {
                if (vekArg->getNumericType() == nullptr) {
                    return std::string();
                }
                partner = vekArg->getArgForInPlaceUse();
            }
        }
        // A flag is used instead of the loop position because null slots are skipped; a null first
        // slot would otherwise leave a leading comma.
        if (!first) {
            text += ", ";
        }
        first = false;
        text += orEmpty(vekArg->toString());
        text += " ";
        // With argument text "int16*", name u1 and partner y1 this writes "int16* y1&&u1". Outside
        // strict mode partner stays null and the result is "int16* u1".
        if (partner != nullptr) {
            text += partner;
            text += "&&";
        }
        text += orEmpty(vekArg->getName());
    }
    text += " )";
    return text;
}

tvsvString CImplementation::getPreview() const {
    return tvsvString(getSpecification(false));
}

// A digest depends on the order of its input, so moving the return behind the base part would
// change the checksum of implementations that have one. A missing return adds nothing.
void CImplementation::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    if (m_return) {
        m_return->addCheckSum(md5);
    }
    Implementation::addCheckSum(md5, flag);
}

// The return is looked at only once the base check has passed.
bool CImplementation::suitableForHardware(const VekControlOptions& opts) const {
    return Implementation::suitableForHardware(opts) &&
           Implementation::suitableForHardware(m_return.get(), opts);
}

void CImplementation::serialize(std::string& out) const {
    out += "% Implementation Args \n\n";
    // An implementation without return (one that fails isValid) has no
    // return line to write.
    if (m_return) {
        // The setReturn line refers to the script variable arg, so the text of the return has to
        // come directly before it.
        m_return->serializeArg(out);
        out += "hEnt.Implementation.setReturn(arg); \n\n";
    }
    Implementation::serialize(out);
    serializeStructFieldMapping(out);
}

void CImplementation::serializeStructFieldMapping(std::string& out) const {
    if (m_structFieldMap.empty()) {
        return;
    }
    // For key s with pairs (a, u1) and (b, u2) the text, quoting left aside, is {s, {a, u1,b, u2}
    // }; and a further key would follow after "}, ". Keys come in map order, not in the order in
    // which they were added.
    out += "hEnt.Implementation.StructFieldMap = {";
    std::size_t keysLeft = m_structFieldMap.size();
    for (const auto& [key, pairs] : m_structFieldMap) {
        appendQuotedScriptText(out, key.c_str());
        out += ", {";
        const char* separator = "";
        for (const auto& [field, conceptual] : pairs) {
            out += separator;
            appendQuotedScriptText(out, field.c_str());
            out += ", ";
            appendQuotedScriptText(out, conceptual.c_str());
            separator = ",";
        }
        out += --keysLeft > 0 ? "}, " : "} ";
    }
    out += "};\n";
}

// --- Structure packing ----------------------------------------------------------

std::string
CImplementation::getStructFieldNameForConceptualArg(const char* implArgName,
                                                    const char* conceptualArgName) const {
    auto const packed = m_structFieldMap.find(orEmpty(implArgName));
    if (packed == m_structFieldMap.end()) {
        return std::string();
    }
    // The first match wins: a conceptual argument packed into two fields of one structure reports
    // the earlier pair.
    for (const auto& [field, conceptual] : packed->second) {
        if (conceptual == orEmpty(conceptualArgName)) {
            return field;
        }
    }
    return std::string();
}

// The parameter order is the reverse of getStructFieldNameForConceptualArg. Both are plain
// strings, so the compiler does not catch swapped arguments.
bool CImplementation::conceptualArgIsPackedIntoImplArg(const char* conceptualArgName,
                                                       const char* implArgName) const {
    return !getStructFieldNameForConceptualArg(implArgName, conceptualArgName).empty();
}

bool CImplementation::isCompleteStructAssignment(const char* implArgName,
                                                 const CG::StructType* type) const {
    // An argument without packing, a null type and a structure without fields all count as
    // incomplete.
    auto const packed = m_structFieldMap.find(orEmpty(implArgName));
    if (packed == m_structFieldMap.end() || type == nullptr || type->numFields() == 0) {
        return false;
    }
    for (int i = 0; i < type->numFields(); ++i) {
        const char* const fieldName = orEmpty(type->field(i).name);
        bool assigned = false;
        // Only the fields of the type matter; packed names it lacks are ignored. For fields re and
        // im, packing re alone gives false.
        for (const auto& pair : packed->second) {
            assigned = assigned || pair.first == fieldName;
        }
        if (!assigned) {
            return false;
        }
    }
    return true;
}

qvArray* CImplementation::getStructPackingMapProp() const {
    if (m_structFieldMap.empty()) {
        return nullptr;
    }
    // Each key takes two cells, its name and its pair list. One key with two pairs gives a 1-by-2
    // cell that holds a 1-by-4 cell.
    qvArray map = qvArray::cell(1, 2 * m_structFieldMap.size());
    std::size_t index = 0;
    for (const auto& [key, pairs] : m_structFieldMap) {
        qvArray texts = qvArray::cell(1, 2 * pairs.size());
        std::size_t text = 0;
        for (const auto& [field, conceptual] : pairs) {
            texts.setCellAt(text++, qvArray::string(field));
            texts.setCellAt(text++, qvArray::string(conceptual));
        }
        map.setCellAt(index++, qvArray::string(key));
        map.setCellAt(index++, std::move(texts));
    }
    return qvCreateArray(std::move(map));
}

void CImplementation::setStructPackingMapProp(qvArray* value) {
    if (value == nullptr) {
        return;
    }
    // Emptying is the way to replace a packing, since a non-empty value only adds. Assigning what
    // getStructPackingMapProp returned to the same object therefore throws on the first key unless
    // the map is cleared first.
    if (value->isEmpty()) {
        m_structFieldMap.clear();
        return;
    }
    if (!value->isCell() || value->numel() % 2 != 0) {
        throwDiagnostic("CImplStructPackingMapPropInvalidParam");
    }
    for (std::size_t i = 0; i + 1 < value->numel(); i += 2) {
        const qvArray& key = value->cellAt(i);
        if (!isNonEmptyText(key)) {
            throwDiagnostic("CImplStructPackingMapPropInvalidParam");
        }
        std::string const keyText = key.toString();
        // Keys are stored as the loop runs, so this also catches a key that occurs twice within
        // the same value.
        if (m_structFieldMap.count(keyText) != 0) {
            throwDiagnostic("CImplStructPackingMapPropDupArg", {keyText});
        }
        const qvArray& pairs = value->cellAt(i + 1);
        if (!pairs.isCell() || pairs.isEmpty() || pairs.numel() % 2 != 0) {
            throwDiagnostic("CImplStructPackingMapPropInvalidParam");
        }
        std::list<std::pair<std::string, std::string>> fields;
        for (std::size_t j = 0; j + 1 < pairs.numel(); j += 2) {
            const qvArray& field = pairs.cellAt(j);
            const qvArray& conceptual = pairs.cellAt(j + 1);
            if (field.isEmpty() || conceptual.isEmpty()) {
                throwDiagnostic("CImplStructPackingMapPropInvalidParam");
            }
            fields.emplace_back(textOf(field), textOf(conceptual));
        }
        // Stored only after its whole pair list has been checked, so a bad list leaves no partial
        // entry for its key.
        m_structFieldMap.emplace(keyText, std::move(fields));
    }
}

// --- Argument maps --------------------------------------------------------------

std::list<int> CImplementation::findCargIdx(const std::vector<VekArg*>& conceptual,
                                            const char* implArgName,
                                            std::set<std::size_t>* used) const {
    std::list<int> indices;
    // A packed structure may take conceptual arguments that others have already used; a plain
    // argument takes each one once. With two conceptual arguments named u1 and two plain
    // implementation arguments named u1, the first gets index 0 and the second index 1.
    bool const isPackedStruct = m_structFieldMap.count(orEmpty(implArgName)) != 0;
    for (std::size_t i = 0; i < conceptual.size(); ++i) {
        if (used != nullptr && !isPackedStruct && used->count(i) != 0) {
            continue;
        }
        const VekArg* argument = conceptual[i];
        if (argument == nullptr) {
            continue;
        }
        // An equal name ends the search. Indices of packed arguments found before it stay in the
        // list, ahead of this one.
        if (namesEqual(argument->getName(), implArgName)) {
            if (used != nullptr) {
                used->insert(i);
            }
            indices.push_back(static_cast<int>(i));
            return indices;
        }
        // The search goes on here, because several conceptual arguments can fill one structure;
        // their indices come out in ascending order.
        if (!getStructFieldNameForConceptualArg(implArgName, argument->getName()).empty()) {
            if (used != nullptr) {
                used->insert(i);
            }
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

// With conceptual arguments y1, u1, u2, return y1, implementation arguments u2, u1, w and state
// work w, the lists become {2}, {1}, {-1}, the input map {-1, 1, 0}, the return index 0 and the
// state-work map {-1, -1, 0}.
void CImplementation::populateArgMapsIfNecessary(const std::vector<VekArg*>& conceptual,
                                                 const std::vector<VekArg*>* dwork) {
    if (m_argMaps) {
        return;
    }
    // Facts kept of the entries (their hits) are made of these maps.
    ModelRevision::advance();
    // The maps must exist before the loops run, because the setters below dereference m_argMaps
    // without a check.
    m_argMaps.emplace(ArgMaps{});
    if (m_return) {
        // The match for the return is not entered in used, so the same conceptual argument can
        // still feed an implementation argument.
        for (std::size_t i = 0; i < conceptual.size(); ++i) {
            if (conceptual[i] != nullptr &&
                namesEqual(conceptual[i]->getName(), m_return->getName())) {
                m_argMaps->returnConceptualArgIndex = static_cast<int>(i);
                break;
            }
        }
    }
    const std::vector<Argument*>& implArgs = getArgs();
    // Shared by all findCargIdx calls of this build, which is what spreads equally named arguments
    // over successive matches.
    std::set<std::size_t> used;
    for (std::size_t k = 0; k < implArgs.size(); ++k) {
        std::list<int> indices;
        if (implArgs[k] != nullptr) {
            indices = findCargIdx(conceptual, implArgs[k]->getName(), &used);
            for (int concept_index : indices) {
                VEK_ASSERT(concept_index >= 0, "concept_index>=0");
                // A conceptual argument packed into two structures gets here twice; the later
                // implementation argument overwrites the earlier one.
                setImplInputArgIndex(static_cast<std::size_t>(concept_index), static_cast<int>(k));
            }
        }
        if (indices.empty()) {
            // The -1 keeps a built list from being empty, so an unfed argument differs from an
            // index beyond the maps, which reads as an empty list.
            indices = {-1};
        }
        setConceptualArgIndexList(k, std::move(indices));
    }
    for (std::size_t k = 0; k < implArgs.size(); ++k) {
        // Appended before the null checks so that positions stay aligned with the implementation
        // arguments, including skipped ones.
        m_argMaps->dworkArgIndex.push_back(-1);
        if (dwork == nullptr || implArgs[k] == nullptr) {
            continue;
        }
        // No used set applies here: two implementation arguments of the same name share the first
        // matching state-work argument.
        for (std::size_t d = 0; d < dwork->size(); ++d) {
            if ((*dwork)[d] != nullptr &&
                namesEqual((*dwork)[d]->getName(), implArgs[k]->getName())) {
                m_argMaps->dworkArgIndex.back() = static_cast<int>(d);
                break;
            }
        }
    }
}

// Advances the model revision even when no maps were built.
void CImplementation::clearArgMaps() {
    m_argMaps.reset();
    ModelRevision::advance();
}

void CImplementation::refreshArgMaps(const std::vector<VekArg*>& conceptual,
                                     const std::vector<VekArg*>* dwork) {
    // Clearing has to come first, since populateArgMapsIfNecessary returns at once while maps
    // exist. The revision advances twice in the process.
    clearArgMaps();
    populateArgMapsIfNecessary(conceptual, dwork);
}

// Needs m_argMaps to be set. Slots opened by the resize hold empty lists until they are filled.
void CImplementation::setConceptualArgIndexList(std::size_t implIdx, std::list<int> indices) {
    std::vector<std::list<int>>& lists = m_argMaps->conceptualArgIndexLists;
    if (implIdx >= lists.size()) {
        lists.resize(implIdx + 1);
    }
    lists[implIdx] = std::move(indices);
}

// Grows only as far as the highest index fed: index 2 set to 0 in an empty map gives {-1, -1, 0}.
// The map can thus be shorter than the list of conceptual arguments.
void CImplementation::setImplInputArgIndex(std::size_t conceptualIdx, int implIdx) {
    std::vector<int>& inputs = m_argMaps->implInputArgIndex;
    if (conceptualIdx >= inputs.size()) {
        inputs.resize(conceptualIdx + 1, -1);
    }
    inputs[conceptualIdx] = implIdx;
}

// The getter passes its own __LINE__, so a failed assertion points at the getter that was called
// too early and not at this helper.
const CImplementation::ArgMaps& CImplementation::builtArgMaps(int line) const {
    VEK_ASSERT(isArgMapsInitialized(), "isArgMapsInitialized()", line);
    return *m_argMaps;
}

const std::list<int>& CImplementation::getConceptualArgIndexList(std::size_t implIdx) const {
    // Static, because the method returns a reference that has to outlive the call.
    static const std::list<int> kNone;
    const ArgMaps& maps = builtArgMaps(__LINE__);
    return implIdx < maps.conceptualArgIndexLists.size() ? maps.conceptualArgIndexLists[implIdx]
                                                         : kNone;
}

void CImplementation::getImplArgIndexMap(std::vector<int>& out) const {
    out = implArgIndexMap();
}

// The reference points into m_argMaps and dangles once clearArgMaps or refreshArgMaps runs;
// getImplArgIndexMap gives a copy that does not.
const std::vector<int>& CImplementation::implArgIndexMap() const {
    return builtArgMaps(__LINE__).implInputArgIndex;
}

// Trailing conceptual arguments that feed nothing may lie beyond the map; they read as -1, like
// unfed ones inside it.
int CImplementation::getImplInputArgIndex(std::size_t conceptualIdx) const {
    const ArgMaps& maps = builtArgMaps(__LINE__);
    return conceptualIdx < maps.implInputArgIndex.size() ? maps.implInputArgIndex[conceptualIdx]
                                                         : -1;
}

int CImplementation::getDWorkArgIndex(std::size_t implIdx) const {
    const ArgMaps& maps = builtArgMaps(__LINE__);
    return implIdx < maps.dworkArgIndex.size() ? maps.dworkArgIndex[implIdx] : -1;
}

// Reads -1 when there was no return at build time or no conceptual argument had its name.
int CImplementation::getImplReturnConceptualArgIndex() const {
    return builtArgMaps(__LINE__).returnConceptualArgIndex;
}

const char* CImplementation::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::CImplementation);
}

const char* CImplementation::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::CImplementation);
}

} // namespace ZMK_CORE
