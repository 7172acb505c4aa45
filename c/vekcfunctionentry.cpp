#include "c/vekcfunctionentry.h"

#include "base/moxmissalgoinfo.h"
#include "base/moxmissinfo.h"
#include "base/moxserializer.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekdiagnostics.h"
#include "base/vektracemanager.h"
#include "bindings/blockpropertycos.h"
#include "bindings/vekcfunctionentrycos.h"

#include <ivra/objectarray.h>
#include <kadtools/compositetype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libqv/qvarray.h>
#include <libzent/floatcompare.h>
#include <ondo/cfg.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/moxtags.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace ZMK_CORE {

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekCFunctionEntry);

void addText(MD5CheckSumModEndian& md5, const char* text) {
    md5.addn(text, std::strlen(text));
}

// The numeric type that an argument's values have: the type itself, or the
// element type of a matrix or complex type; null for anything else. Matrix
// and complex arguments are fixed-point candidates of the sameness checks
// just as scalars are, so their elements are what is compared.
const EmbeddedTypeSystem::NumericType* numericValueType(const VekArg* arg) {
    EmbeddedTypeSystem::Type* type = arg != nullptr ? arg->getType() : nullptr;
    while (type != nullptr && (type->isMatrix() || type->isComplex())) {
        type = static_cast<EmbeddedTypeSystem::CompositeType*>(type)->getBaseType();
    }
    if (type == nullptr || !type->isNumeric()) {
        return nullptr;
    }
    return dynamic_cast<const EmbeddedTypeSystem::NumericType*>(type);
}

double slopeOf(const EmbeddedTypeSystem::NumericType& type) {
    return std::ldexp(type.getSlopeAdjustment(), type.getFixedExponent());
}

// The function that holds the call site, or null for a query without one.
const CG::Fcn* callSiteFunction(const VekEntry* query) {
    const CG::Expr* expr = query->getCGExpr();
    if (expr == nullptr || expr->cfg() == nullptr) {
        return nullptr;
    }
    return expr->cfg()->fcn();
}

const VekCFunctionEntry::BlockPropertyMap& propertiesOf(const VekEntry* query) {
    static const VekCFunctionEntry::BlockPropertyMap none;
    const auto* functionEntry = dynamic_cast<const VekCFunctionEntry*>(query);
    return functionEntry != nullptr ? functionEntry->getBlockProperties() : none;
}

tvsvDiagnosticPtr diagnostic(const char* name,
                             std::initializer_list<tvsvMessageArgument> arguments = {}) {
    return tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments));
}

} // namespace

VekCFunctionEntry::VekCFunctionEntry(EntryImplType kind, int priority, const char* key,
                                     const char* genCallback, const char* genFileName,
                                     bool slopesMustBeTheSame, bool biasMustBeTheSame)
    : VekCEntry(kind, priority, key, genCallback, genFileName),
      m_slopesMustBeTheSame(slopesMustBeTheSame), m_biasMustBeTheSame(biasMustBeTheSame) {
    adoptCOSI(VekCFunctionEntryCOS::createPeer(this));
}

VekCFunctionEntry::VekCFunctionEntry(const VekCFunctionEntry& other)
    : VekCEntry(other), m_slopesMustBeTheSame(other.m_slopesMustBeTheSame),
      m_biasMustBeTheSame(other.m_biasMustBeTheSame) {
    copyBlockPropertiesFrom(other);
    adoptCOSI(VekCFunctionEntryCOS::createPeer(this));
}

VekCFunctionEntry& VekCFunctionEntry::operator=(const VekCFunctionEntry& other) {
    if (this != &other) {
        VekCEntry::operator=(other);
        m_slopesMustBeTheSame = other.m_slopesMustBeTheSame;
        m_biasMustBeTheSame = other.m_biasMustBeTheSame;
        clearBlockProperties();
        copyBlockPropertiesFrom(other);
    }
    return *this;
}

VekCFunctionEntry::~VekCFunctionEntry() {
    clearBlockProperties();
}

VekCFunctionEntry* VekCFunctionEntry::getCopy() const {
    return new VekCFunctionEntry(*this);
}

void VekCFunctionEntry::copyBlockPropertiesFrom(const VekCFunctionEntry& other) {
    for (const auto& element : other.m_blockProperties) {
        PeerRef<BlockProperty> copy = PeerRef<BlockProperty>::adopt(element.second->getCopy());
        m_blockProperties[copy->getName()] = std::move(copy);
    }
}

