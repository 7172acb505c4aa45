#include "base/vekcontrolimpl.h"

#include "base/csocache.h"
#include "base/targetcharacteristics.h"
#include "base/vekcontrolimplhost.h"
#include "base/vekdiagnostics.h"
#include "base/vekentryaddminusinfo.h"
#include "base/vekentryinfo.h"
#include "base/vektable.h"
#include "bindings/targetcharacteristicscos.h"
#include "bindings/vektablecos.h"
#include "c/vekcfunctionentry.h"

#include <ondo_vek/base/vekentry.h>

#include <ivra/cosinterface.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

bool sameName(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// One element of a library's table list: the table it names, or null when
// the file cannot give one. Host failures are raised; the folder is left as
// it was on every path.
PeerRef<VekTable> loadTableFile(const std::string& element) {
    const controlhost::TableFile file = controlhost::splitTableFile(element);
    const std::string fileText = file.fileText();

    controlhost::ScopedFolder enteredFolder;
    if (!file.folder.empty() && !enteredFolder.enter(file.folder)) {
        return {};
    }
    tvsvFevalResult exists =
        tvsvFEVAL_NoThrow("exist", 1, {qvArray::string(fileText), qvArray::string("file")});
    if (!exists.succeeded() || exists.outputs.empty() || !exists.outputs[0].hasNumbers() ||
        exists.outputs[0].isEmpty()) {
        return {};
    }
    const double kind = exists.outputs[0].numberAt(0);
    if (kind != 2 && kind != 6) {
        return {};
    }

    PeerRef<VekTable> table;
    if (file.isScript()) {
        std::vector<qvArray> result = controlhost::callOrRaise(file.name, 1, {});
        table.reset(controlhost::tableOf(result.at(0)));
    } else if (file.isData()) {
        std::vector<qvArray> result =
            controlhost::callOrRaise("load", 1, {qvArray::string(fileText)});
        const qvArray& loaded = result.at(0);
        if (const qvArray* field =
                loaded.isStruct() && !loaded.isEmpty() ? loaded.field(0, "hVekTable") : nullptr) {
            table.reset(controlhost::tableOf(*field));
        }
    }
    if (!table) {
        return {};
    }
    table->setName(file.tableName()->c_str());
    const std::string tableName = table->getName() != nullptr ? table->getName() : "";
    boost::optional<std::string> fullName = controlhost::whichTable(tableName);
    if (!fullName) {
        throwDiagnostic("CannotFindVekTable", {tableName});
    }
    table->setFullName(fullName->c_str());
    boost::optional<double> datenum = controlhost::dirDatenum(*fullName);
    if (!datenum) {
        throwDiagnostic("DirFailed", {*fullName});
    }
    table->setDatenum(*datenum);
    return table;
}

} // namespace

// --- Loading a library --------------------------------------------------------------------

bool VekControlImpl::loadLibrary(const char* name) {
    if (!fVekTables.empty()) {
        return true;
    }
    std::vector<PeerRef<VekTable>> loaded =
        loadTableFiles(name, fOptions.languageStandard, fOptions.korlanCoder);
    ++fLookupChanges;
    fBlockKeys.clear();
    fRegisteredKeyNames.clear();
    fRequiresAlignment = false;
    fRequiresCAOSearch = false;
    fRequiresCBOSearch = false;
    for (const PeerRef<VekTable>& table : loaded) {
        registerTable(table.get());
    }
    // The list's references go; the control holds its own from here on.
    loaded.clear();
    if (fVekTables.empty()) {
        return false;
    }
    setLoadedLibrary(name);
    resetTypeEntryAnswers();
    fetchTargetCharacteristics(name);
    return true;
}

