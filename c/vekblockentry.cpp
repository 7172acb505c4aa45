/*
 * Describes a custom block: lists of implementations per block method, named block properties and
 * names of non-tunable parameters, with conversions to and from host values. The entry owns one
 * reference for every implementation in its lists, taken in addImplementation or by cloning and
 * given back in releaseImplementations. Host method names are checked against an enumeration type
 * that is built on demand from the same name table that the lookups use. The property setters for
 * implementations and parameter names ignore null, clear on an empty value, and otherwise read the
 * whole input before replacing anything.
 */
#include "c/vekblockentry.h"

#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vekdiagnostics.h"
#include "bindings/cimplementationcos.h"
#include "bindings/vekblockentrycos.h"
#include "c/cimplementation.h"
#include "c/cppimplementation.h"

#include <ivra/coserrors.h>
#include <ivra/objectarray.h>
#include <ivra/typedenumstringtype.h>
#include <libquor/except.h>
#include <libqv/qvarray.h>
#include <libvox/vox.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace ZMK_CORE {

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekBlockEntry);
constexpr const char kMethodEnumName[] = "BlockMethodNameEnum";
// The position is the method's numeric value: the code casts between index and BlockMethodName, so
// "update" must stay at 2 and a new name needs a matching enumerator.
constexpr const char* kMethodNames[] = {"initialize", "output", "update", "terminate"};

// The objects as one host value: one object as a scalar, several joined by
// the host's "vertcat".
qvArray* objectsToHost(const VekBlockEntry::ImplementationVector& impls) {
    // A lone object needs no host call and so cannot run into the concatenation failure. The lists
    // passed in hold at least one object, as addImplementation fills a list as soon as it creates
    // it.
    if (impls.size() == 1) {
        return ivra::omCreateIVRAScalar(impls.front()->getCOSI());
    }
    std::vector<qvArray> scalars;
    scalars.reserve(impls.size());
    for (const CImplementation* impl : impls) {
        scalars.push_back(qvArray::objectScalar(qvObjectRef(impl->getCOSI())));
    }
    std::vector<qvArray> outputs;
    {
        // The trap covers just the host call and ends with this block, before the diagnostic below
        // is thrown.
        voxScopedTrap const trap;
        if (voxCallKORLAN("vertcat", 1, scalars, outputs) == 0 && !outputs.empty()) {
            return qvCreateArray(std::move(outputs.front()));
        }
    }
    throwDiagnostic("vertcatFailed");
}

bool isImplementationArray(const qvArray* value) {
    return value != nullptr && !qvIsEmpty(value) && value->isObject() &&
           (value->isA("ZMK.CImplementation") || value->isA("ZMK.CPPImplementation"));
}

std::string textOf(const qvArray* value) {
    // The host's buffer is copied before it is freed, and a null result becomes an empty string.
    char* text = qvArrayToString(value);
    std::string copy = text != nullptr ? text : "";
    qvFreeEx(text);
    return copy;
}

} // namespace

VekBlockEntry::ArgTypeBuilder& VekBlockEntry::argTypeBuilder() {
    // A function-local static is set up on first use, so the builder can be installed whatever the
    // order in which static objects are initialised. It is shared by the whole program.
    static ArgTypeBuilder builder = nullptr;
    return builder;
}

VekBlockEntry::ArgTypeBuilder VekBlockEntry::setArgTypeBuilder(ArgTypeBuilder builder) {
    // The former builder is returned so that a caller can put it back later.
    return std::exchange(argTypeBuilder(), builder);
}

VekBlockEntry::VekBlockEntry() : VekCEntry(FCN_IMPL_FUNCT, 100, "", "", "") {
    // Called for its effect alone: the enumeration type is in place before the peer is created.
    getBlockMethodNameEnum();
    adoptCOSI(VekBlockEntryCOS::createPeer(this));
    // The base class's single implementation stays unset; a block entry keeps its implementations
    // per method in m_implementations.
    setImplementation(nullptr);
    setSideEffects(true);
}

