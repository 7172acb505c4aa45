/*
 * Carries script calls on the control over to the native VekControl. A method is an object whose
 * constructor declares the accepted signatures and whose invoke takes the control from input 0,
 * reads the converted arguments after it and stores any results in the output slots. The list
 * queries share one invoke and differ in the member function they point to; the others have bodies
 * of their own. addVekControlMethods creates the objects and hands them to the class. Failed
 * checks leave as the older object system's exceptions.
 */
#include "base/vekarg.h"
#include "base/vekcontrol.h"
#include "base/vekcontrolimpl.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekcontrolhkc.h"
#include "bindings/vekentrycos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/hkdatatypes.h>
#include <hesk/hkinterface.h>
#include <hesk/hkmethodsignature.h>
#include <hesk/stringvector.h>
#include <hesk/stringvectortype.h>
#include <ivra/objectarray.h>
#include <libquor/except.h>
#include <libqv/qvarray.h>
#include <tv_services/diagnostic.h>
#include <tv_services/exception.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace ZMK_CORE {

namespace {

// Short names for the host's data types, used to build the signatures. The types for flags, 32-bit
// integers and text also make the copies that are stored as outputs.
const HKDataType* objectType() {
    return HKInterfaceType::getType();
}
const HKDataType* textType() {
    return StringType::getType();
}
const HKDataType* doubleType() {
    return DoubleType::getType();
}
const HKDataType* boolType() {
    return BooleanDataType::getType();
}
const HKDataType* int32Type() {
    return Int32Type::getType();
}
const HKDataType* arrayType() {
    return QvArrayType::getType();
}

} // namespace

// The common part of the control's methods: input 0 is the control's
// interface, the others arrive converted by the signature's types.
class ControlMethodInfo : public HKMethodInfo {
protected:
    explicit ControlMethodInfo(const char* name) : HKMethodInfo(false) { setName(name, true); }

    // A signature: the object, then `arguments`; then `results`.
    void addSignature(std::initializer_list<const HKDataType*> arguments,
                      std::initializer_list<const HKDataType*> results = {}) {
        // The object takes the first place in the signature, so the indexes and counts in the
        // bodies are one higher than the script's arguments suggest. For example, clearVekTable
        // declares one text: with it, nargin is 2 and the text is inputs[1].
        auto* signature = new HKMethodSignature();
        signature->addArgument(objectType());
        for (const HKDataType* type : arguments) {
            signature->addArgument(type);
        }
        for (const HKDataType* type : results) {
            signature->addReturnType(type);
        }
        // Each call adds one more accepted signature to the method, so a method with optional
        // arguments calls this function several times, as getVekArgFromString does.
        addMethodSignature(signature);
    }

    // Finds the native control behind input 0. The count is tested before the slot is read, and a
    // missing input, a null interface and an interface without a control all raise the same
    // diagnostic. As throwControlDiagnostic does not return, the reference handed back is never
    // made from a null pointer.
    static VekControl& control(int nargin, void** inputs) {
        auto* object = nargin > 0 ? static_cast<HKInterface*>(inputs[0]) : nullptr;
        auto* control = object != nullptr ? static_cast<VekControl*>(object->getObject()) : nullptr;
        if (control == nullptr) {
            throwControlDiagnostic("WrongNumberOfInputs");
        }
        return *control;
    }
    // Answers null both for an argument that was left out and for one that arrived as null, so one
    // test in the caller covers both. With nargin 2, index 1 is read and index 2 gives null
    // without touching the slot. The pointer is the input's own, not a copy, and must not be freed
    // by the caller.
    static const char* text(int nargin, void** inputs, int index) {
        return index < nargin ? static_cast<const char*>(inputs[index]) : nullptr;
    }
    // Follows the same rule as text: null stands for an argument that is absent or null.
    static qvArray* array(int nargin, void** inputs, int index) {
        return index < nargin ? static_cast<qvArray*>(inputs[index]) : nullptr;
    }
    static void answerBool(void** outputs, bool value) {
        // The slot has to outlive this call, so it gets the data type's copy; the address of the
        // parameter would be dangling after the return.
        outputs[0] = boolType()->copyValue(&value);
    }
    static void answerInt32(void** outputs, std::int32_t value) {
        outputs[0] = int32Type()->copyValue(&value);
    }
};