// --- Class names -----------------------------------------------------------

const char* VekCFunctionEntry::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekCFunctionEntry::getClassName() const {
    return getKorlanClassName();
}

const char* VekCFunctionEntry::getKorlanClassName() {
    return kClassName;
}

const char* VekCFunctionEntry::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCFunctionEntry);
}

// --- Algorithm parameters -------------------------------------------------------

void VekCFunctionEntry::addBlockProperty(const char* name, const char* value, bool isAlgorithmic) {
    PeerRef<BlockProperty> const property =
        PeerRef<BlockProperty>::adopt(new BlockProperty(name, value));
    addBlockPropertyObject(property.get());
    property->setIsAlgorithmic(isAlgorithmic);
}

void VekCFunctionEntry::addBlockProperty(const char* name, const qvArray* value,
                                         bool isAlgorithmic) {
    PeerRef<BlockProperty> const property =
        PeerRef<BlockProperty>::adopt(new BlockProperty(name, value));
    addBlockPropertyObject(property.get());
    property->setIsAlgorithmic(isAlgorithmic);
}

void VekCFunctionEntry::addAlgorithmParams(const char* name, const qvArray* value) {
    PeerRef<BlockProperty> const property = PeerRef<BlockProperty>::adopt(new BlockProperty());
    property->setName(name);
    property->setValueProp(value);
    property->setIsAlgorithmic(false);
    addBlockPropertyObject(property.get());
}

void VekCFunctionEntry::addBlockPropertyObject(BlockProperty* property) {
    if (property == nullptr) {
        return;
    }
    m_blockProperties[property->getName()].reset(property);
}

BlockProperty* VekCFunctionEntry::findBlockProperty(const std::string& name) const {
    auto const found = m_blockProperties.find(name);
    return found != m_blockProperties.end() ? found->second.get() : nullptr;
}

qvArray* VekCFunctionEntry::getterBlockProperty() const {
    return BlockProperty::mapToHost(m_blockProperties);
}

void VekCFunctionEntry::setterBlockProperty(qvArray* value) {
    BlockProperty::setMapFromHost(m_blockProperties, value);
}

// --- Validation --------------------------------------------------------------------

tvsvDiagnosticPtr VekCFunctionEntry::isValid() {
    if (tvsvDiagnosticPtr failure = VekCEntry::isValid()) {
        return failure;
    }
    if (!m_slopesMustBeTheSame && !m_biasMustBeTheSame) {
        return nullptr;
    }
    for (VekArg* arg : getConceptualArgs()) {
        if (arg == nullptr || !arg->getCheckType()) {
            continue;
        }
        EmbeddedTypeSystem::Type* type = arg->getType();
        bool const candidate = (type != nullptr && type->isMatrix()) ||
                               (type != nullptr && type->isComplex() && !arg->isConstant()) ||
                               (arg->isNumeric() && !arg->isConstant());
        if (!candidate) {
            return diagnostic("InvalidFunctionArgType", {arg->toString()});
        }
        bool const leftToEntry = (m_slopesMustBeTheSame && !arg->getCheckSlope()) ||
                                 (m_biasMustBeTheSame && !arg->getCheckBias());
        if (!leftToEntry) {
            return diagnostic("CheckSlopeBiasNotFalseFunctionEntry");
        }
    }
    return nullptr;
}

// --- Matching ------------------------------------------------------------------------

bool VekCFunctionEntry::inPlaceRefusedAt(const VekEntry* query) const {
    // The entry's own fact first: most implementations have no partner, and
    // then the call site need not be read.
    if (!implNamesInPlacePartner()) {
        return false;
    }
    const CG::Fcn* fcn = callSiteFunction(query);
    return fcn != nullptr && !CG::TagMoxLookup::hasTag(fcn) && getInPlaceImplInfo(nullptr);
}

