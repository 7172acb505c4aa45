/*
 * Keeps the process-wide table of classes and answers questions about them: superclasses,
 * properties, methods, constructors and script-defined behavior. A class described by a library
 * stays undeclared until a query calls ensureMembers, which has its description fill the member
 * lists through COSClassBuilder; script classes get their lists filled at definition instead.
 * Superclasses are stored as names and resolved through getClass at lookup, so a superclass may be
 * registered after its subclass. Member lookups try the class itself first and then walk its
 * superclasses in declaration order. The full ancestor chain is cached once complete, and removing
 * a script class drops that cache everywhere.
 */
#include <ivra/cosclass.h>

#include "classmembers.h"
#include "classregistry.h"
#include "cosraise.h"

#include <ivra/cosclassbuilder.h>
#include <ivra/cosclassinfo.h>
#include <ivra/coserrors.h>
#include <ivra/cosmethodsignature.h>
#include <ivra/cospackage.h>
#include <ivra/objectarray.h>

#include <algorithm>
#include <cstring>

namespace ivra {

namespace {

// A method whose body is written in the scripting language: any inputs.
class ScriptMethodInfo : public COSMethodInfo {
public:
    ScriptMethodInfo(std::string name, COSClass::ScriptMethod body)
        : m_name(std::move(name)), m_body(std::move(body)) {}

    const char* getName() const override { return m_name.c_str(); }
    // With no signature, construct treats a script method as callable without inputs.
    const COSMethodSignature* getSignature() const override { return nullptr; }

    // nlhs carries the requested number of outputs in and the produced number out. The body works
    // on copies of the inputs, and a null input reaches it as an empty array.
    void invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) override {
        std::vector<qvArray> inputs;
        for (int i = 0; i < nrhs; ++i) {
            inputs.push_back(prhs[i] != nullptr ? *prhs[i] : qvArray());
        }
        std::vector<qvArray> outputs = m_body(inputs, nlhs);
        // Room is kept for one output even when none was requested, so plhs needs at least one
        // slot. With nlhs 0 and two outputs from the body, room is 1, one array is stored and nlhs
        // becomes 1. With nlhs 3 and the same two outputs, plhs[2] is left untouched and nlhs
        // becomes 2.
        int const room = std::max(nlhs, 1);
        int const produced = std::min(static_cast<int>(outputs.size()), room);
        for (int i = 0; i < produced; ++i) {
            plhs[i] = qvCreateArray(std::move(outputs[i]));
        }
        nlhs = produced;
    }

    const COSClass::ScriptMethod& body() const { return m_body; }

private:
    std::string m_name;
    COSClass::ScriptMethod m_body;
};

// A property that a script class stores in each instance.
class StoredPropertyInfo : public COSPropertyInfo {
public:
    explicit StoredPropertyInfo(std::string name) : m_name(std::move(name)) {}

    const char* getName() const override { return m_name.c_str(); }
    const char* getTypeName() const override { return "any"; }
    bool isVisible() const override { return true; }
    bool isReadOnly() const override { return false; }
    std::uint32_t getAttributeWord() const override { return 0; }

    // Hands out a fresh copy of the stored value, which releaseValue later destroys, so the
    // instance's own value is unaffected. A name with nothing stored gives a null array.
    TypedValue getValue(COSInterface* self) const override {
        const qvArray* stored = self->getStoredValue(m_name);
        return TypedValue::ofArray(stored == nullptr ? nullptr : qvCreateArray(*stored));
    }
    void releaseValue(TypedValue& value) const override {
        qvDestroyArray(value.getArray());
        // Resetting the value drops the pointer to the array just destroyed.
        value = TypedValue();
    }
    void setValue(COSInterface* self, qvArray* value) const override {
        self->setStoredValue(m_name, value != nullptr ? *value : qvArray());
    }

private:
    std::string m_name;
};

// A constructor is a method that bears the class's short name: for class "pkg.Shape" it is
// "Shape". Pass the class that declares the method, because an inherited constructor bears the
// name of its own class and not that of the subclass.
bool isConstructorOf(const COSMethodInfo& method, const COSClass& cls) {
    return std::strcmp(method.getName(), cls.getShortName()) == 0;
}

void appendUnique(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
    }
}

} // namespace