namespace {

// The entry of a "ZMK.VekEntry" value: a value of another class, or one
// without elements, raises "InvalidParamEntryType".
VekEntry* entryOf(const qvArray* value) {
    // The order matters: null is ruled out before the class is asked for, and an empty array
    // before its element 0 is read below. A null or missing argument therefore ends in the same
    // diagnostic as a value of the wrong class.
    if (value == nullptr || !qvIsA(value, VekEntryCOS::scriptingName()) || value->isEmpty()) {
        throwControlDiagnostic("InvalidParamEntryType");
    }
    // Only the first element counts; from an array of three entries the other two are ignored. An
    // element for which no native entry is found raises the same diagnostic as a wrong class, so
    // callers get a non-null entry.
    VekEntry* entry = VekEntryCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0));
    if (entry == nullptr) {
        throwControlDiagnostic("InvalidParamEntryType");
    }
    return entry;
}

// Wraps the entry's scripting object in a host value. No entry gives null, which the callers store
// in the output slot as it is.
qvArray* entryValue(VekEntry* entry) {
    return entry != nullptr ? ivra::omCreateIVRAScalar(entry->getCOSI()) : nullptr;
}

} // namespace

// Shared body of the methods that take just the object and answer a list of texts. A derived class
// supplies the script name and the member function that fills the list; it needs no invoke of its
// own.
class ControlListMethodInfo : public ControlMethodInfo {
public:
    using Fill = void (VekControl::*)(StringVector*) const;
    ControlListMethodInfo(const char* name, Fill fill) : ControlMethodInfo(name), m_fill(fill) {
        addSignature({}, {StringVectorType::getType()});
    }
    void invoke(const HKMethodSignature*, int, int& produced, void** outputs, int nargin,
                void** inputs) override {
        VekControl& target = control(nargin, inputs);
        auto* list = new StringVector();
        // The list goes into the output slot before it is filled, so if the fill throws, the slot
        // already refers to it and not just a local pointer. The count of outputs is set after the
        // fill has succeeded.
        outputs[0] = list;
        (target.*m_fill)(list);
        produced = 1;
    }

private:
    // Set at construction and not changed later. It points to a const member function, so a query
    // that modifies the control through a non-const function cannot be listed this way.
    Fill m_fill;
};

// Makes one class for each line of the included list. The operation is used twice, as the script
// name and as the VekControl member, so the two cannot drift apart. An Id of GetUsedHeaders yields
// VekControlGetUsedHeadersMethodInfo. A new line in the list makes a class but does not register
// it: addVekControlMethods must create it too.
#define ZMK_CONTROL_LIST_METHOD(Id, operation)                                                     \
    class VekControl##Id##MethodInfo : public ControlListMethodInfo {                              \
    public:                                                                                        \
        VekControl##Id##MethodInfo()                                                               \
            : ControlListMethodInfo(#operation, &VekControl::operation) {}                         \
    };
#include "bindings/vekcontrollistmethods.def"
#undef ZMK_CONTROL_LIST_METHOD

// The body of each method is one statement of the control's; the checks
// and conversions are the binding's.
#define ZMK_CONTROL_METHOD(Id, name)                                                               \
    class VekControl##Id##MethodInfo : public ControlMethodInfo {                                  \
    public:                                                                                        \
        VekControl##Id##MethodInfo();                                                              \
        void invoke(const HKMethodSignature* signature, int nargout, int& produced,                \
                    void** outputs, int nargin, void** inputs) override;                           \
    };
