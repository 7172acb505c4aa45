/*
 * Keeps an implementation's name, files and paths as owned C strings, its arguments as a list of
 * counted references, and an optional descriptor, and presents them to scripts through a peer
 * object. Changes to the argument list advance ModelRevision, so that facts derived from the list
 * are made again. The hardware check, the checksum and the script text all walk that list in
 * order. The property functions turn the list and the descriptor into host arrays and back, and
 * the argument-map functions at the end consist of an assertion alone.
 */
#include <ondo_vek/base/implementation.h>

#include "base/argument.h"
#include "base/argumentdescriptor.h"
#include "base/modelrevision.h"
#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "base/stringresolver.h"
#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vekdiagnostics.h"
#include "bindings/argumentcos.h"
#include "bindings/argumentdescriptorcos.h"
#include "bindings/implementationcos.h"

#include <hesk/vector.h>
#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libqv/qvarray.h>
#include <libvox/vox.h>

#include <cstdint>
#include <cstring>

namespace ZMK_CORE {

namespace {

// Null and empty texts both add nothing, so an unset field and an empty one give the same
// checksum.
void addTextIfSet(MD5CheckSumModEndian& md5, const char* text) {
    std::size_t const length = text != nullptr ? std::strlen(text) : 0;
    if (length != 0) {
        md5.addn(text, static_cast<std::uint32_t>(length));
    }
}

// The scripting objects of the arguments as one N x 1 array. The host's
// "vertcat" gives the array the arguments' nearest common class; should it
// fail, the objects still reach the script in an array of "ZMK.Argument".
qvArray* concatenateVertically(const std::vector<Argument*>& arguments) {
    std::vector<qvArray> scalars;
    for (const Argument* argument : arguments) {
        qvArray* scalar = ivra::omCreateIVRAScalar(argument->getCOSI());
        scalars.push_back(*scalar);
        // The vector holds its own copy by now, so the array made for this argument can go at
        // once.
        qvDestroyArray(scalar);
    }
    std::vector<qvArray> outputs;
    {
        // The trap lives only in this block, so the fallback below runs outside it.
        voxScopedTrap const trap;
        if (voxCallKORLAN("vertcat", 1, scalars, outputs) == 0 && !outputs.empty()) {
            return qvCreateArray(std::move(outputs.front()));
        }
    }
    qvArray* column =
        ivra::omCreateIVRAMatrix(arguments.size(), 1, Argument::getKorlanPackageClassName());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        ivra::omSetArrayElement(column, i, arguments[i]->getCOSI());
    }
    return column;
}

} // namespace

// Appends the text as a quoted script literal: it's becomes 'it''s', and null becomes '' like an
// empty text.
void appendQuotedScriptText(std::string& out, const char* text) {
    out += '\'';
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        out += *c;
        if (*c == '\'') {
            out += '\''; // a quote inside a script text is doubled
        }
    }
    out += '\'';
}

// Builds a root object: the same construction as below, with the peer maker for the root class
// filled in.
Implementation::Implementation(const char* name, const char* headerFile, const char* sourceFile,
                               const char* headerPath, const char* sourcePath)
    : Implementation(name, headerFile, sourceFile, headerPath, sourcePath,
                     &ImplementationCOS::createPeerForRoot) {}

Implementation::Implementation(const char* name, const char* headerFile, const char* sourceFile,
                               const char* headerPath, const char* sourcePath, PeerMaker makePeer) {
    setOwnedString(m_name, name);
    setOwnedString(m_headerFile, headerFile);
    setOwnedString(m_sourceFile, sourceFile);
    setOwnedString(m_headerPath, headerPath);
    setOwnedString(m_sourcePath, sourcePath);
    // The maker gets this object while it is still under construction, so the texts are set before
    // it runs.
    m_peer.adopt(makePeer(this));
    ModelRevision::advance();
}