// --- Registry -----------------------------------------------------------------

ClassRegistry::ClassRegistry() {
    // Host classes have no description, so ensureMembers leaves them alone and their member lists
    // stay empty.
    for (const char* hostClass : {"handle", qvHeterogeneousMixinClassName}) {
        m_classes.emplace(hostClass, makeClass(hostClass, nullptr));
    }
}

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

std::unique_ptr<COSClass> ClassRegistry::makeClass(std::string fullName, COSClassInfo* info) {
    // Plain new is used because std::make_unique has no access to the private constructor.
    return std::unique_ptr<COSClass>(new COSClass(std::move(fullName), info));
}

COSClass* ClassRegistry::find(const std::string& fullName) const {
    auto const found = m_classes.find(fullName);
    return found == m_classes.end() ? nullptr : found->second.get();
}

COSClass* ClassRegistry::add(const std::string& fullName, COSClassInfo* info) {
    if (COSClass* existing = find(fullName)) {
        // Null descriptions do not count as the same one: adding null under the name of a host or
        // script class raises, although both sides are null.
        if (existing->getClassInfo() != info || info == nullptr) {
            raise(errors::DuplicateClass, {fullName});
        }
        return existing;
    }
    // The map owns the class through a pointer, so the returned address stays valid while other
    // classes are added or removed.
    return m_classes.emplace(fullName, makeClass(fullName, info)).first->second.get();
}

// --- Class --------------------------------------------------------------------

COSClass::COSClass(std::string name, COSClassInfo* info)
    : m_name(std::move(name)), m_info(info), m_members(std::make_unique<Members>()) {}

COSClass::~COSClass() = default;

COSClass* COSClass::getClass(const char* fullName) {
    if (fullName == nullptr) {
        return nullptr;
    }
    ClassRegistry& registry = ClassRegistry::instance();
    if (COSClass* cls = registry.find(fullName)) {
        return cls;
    }
    // A class of a known package may be loaded on demand.
    std::string const name = fullName;
    // The last dot separates package and class: "a.b.Shape" asks package "a.b" for "Shape". A name
    // without a dot belongs to no package and is not loaded.
    std::size_t const dot = name.rfind('.');
    if (dot != std::string::npos &&
        COSPackage::attemptToLoadClass(name.substr(0, dot).c_str(), name.substr(dot + 1).c_str())) {
        // Loading registers the class in the table, so the table is asked again; the answer is
        // still null if the load did not add this exact name.
        return registry.find(name);
    }
    return nullptr;
}

// The result points into m_name and lives as long as the class.
const char* COSClass::getShortName() const {
    std::size_t const dot = m_name.rfind('.');
    return dot == std::string::npos ? m_name.c_str() : m_name.c_str() + dot + 1;
}

// m_defineState is 0 before declaration, 1 while defineMembers runs and 2 afterwards. Setting 1
// first makes a query that comes back here during defineMembers return at once, with the members
// declared so far, instead of recursing without end.
void COSClass::ensureMembers() const {
    if (m_info == nullptr || m_defineState != 0) {
        return;
    }
    m_defineState = 1;
    COSClassBuilder builder(const_cast<COSClass&>(*this));
    try {
        m_info->defineMembers(builder);
    } catch (...) {
        *m_members = Members();
        // Partial members are discarded and the state returns to 0, so a later query declares the
        // class from scratch. Without the reset, properties added before the failure would be
        // reported as duplicates on the second attempt.
        m_defineState = 0;
        throw;
    }
    // State 2 is set before the superclasses are visited, so classes that name each other as
    // superclasses come back to a finished state and the recursion ends.
    m_defineState = 2;
    // A class is usable only with what it inherits: the superclasses declare
    // their members (and the enumeration types those use) first.
    for (const Members::Superclass& superclass : m_members->superclasses) {
        if (const COSClass* cls = getClass(superclass.name.c_str())) {
            cls->ensureMembers();
        }
    }
}