std::vector<PeerRef<VekTable>> VekControlImpl::loadTableFiles(const char* library,
                                                              std::string& standard, bool coder) {
    const qvArray registry = controlhost::targetRegistry(coder);
    const qvArray list = controlhost::vekTableList(registry, library, standard);
    std::vector<PeerRef<VekTable>> tables;
    if (!list.isCell()) {
        return tables;
    }
    for (std::size_t i = 0; i < list.numel(); ++i) {
        boost::optional<std::string> element = controlhost::textOf(list.cellAt(i));
        PeerRef<VekTable> table = element ? loadTableFile(*element) : PeerRef<VekTable>();
        if (!table) {
            // The library gives no tables at all when one file fails.
            tables.clear();
            return tables;
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

void VekControlImpl::fetchTargetCharacteristics(const char* library) {
    const qvArray registry = controlhost::targetRegistry(fOptions.korlanCoder);
    qvArray value =
        controlhost::targetCharacteristicsValue(registry, library, fOptions.languageStandard);
    if (value.isEmpty()) {
        setTargetCharacteristics(nullptr);
    } else {
        setTargetCharacteristicsProp(&value);
    }
}

// --- Registration ------------------------------------------------------------------------------

void VekControlImpl::registerTable(VekTable* table) {
    if (table == nullptr) {
        return;
    }
    for (const PeerRef<VekTable>& loaded : fVekTables) {
        if (sameName(loaded->getName(), table->getName())) {
            return;
        }
    }
    addTable(table);
    resetTypeEntryAnswers();
    const char* tableName = table->getName();
    table->forEachEntry([this, tableName](VekEntry* entry) {
        entry->updateUid(tableName);
        if (entry->requiresAlignment()) {
            fRequiresAlignment = true;
        }
        if (VekEntryInfo* info = entry->getEntryInfo();
            info != nullptr && info->getInfoId() == VekEntryInfo::AddMinus) {
            if (auto* addMinus = dynamic_cast<VekEntryAddMinusInfo*>(info);
                addMinus != nullptr &&
                addMinus->getAlgorithm() == static_cast<VekEntryAddMinusInfo::AlgorithmId>(1)) {
                fRequiresCAOSearch = true;
            } else {
                fRequiresCBOSearch = true;
            }
        }
        ivra::COSInterface* peer = entry->getCOSI();
        if (peer == nullptr || entry->getKey() == nullptr) {
            return;
        }
        if (peer->isA("ZMK.VekBlockEntry")) {
            fBlockKeys.insert(entry->getKey());
        } else if (peer->isA(VekCFunctionEntry::getKorlanPackageClassName())) {
            fRegisteredKeyNames.insert(entry->getKey());
        }
    });
}

void VekControlImpl::addTable(VekTable* table) {
    ++fLookupChanges;
    fVekTables.emplace_back(table);
    table->doPostLoadCallback();
    table->doPostLoadProcessing();
    fTargetMarkingPending = true;
    if (fMarkedOptions[0] != -1) {
        fMarkedOptions.fill(-1);
    }
    fRsvIdInfos.reset();
    fRsvIdTexts.clear();
}

void VekControlImpl::appendVekTable(VekTable* table) {
    if (table == nullptr) {
        return;
    }
    ++fLookupChanges;
    fVekTables.emplace_back(table);
    // Not registered, but marked for the target by the next reset like
    // every table.
    fTargetMarkingPending = true;
    if (fMarkedOptions[0] != -1) {
        fMarkedOptions.fill(-1);
    }
    fRsvIdInfos.reset();
    fRsvIdTexts.clear();
    resetTypeEntryAnswers();
}

std::vector<VekTable*> VekControlImpl::getVekTables() const {
    std::vector<VekTable*> tables;
    tables.reserve(fVekTables.size());
    for (const PeerRef<VekTable>& table : fVekTables) {
        tables.push_back(table.get());
    }
    return tables;
}

qvArray* VekControlImpl::getVekTablesProp() const {
    // The class of the rows, also before any table exists.
    VekTableCOS::ensureClass();
    qvArray* value =
        ivra::omCreateIVRAMatrix(fVekTables.size(), 1, VekTable::getKorlanPackageClassName());
    std::size_t position = 0;
    for (const PeerRef<VekTable>& table : fVekTables) {
        ivra::omSetArrayElement(value, position++, table->getCOSI());
    }
    return value;
}

void VekControlImpl::setVekTablesProp(qvArray* value) {
    if (value == nullptr) {
        return;
    }
    const std::size_t count = value->numel();
    for (std::size_t i = 0; i < count; ++i) {
        ivra::COSInterface* instance = ivra::omGetArrayElement(value, i);
        if (VekTable* table = VekTableCOS::findBoundObject(instance)) {
            appendVekTable(table);
        }
    }
}

// --- Unloading --------------------------------------------------------------------------------

void VekControlImpl::clearAllVekTables() {
    ++fLookupChanges;
    dropQueryKeyedState();
    while (!fVekTables.empty()) {
        fVekTables.pop_back();
    }
    fRsvIdInfos.reset();
    fRsvIdTexts.clear();
    fLoadedLibrary.reset();
    resetTypeEntryAnswers();
}

void VekControlImpl::clearVekTable(const char* name) {
    if (name == nullptr) {
        return;
    }
    for (auto it = fVekTables.begin(); it != fVekTables.end(); ++it) {
        if (sameName((*it)->getName(), name)) {
            // Earlier answers may name the table's entries, and queries
            // remember the entries they visited.
            dropQueryKeyedState();
            ++fLookupChanges;
            fVekTables.erase(it);
            fRsvIdInfos.reset();
            fRsvIdTexts.clear();
            resetTypeEntryAnswers();
            return;
        }
    }
}

// --- Target ----------------------------------------------------------------------------------

void VekControlImpl::setTargetOS(const char* os) {
    ++fLookupChanges;
    for (const PeerRef<VekTable>& table : fVekTables) {
        table->setTargetOS(os);
    }
}

void VekControlImpl::setCurrentModeIsAccel(bool accel) {
    ++fLookupChanges;
    for (const PeerRef<VekTable>& table : fVekTables) {
        table->setCurrentModeIsAccel(accel);
    }
}

void VekControlImpl::setTargetCharacteristics(TargetCharacteristics* characteristics) {
    if (characteristics != fTargetCharacteristics.get()) {
        fTargetCharacteristics.reset(characteristics);
    }
}

void VekControlImpl::setTargetCharacteristicsProp(qvArray* value) {
    if (value == nullptr || value->isEmpty()) {
        setTargetCharacteristics(nullptr);
        return;
    }
    if (!value->isA(TargetCharacteristics::getKorlanPackageClassName())) {
        tvsvThrowHESKException(tvsvCreateDiagnosticFromMessageID(makeMessageID("InvalidTgtChar")));
    }
    setTargetCharacteristics(
        TargetCharacteristicsCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0)));
}

qvArray* VekControlImpl::getTargetCharacteristicsProp() const {
    if (!fTargetCharacteristics) {
        return nullptr;
    }
    return ivra::omCreateIVRAScalar(fTargetCharacteristics->getCOSI());
}

} // namespace ZMK_CORE