// Makes a deep copy: arguments and descriptor are copied through their own getCopy, while each
// argument's type pointer is carried over from the original. The peer is a new one and comes from
// createPeer, not from the maker the original was built with.
Implementation::Implementation(const Implementation& other) {
    setOwnedString(m_name, other.m_name);
    setOwnedString(m_headerFile, other.m_headerFile);
    setOwnedString(m_sourceFile, other.m_sourceFile);
    setOwnedString(m_headerPath, other.m_headerPath);
    setOwnedString(m_sourcePath, other.m_sourcePath);
    m_args.reserve(other.m_args.size());
    for (const Argument* argument : other.m_args) {
        // The copy's creation reference is the one the list holds.
        auto copy = PeerRef<Argument>::adopt(argument->getCopy());
        // An argument whose getCopy gives null is left out, so the new list can be shorter than
        // the old one.
        if (copy) {
            copy->setType(argument->getType());
            // release hands the reference over to the plain pointer in the list; from here on
            // clearArgs is what gives it back.
            m_args.push_back(copy.release());
        }
    }
    if (other.m_descriptor) {
        m_descriptor = PeerRef<ArgumentDescriptor>::adopt(other.m_descriptor->getCopy());
    }
    m_peer.adopt(ImplementationCOS::createPeer(this));
    ModelRevision::advance();
}

// The list holds plain pointers and the texts are plain C strings, so both are given back by hand.
// The descriptor sits in a PeerRef and needs no line here.
Implementation::~Implementation() {
    clearArgs();
    freeOwnedString(m_name);
    freeOwnedString(m_headerFile);
    freeOwnedString(m_sourceFile);
    freeOwnedString(m_headerPath);
    freeOwnedString(m_sourcePath);
}

Implementation* Implementation::clone() const {
    return new Implementation(*this);
}

// The list takes a reference of its own, and the caller keeps whatever it held. The same argument
// added twice is listed twice with two references, which clearArgs gives back one by one.
void Implementation::addArgument(Argument* argument) {
    if (argument == nullptr) {
        return;
    }
    argument->getReference();
    m_args.push_back(argument);
    ModelRevision::advance();
}

void Implementation::clearArgs() {
    ModelRevision::advance();
    while (!m_args.empty()) {
        Argument* const last = m_args.back();
        // The pointer leaves the list before its reference is given back, because that may be the
        // last one; the list thus never holds an argument that is already gone.
        m_args.pop_back();
        if (last != nullptr) {
            last->freeReference();
        }
    }
}

bool Implementation::usesDWorkArg() const {
    for (const Argument* argument : m_args) {
        // The isVekArg test has to come before the cast, which is valid for that kind of argument
        // only.
        if (argument != nullptr && argument->isVekArg() &&
            static_cast<const VekArg*>(argument)->isDWork()) {
            return true;
        }
    }
    return false;
}

// Hands out the arguments' scripting objects, not the arguments themselves, in list order. A null
// vector is ignored.
void Implementation::populateArgVec(Vector* out) const {
    if (out == nullptr) {
        return;
    }
    for (const Argument* argument : m_args) {
        out->addElement(argument->getCOSI());
    }
}

void Implementation::setName(const char* name) {
    setOwnedString(m_name, name);
}
void Implementation::setDeclarationFile(const char* headerFile) {
    setOwnedString(m_headerFile, headerFile);
}
void Implementation::setDefinitionFile(const char* sourceFile) {
    setOwnedString(m_sourceFile, sourceFile);
}
void Implementation::setDeclarationPath(const char* headerPath) {
    setOwnedString(m_headerPath, headerPath);
}
void Implementation::setDefinitionPath(const char* sourcePath) {
    setOwnedString(m_sourcePath, sourcePath);
}

// Null leaves the implementation without a descriptor; setDescriptorProp uses this for an empty
// array, and getAlignment then answers 0.
void Implementation::setDescriptor(ArgumentDescriptor* descriptor) {
    m_descriptor.reset(descriptor);
}

int Implementation::getAlignment() const {
    return m_descriptor ? m_descriptor->getAlignmentBoundary() : 0;
}

