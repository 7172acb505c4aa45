// The control's class in the older object system, "ZMK.VekControl": how the
// host creates, binds and destroys controls, and the registration of the
// control's scripting properties and methods (vekcontrolhkproperties.cpp,
// vekcontrolhkmethods.cpp).
#pragma once

#include <hesk/hkclass.h>
#include <hesk/hkmethodinfo.h>
#include <hesk/hkpropinfo.h>
#include <tv_services/messageid.h>

#include <initializer_list>

class HKInterface;

namespace ZMK_CORE {

class VekControl;

class VekControlHKC : public HKClass {
public:
    // The class, made on first use, added to the application "ZMK" and kept
    // for the process; from then on new controls are bound to it.
    static HKClass* getInstance();
    // Registers the members the first time; later calls do nothing.
    static void defineMembers(HKClass* cls);

    HKInterface* createInstance(int nargin, qvArray* const* inputs) override;
    HKInterface* createInstance() override;
    void destroyInstance(HKInterface* instance) override;

private:
    VekControlHKC();
};

// The interface that binds `control` to the class; null without a control.
HKInterface* createVekControlHKI(VekControl* control);

// "disp": the class's full name on a line, then the host's display of what
// "get" answers for the object.
class DisplayMethodInfo : public HKMethodInfo {
public:
    DisplayMethodInfo();
    void invoke(const HKMethodSignature* signature, int nargout, int& nargoutProduced,
                void** outputs, int nargin, void** inputs) override;
};

// Raises "Ferrovane:vek:<name>" as the older object system's exception.
[[noreturn]] void throwControlDiagnostic(const char* name,
                                         std::initializer_list<tvsvMessageArgument> arguments = {});

// The members, in registration order.
void addVekControlProperties(HKClass& cls);
void addVekControlMethods(HKClass& cls);

} // namespace ZMK_CORE