bool VekCFunctionEntry::findSamenessMiss(const VekEntry* query, MoxMissInfo::MissID& miss) const {
    if (!m_slopesMustBeTheSame && !m_biasMustBeTheSame) {
        return false;
    }
    const std::vector<VekArg*>& args = query->getConceptualArgs();
    if (args.size() < 2) {
        return false;
    }
    const EmbeddedTypeSystem::NumericType* first = numericValueType(args[0]);
    if (first == nullptr) {
        return false;
    }
    double const slope = slopeOf(*first);
    double const bias = first->getBias();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const EmbeddedTypeSystem::NumericType* type = numericValueType(args[i]);
        if (type == nullptr ||
            (m_slopesMustBeTheSame && !zentEqualWithinEps(slopeOf(*type), slope))) {
            miss = MoxMissInfo::SlopesNotSame;
            return true;
        }
        if (m_biasMustBeTheSame && !zentEqualWithinEps(type->getBias(), bias)) {
            miss = MoxMissInfo::BiasNotSame;
            return true;
        }
    }
    return false;
}

VekEntry* VekCFunctionEntry::match(VekEntry* query, const VekControlOptions& opts) {
    if (query == nullptr || !query->isCFunctionEntry()) {
        return nullptr;
    }
    // The options' switch alone decides here: the records below are this
    // kind's own, written whatever the entry's DoTrace says.
    MissList* misses =
        opts.trace ? traceManager()->getMissList(query, query->getCGExpr()) : nullptr;
    bool const tracing = misses != nullptr;

    VekEntry* result = VekEntry::match(query, opts);
    if (result == nullptr && !tracing) {
        return nullptr;
    }
    if (inPlaceRefusedAt(query)) {
        result = nullptr;
        instanceSpecificFailureForCSO_IP(query);
        if (!tracing) {
            return nullptr;
        }
    }
    MoxMissInfo::MissID miss = MoxMissInfo::Unset;
    if (findSamenessMiss(query, miss)) {
        if (tracing) {
            misses->push_back(new MoxMissInfo(miss));
            matchAlgorithmProperties(query, misses, true);
        }
        return nullptr;
    }
    if (result != nullptr) {
        return matchAlgorithmProperties(query, misses, tracing) ? this : nullptr;
    }
    matchAlgorithmProperties(query, misses, true);
    return nullptr;
}

bool VekCFunctionEntry::matchAlgorithmProperties(VekEntry* query, MissList* misses, bool tracing) {
    bool const recording = tracing && misses != nullptr;
    auto record = [&](MoxMissInfo::MissID id, const char* name, const std::string& atCallSite,
                      const std::string& inEntry) {
        if (recording) {
            misses->push_back(new MoxMissAlgoInfo(id, name, atCallSite.c_str(), inEntry.c_str()));
        }
    };
    const BlockPropertyMap& wanted = propertiesOf(query);
    bool ok = true;

    for (const auto& element : wanted) {
        if (element.second->getIsAlgorithmic() && findBlockProperty(element.first) == nullptr) {
            record(MoxMissInfo::MissingAlgorithmProps, element.first.c_str(), "", "");
            if (!tracing) {
                return false;
            }
            ok = false;
        }
    }

    for (const auto& element : m_blockProperties) {
        const BlockProperty& own = *element.second;
        auto const found = wanted.find(own.getName());
        bool passed = true;
        if (found == wanted.end()) {
            passed = false;
            if (*own.getName() != '\0') {
                record(MoxMissInfo::InvalidAlgorithmProps, own.getName(), "", "");
            }
        } else {
            const BlockProperty& atCallSite = *found->second;
            if (!(own == atCallSite)) {
                passed = false;
                record(MoxMissInfo::MismatchedAlgorithmProperty, own.getName(),
                       atCallSite.getValueAsStdString(), own.getValueAsStdString());
            } else if (atCallSite.getIsAlgorithmic() && !own.isValidMatchForAlgorithmicProp()) {
                passed = false;
                record(MoxMissInfo::InvalidAlgorithmPropertyMatch, own.getName(),
                       atCallSite.getValueAsStdString(), own.getValueAsStdString());
            }
        }
        if (!passed) {
            if (!tracing) {
                return false;
            }
            ok = false;
        }
    }
    return ok;
}

bool VekCFunctionEntry::instanceSpecificMatch(VekEntry* query, const VekControlOptions& opts,
                                              VekControlImpl* control) {
    if (inPlaceRefusedAt(query)) {
        instanceSpecificFailureForCSO_IP(query);
        return false;
    }
    return VekEntry::instanceSpecificMatch(query, opts, control);
}

bool VekCFunctionEntry::instanceSpecificMatchIgnoresCallSite(const VekEntry* query) const {
    return !implNamesInPlacePartner() && genericChecksIgnoreCallSite(query);
}