VekBlockEntry::VekBlockEntry(const VekBlockEntry& other) : VekCEntry(other) {
    // The base copy may have brought a single implementation along, which a block entry does not
    // use.
    setImplementation(nullptr);
    copyOwnedFrom(other);
    adoptCOSI(VekBlockEntryCOS::createPeer(this));
}

VekBlockEntry& VekBlockEntry::operator=(const VekBlockEntry& other) {
    // Without this test a self-assignment would release the very implementations and properties
    // that copyOwnedFrom is about to read.
    if (this != &other) {
        VekCEntry::operator=(other);
        setImplementation(nullptr);
        releaseImplementations();
        m_blockProperties.clear();
        copyOwnedFrom(other);
    }
    return *this;
}

VekBlockEntry::~VekBlockEntry() {
    releaseImplementations();
    m_blockProperties.clear();
}

VekBlockEntry* VekBlockEntry::getCopy() const {
    return new VekBlockEntry(*this);
}

void VekBlockEntry::copyOwnedFrom(const VekBlockEntry& other) {
    for (const auto& element : other.m_blockProperties) {
        // Properties are duplicated rather than shared, so changing one entry's property leaves
        // the other entry alone. The implementations below are cloned for the same reason.
        m_blockProperties[element.first] =
            PeerRef<BlockProperty>::adopt(new BlockProperty(*element.second));
    }
    for (const auto& method : other.m_implementations) {
        auto copies = std::make_unique<ImplementationVector>();
        for (const CImplementation* impl : *method.second) {
            // The clone's creation reference is the vector's.
            copies->push_back(impl->clone());
        }
        m_implementations[method.first] = std::move(copies);
    }
    m_nonTunableParams = other.m_nonTunableParams;
}

void VekBlockEntry::releaseImplementations() {
    for (auto& method : m_implementations) {
        ImplementationVector& impls = *method.second;
        // The pointer leaves the list before its reference is given back, so the list does not
        // hold a pointer to a freed object at any moment.
        while (!impls.empty()) {
            CImplementation* last = impls.back();
            impls.pop_back();
            last->freeReference();
        }
    }
    m_implementations.clear();
}

// --- Block properties --------------------------------------------------------------------------

void VekBlockEntry::addBlockProperty(const char* name, const char* value) {
    PeerRef<BlockProperty> const property =
        PeerRef<BlockProperty>::adopt(new BlockProperty(name, value));
    addBlockPropertyObject(property.get());
}

void VekBlockEntry::addBlockProperty(const char* name, const qvArray* value, bool isAlgorithmic) {
    PeerRef<BlockProperty> const property =
        PeerRef<BlockProperty>::adopt(new BlockProperty(name, value));
    addBlockPropertyObject(property.get());
    // The map holds the same object by now, so setting the flag here also reaches the stored
    // property.
    property->setIsAlgorithmic(isAlgorithmic);
}

void VekBlockEntry::addBlockPropertyObject(BlockProperty* property) {
    if (property != nullptr) {
        // Properties are keyed by name: adding a second one under the same name replaces the
        // first.
        m_blockProperties[property->getName()].reset(property);
    }
}

BlockProperty* VekBlockEntry::findBlockProperty(const std::string& name) const {
    auto const found = m_blockProperties.find(name);
    return found != m_blockProperties.end() ? found->second.get() : nullptr;
}

qvArray* VekBlockEntry::getBlockParamsProp() const {
    return BlockProperty::mapToHost(m_blockProperties);
}

void VekBlockEntry::setBlockParamsProp(qvArray* value) {
    BlockProperty::setMapFromHost(m_blockProperties, value);
}

// --- Implementations ---------------------------------------------------------------------------

ivra::COSDataTypePtr VekBlockEntry::getBlockMethodNameEnum() {
    // Looking the name up first keeps later calls from building the type again.
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(kMethodEnumName)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), kMethodEnumName);
    for (std::size_t i = 0; i < std::size(kMethodNames); ++i) {
        // Values are the table positions, 0 for "initialize" up to 3 for "terminate", which is
        // what lets methodOf cast the number to BlockMethodName.
        type->addValue(static_cast<double>(i), kMethodNames[i]);
    }
    return type;
}