// These lines declare the classes; the constructor and invoke of each follow below. The name that
// scripts use is the one its constructor passes to ControlMethodInfo, so a renaming has to be made
// there.
ZMK_CONTROL_METHOD(GetImplementation, "getImplementation")
ZMK_CONTROL_METHOD(GetFcnImplement, "getFcnImplement")
ZMK_CONTROL_METHOD(QueryUsageCount, "queryUsageCount")
ZMK_CONTROL_METHOD(QueryFcnImplementUsageCount, "queryFcnImplementUsageCount")
ZMK_CONTROL_METHOD(ResetUsageCounts, "resetUsageCounts")
ZMK_CONTROL_METHOD(ClearVekTable, "clearVekTable")
ZMK_CONTROL_METHOD(ClearAllVekTables, "clearAllVekTables")
ZMK_CONTROL_METHOD(GetVekArgFromString, "getVekArgFromString")
ZMK_CONTROL_METHOD(OperationReplacementOccurred, "operationReplacementOccurred")
ZMK_CONTROL_METHOD(GetIncrBuildNum, "getIncrBuildNum")
ZMK_CONTROL_METHOD(GetCopy, "getCopy")
ZMK_CONTROL_METHOD(ValidateLibrary, "validateLibrary")
ZMK_CONTROL_METHOD(AddAdditionalHeaderFile, "addAdditionalHeaderFile")
ZMK_CONTROL_METHOD(ClearAdditionalHeadersFiles, "clearAdditionalHeadersFiles")
ZMK_CONTROL_METHOD(KeyNameIsRegistered, "keyNameIsRegistered")
ZMK_CONTROL_METHOD(AlignmentSupport, "alignmentSupport")
ZMK_CONTROL_METHOD(SetTargetOS, "setTargetOS")
ZMK_CONTROL_METHOD(GetComplexTypeAlignment, "getComplexTypeAlignment")
ZMK_CONTROL_METHOD(DoPreZMKBuildProcessing, "doPreZMKBuildProcessing")
ZMK_CONTROL_METHOD(RunFcnImpCallbacks, "runFcnImpCallbacks")
ZMK_CONTROL_METHOD(ValidateVekHw, "validateVekHw")
ZMK_CONTROL_METHOD(ValidateLangConstraint, "validateLangConstraint")
ZMK_CONTROL_METHOD(SetCurrentModeIsAccel, "setCurrentModeIsAccel")
#undef ZMK_CONTROL_METHOD

// --- Signatures and bodies, in registration order ----------------------------------------------

VekControlGetImplementationMethodInfo::VekControlGetImplementationMethodInfo()
    : ControlMethodInfo("getImplementation") {
    addSignature({arrayType()}, {arrayType()});
}
void VekControlGetImplementationMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                                   void** outputs, int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    // A left-out argument reaches entryOf as null and raises "InvalidParamEntryType", so the
    // lookup runs with a real entry. The control was fetched first, which means that a bad object
    // is reported before a bad entry.
    outputs[0] = entryValue(target.getImplementationMethod(entryOf(array(nargin, inputs, 1))));
    produced = 1;
}

VekControlGetFcnImplementMethodInfo::VekControlGetFcnImplementMethodInfo()
    : ControlMethodInfo("getFcnImplement") {
    addSignature({textType(), textType()}, {arrayType()});
}
void VekControlGetFcnImplementMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                                 void** outputs, int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    // Three inputs are the object and the two texts of the signature; with any other count the
    // lookup is not made.
    if (nargin == 3) {
        outputs[0] =
            entryValue(target.getFcnImplement(text(nargin, inputs, 1), text(nargin, inputs, 2)));
    }
    produced = 1;
}

VekControlQueryUsageCountMethodInfo::VekControlQueryUsageCountMethodInfo()
    : ControlMethodInfo("queryUsageCount") {
    addSignature({arrayType()}, {int32Type()});
}
void VekControlQueryUsageCountMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                                 void** outputs, int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    // The entry passes the same checks as in getImplementation, so a wrong value raises a
    // diagnostic and does not answer a count of zero.
    answerInt32(outputs, target.queryUsageCount(entryOf(array(nargin, inputs, 1))));
    produced = 1;
}

VekControlQueryFcnImplementUsageCountMethodInfo::VekControlQueryFcnImplementUsageCountMethodInfo()
    : ControlMethodInfo("queryFcnImplementUsageCount") {
    addSignature({textType(), textType()}, {int32Type()});
}
void VekControlQueryFcnImplementUsageCountMethodInfo::invoke(const HKMethodSignature*, int,
                                                             int& produced, void** outputs,
                                                             int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    // This query goes to the control's implementation object directly, with the two texts in the
    // order the script gave them.
    answerInt32(outputs, target.impl()->queryFcnImplementUsageCount(text(nargin, inputs, 1),
                                                                    text(nargin, inputs, 2)));
    produced = 1;
}

VekControlResetUsageCountsMethodInfo::VekControlResetUsageCountsMethodInfo()
    : ControlMethodInfo("resetUsageCounts") {
    addSignature({});
}
void VekControlResetUsageCountsMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                                  void**, int nargin, void** inputs) {
    // A count of 1 is the object alone. With further inputs nothing is reset and produced keeps
    // the value the caller gave it.
    if (nargin == 1) {
        control(nargin, inputs).resetUsageCounts();
        produced = 0;
    }
}

