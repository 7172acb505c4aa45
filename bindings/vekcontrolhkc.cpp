/*
 * Ties native controls to their class in the older object system. getInstance makes the class,
 * adds it to the package and installs createVekControlHKI as the factory of interfaces, so
 * controls created afterwards can be given one. createInstance hands the host the interface of a
 * new control, and destroyInstance deletes the control behind an interface. The class pointer and
 * the flag for pending members are the state shared between calls. The rest raises diagnostics and
 * implements "disp".
 */
#include "bindings/vekcontrolhkc.h"

#include "base/vekcontrol.h"
#include "base/vekdiagnostics.h"
#include "bindings/heskpackage.h"

#include <hesk/erroridexception.h>
#include <hesk/hkapplication.h>
#include <hesk/hkdatatypes.h>
#include <hesk/hkinterface.h>
#include <hesk/hkinterfaceptr.h>
#include <hesk/hkmethodsignature.h>
#include <libqv/qvarray.h>
#include <lustrin/interpreter.h>
#include <tv_services/diagnostic.h>
#include <tv_services/exception.h>

#include <cstdio>
#include <vector>

namespace ZMK_CORE {

namespace {

HKClass* classSingleton = nullptr;
// Turns false at the first registration and is not set again.
bool membersPending = true;

} // namespace

VekControlHKC::VekControlHKC() {
    setName(VekControl::getKorlanClassName(), true);
}

HKClass* VekControlHKC::getInstance() {
    if (classSingleton == nullptr) {
        // The pointer is set before the factory is installed: the factory calls getInstance itself
        // and must find this class, not make a second one.
        classSingleton = new VekControlHKC();
        heskpackage::getZMKPackage()->addLocalClass(classSingleton);
        VekControl::setHKIFactory(&createVekControlHKI);
    }
    return classSingleton;
}

void VekControlHKC::defineMembers(HKClass* cls) {
    if (!membersPending || cls == nullptr) {
        return;
    }
    // A null class returns above with the flag untouched, so a later call with a real class still
    // registers. Clearing the flag before the additions keeps a nested call from adding the
    // members twice.
    membersPending = false;
    cls->addConstructorSignature(new HKMethodSignature());
    addVekControlProperties(*cls);
    addVekControlMethods(*cls);
}

HKInterface* VekControlHKC::createInstance(int nargin, qvArray* const* /*inputs*/) {
    if (nargin != 0) {
        throwControlDiagnostic("WrongNumberOfInputs");
    }
    return createInstance();
}

HKInterface* VekControlHKC::createInstance() {
    auto* control = new VekControl();
    if (control->getHKI() == nullptr) {
        // Without its interface nothing could ever end the control.
        delete control;
        throw ErrorIdException("zmk:memory:Outofmemory", "Out of memory error");
    }
    return control->getHKI();
}

void VekControlHKC::destroyInstance(HKInterface* instance) {
    if (instance == nullptr) {
        return;
    }
    // An interface without a control needs no test, as deleting a null pointer does nothing.
    delete static_cast<VekControl*>(instance->getObject());
}

void throwControlDiagnostic(const char* name,
                            std::initializer_list<tvsvMessageArgument> arguments) {
    tvsvThrowHESKException(tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments)));
}

HKInterface* createVekControlHKI(VekControl* control) {
    if (control == nullptr) {
        return nullptr;
    }
    return new HKInterface(control, VekControlHKC::getInstance(), nullptr, 1);
}

// --- "disp" ----------------------------------------------------------------------------------

DisplayMethodInfo::DisplayMethodInfo() : HKMethodInfo(false) {
    setName("disp", true);
    auto* signature = new HKMethodSignature();
    signature->addArgument(QvArrayType::getKorlanArrayType());
    addMethodSignature(signature);
}

void DisplayMethodInfo::invoke(const HKMethodSignature*, int, int&, void**, int nargin,
                               void** inputs) {
    if (nargin < 1) {
        return;
    }
    auto* value = static_cast<const qvArray*>(inputs[0]);
    // The interface is held for the whole display: "get" runs script code.
    HKInterfacePtr const object(
        static_cast<HKInterface*>(hesktConvertFromKorlan(value, HKInterfaceType::getType())));
    if (!object || object->getDatabaseClass() == nullptr) {
        return;
    }
    HKClass* cls = object->getDatabaseClass();
    HKApplication* application = cls->getApplication();
    std::printf("%s.%s\n", application != nullptr ? application->getName() : "", cls->getName());
    // Flushed so that the class line is out before the host's own display of the values starts.
    std::fflush(stdout);
    // The text "get" and the answer are values: each is destroyed once, on
    // every path.
    std::vector<qvArray> answer = inFullFevalFcn("get", 1, std::vector<qvArray>{qvArray(*value)});
    if (!answer.empty() && !answer.front().isEmpty()) {
        inFullFevalFcn("disp", 0, std::vector<qvArray>{answer.front()});
    }
}

} // namespace ZMK_CORE
