#include "base/vekcontrol.h"
#include "base/vekcontrolimpl.h"
#include "base/vektable.h"
#include "bindings/vekcontrolhkc.h"
#include "bindings/vektablecos.h"

#include <hesk/hkdatatypes.h>
#include <hesk/hkinterface.h>
#include <hesk/hktyperepository.h>
#include <hesk/stringvector.h>
#include <hesk/stringvectortype.h>
#include <hesk/vector.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <lustrin/interpreter.h>

#include <memory>
#include <vector>

namespace ZMK_CORE {

namespace {

VekControl* controlOf(HKInterface* object) {
    return object != nullptr ? static_cast<VekControl*>(object->getObject()) : nullptr;
}

const HKDataType* typeNamed(const char* name) {
    return HKTypeRepository::getType(name, true);
}

// A host array a getter made: the property machinery destroys it once it
// has handed the value on.
class ControlArrayPropInfo : public HKPropInfoTemplate {
public:
    ControlArrayPropInfo(const char* name, const char* typeName)
        : HKPropInfoTemplate(name, typeNamed(typeName)) {}
    void releaseValue(void* value) override { qvDestroyArray(static_cast<qvArray*>(value)); }
    bool canContainHKInterfaces() const override { return false; }
};

// A boolean answered in a heap cell of its own, freed after conversion;
// set only when a value is given.
class ControlFlagPropInfo : public HKPropInfoTemplate {
public:
    using Get = bool (VekControl::*)() const;
    using Set = void (VekControl::*)(bool);
    ControlFlagPropInfo(const char* name, Get get, Set set,
                        unsigned access = HKPropInfo::AccessDefault)
        : HKPropInfoTemplate(name, BooleanDataType::getType(), access), m_get(get), m_set(set) {}
    void* getValue(HKInterface* object) override {
        VekControl* control = controlOf(object);
        return control != nullptr ? new bool((control->*m_get)()) : nullptr;
    }
    void setValue(HKInterface* object, void* value) override {
        VekControl* control = controlOf(object);
        if (m_set != nullptr && control != nullptr && value != nullptr) {
            (control->*m_set)(*static_cast<bool*>(value));
        }
    }
    void releaseValue(void* value) override { delete static_cast<bool*>(value); }

private:
    Get m_get;
    Set m_set;
};

// A text the control keeps (released by nobody); assignments are ignored.
class ControlTextPropInfo : public HKPropInfoTemplate {
public:
    using Get = const char* (VekControl::*)() const;
    ControlTextPropInfo(const char* name, Get get)
        : HKPropInfoTemplate(name, StringType::getType()), m_get(get) {}
    void* getValue(HKInterface* object) override {
        VekControl* control = controlOf(object);
        return control != nullptr ? const_cast<char*>((control->*m_get)()) : nullptr;
    }

private:
    Get m_get;
};

// "KorlanCoder", "Recording" and "WSPSupported" tell listeners of changes.
constexpr unsigned kNotifyingAccess = HKPropInfo::AccessDefault | HKPropInfo::AccessNotify;

// The answers of "MissCache" and "WSPCallList" joined under the host's
// "vertcat"; the parts are values, destroyed on every path.
qvArray* joinVertically(const std::vector<qvArray>& parts) {
    std::vector<qvArray> joined;
    if (inCallFcnWithTrap("vertcat", 1, parts, joined) != 0 || joined.empty()) {
        throwControlDiagnostic("vertcatFailed");
    }
    return qvCreateArray(std::move(joined.front()));
}

// Takes over an array a table made (null stays null).
qvArray takeArray(qvArray* made) {
    std::unique_ptr<qvArray, void (*)(qvArray*)> owned(made, &qvDestroyArray);
    return qvArray(*owned);
}

} // namespace

class VekControlVersionPropInfo : public HKPropInfoTemplate {
public:
    VekControlVersionPropInfo() : HKPropInfoTemplate("Version", StringType::getType()) {}
    void* getValue(HKInterface*) override {
        return const_cast<char*>(VekControl::getVersionNumberString());
    }
};

class VekControlHitCachePropInfo : public ControlArrayPropInfo {
public:
    VekControlHitCachePropInfo() : ControlArrayPropInfo("HitCache", "qvArray") {}
    void* getValue(HKInterface* object) override {
        VekControl* control = controlOf(object);
        VekTable* hits = control != nullptr ? control->impl()->getHitCache() : nullptr;
        return hits != nullptr ? hits->getAllUsedEntries() : nullptr;
    }
    void setValue(HKInterface* object, void* value) override {
        if (VekControl* control = controlOf(object)) {
            control->impl()->setHitCache(static_cast<qvArray*>(value));
        }
    }
};

class VekControlMissCachePropInfo : public ControlArrayPropInfo {
public:
    VekControlMissCachePropInfo() : ControlArrayPropInfo("MissCache", "qvArray") {}
    void* getValue(HKInterface* object) override {
        VekControl* control = controlOf(object);
        if (control == nullptr) {
            return nullptr;
        }
        VekTable* misses = control->impl()->getMissCache();
        VekTable* hits = control->impl()->getHitCache();
        qvArray* first = misses != nullptr ? misses->getAllEntriesProp() : nullptr;
        if (hits == nullptr) {
            return first;
        }
        if (first == nullptr) {
            return hits->getUnusedEntries();
        }
        std::vector<qvArray> parts;
        parts.push_back(takeArray(first));
        qvArray* unused = hits->getUnusedEntries();
        if (unused == nullptr || unused->isEmpty()) {
            qvDestroyArray(unused);
            return qvCreateArray(std::move(parts.front()));
        }
        parts.push_back(takeArray(unused));
        return joinVertically(parts);
    }
    void setValue(HKInterface* object, void* value) override {
        if (VekControl* control = controlOf(object)) {
            control->impl()->setMissCache(static_cast<qvArray*>(value));
        }
    }
};

class VekControlWSPCallListPropInfo : public ControlArrayPropInfo {
public:
    VekControlWSPCallListPropInfo() : ControlArrayPropInfo("WSPCallList", "qvArray") {}
    void* getValue(HKInterface* object) override {
        VekControl* control = controlOf(object);
        VekTable* hits = control != nullptr ? control->impl()->getHitCache() : nullptr;
        if (hits == nullptr) {
            return nullptr;
        }
        Vector peers;
        hits->getWSPCallList(&peers);
        if (peers.isEmpty()) {
            return ivra::omCreateIVRAMatrix(0, 1, "handle");
        }
        if (peers.size() == 1) {
            return ivra::omCreateIVRAScalar(peers.elementAt<ivra::COSInterface>(0));
        }
        std::vector<qvArray> scalars;
        for (std::size_t i = 0; i < peers.size(); ++i) {
            scalars.push_back(
                takeArray(ivra::omCreateIVRAScalar(peers.elementAt<ivra::COSInterface>(i))));
        }
        return joinVertically(scalars);
    }
};

class VekControlVekTablesPropInfo : public ControlArrayPropInfo {
public:
    VekControlVekTablesPropInfo() : ControlArrayPropInfo("VekTables", "KORLAN array") {}
    void* getValue(HKInterface* object) override {
        VekControl* control = controlOf(object);
        return control != nullptr ? control->impl()->getVekTablesProp() : nullptr;
    }
    void setValue(HKInterface* object, void* value) override {
        VekControl* control = controlOf(object);
        auto* tables = static_cast<qvArray*>(value);
        if (control == nullptr || tables == nullptr) {
            return;
        }
        // Elements are read as table instances only when they are ones.
        if (!qvIsA(tables, VekTableCOS::scriptingName())) {
            throwControlDiagnostic("InvalidPropertyValue", {"VekTables"});
        }
        control->impl()->setVekTablesProp(tables);
    }
};

class VekControlTargetHWWordLengthsPropInfo : public ControlTextPropInfo {
public:
    VekControlTargetHWWordLengthsPropInfo()
        : ControlTextPropInfo("TargetHWWordLengths", &VekControl::getTargetHWWordLengths) {}
};

class VekControlSupportNonFinitePropInfo : public ControlFlagPropInfo {
public:
    VekControlSupportNonFinitePropInfo()
        : ControlFlagPropInfo("SupportNonFinite", &VekControl::getSupportNonFinite,
                              &VekControl::setSupportNonFinite) {}
};

class VekControlTargetLangStdVekPropInfo : public ControlTextPropInfo {
public:
    VekControlTargetLangStdVekPropInfo()
        : ControlTextPropInfo("TargetLangStdVek", &VekControl::getTargetLangStdVek) {}
};

class VekControlWSPSupportedPropInfo : public ControlFlagPropInfo {
public:
    VekControlWSPSupportedPropInfo()
        : ControlFlagPropInfo("WSPSupported", &VekControl::getWSPSupported,
                              &VekControl::setWSPSupported, kNotifyingAccess) {}
};

class VekControlRecordingPropInfo : public ControlFlagPropInfo {
public:
    VekControlRecordingPropInfo()
        : ControlFlagPropInfo("Recording", &VekControl::getRecording, &VekControl::setRecording,
                              kNotifyingAccess) {}
};

class VekControlLoadedLibraryPropInfo : public ControlTextPropInfo {
public:
    VekControlLoadedLibraryPropInfo()
        : ControlTextPropInfo("LoadedLibrary", &VekControl::getLoadedLibrary) {}
    void setValue(HKInterface* object, void* value) override {
        if (VekControl* control = controlOf(object)) {
            control->impl()->setLoadedLibrary(static_cast<const char*>(value));
        }
    }
};

class VekControlAdditionalHeaderFilesPropInfo : public HKPropInfoTemplate {
public:
    VekControlAdditionalHeaderFilesPropInfo()
        : HKPropInfoTemplate("AdditionalHeaderFiles", StringVectorType::getType()) {}
    void* getValue(HKInterface* object) override {
        // One list for the process, refilled by every read.
        static StringVector* const list = new StringVector();
        list->removeAllElements();
        if (VekControl* control = controlOf(object)) {
            control->getAdditionalHeaderFiles(list);
        }
        return list;
    }
};

class VekControlTargetCharacteristicsPropInfo : public ControlArrayPropInfo {
public:
    VekControlTargetCharacteristicsPropInfo()
        : ControlArrayPropInfo("TargetCharacteristics", "qvArray") {}
    void* getValue(HKInterface* object) override {
        VekControl* control = controlOf(object);
        return control != nullptr ? control->getTargetCharacteristicsProp() : nullptr;
    }
    void setValue(HKInterface* object, void* value) override {
        if (VekControl* control = controlOf(object)) {
            control->setTargetCharacteristicsProp(static_cast<qvArray*>(value));
        }
    }
};

class VekControlKorlanCoderPropInfo : public ControlFlagPropInfo {
public:
    VekControlKorlanCoderPropInfo()
        : ControlFlagPropInfo("KorlanCoder", &VekControl::korlanCoder, &VekControl::korlanCoder,
                              kNotifyingAccess) {}
};

class VekControlCurrentHWDevicePropInfo : public ControlTextPropInfo {
public:
    VekControlCurrentHWDevicePropInfo()
        : ControlTextPropInfo("CurrentHWDevice", &VekControl::getCurrentHWDevice) {}
};

class VekControlInlineUtilPropInfo : public ControlFlagPropInfo {
public:
    VekControlInlineUtilPropInfo()
        : ControlFlagPropInfo("InlineUtil", &VekControl::getInlineUtil, nullptr) {}
};

void addVekControlProperties(HKClass& cls) {
    cls.addProperty(new VekControlVersionPropInfo());
    cls.addProperty(new VekControlHitCachePropInfo());
    cls.addProperty(new VekControlMissCachePropInfo());
    cls.addProperty(new VekControlWSPCallListPropInfo());
    cls.addProperty(new VekControlVekTablesPropInfo());
    cls.addProperty(new VekControlTargetHWWordLengthsPropInfo());
    cls.addProperty(new VekControlSupportNonFinitePropInfo());
    cls.addProperty(new VekControlTargetLangStdVekPropInfo());
    cls.addProperty(new VekControlWSPSupportedPropInfo());
    cls.addProperty(new VekControlRecordingPropInfo());
    cls.addProperty(new VekControlLoadedLibraryPropInfo());
    cls.addProperty(new VekControlAdditionalHeaderFilesPropInfo());
    cls.addProperty(new VekControlTargetCharacteristicsPropInfo());
    cls.addProperty(new VekControlKorlanCoderPropInfo());
    cls.addProperty(new VekControlCurrentHWDevicePropInfo());
    cls.addProperty(new VekControlInlineUtilPropInfo());
}

} // namespace ZMK_CORE