VekControlClearVekTableMethodInfo::VekControlClearVekTableMethodInfo()
    : ControlMethodInfo("clearVekTable") {
    addSignature({textType()});
}
void VekControlClearVekTableMethodInfo::invoke(const HKMethodSignature*, int, int& produced, void**,
                                               int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    // A missing or null name clears nothing. It is not taken to mean every table;
    // clearAllVekTables is the separate method for that.
    if (const char* name = text(nargin, inputs, 1)) {
        target.impl()->clearVekTable(name);
    }
    produced = 0;
}

VekControlClearAllVekTablesMethodInfo::VekControlClearAllVekTablesMethodInfo()
    : ControlMethodInfo("clearAllVekTables") {
    addSignature({});
}
void VekControlClearAllVekTablesMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                                   void**, int nargin, void** inputs) {
    control(nargin, inputs).clearAllVekTables();
    produced = 0;
}

VekControlGetVekArgFromStringMethodInfo::VekControlGetVekArgFromStringMethodInfo()
    : ControlMethodInfo("getVekArgFromString") {
    // The three signatures differ in how many numbers follow the two texts: none, one or two.
    // Counting the object, they arrive as nargin 3, 4 and 5, which is what invoke branches on. A
    // change to the signatures has to be matched there.
    addSignature({textType(), textType()}, {arrayType()});
    addSignature({textType(), textType(), doubleType()}, {arrayType()});
    addSignature({textType(), textType(), doubleType(), doubleType()}, {arrayType()});
}
void VekControlGetVekArgFromStringMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                                     void** outputs, int nargin, void** inputs) {
    // Called for its check alone: the control is not used below, but a call without a valid one
    // must still raise the diagnostic.
    control(nargin, inputs);
    const char* name = text(nargin, inputs, 1);
    const char* typeText = text(nargin, inputs, 2);
    // Null texts build nothing (they never become std::string).
    VekArg* made = nullptr;
    if (name != nullptr && typeText != nullptr) {
        // Reads a number by its input index, with a null input counting as 0.0. It does not
        // compare the index with nargin, so it may be called only in a branch that has established
        // the count.
        auto number = [&](int index) {
            return inputs[index] != nullptr ? *static_cast<const double*>(inputs[index]) : 0.0;
        };
        if (nargin == 3) {
            made = createVekArgFromTypeString(name, typeText);
        } else if (nargin == 4) {
            // With one number the second value is 0.0. A script passing 2.5 gets the same argument
            // as one passing 2.5 and 0.
            made = createVekConstantArgFromTypeString(name, typeText, number(3), 0.0);
        } else if (nargin == 5) {
            made = createVekConstantArgFromTypeString(name, typeText, number(3), number(4));
        }
    }
    // Null texts, an unexpected count and a creation function that answered null all meet here.
    // The diagnostic carries the type text, or an empty text when there was none, since a null
    // pointer must not become a message argument.
    if (made == nullptr) {
        throwControlDiagnostic("UnsupportedDataType", {typeText != nullptr ? typeText : ""});
    }
    // The creation's reference goes once the host value holds the argument.
    PeerRef<VekArg> const creation = PeerRef<VekArg>::adopt(made);
    // The local reference lasts until the end of the body, so the argument stays alive while its
    // scripting object is wrapped. If the wrapping throws, that reference is still released.
    outputs[0] = ivra::omCreateIVRAScalar(made->getCOSI());
    produced = 1;
}

VekControlOperationReplacementOccurredMethodInfo::VekControlOperationReplacementOccurredMethodInfo()
    : ControlMethodInfo("operationReplacementOccurred") {
    addSignature({}, {boolType()});
}
void VekControlOperationReplacementOccurredMethodInfo::invoke(const HKMethodSignature*, int,
                                                              int& produced, void** outputs,
                                                              int nargin, void** inputs) {
    answerBool(outputs, control(nargin, inputs).operationReplacementOccurred());
    produced = 1;
}