namespace {

VekBlockEntry::BlockMethodName methodOf(const qvArray* value) {
    ivra::COSDataTypePtr const type = VekBlockEntry::getBlockMethodNameEnum();
    try {
        double const number = type->convertFromAny(const_cast<qvArray*>(value));
        // A successful conversion does not prove that the number is one of the four methods, so it
        // is tested before the cast. User exceptions raised in this block reach the caller as an
        // invalid property value with the original message text.
        if (!type->isValidValue(number)) {
            ivra::raiseError(ivra::errors::InvalidEnumerationValue, {type->getName(), number});
        }
        return static_cast<VekBlockEntry::BlockMethodName>(number);
    } catch (const quor::except::IUserException& failure) {
        throwInvalidPropertyValue(failure.getMessageText());
    }
}

} // namespace

VekBlockEntry::BlockMethodName VekBlockEntry::methodNameStringToEnum(const char* name) {
    qvArray const text = qvArray::string(name != nullptr ? name : "");
    return methodOf(&text);
}

const char* VekBlockEntry::methodNameEnumToString(BlockMethodName method) {
    // A value past the table gives null, not an error.
    return method < std::size(kMethodNames) ? kMethodNames[method] : nullptr;
}

void VekBlockEntry::addImplementation(const qvArray* methodName, CImplementation* impl) {
    // A script's empty implementation is bad input, not a broken invariant.
    if (impl == nullptr) {
        throwDiagnostic("InvalidParameterImplType");
    }
    addImplementation(methodOf(methodName), impl);
}

void VekBlockEntry::addImplementation(BlockMethodName method, CImplementation* impl) {
    VEK_ASSERT(impl != nullptr, "impl != 0", 774);
    // The subscript creates an empty slot for a method seen for the first time, and the list is
    // then made on demand.
    std::unique_ptr<ImplementationVector>& impls = m_implementations[method];
    if (!impls) {
        impls = std::make_unique<ImplementationVector>();
    }
    // The list takes a reference of its own and the caller keeps its one. Adding the same
    // implementation twice stores it twice with two references, which releaseImplementations gives
    // back one by one.
    impl->getReference();
    impls->push_back(impl);
}

const VekBlockEntry::ImplementationVector*
VekBlockEntry::getImplementationVector(const char* methodName) const {
    for (std::size_t i = 0; i < std::size(kMethodNames); ++i) {
        // The comparison is exact. An unknown or null name gives null, just like a method without
        // implementations; methodNameStringToEnum, by contrast, throws for an unknown name.
        if (methodName != nullptr && std::strcmp(methodName, kMethodNames[i]) == 0) {
            auto const found = m_implementations.find(static_cast<BlockMethodName>(i));
            return found != m_implementations.end() ? found->second.get() : nullptr;
        }
    }
    return nullptr;
}

qvArray* VekBlockEntry::getImplementationVectorProp() const {
    if (m_implementations.empty()) {
        return nullptr;
    }
    qvArray* cell = qvCreateCellMatrix(m_implementations.size(), 2);
    const std::size_t rows = m_implementations.size();
    std::size_t row = 0;
    for (const auto& method : m_implementations) {
        // Cells are numbered down the columns. With two methods the names go to cells 0 and 1 and
        // their objects to cells 2 and 3; setImplementationVectorProp reads the same arrangement.
        qvSetCell(cell, row, qvCreateString(methodNameEnumToString(method.first)));
        qvSetCell(cell, rows + row, objectsToHost(*method.second));
        ++row;
    }
    return cell;
}

