#include "c/vekcentry.h"

#include "base/argument.h"
#include "base/moxmissinfo.h"
#include "base/vekmisstracing.h"
#include "bindings/vekcentrycos.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <lustrin/interpreter.h>
#include <ondo_vek/base/implementation.h>
#include <tv_services/exception.h>

#include <exception>
#include <memory>
#include <vector>

namespace ZMK_CORE {

namespace {

constexpr const char* kDoMatchFunction = "do_match";
constexpr int kDoMatchInputs = 7;

using OwnedArray = std::unique_ptr<qvArray, void (*)(qvArray*)>;

OwnedArray own(qvArray* array) {
    return OwnedArray(array, qvDestroyArray);
}

// The host array library's state around a call into the interpreter: error
// mode 0 and fresh allocation and array list contexts, restored on every way
// out.
class InterpreterCallScope {
public:
    InterpreterCallScope() : m_errorMode(qvGetErrorMode()) {
        qvSetErrorMode(0);
        qvOpenAllocationListContext();
        qvOpenArrayListContext();
    }
    ~InterpreterCallScope() {
        qvCloseArrayListContext();
        qvCloseAllocationListContext();
        qvSetErrorMode(m_errorMode);
    }
    InterpreterCallScope(const InterpreterCallScope&) = delete;
    InterpreterCallScope& operator=(const InterpreterCallScope&) = delete;

private:
    int m_errorMode;
};

bool peerIsA(const Argument* argument, const char* className) {
    ivra::COSInterface* const peer = argument != nullptr ? argument->getCOSI() : nullptr;
    return peer != nullptr && peer->getClass()->isA(className);
}

} // namespace

VekCEntry* VekCEntry::callDoMatchInKORLAN(VekCEntry* query, short charBits, short shortBits,
                                          short intBits, short longBits, short longLongBits) {
    if (query == nullptr || query->getCOSI() == nullptr || getCOSI() == nullptr) {
        return nullptr;
    }
    std::vector<OwnedArray> inputs;
    inputs.push_back(own(ivra::omCreateIVRAScalar(getCOSI())));
    inputs.push_back(own(ivra::omCreateIVRAScalar(query->getCOSI())));
    for (short const bits : {charBits, shortBits, intBits, longBits, longLongBits}) {
        inputs.push_back(own(qvCreateInt32Scalar(bits)));
    }
    OwnedArray output = own(nullptr);
    // The failure of a returned entry, thrown once the host state is back.
    std::exception_ptr failure;
    VekCEntry* result = nullptr;
    {
        InterpreterCallScope const scope;
        const qvArray* arguments[kDoMatchInputs];
        for (int i = 0; i < kDoMatchInputs; ++i) {
            arguments[i] = inputs[static_cast<std::size_t>(i)].get();
        }
        qvArray* outputs[1] = {nullptr};
        // A failing call leaves no output, which is no match.
        inCallFcnWithTrap(kDoMatchFunction, 1, outputs, kDoMatchInputs, arguments);
        output.reset(outputs[0]);
        result = entryFromDoMatch(query, output.get(), failure);
    }
    inputs.clear();
    // The entry that was returned lives on by the reference taken on it.
    output.reset();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return result;
}

VekCEntry* VekCEntry::entryFromDoMatch(VekCEntry* query, const qvArray* output,
                                       std::exception_ptr& failure) {
    if (output == nullptr || output->isEmpty()) {
        return nullptr;
    }
    VekCEntry* entry = nullptr;
    if (output->isA(getKorlanPackageClassName())) {
        if (ivra::COSInterface* const instance = ivra::omGetArrayElement(output, 0)) {
            entry = VekCEntryCOS::findBoundObject(instance);
        }
    }
    if (entry == nullptr) {
        recordPlainMiss(query, MoxMissInfo::DoMatchErrorInvalidEntry);
        return nullptr;
    }

    bool const generated = entry != this;
    if (generated) {
        entry->getReference();
        entry->setIsGenerated(true);
        try {
            if (tvsvDiagnosticPtr const invalid = entry->isValid()) {
                failure = std::make_exception_ptr(tvsvIException(*invalid));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            entry->freeReference();
            recordPlainMiss(query, MoxMissInfo::DoMatchErrorInvalidEntry);
            return nullptr;
        }
        entry->refreshArgMaps();
    }

    // An implementation argument that no conceptual argument feeds can only
    // be a constant that the entry itself supplies.
    Implementation* const impl = entry->getImplementation();
    if (impl == nullptr || !impl->isC()) {
        return entry;
    }
    entry->populateArgMapsIfNecessary();
    const std::vector<Argument*>& implArgs = impl->getArgs();
    for (std::size_t i = 0; i < implArgs.size(); ++i) {
        const std::list<int>& indices = entry->getConceptualArgIndexList(i);
        if (indices.size() != 1 || indices.front() != -1 || implArgs[i] == nullptr) {
            continue;
        }
        if (!peerIsA(implArgs[i], "ZMK.VekArgConstant")) {
            if (generated) {
                entry->freeReference();
            }
            recordPlainMiss(query, MoxMissInfo::DoMatchErrorNonConstArg);
            return nullptr;
        }
    }
    return entry;
}

} // namespace ZMK_CORE