VekControlGetIncrBuildNumMethodInfo::VekControlGetIncrBuildNumMethodInfo()
    : ControlMethodInfo("getIncrBuildNum") {
    addSignature({}, {QvArrayType::getKorlanArrayType()});
}
void VekControlGetIncrBuildNumMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                                 void** outputs, int nargin, void** inputs) {
    // Starts at zero, so a word that the control leaves unwritten reads as 0. The words go to the
    // fields in order: 4, 2, 0, 7 become NUM1 = 4, NUM2 = 2, NUM3 = 0 and NUM4 = 7. A double holds
    // every 32-bit unsigned value exactly, so nothing is lost in the conversion.
    std::uint32_t words[4] = {0, 0, 0, 0};
    control(nargin, inputs).getIncrBuildNum(words);
    const char* fields[] = {"NUM1", "NUM2", "NUM3", "NUM4"};
    // If the structure cannot be created, the fields are skipped and the output slot is left
    // untouched.
    if (qvArray* number = qvCreateStructMatrix(1, 1, 4, fields)) {
        for (int k = 0; k < 4; ++k) {
            qvSetField(number, 0, fields[k], qvCreateDoubleScalar(words[k]));
        }
        outputs[0] = number;
    }
    produced = 1;
}

VekControlGetCopyMethodInfo::VekControlGetCopyMethodInfo() : ControlMethodInfo("getCopy") {
    addSignature({}, {objectType()});
}
void VekControlGetCopyMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                         void** outputs, int nargin, void** inputs) {
    // The script receives the interface of the copy, not of the control it called. The copy is not
    // deleted here: it ends like other controls, when the host passes its interface to
    // destroyInstance.
    outputs[0] = control(nargin, inputs).getCopy()->getHKI();
    produced = 1;
}

VekControlValidateLibraryMethodInfo::VekControlValidateLibraryMethodInfo()
    : ControlMethodInfo("validateLibrary") {
    addSignature({});
}
void VekControlValidateLibraryMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                                 void**, int nargin, void** inputs) {
    // Any input beyond the object ends the call before the control is looked at, so no validation
    // takes place.
    if (nargin != 1) {
        return;
    }
    VekControl& target = control(nargin, inputs);
    try {
        target.validateLibrary();
    } catch (const quor::except::IException& failure) {
        // A failure of the validation arrives as an IException and is turned into a diagnostic
        // that the older object system can raise. Exceptions of other types pass through
        // unchanged. As the conversion ends in a throw, the line that sets produced is reached
        // after a successful validation.
        tvsvThrowHESKException(tvsvCreateDiagnosticFromIException(failure, true));
    }
    produced = 0;
}

VekControlAddAdditionalHeaderFileMethodInfo::VekControlAddAdditionalHeaderFileMethodInfo()
    : ControlMethodInfo("addAdditionalHeaderFile") {
    addSignature({textType()});
}
void VekControlAddAdditionalHeaderFileMethodInfo::invoke(const HKMethodSignature*, int, int&,
                                                         void**, int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    // A missing or null file name adds nothing and raises no diagnostic.
    if (const char* file = text(nargin, inputs, 1)) {
        target.addAdditionalHeaderFile(file);
    }
}

VekControlClearAdditionalHeadersFilesMethodInfo::VekControlClearAdditionalHeadersFilesMethodInfo()
    : ControlMethodInfo("clearAdditionalHeadersFiles") {
    addSignature({});
}
void VekControlClearAdditionalHeadersFilesMethodInfo::invoke(const HKMethodSignature*, int, int&,
                                                             void**, int nargin, void** inputs) {
    // The script name says "Headers" where the native function says "Header"; scripts depend on
    // the former, so the two must not be aligned by changing the string.
    control(nargin, inputs).clearAdditionalHeaderFiles();
}

VekControlKeyNameIsRegisteredMethodInfo::VekControlKeyNameIsRegisteredMethodInfo()
    : ControlMethodInfo("keyNameIsRegistered") {
    addSignature({textType()}, {boolType()});
}
void VekControlKeyNameIsRegisteredMethodInfo::invoke(const HKMethodSignature*, int, int& produced,
                                                     void** outputs, int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    const char* key = text(nargin, inputs, 1);
    // The null test comes first and cuts the expression short, so a missing key answers false and
    // the control is not asked.
    answerBool(outputs, key != nullptr && target.keyNameIsRegistered(key));
    produced = 1;
}