void VekBlockEntry::setImplementationVectorProp(qvArray* value) {
    if (value == nullptr) {
        return;
    }
    if (qvIsEmpty(value)) {
        releaseImplementations();
        return;
    }
    // Read and checked as a whole before anything changes.
    if (!qvIsCell(value)) {
        throwDiagnostic("InvalidParameterBlockMethodNameType");
    }
    const std::size_t count = qvGetNumberOfElements(value);
    // One cell cannot hold both a name and an implementation. If it holds text the implementation
    // is what is missing, otherwise the name is, and the diagnostic says which.
    if (count < 2) {
        const qvArray* only = qvGetCell(value, 0);
        throwDiagnostic(qvIsChar(only) ? "InvalidParameterImplType"
                                       : "InvalidParameterBlockMethodNameType");
    }
    // A cell matrix of 3 rows has 6 elements, so rows is 3; row 1 then has its name in cell 1 and
    // its implementations in cell 4.
    const std::size_t rows = count / 2;
    std::vector<std::pair<BlockMethodName, std::vector<PeerRef<CImplementation>>>> read;
    for (std::size_t row = 0; row < rows; ++row) {
        const qvArray* name = qvGetCell(value, row);
        if (!qvIsChar(name)) {
            throwDiagnostic("InvalidParameterBlockMethodNameType");
        }
        const BlockMethodName method = methodOf(name);
        const qvArray* impls = qvGetCell(value, rows + row);
        if (!isImplementationArray(impls)) {
            throwDiagnostic("InvalidParameterImplType");
        }
        std::vector<PeerRef<CImplementation>> found;
        for (std::size_t i = 0; i < impls->numel(); ++i) {
            CImplementation* impl =
                CImplementationCOS::findOrCreateBoundObject(ivra::omGetArrayElement(impls, i));
            if (impl == nullptr) {
                throwDiagnostic("InvalidParameterImplType");
            }
            found.emplace_back(impl);
        }
        read.emplace_back(method, std::move(found));
    }
    // The references in `read` keep the new implementations alive through this release, which
    // matters when the value contains ones that the entry already holds. Rows naming the same
    // method add to one list, in row order.
    releaseImplementations();
    for (const auto& row : read) {
        for (const PeerRef<CImplementation>& impl : row.second) {
            addImplementation(row.first, impl.get());
        }
    }
}

void VekBlockEntry::getDWorks(std::vector<const Argument*>& out) const {
    std::vector<std::string> names;
    forEachImplementation([&](const CImplementation& impl) {
        for (const Argument* argument : impl.getArgs()) {
            if (argument == nullptr || !argument->isVekArg() ||
                !static_cast<const VekArg*>(argument)->isDWork()) {
                continue;
            }
            const std::string name = argument->getName() != nullptr ? argument->getName() : "";
            // Implementations of different methods may share a work vector, so a name is reported
            // once, from the first argument that has it; unnamed ones count as one name. The
            // pointers handed out are borrowed from the implementations and carry no reference.
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
                out.push_back(argument);
            }
        }
    });
}

// --- Non-tunable parameters --------------------------------------------------------------------

qvArray* VekBlockEntry::getNonTunableParamsProp() const {
    if (m_nonTunableParams.empty()) {
        return nullptr;
    }
    qvArray* cell = qvCreateCellMatrix(m_nonTunableParams.size(), 1);
    for (std::size_t i = 0; i < m_nonTunableParams.size(); ++i) {
        qvSetCell(cell, i, qvCreateString(m_nonTunableParams[i].c_str()));
    }
    return cell;
}

void VekBlockEntry::setNonTunableParamsProp(qvArray* value) {
    if (value == nullptr) {
        return;
    }
    if (qvIsEmpty(value)) {
        m_nonTunableParams.clear();
        return;
    }
    // A single text counts as one name and needs no cell around it.
    if (qvIsChar(value)) {
        m_nonTunableParams = {textOf(value)};
        return;
    }
    if (!qvIsCell(value)) {
        throwDiagnostic("InvalidParamNameType");
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < qvGetNumberOfElements(value); ++i) {
        const qvArray* element = qvGetCell(value, i);
        // Empty cells are passed over before the type test, so an empty element of another type is
        // not an error.
        if (qvIsEmpty(element)) {
            continue;
        }
        if (!qvIsChar(element)) {
            throwDiagnostic("InvalidParamNameType");
        }
        names.push_back(textOf(element));
    }
    // Replaced only after the last element has been read, so a bad element leaves the former list
    // untouched.
    m_nonTunableParams = std::move(names);
}

const char* VekBlockEntry::getClassName() const {
    return getKorlanClassName();
}

const char* VekBlockEntry::getKorlanClassName() {
    return kClassName;
}

const char* VekBlockEntry::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekBlockEntry);
}

} // namespace ZMK_CORE