// Tells whether the target has an integer type of the argument's width. Where there is nothing to
// compare the answer is true: for a null argument, for one that is not a VekArg, and for options
// whose intBits is 0.
bool Implementation::suitableForHardware(const Argument* argument, const VekControlOptions& opts) {
    if (argument == nullptr || !argument->isVekArg() || opts.intBits == 0) {
        return true;
    }
    const auto* vekArg = static_cast<const VekArg*>(argument);
    // Tested before the exemptions below, so an argument that needs long long is refused even when
    // its type would be exempt.
    if (!opts.longLongSupported && vekArg->requiresLongLongSupport()) {
        return false;
    }
    const EmbeddedTypeSystem::NumericType* type = vekArg->getNumericType();
    // These types are not held to the target's integer widths. The null test must stay first,
    // since the other conditions read the type.
    if (type == nullptr || type->isFloat() ||
        type->getDataType() == EmbeddedTypeSystem::NumericType::DATATYPE_BOOLEAN ||
        vekArg->getIsUnsized() || std::strcmp(type->getIsAliasString(), "ptrdiff_t") == 0) {
        return true;
    }
    int const wordLength = type->getWordLength();
    // Wider than long leaves long long as the one candidate. With a 32-bit long and a 64-bit long
    // long, a 64-bit type passes if long long is supported, and a 48-bit type fails either way.
    if (wordLength > opts.longBits) {
        return wordLength == opts.longLongBits && opts.longLongSupported;
    }
    // The width must match exactly; fitting is not enough. With widths of 8, 16, 32 and 32, a
    // 16-bit type passes and a 24-bit type is refused.
    return wordLength == opts.charBits || wordLength == opts.shortBits ||
           wordLength == opts.intBits || wordLength == opts.longBits;
}

// One unsuitable argument decides the answer and ends the walk; an empty list is suitable.
bool Implementation::suitableForHardware(const VekControlOptions& opts) const {
    for (const Argument* argument : m_args) {
        if (!suitableForHardware(argument, opts)) {
            return false;
        }
    }
    return true;
}

// The order of the parts is fixed, since it shapes the sum: texts, arguments in list order,
// descriptor. The two paths are not added, so implementations that differ only in their paths get
// the same sum. The flag has no effect.
void Implementation::addCheckSum(MD5CheckSumModEndian& md5, bool) const {
    addTextIfSet(md5, m_name);
    addTextIfSet(md5, m_headerFile);
    addTextIfSet(md5, m_sourceFile);
    for (const Argument* argument : m_args) {
        if (argument != nullptr) {
            argument->addCheckSum(md5);
        }
    }
    if (m_descriptor) {
        m_descriptor->addCheckSum(md5);
    }
}

qvArray* Implementation::getPreviewMethod() const {
    return qvCreateString(getPreview().toUTF8().c_str());
}

std::string Implementation::getSpecification(bool) const {
    return std::string();
}

// Looks at the same four texts that resolveStrings rewrites, so the two lists have to change
// together.
bool Implementation::needsStringResolution(StringResolver& resolver) const {
    for (const char* text : {m_name, m_headerFile, m_headerPath, m_sourcePath}) {
        if (text != nullptr && resolver.needsToBeResolved(text)) {
            return true;
        }
    }
    return false;
}

void Implementation::resolveStrings(StringResolver& resolver) {
    // The count moves even when no text turns out to need resolving.
    ModelRevision::advance();
    // The source file is left as written.
    for (char** field : {&m_name, &m_headerFile, &m_headerPath, &m_sourcePath}) {
        if (*field != nullptr && resolver.needsToBeResolved(*field)) {
            // The result is held in a string of its own, so the field's old text stays in place
            // until the resolver has finished with it.
            std::string const resolved = resolver.resolve(*field);
            setOwnedString(*field, resolved.c_str());
        }
    }
}

// The lines written here work on the script variables arg, des and hEnt. The argument's and
// descriptor's own text has to come first, as it must leave the object in arg or des. Both names
// are reused for each argument, so a descriptor is assigned to arg, and arg is added to the entry,
// before the next round writes over them.
void Implementation::serialize(std::string& out) const {
    for (const Argument* argument : m_args) {
        if (argument == nullptr) {
            continue;
        }
        argument->serializeArg(out);
        if (ArgumentDescriptor* descriptor = argument->getDescriptor()) {
            descriptor->serialize(out);
            out += "arg.Descriptor = des;\n";
        }
        out += "hEnt.Implementation.addArgument(arg);\n\n";
    }
    if (m_descriptor) {
        m_descriptor->serialize(out);
        out += "hEnt.Implementation.ArgumentDescriptor = des;\n";
    }
}

// Continues a script call that is already open, which is why each pair starts with a comma and a
// line continuation. A header file a.h adds , ... and on the next line 'ImplementationHeaderFile',
// 'a.h'. Unset and empty texts are left out.
void Implementation::serializeProperties(std::string& out) const {
    struct Property {
        const char* name;
        const char* value;
    } const properties[] = {
        {"ImplementationHeaderFile", m_headerFile},
        {"ImplementationSourceFile", m_sourceFile},
        {"ImplementationHeaderPath", m_headerPath},
        {"ImplementationSourcePath", m_sourcePath},
    };
    for (const Property& property : properties) {
        if (property.value != nullptr && property.value[0] != '\0') {
            out += ", ...\n          '";
            out += property.name;
            out += "', ";
            appendQuotedScriptText(out, property.value);
        }
    }
}

