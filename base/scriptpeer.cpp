#include <ondo_vek/base/scriptpeer.h>

namespace ZMK_CORE {

ScriptPeer::~ScriptPeer() {
    if (m_peer != nullptr && !m_peer->isBeingDestroyed()) {
        unbindFrom(m_peer);
        if (m_holdsCreatorReference) {
            m_peer->releaseReference();
        }
    }
}

void ScriptPeer::dropCurrent() {
    ivra::COSInterface* old = m_peer;
    bool const holdsReference = m_holdsCreatorReference;
    m_peer = nullptr;
    m_holdsCreatorReference = false;
    if (old != nullptr) {
        unbindFrom(old);
        // A script's instance holds no reference of ours to give back.
        if (holdsReference) {
            old->releaseReference();
        }
    }
}

void ScriptPeer::unbindFrom(ivra::COSInterface* peer) const {
    auto const binding = peer->findBinding(m_boundClassName);
    if (binding.first != nullptr) {
        peer->setBoundObject(binding.second, nullptr);
    }
}

void ScriptPeer::adopt(ivra::COSInterface* created) {
    if (created == m_peer) {
        return;
    }
    dropCurrent();
    m_peer = created;
    m_holdsCreatorReference = created != nullptr;
}

void ScriptPeer::set(ivra::COSInterface* instance) {
    if (instance == m_peer) {
        return;
    }
    dropCurrent();
    m_peer = instance;
}

void ScriptPeer::addReference() const {
    if (m_peer != nullptr) {
        m_peer->addReference();
    }
}

void ScriptPeer::releaseReference() const {
    if (m_peer != nullptr) {
        m_peer->releaseReference();
    }
}

} // namespace ZMK_CORE
