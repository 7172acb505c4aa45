/*
 * Implements reference-counted instances that carry native objects, each bound under a class type,
 * along with values stored by name. The smart pointer at the end adds and releases references, and
 * the last release hands the bound objects back to their class descriptions and deletes the
 * instance. The first binding sits in a member of its own and later ones in a vector, and lookups
 * go through both in binding order. Once destruction has begun, adding or releasing references has
 * no effect.
 */
#include <ivra/cosinterface.h>

#include <ivra/cosclass.h>
#include <ivra/cosclassinfo.h>

#include <algorithm>

namespace ivra {

namespace {

long liveInstances = 0;

} // namespace

COSInterface::COSInterface(COSClass* cls) : m_class(cls) {
    ++liveInstances;
}

COSInterface::~COSInterface() {
    --liveInstances;
}

long COSInterface::getLiveInstanceCount() {
    return liveInstances;
}

// The exact type is searched first in a pass of its own. With a subclass bound first and its base
// second, asking for the base gives the base's own object and not the subclass's.
void* COSInterface::getBoundObject(COSTypeId typeId) const {
    if (typeId == nullptr) {
        return nullptr;
    }
    const std::size_t count = numBindings();
    for (std::size_t i = 0; i < count; ++i) {
        if (binding(i).first == typeId) {
            return binding(i).second;
        }
    }
    // An object bound for a subclass is also the object of its bases.
    for (std::size_t i = 0; i < count; ++i) {
        if (binding(i).first->isA(typeId)) {
            return binding(i).second;
        }
    }
    return nullptr;
}

void* COSInterface::getBoundObject(const char* className) const {
    return findBinding(className).first;
}

// Takes the first match in binding order, with no preference for an exact name, so the binding
// order matters here. The type is returned with the pointer because the match may be a subclass of
// the class asked for.
std::pair<void*, COSTypeId> COSInterface::findBinding(const char* className) const {
    if (className != nullptr) {
        const std::size_t count = numBindings();
        for (std::size_t i = 0; i < count; ++i) {
            if (binding(i).first->isA(className)) {
                return {binding(i).second, binding(i).first};
            }
        }
    }
    return {nullptr, nullptr};
}

// A null object removes the binding, and removing one that does not exist does nothing. Replacing
// or removing a binding drops the old pointer without destroying its object, so that object stays
// the caller's concern.
void COSInterface::setBoundObject(COSTypeId typeId, void* object) {
    if (typeId == nullptr) {
        return;
    }
    const std::size_t count = numBindings();
    std::size_t found = 0;
    while (found < count && binding(found).first != typeId) {
        ++found;
    }
    if (object == nullptr) {
        if (found < count) {
            eraseBinding(found);
        }
    } else if (found < count) {
        binding(found).second = object;
    } else if (count == 0) {
        m_first = {typeId, object};
    } else {
        m_more.emplace_back(typeId, object);
    }
}

// Keeps the rule that m_first is empty only when m_more is empty too. With A, B, C bound, erasing
// 0 moves B into m_first and leaves C in the vector; erasing 2 removes vector element 1, as the
// vector starts at binding 1.
void COSInterface::eraseBinding(std::size_t i) {
    if (i == 0) {
        if (m_more.empty()) {
            m_first = {nullptr, nullptr};
            return;
        }
        m_first = m_more.front();
        m_more.erase(m_more.begin());
        return;
    }
    m_more.erase(m_more.begin() + static_cast<std::ptrdiff_t>(i - 1));
}

void COSInterface::clearBoundObjects() {
    m_first = {nullptr, nullptr};
    m_more.clear();
}

void COSInterface::addReference() {
    // A dying instance is not brought back by what its objects do.
    if (!m_beingDestroyed) {
        ++m_referenceCount;
    }
}

// A release without a counted reference is ignored. The flag is set before any object is
// destroyed, so a destructor that takes and drops a reference to this instance can neither revive
// it nor start a second delete.
void COSInterface::releaseReference() {
    if (m_beingDestroyed || m_referenceCount <= 0) {
        return;
    }
    if (--m_referenceCount > 0) {
        return;
    }
    m_beingDestroyed = true;
    // Each object goes back to the description that bound it, latest first;
    // the instance stays readable while they are destroyed.
    std::vector<Binding> bindings;
    bindings.reserve(numBindings());
    for (std::size_t i = 0; i < numBindings(); ++i) {
        bindings.push_back(binding(i));
    }
    // The list is emptied before the first destructor runs, so a lookup made from one finds no
    // object rather than a pointer to one already destroyed. The copy above keeps the pointers for
    // the loop.
    clearBoundObjects();
    for (auto binding = bindings.rbegin(); binding != bindings.rend(); ++binding) {
        COSClassInfo* info = binding->first->getClassInfo();
        // Objects whose description does not own them are left alone and outlive the instance.
        if (info != nullptr && info->ownsBoundObjects()) {
            try {
                info->destroyBoundObject(binding->second);
            } catch (...) {
                // A failing destructor must not keep the instance alive.
            }
        }
    }
    delete this;
}

// Null means that nothing was stored under the name, which differs from a stored empty array. The
// pointer leads into the instance's own storage, so storing the same name again changes the value
// behind it.
const qvArray* COSInterface::getStoredValue(const std::string& name) const {
    if (!m_storedValues) {
        return nullptr;
    }
    for (const auto& stored : *m_storedValues) {
        if (stored.first == name) {
            return &stored.second;
        }
    }
    return nullptr;
}

void COSInterface::setStoredValue(const std::string& name, const qvArray& value) {
    if (!m_storedValues) {
        m_storedValues = std::make_unique<StoredValues>();
    }
    for (auto& stored : *m_storedValues) {
        if (stored.first == name) {
            stored.second = value;
            return;
        }
    }
    m_storedValues->emplace_back(name, value);
}

const char* COSInterface::className() const {
    return m_class->getName();
}

std::vector<std::string> COSInterface::ancestorClassNames() const {
    return m_class->getAncestorNames();
}

bool COSInterface::isA(const char* name) const {
    return m_class->isA(name);
}

// --- COSInterfacePtr ----------------------------------------------------------

COSInterfacePtr::COSInterfacePtr(COSInterface* instance) : m_instance(instance) {
    if (m_instance != nullptr) {
        m_instance->addReference();
    }
}

COSInterfacePtr::COSInterfacePtr(const COSInterfacePtr& other)
    : COSInterfacePtr(other.m_instance) {}

COSInterfacePtr::COSInterfacePtr(COSInterfacePtr&& other) noexcept : m_instance(other.m_instance) {
    other.m_instance = nullptr;
}

COSInterfacePtr& COSInterfacePtr::operator=(const COSInterfacePtr& other) {
    reset(other.m_instance);
    return *this;
}

COSInterfacePtr& COSInterfacePtr::operator=(COSInterfacePtr&& other) noexcept {
    if (this != &other) {
        // The new pointer is in place before the old reference goes, because that release can run
        // destructors that may look at this pointer.
        COSInterface* old = m_instance;
        m_instance = other.m_instance;
        other.m_instance = nullptr;
        if (old != nullptr) {
            old->releaseReference();
        }
    }
    return *this;
}

COSInterfacePtr::~COSInterfacePtr() {
    if (m_instance != nullptr) {
        m_instance->releaseReference();
    }
}

// Takes over a reference that is already counted, so it adds none. Pairing it with release()
// passes an instance on with its count unchanged.
COSInterfacePtr COSInterfacePtr::adopt(COSInterface* instance) noexcept {
    COSInterfacePtr ptr;
    ptr.m_instance = instance;
    return ptr;
}

// The new reference is added before the old one is released. Otherwise resetting to the instance
// already held, with a count of 1, would delete it in between; copy assignment relies on this for
// self-assignment.
void COSInterfacePtr::reset(COSInterface* instance) {
    if (instance != nullptr) {
        instance->addReference();
    }
    COSInterface* old = m_instance;
    m_instance = instance;
    if (old != nullptr) {
        old->releaseReference();
    }
}

// The count stays as it is: the caller now owes the releaseReference call that the destructor
// would have made.
COSInterface* COSInterfacePtr::release() noexcept {
    COSInterface* instance = m_instance;
    m_instance = nullptr;
    return instance;
}

} // namespace ivra