// --- Conceptual signature -----------------------------------------------------------

std::string VekCFunctionEntry::getConceptualSpec(const bool& full) const {
    if (full && requiresAlignment()) {
        return "";
    }
    const std::vector<VekArg*>& args = getConceptualArgs();
    // An unsized argument stands for a C type only while it checks its type
    // completely.
    auto const unsizedAndOpen = [](const VekArg& arg) {
        return Argument::isUnsized(arg.getBaseTypeMode()) &&
               (!arg.getCheckType() || !arg.getCheckSlope() || !arg.getCheckBias());
    };
    // Appends the argument's full text; false when it cannot be written.
    auto const write = [full](const VekArg* arg, std::string& out) {
        if (arg == nullptr || (full && !arg->supportedByPBRSyntax())) {
            return false;
        }
        const char* text = arg->toFullString();
        if (text == nullptr) {
            return false;
        }
        out += text;
        return true;
    };

    std::string outputs;
    std::size_t numOutputs = 0;
    std::size_t next = 0;
    for (; next < args.size() && args[next] != nullptr &&
           args[next]->getIOType() == Argument::ZMK_IO_OUTPUT;
         ++next) {
        if (unsizedAndOpen(*args[next])) {
            return "";
        }
        if (numOutputs++ > 0) {
            outputs += ", ";
        }
        if (!write(args[next], outputs)) {
            return "";
        }
    }
    if (next < args.size() && args[next] != nullptr && unsizedAndOpen(*args[next])) {
        return "";
    }

    std::string spec;
    if (numOutputs == 0) {
        spec = "void ";
    } else if (numOutputs == 1) {
        spec = outputs + " = ";
    } else {
        spec = "[" + outputs + "] = ";
    }
    spec += getKey() != nullptr ? getKey() : "";
    spec += "( ";
    if (!full && args.size() - next >= 3) {
        spec += "...";
    } else {
        bool first = true;
        for (std::size_t i = next; i < args.size(); ++i) {
            if (args[i] == nullptr) {
                return "";
            }
            Argument::IOType const io = args[i]->getIOType();
            if (io != Argument::ZMK_IO_INPUT && io != Argument::ZMK_IO_INPUT_OUTPUT) {
                continue;
            }
            if (!first) {
                spec += ", ";
            }
            first = false;
            if (!write(args[i], spec)) {
                return "";
            }
        }
    }
    spec += " )";
    return spec;
}

tvsvString VekCFunctionEntry::getConceptualPreview() const {
    return tvsvString(getConceptualSpec(false));
}

// --- Checksum and script text -----------------------------------------------------------

void VekCFunctionEntry::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    addText(md5, kClassName);
    for (const auto& element : m_blockProperties) {
        element.second->addCheckSum(md5);
    }
    VekCEntry::addCheckSum(md5, flag);
}

void VekCFunctionEntry::serializeProperties(std::string& out) const {
    PeerRef<VekCFunctionEntry> const defaults =
        PeerRef<VekCFunctionEntry>::adopt(new VekCFunctionEntry());
    out += "hEnt.setVekCFunctionEntryParameters( ...\n";
    serializeGeneralProps(out, defaults.get());
    out += ");\n\n";
    if (m_slopesMustBeTheSame != defaults->m_slopesMustBeTheSame) {
        out += "hEnt.SlopesMustBeTheSame = ";
        serializeBoolean(out, m_slopesMustBeTheSame);
        out += ";\n";
    }
    if (m_biasMustBeTheSame != defaults->m_biasMustBeTheSame) {
        out += "hEnt.BiasMustBeTheSame = ";
        serializeBoolean(out, m_biasMustBeTheSame);
        out += ";\n";
    }
}

void VekCFunctionEntry::accept(MoxSerializer& serializer) {
    serializer.visitCFunctionEntry(*this);
}

void VekCFunctionEntry::serializeAlgorithmParams(std::string& out) const {
    if (m_blockProperties.empty()) {
        return;
    }
    out += "% Algorithm Parameters\n";
    out += "apSet = hEnt.getAlgorithmParameters();\n";
    for (const auto& element : m_blockProperties) {
        element.second->serializeAsAlgorithmParam(out);
    }
    out += "hEnt.setAlgorithmParameters(apSet);\n";
    out += "\n";
}

} // namespace ZMK_CORE
