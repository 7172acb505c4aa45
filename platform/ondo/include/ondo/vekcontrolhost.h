// The host object that a context carries: it says whether a replacement
// control exists and hands it out. The IR never looks inside the control; the
// host installs the object and the facades read it.
#pragma once

namespace ZMK_CORE {
class VekControl;
} // namespace ZMK_CORE

namespace CG {

class VekControlHost {
public:
    virtual ~VekControlHost() = default;
    virtual bool hasVekControl() const = 0;
    virtual ZMK_CORE::VekControl* getVekControl() const = 0;
};

// A host object that holds one control (or none).
class SimpleVekControlHost : public VekControlHost {
public:
    explicit SimpleVekControlHost(ZMK_CORE::VekControl* control = nullptr) : m_control(control) {}
    bool hasVekControl() const override { return m_control != nullptr; }
    ZMK_CORE::VekControl* getVekControl() const override { return m_control; }
    void setVekControl(ZMK_CORE::VekControl* control) { m_control = control; }

private:
    ZMK_CORE::VekControl* m_control;
};

} // namespace CG