VekControlAlignmentSupportMethodInfo::VekControlAlignmentSupportMethodInfo()
    : ControlMethodInfo("alignmentSupport") {
    addSignature({textType()}, {boolType(), textType()});
}
void VekControlAlignmentSupportMethodInfo::invoke(const HKMethodSignature*, int nargout,
                                                  int& produced, void** outputs, int nargin,
                                                  void** inputs) {
    VekControl& target = control(nargin, inputs);
    // These two values are the answer when no name was given: not supported, and no position.
    // Otherwise alignmentSupport receives both by reference and may overwrite them.
    bool supported = false;
    const char* position = nullptr;
    if (const char* name = text(nargin, inputs, 1)) {
        target.alignmentSupport(name, supported, position);
    }
    answerBool(outputs, supported);
    produced = 1;
    // The second answer is made just for a caller that asked for it. With nargout 0 or 1 the flag
    // alone is stored and produced is 1; with nargout 2 the position follows and produced becomes
    // 2. Writing outputs[1] without this test could go past the slots that the caller provided.
    if (nargout >= 2) {
        outputs[1] = textType()->copyValue(position);
        produced = 2;
    }
}

VekControlSetTargetOSMethodInfo::VekControlSetTargetOSMethodInfo()
    : ControlMethodInfo("setTargetOS") {
    addSignature({textType()});
}
void VekControlSetTargetOSMethodInfo::invoke(const HKMethodSignature*, int, int&, void**,
                                             int nargin, void** inputs) {
    // The text is passed on without a null test, so setTargetOS itself decides what a missing name
    // means.
    control(nargin, inputs).setTargetOS(text(nargin, inputs, 1));
}

VekControlGetComplexTypeAlignmentMethodInfo::VekControlGetComplexTypeAlignmentMethodInfo()
    : ControlMethodInfo("getComplexTypeAlignment") {
    addSignature({textType()}, {int32Type()});
}
void VekControlGetComplexTypeAlignmentMethodInfo::invoke(const HKMethodSignature*, int,
                                                         int& produced, void** outputs, int nargin,
                                                         void** inputs) {
    VekControl& target = control(nargin, inputs);
    const char* typeName = text(nargin, inputs, 1);
    // A missing type name answers -1 without asking the control.
    answerInt32(outputs, typeName != nullptr ? target.getComplexTypeAlignment(typeName) : -1);
    produced = 1;
}

VekControlDoPreZMKBuildProcessingMethodInfo::VekControlDoPreZMKBuildProcessingMethodInfo()
    : ControlMethodInfo("doPreZMKBuildProcessing") {
    addSignature({});
}
void VekControlDoPreZMKBuildProcessingMethodInfo::invoke(const HKMethodSignature*, int,
                                                         int& produced, void**, int nargin,
                                                         void** inputs) {
    // Follows the count rule of resetUsageCounts: the processing runs when the object is the sole
    // input.
    if (nargin == 1) {
        control(nargin, inputs).doPreZMKBuildProcessing();
        produced = 0;
    }
}

VekControlRunFcnImpCallbacksMethodInfo::VekControlRunFcnImpCallbacksMethodInfo()
    : ControlMethodInfo("runFcnImpCallbacks") {
    addSignature({textType()});
}
void VekControlRunFcnImpCallbacksMethodInfo::invoke(const HKMethodSignature*, int, int&, void**,
                                                    int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    // Without a name there is nothing to select the callbacks by, so none are run.
    if (const char* name = text(nargin, inputs, 1)) {
        target.runFcnImpCallbacks(name);
    }
}

VekControlValidateVekHwMethodInfo::VekControlValidateVekHwMethodInfo()
    : ControlMethodInfo("validateVekHw") {
    addSignature({textType(), textType()});
}
void VekControlValidateVekHwMethodInfo::invoke(const HKMethodSignature*, int, int&, void**,
                                               int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    const char* first = text(nargin, inputs, 1);
    const char* second = text(nargin, inputs, 2);
    // Both texts are needed. If either is missing or null, the control is not asked to validate.
    if (first != nullptr && second != nullptr) {
        target.validateVekHw(first, second);
    }
}

VekControlValidateLangConstraintMethodInfo::VekControlValidateLangConstraintMethodInfo()
    : ControlMethodInfo("validateLangConstraint") {
    addSignature({arrayType()});
}
void VekControlValidateLangConstraintMethodInfo::invoke(const HKMethodSignature*, int, int&, void**,
                                                        int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    // The host value is handed over as it came, with no check of its class or size here; judging
    // its contents is left to validateLangConstraint.
    if (qvArray* value = array(nargin, inputs, 1)) {
        target.validateLangConstraint(value);
    }
}