qvArray* Implementation::getArgumentsProp() const {
    if (m_args.empty()) {
        ArgumentCOS::ensureClass(); // so that the empty array knows the class's ancestry
        return ivra::omCreateIVRAMatrix(0, 1, Argument::getKorlanPackageClassName());
    }
    // A single argument already is a 1 x 1 array, so the host's concatenation is needed from two
    // arguments on.
    if (m_args.size() == 1) {
        return ivra::omCreateIVRAScalar(m_args.front()->getCOSI());
    }
    return concatenateVertically(m_args);
}

// Null is ignored and an empty array clears the list; otherwise the list is replaced as a whole.
void Implementation::setArgumentsProp(qvArray* value) {
    if (value == nullptr) {
        return;
    }
    if (value->isEmpty()) {
        clearArgs();
        return;
    }
    // Checked before anything is changed, so a value of the wrong class leaves the old list as it
    // was.
    if (!value->isA(Argument::getKorlanPackageClassName())) {
        throwDiagnostic("ImplArgPropInvalidParam");
    }
    // The new list takes its references before the old one gives its back,
    // so arguments that stay are never released to nothing in between.
    std::vector<Argument*> arguments;
    for (std::size_t i = 0; i < value->numel(); ++i) {
        // Elements without a bound argument are skipped, so the list can end up shorter than the
        // array.
        if (Argument* argument = ArgumentCOS::findBoundObject(ivra::omGetArrayElement(value, i))) {
            argument->getReference();
            arguments.push_back(argument);
        }
    }
    clearArgs();
    // The references were taken in the loop above; moving the pointers changes no counts.
    m_args = std::move(arguments);
    // clearArgs moved the count before the new list was in place, so a fact derived in between
    // would be stale without this second step.
    ModelRevision::advance();
}

// Null stands both for no descriptor and for a descriptor without a scripting object.
qvArray* Implementation::getDescriptorProp() const {
    if (!m_descriptor || m_descriptor->getCOSI() == nullptr) {
        return nullptr;
    }
    return ivra::omCreateIVRAScalar(m_descriptor->getCOSI());
}

// An empty array removes the descriptor. Null is an error here, unlike in setArgumentsProp, where
// it is ignored.
void Implementation::setDescriptorProp(qvArray* value) {
    if (value != nullptr && value->isEmpty()) {
        setDescriptor(nullptr);
        return;
    }
    if (value == nullptr || !value->isA(ArgumentDescriptor::getKorlanPackageClassName())) {
        throwDiagnostic("ArgumentDescriptorPropInvalidType");
    }
    // Only the first element is used, however many the array has.
    setDescriptor(
        ArgumentDescriptorCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0)));
}

const char* Implementation::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::Implementation);
}

const char* Implementation::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::Implementation);
}

// No argument maps are kept at this level: this function and the ones after it must not be reached
// on a plain Implementation. Those with a result have no return statement and so depend on the
// assertion not coming back.
void Implementation::populateArgMapsIfNecessary(const std::vector<VekArg*>&,
                                                const std::vector<VekArg*>*) {
    VEK_ASSERT(false, "0");
}

std::list<int> Implementation::findCargIdx(const std::vector<VekArg*>&, const char*,
                                           std::set<std::size_t>*) const {
    VEK_ASSERT(false, "0");
}

void Implementation::refreshArgMaps(const std::vector<VekArg*>&, const std::vector<VekArg*>*) {
    VEK_ASSERT(false, "0");
}

void Implementation::clearArgMaps() {
    VEK_ASSERT(false, "0");
}

const std::list<int>& Implementation::getConceptualArgIndexList(std::size_t) const {
    VEK_ASSERT(false, "0");
}

void Implementation::getImplArgIndexMap(std::vector<int>&) const {
    VEK_ASSERT(false, "0");
}

int Implementation::getImplInputArgIndex(std::size_t) const {
    VEK_ASSERT(false, "0");
}

int Implementation::getDWorkArgIndex(std::size_t) const {
    VEK_ASSERT(false, "0");
}

int Implementation::getImplReturnConceptualArgIndex() const {
    VEK_ASSERT(false, "0");
}

} // namespace ZMK_CORE
