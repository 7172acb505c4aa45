// The scripting peer that a bound data-model object keeps: the instance that
// createPeer made for it (holding its creator's reference) or, once a script
// constructed it, the script's instance (holding none of the object's own).
// The object is reference counted through it. Copies of an object make their
// own peers, so copying or assigning a ScriptPeer keeps the peer it has.
#pragma once

#include <ivra/cosinterface.h>

namespace ZMK_CORE {

class ScriptPeer {
public:
    // `boundClassName` is the scripting class of the object's family
    // ("ZMK.VekEntry"): bindings bind the object under it or under one of
    // its subclasses.
    explicit ScriptPeer(const char* boundClassName) : m_boundClassName(boundClassName) {}
    ScriptPeer(const ScriptPeer& other) : m_boundClassName(other.m_boundClassName) {}
    ScriptPeer& operator=(const ScriptPeer&) { return *this; }
    // Normally the peer destroys its object, and nothing is left to do. When
    // the object goes another way while its peer lives (its constructor threw
    // after createPeer, say), the object is unbound from the peer, so that
    // the peer can never reach the dead object, and the creator's reference
    // is released.
    ~ScriptPeer();

    ivra::COSInterface* get() const { return m_peer; }

    // Takes a peer that createPeer made for this object (bound to it, with
    // the creator's reference); the previous peer is unbound and released.
    // Derived classes' constructors replace their base's peer this way.
    void adopt(ivra::COSInterface* created);

    // setCOSI: records `instance` without taking a reference. A different
    // previous peer is unbound from the object and, when it holds the
    // creator's reference, released.
    void set(ivra::COSInterface* instance);

    // getReference and freeReference of the object.
    void addReference() const;
    void releaseReference() const;

private:
    void dropCurrent();
    // Unbinds the object from `peer` under the class it was bound under,
    // which need not be the peer's own class (a subclass written in the
    // scripting language, say), and leaves the peer's other bindings.
    void unbindFrom(ivra::COSInterface* peer) const;

    const char* m_boundClassName;
    ivra::COSInterface* m_peer = nullptr;
    bool m_holdsCreatorReference = false;
};

} // namespace ZMK_CORE