// Names that resolve to no class are skipped, so the result can be shorter than the declared list
// and can grow once a missing superclass is registered.
std::vector<const COSClass*> COSClass::resolvedSuperclasses() const {
    ensureMembers();
    std::vector<const COSClass*> resolved;
    for (const Members::Superclass& superclass : m_members->superclasses) {
        if (const COSClass* cls = getClass(superclass.name.c_str())) {
            resolved.push_back(cls);
        }
    }
    return resolved;
}

std::vector<std::string> COSClass::getSuperclassNames() const {
    ensureMembers();
    std::vector<std::string> names;
    for (const Members::Superclass& superclass : m_members->superclasses) {
        names.push_back(superclass.name);
    }
    return names;
}

// Classes without a description count as declared from the start. A class in the middle of
// defineMembers does not, which keeps getAncestorNames from caching a chain built on half a list.
bool COSClass::membersDeclared() const {
    return m_info == nullptr || m_defineState == 2;
}

// Lists superclass names without the class itself and without repeats. A class's direct
// superclasses are all listed before their own are explored: for D with superclasses A and B,
// where A has X, X has Z and B has Y, the result is A, B, X, Z, Y.
std::vector<std::string> COSClass::getAncestorNames() const {
    if (m_ancestorsKnown) {
        return m_ancestors;
    }
    std::vector<std::string> names;
    std::vector<const COSClass*> classes;
    std::vector<const COSClass*> pending{this};
    bool complete = true;
    // Depth first, nearest first; the name list doubles as the visited set,
    // so a cycle of declarations cannot loop.
    while (!pending.empty()) {
        const COSClass* cls = pending.back();
        pending.pop_back();
        std::vector<const COSClass*> next;
        for (const std::string& name : cls->getSuperclassNames()) {
            if (name == m_name || std::find(names.begin(), names.end(), name) != names.end()) {
                continue;
            }
            names.push_back(name);
            if (const COSClass* superclass = getClass(name.c_str())) {
                classes.push_back(superclass);
                next.push_back(superclass);
            } else {
                complete = false; // may be registered later
            }
        }
        complete = complete && cls->membersDeclared();
        // The stack is popped from its end, so pushing in reverse makes the first declared
        // superclass the next one explored.
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
    // Once every class of the chain is known and declared, the chain is fixed.
    if (complete) {
        // Names and resolved pointers are stored together and become valid together with the flag.
        // An incomplete chain is returned but not kept, so the next call walks it again.
        m_ancestors = names;
        m_ancestorClasses = std::move(classes);
        m_ancestorsKnown = true;
    }
    return names;
}

bool COSClass::isA(const COSClass* other) const {
    return other != nullptr && (other == this || isA(other->getName()));
}

bool COSClass::isA(const char* fullName) const {
    if (fullName == nullptr) {
        return false;
    }
    if (m_name == fullName) {
        return true;
    }
    // Asked on every use of an instance: no copy of a known chain.
    std::vector<std::string> scratch;
    const std::vector<std::string>& ancestors = ancestorNames(scratch);
    return std::find(ancestors.begin(), ancestors.end(), fullName) != ancestors.end();
}

// The result refers either to the cache or to scratch, so the caller must keep scratch alive while
// using it. The call that completes the cache still answers through scratch.
const std::vector<std::string>& COSClass::ancestorNames(std::vector<std::string>& scratch) const {
    if (m_ancestorsKnown) {
        return m_ancestors;
    }
    scratch = getAncestorNames();
    return scratch;
}

COSInterfacePtr COSClass::createInstance() {
    auto* instance = new COSInterface(this);
    // The new instance is counted once by hand before the pointer adopts it. No constructor is run
    // by this function; that is the job of construct.
    instance->addReference();
    return COSInterfacePtr::adopt(instance);
}

void COSClass::initializeNewInstance(COSInterface* instance) {
    if (instance == nullptr) {
        return;
    }
    // Stored properties of this class and its script superclasses, nearest
    // declaration first. A fixed chain is walked as resolved when it was
    // fixed: every new peer of a data-model object comes here.
    const auto initializeFrom = [instance](const COSClass* cls) {
        for (const auto& stored : cls->m_members->storedDefaults) {
            // A value already present is kept. Because the nearest class comes first, a subclass
            // default of 2 for a property wins over a superclass default of 1, which then finds
            // the slot filled.
            if (instance->getStoredValue(stored.first) == nullptr) {
                instance->setStoredValue(stored.first, stored.second);
            }
        }
    };
    std::vector<std::string> scratch;
    // This call comes before the flag is tested because it may itself complete the chain and fill
    // m_ancestorClasses.
    const std::vector<std::string>& names = ancestorNames(scratch);
    initializeFrom(this);
    if (m_ancestorsKnown) {
        for (const COSClass* cls : m_ancestorClasses) {
            initializeFrom(cls);
        }
        return;
    }
    for (const std::string& name : names) {
        if (const COSClass* cls = getClass(name.c_str())) {
            initializeFrom(cls);
        }
    }
}

// Constructors are taken from a single class: this one if it declares any, otherwise the first
// found depth first through the superclasses. Constructors of different classes are not mixed.
const COSClass* COSClass::nearestWithConstructors() const {
    ensureMembers();
    for (const auto& method : m_members->methods) {
        if (isConstructorOf(*method, *this)) {
            return this;
        }
    }
    for (const COSClass* superclass : resolvedSuperclasses()) {
        if (const COSClass* found = superclass->nearestWithConstructors()) {
            return found;
        }
    }
    return nullptr;
}

std::vector<COSMethodInfo*> COSClass::findConstructors() const {
    std::vector<COSMethodInfo*> constructors;
    if (const COSClass* owner = nearestWithConstructors()) {
        for (const auto& method : owner->m_members->methods) {
            // The comparison uses the owner, not this class: when "pkg.Sub" falls back on
            // "pkg.Base", the methods sought are named "Base".
            if (isConstructorOf(*method, *owner)) {
                constructors.push_back(method.get());
            }
        }
    }
    return constructors;
}

// Runs the first constructor that needs no inputs and then stops. When every constructor found
// requires inputs, or there is none, the instance is left as it is and nothing is raised.
void COSClass::construct(COSInterface* instance) {
    if (instance == nullptr) {
        return;
    }
    for (COSMethodInfo* constructor : findConstructors()) {
        const COSMethodSignature* signature = constructor->getSignature();
        if (signature != nullptr && !signature->getInputs().empty()) {
            continue;
        }
        // The constructor finds the instance in its first output.
        qvArray* output = omCreateIVRAScalar(instance);
        qvArray* outputs[1] = {output};
        int nlhs = 1;
        try {
            constructor->invoke(nlhs, outputs, 0, nullptr);
        } catch (...) {
            // A constructor may put another array into its output slot, as
            // ScriptMethodInfo::invoke does. The original wrapper is remembered in output, so both
            // arrays are destroyed, on failure as well as on success, and a wrapper left in place
            // is destroyed just once.
            if (outputs[0] != output) {
                qvDestroyArray(outputs[0]);
            }
            qvDestroyArray(output);
            throw;
        }
        if (outputs[0] != output) {
            qvDestroyArray(outputs[0]);
        }
        qvDestroyArray(output);
        return;
    }
}

// The class's own declaration hides one of the same name in a superclass. The class keeps
// ownership of the returned description.
const COSPropertyInfo* COSClass::findProperty(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    ensureMembers();
    for (const auto& property : m_members->properties) {
        if (std::strcmp(property->getName(), name) == 0) {
            return property.get();
        }
    }
    for (const COSClass* superclass : resolvedSuperclasses()) {
        if (const COSPropertyInfo* found = superclass->findProperty(name)) {
            return found;
        }
    }
    return nullptr;
}

// Collects all forms of the name for the caller to choose from, own forms before inherited ones.
// Constructors are left out at each level by that level's own short name. A superclass reached
// along two paths contributes its methods twice.
std::vector<COSMethodInfo*> COSClass::findMethods(const char* name) const {
    std::vector<COSMethodInfo*> methods;
    if (name == nullptr) {
        return methods;
    }
    ensureMembers();
    for (const auto& method : m_members->methods) {
        if (std::strcmp(method->getName(), name) == 0 && !isConstructorOf(*method, *this)) {
            methods.push_back(method.get());
        }
    }
    for (const COSClass* superclass : resolvedSuperclasses()) {
        for (COSMethodInfo* method : superclass->findMethods(name)) {
            methods.push_back(method);
        }
    }
    return methods;
}

// Covers just the names declared through addMethodName; methods that have a description here are
// found by findMethods.
bool COSClass::hasMethodName(const char* name) const {
    if (name == nullptr) {
        return false;
    }
    ensureMembers();
    for (const std::string& declared : m_members->methodNames) {
        if (declared == name) {
            return true;
        }
    }
    for (const COSClass* superclass : resolvedSuperclasses()) {
        if (superclass->hasMethodName(name)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> COSClass::getPropertyNames(bool includeHidden) const {
    ensureMembers();
    std::vector<std::string> names;
    for (const auto& property : m_members->properties) {
        if (includeHidden || property->isVisible()) {
            appendUnique(names, property->getName());
        }
    }
    for (const COSClass* superclass : resolvedSuperclasses()) {
        // Hidden names are requested too, and the filter is applied here from this class's point
        // of view. If a superclass shows "Tag" and this class redeclares it hidden, findProperty
        // returns the hidden declaration and "Tag" is left out. The lookup has a result because
        // the name came from a superclass that it also searches.
        for (const std::string& name : superclass->getPropertyNames(true)) {
            // The nearest declaration decides whether the name is shown.
            if (includeHidden || findProperty(name.c_str())->isVisible()) {
                appendUnique(names, name);
            }
        }
    }
    return names;
}

std::vector<std::string> COSClass::getMethodNames(bool includeHidden) const {
    ensureMembers();
    std::vector<std::string> names;
    for (const auto& method : m_members->methods) {
        if (!isConstructorOf(*method, *this) && (includeHidden || !method->isHidden())) {
            appendUnique(names, method->getName());
        }
    }
    for (const std::string& name : m_members->methodNames) {
        // Names declared without a description carry no hidden attribute, so they are listed
        // whatever includeHidden says.
        appendUnique(names, name);
    }
    for (const COSClass* superclass : resolvedSuperclasses()) {
        for (const std::string& name : superclass->getMethodNames(includeHidden)) {
            appendUnique(names, name);
        }
    }
    return names;
}

// Replaces the script body of that name in this class; an empty body just removes it. Methods of
// other kinds with the same name stay, which is why the type is checked as well as the name. The
// name must not be null, and pointers obtained earlier to the replaced method or its body become
// invalid.
void COSClass::setMethodBody(const char* name, ScriptMethod body) {
    ensureMembers();
    auto& methods = m_members->methods;
    methods.erase(std::remove_if(methods.begin(), methods.end(),
                                 [name](const std::unique_ptr<COSMethodInfo>& method) {
                                     return dynamic_cast<ScriptMethodInfo*>(method.get()) &&
                                            std::strcmp(method->getName(), name) == 0;
                                 }),
                  methods.end());
    if (body) {
        methods.push_back(std::make_unique<ScriptMethodInfo>(name, std::move(body)));
    }
}

// The nearest script body wins, inherited ones included. Constructors are not found this way
// because findMethods leaves them out.
const COSClass::ScriptMethod* COSClass::findMethodBody(const char* name) const {
    for (COSMethodInfo* method : findMethods(name)) {
        if (auto* script = dynamic_cast<ScriptMethodInfo*>(method)) {
            return &script->body();
        }
    }
    return nullptr;
}

// --- Builder ------------------------------------------------------------------

void COSClassBuilder::addSuperclass(const char* fullName, bool inheritMembers, bool isAbstractBase,
                                    bool allowsHeterogeneousArrays) {
    if (fullName == nullptr || *fullName == '\0') {
        raise(errors::UnknownClass, {""});
    }
    // Only the name is recorded; whether such a class exists is not checked here.
    m_class.m_members->superclasses.push_back(
        {fullName, inheritMembers, isAbstractBase, allowsHeterogeneousArrays});
}

void COSClassBuilder::addProperty(COSPropertyInfo* property) {
    // Ownership is taken before any check, so the description is also deleted when a duplicate is
    // raised.
    std::unique_ptr<COSPropertyInfo> owned(property);
    if (owned == nullptr) {
        return;
    }
    // Just this class's own list is compared, so redeclaring a superclass property is allowed and
    // hides it.
    for (const auto& existing : m_class.m_members->properties) {
        if (std::strcmp(existing->getName(), owned->getName()) == 0) {
            raise(errors::DuplicateMember, {m_class.getName(), owned->getName()});
        }
    }
    m_class.m_members->properties.push_back(std::move(owned));
}

void COSClassBuilder::addMethod(COSMethodInfo* method) {
    std::unique_ptr<COSMethodInfo> owned(method);
    if (owned != nullptr) {
        // Equal names are accepted here, unlike for properties, since a method may have several
        // forms with different inputs.
        m_class.m_members->methods.push_back(std::move(owned));
    }
}

void COSClassBuilder::addMethodName(const char* name, int, int) {
    if (name != nullptr && *name != '\0') {
        m_class.m_members->methodNames.push_back(name);
    }
}

COSTypeId COSClassBuilder::getTypeId() const {
    return m_class.getTypeId();
}

const char* COSClassBuilder::getClassName() const {
    return m_class.getShortName();
}

const char* COSClassBuilder::getFullClassName() const {
    return m_class.getName();
}

// --- Script classes -----------------------------------------------------------

COSClass* ClassRegistry::defineScriptClass(const ScriptClassDefinition& definition) {
    // An empty name raises the same diagnostic as a taken one. Only the table is consulted, so no
    // package is asked to load a class of that name.
    if (definition.name.empty() || find(definition.name) != nullptr) {
        raise(errors::DuplicateClass, {definition.name});
    }
    // The class stays outside the table until it is fully built, so a diagnostic raised below
    // discards it and leaves the registry without a half-defined class.
    auto cls = makeClass(definition.name, nullptr);
    COSClass::Members& members = *cls->m_members;
    members.isScriptClass = true;
    for (const std::string& superclass : definition.superclasses) {
        members.superclasses.push_back({superclass, true, false, true});
    }
    for (const auto& method : definition.methods) {
        for (const std::string& superclassName : definition.superclasses) {
            const COSClass* superclass = COSClass::getClass(superclassName.c_str());
            for (COSMethodInfo* inherited : superclass
                                                ? superclass->findMethods(method.first.c_str())
                                                : std::vector<COSMethodInfo*>()) {
                // findMethods also climbs beyond the direct superclass, so a method sealed further
                // up is caught too; the diagnostic then names the direct superclass through which
                // it was reached.
                if (inherited->isSealed()) {
                    raise(errors::SealedMethodOverride,
                          {definition.name, method.first, superclassName});
                }
            }
        }
        members.methods.push_back(std::make_unique<ScriptMethodInfo>(method.first, method.second));
    }
    for (const auto& property : definition.properties) {
        // A property needs both entries: the description makes it visible to lookups, and the
        // default is what initializeNewInstance copies into new instances.
        members.properties.push_back(std::make_unique<StoredPropertyInfo>(property.first));
        members.storedDefaults.push_back(property);
    }
    // The address is taken before the move, which leaves cls empty.
    COSClass* added = cls.get();
    m_classes.emplace(definition.name, std::move(cls));
    return added;
}

void ClassRegistry::removeScriptClass(const std::string& name) {
    COSClass* cls = find(name);
    // Unknown names, host classes and classes registered by libraries are passed over silently.
    if (cls != nullptr && cls->m_members->isScriptClass) {
        m_classes.erase(name);
        // Subclasses may have recorded the removed class among their ancestors.
        for (auto& entry : m_classes) {
            // The cached chains hold plain pointers that could refer to the class just destroyed.
            // Clearing the flag for all classes keeps initializeNewInstance away from them, and
            // the next ancestor query resolves the names anew.
            entry.second->m_ancestorsKnown = false;
        }
    }
}

COSClass* defineScriptClass(const ScriptClassDefinition& definition) {
    return ClassRegistry::instance().defineScriptClass(definition);
}

void removeScriptClass(const char* name) {
    if (name != nullptr) {
        ClassRegistry::instance().removeScriptClass(name);
    }
}

} // namespace ivra