VekControlSetCurrentModeIsAccelMethodInfo::VekControlSetCurrentModeIsAccelMethodInfo()
    : ControlMethodInfo("setCurrentModeIsAccel") {
    addSignature({boolType()});
}
void VekControlSetCurrentModeIsAccelMethodInfo::invoke(const HKMethodSignature*, int, int&, void**,
                                                       int nargin, void** inputs) {
    VekControl& target = control(nargin, inputs);
    auto* accel = nargin > 1 ? static_cast<const bool*>(inputs[1]) : nullptr;
    // A missing or null argument counts as false, so calling the method with the object alone
    // switches the mode off. The null test has to precede the dereference.
    target.setCurrentModeIsAccel(accel != nullptr && *accel);
}

// Runs once, from VekControlHKC::defineMembers. The new objects are passed to the class and no
// pointer to them is kept here. A class declared above is unknown to scripts until it has a line
// here. The list methods come from the included list, and DisplayMethodInfo is defined with the
// class itself in vekcontrolhkc.cpp.
void addVekControlMethods(HKClass& cls) {
    cls.addMethod(new VekControlGetImplementationMethodInfo());
    cls.addMethod(new VekControlGetFcnImplementMethodInfo());
    cls.addMethod(new VekControlQueryUsageCountMethodInfo());
    cls.addMethod(new VekControlQueryFcnImplementUsageCountMethodInfo());
    cls.addMethod(new VekControlResetUsageCountsMethodInfo());
    cls.addMethod(new VekControlGetUsedHeadersMethodInfo());
    cls.addMethod(new VekControlGetRecordedUsedHeadersMethodInfo());
    cls.addMethod(new VekControlGetUsedIncludePathsMethodInfo());
    cls.addMethod(new VekControlGetUncopiedUsedIncludePathsMethodInfo());
    cls.addMethod(new VekControlGetUsedSourceFilesMethodInfo());
    cls.addMethod(new VekControlGetUncopiedUsedSourceFilesMethodInfo());
    cls.addMethod(new VekControlGetUsedSourcePathsMethodInfo());
    cls.addMethod(new VekControlGetUncopiedUsedSourcePathsMethodInfo());
    cls.addMethod(new VekControlGetUsedLinkObjsMethodInfo());
    cls.addMethod(new VekControlGetUsedLinkFlagsMethodInfo());
    cls.addMethod(new VekControlGetUsedCompileFlagsMethodInfo());
    cls.addMethod(new VekControlGetUsedLinkObjsPathsMethodInfo());
    cls.addMethod(new VekControlGetUsedOtherFilesMethodInfo());
    cls.addMethod(new VekControlGetUsedSearchPathsMethodInfo());
    cls.addMethod(new VekControlClearVekTableMethodInfo());
    cls.addMethod(new VekControlClearAllVekTablesMethodInfo());
    cls.addMethod(new VekControlGetVekArgFromStringMethodInfo());
    cls.addMethod(new VekControlOperationReplacementOccurredMethodInfo());
    cls.addMethod(new DisplayMethodInfo());
    cls.addMethod(new VekControlGetIncrBuildNumMethodInfo());
    cls.addMethod(new VekControlGetCopyMethodInfo());
    cls.addMethod(new VekControlValidateLibraryMethodInfo());
    cls.addMethod(new VekControlAddAdditionalHeaderFileMethodInfo());
    cls.addMethod(new VekControlClearAdditionalHeadersFilesMethodInfo());
    cls.addMethod(new VekControlGetFilesCopiedToBldDirMethodInfo());
    cls.addMethod(new VekControlKeyNameIsRegisteredMethodInfo());
    cls.addMethod(new VekControlAlignmentSupportMethodInfo());
    cls.addMethod(new VekControlSetTargetOSMethodInfo());
    cls.addMethod(new VekControlGetComplexTypeAlignmentMethodInfo());
    cls.addMethod(new VekControlDoPreZMKBuildProcessingMethodInfo());
    cls.addMethod(new VekControlRunFcnImpCallbacksMethodInfo());
    cls.addMethod(new VekControlValidateVekHwMethodInfo());
    cls.addMethod(new VekControlValidateLangConstraintMethodInfo());
    cls.addMethod(new VekControlSetCurrentModeIsAccelMethodInfo());
}

} // namespace ZMK_CORE
