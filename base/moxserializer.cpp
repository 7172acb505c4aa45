#include "base/moxserializer.h"

#include "base/vekcontrolimplhost.h"
#include "base/vekdiagnostics.h"
#include "base/vektable.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcoperationentry.h"
#include "c/vekcsemaphoreentry.h"
#include <ondo_vek/base/peerref.h>

#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <hesk/stringvector.h>
#include <libqv/qvarray.h>

#include <cstring>
#include <ostream>
#include <set>
#include <vector>

namespace ZMK_CORE {

namespace {

constexpr const char kNextParameter[] = ", ...\n          '";

void appendFlag(std::string& out, const char* name, bool value) {
    out += kNextParameter;
    out += name;
    out += "', ";
    VekEntry::serializeBoolean(out, value);
}

VekCSemaphoreEntry* asSemaphore(VekEntry& entry) {
    return entry.isCSemaphoreEntry() ? static_cast<VekCSemaphoreEntry*>(&entry) : nullptr;
}

// Clears the written marks of an entry and of the allocators it names, which
// need not be in the table: a mark left from an earlier text would keep an
// allocator out of this one. Collects the allocators.
void clearSerialized(VekEntry& entry, std::set<const VekEntry*>& allocators) {
    entry.setIsSerialized(false);
    VekCSemaphoreEntry* const semaphore = asSemaphore(entry);
    for (VekCSemaphoreEntry* allocator = semaphore != nullptr ? semaphore->getDWorkAllocatorEntry()
                                                              : nullptr;
         allocator != nullptr; allocator = allocator->getDWorkAllocatorEntry()) {
        allocator->setIsSerialized(false);
        allocators.insert(allocator);
    }
}

// An allocator in the middle of a chain holds no state of its own, so its
// text does not name it; the entries after it in the chain need the name.
void nameAllocator(std::ostream& out, VekEntry& entry,
                   const std::set<const VekEntry*>& allocators) {
    VekCSemaphoreEntry* const semaphore = asSemaphore(entry);
    if (semaphore != nullptr && allocators.count(semaphore) != 0 &&
        semaphore->VekEntry::getDWorkArgs()->empty() && semaphore->getEntryTag() != nullptr) {
        out << semaphore->getEntryTag() << " = hEnt;\n";
    }
}

// An allocator that an earlier entry's text wrote is added in its own place,
// through the variable of its tag.
void addWrittenAllocator(std::ostream& out, VekEntry& entry) {
    VekCSemaphoreEntry* const semaphore = asSemaphore(entry);
    if (semaphore != nullptr && semaphore->getEntryTag() != nullptr) {
        out << "hLib.addEntry( " << semaphore->getEntryTag() << " ); \n\n";
    }
}

bool isExactly(const char* className, const char* expected) {
    return className != nullptr && std::strcmp(className, expected) == 0;
}

} // namespace

MoxSerializer::MoxSerializer(const char* fileName)
    : m_fileName(fileName), m_stream(fileName != nullptr ? fileName : "", std::ios::out) {}

void MoxSerializer::serializeTable(VekTable& table) {
    std::vector<qvArray> const parts =
        controlhost::callOrRaise("fileparts", 3, {qvArray::string(m_fileName)});
    if (!m_stream.is_open()) {
        throwDiagnostic("FileOpenFailed", {m_fileName != nullptr ? m_fileName : ""});
    }
    m_stream << "function hLib = " << controlhost::textOf(parts.at(1)).value_or("") << "\n\n\n";
    m_stream << "hLib = ZMK.VekTable;\n";
    if (table.getNumEntries() > 0) {
        auto quotedLine = [this](const char* property, const char* text, const char* end) {
            if (text != nullptr) {
                std::string line = std::string("hLib.") + property + " = ";
                appendQuotedScriptText(line, text);
                m_stream << line << end;
            }
        };
        quotedLine("OS", table.getOS(), ";\n");
        quotedLine("PostLoadCallback", table.getPostLoadCallback(), ";\n\n");
        quotedLine("PreZMKBuildCallback", table.getPreZMKBuildCallback(), ";\n\n");
        std::vector<VekEntry*> entries;
        std::set<const VekEntry*> allocators;
        table.forEachEntry([&entries, &allocators](VekEntry* entry) {
            clearSerialized(*entry, allocators);
            entries.push_back(entry);
        });
        for (VekEntry* entry : entries) {
            if (entry->getIsSerialized()) {
                addWrittenAllocator(m_stream, *entry);
                continue;
            }
            const char* key = entry->getKey();
            m_stream << "%---------- entry: " << (key != nullptr ? key : "") << " ----------- \n";
            entry->accept(*this);
            nameAllocator(m_stream, *entry, allocators);
            m_stream << "hLib.addEntry( hEnt ); \n\n";
            entry->setIsSerialized(true);
        }
    }
    table.serializeStringResolutionMap(m_stream);
    table.serializeReservedIdentifies(m_stream);
}

void MoxSerializer::visitEntry(VekEntry& entry) {
    if (const char* text = entry.serialize()) {
        m_stream << text;
    }
}

bool MoxSerializer::writeCreation(VekCEntry& entry, const char* parametersCall) {
    std::string const conceptual = entry.getConceptualSpec(true);
    if (conceptual.empty()) {
        return false;
    }
    std::string const implementation = entry.getImplementationSpec();
    if (implementation.empty()) {
        return false;
    }
    m_stream << "hEnt = createMOXEntry(hLib, ..." << std::endl;
    m_stream << "    '" << conceptual << "', ..." << std::endl;
    m_stream << "    '" << implementation << "');" << std::endl;
    m_stream << parametersCall << "( ..." << std::endl;
    return true;
}

void MoxSerializer::visitCFunctionEntry(VekCFunctionEntry& entry) {
    if (!isExactly(entry.getEntryClassName(), "VekCFunctionEntry") ||
        !writeCreation(entry, "hEnt.setVekCFunctionEntryParameters")) {
        visitEntry(entry);
        return;
    }
    PeerRef<VekCFunctionEntry> const defaults =
        PeerRef<VekCFunctionEntry>::adopt(new VekCFunctionEntry(
            VekCEntry::FCN_IMPL_FUNCT, 100, nullptr, nullptr, nullptr, false, false));
    writeCommonParameters(entry, *defaults);
    std::string flags;
    if (entry.getSlopesMustBeTheSame() != defaults->getSlopesMustBeTheSame()) {
        appendFlag(flags, "SlopesMustBeTheSame", entry.getSlopesMustBeTheSame());
    }
    if (entry.getBiasMustBeTheSame() != defaults->getBiasMustBeTheSame()) {
        appendFlag(flags, "BiasMustBeTheSame", entry.getBiasMustBeTheSame());
    }
    m_stream << flags << ");" << std::endl << std::endl;
    std::string info;
    entry.serializeEntryInfo(info);
    m_stream << info << std::endl;
    std::string parameters;
    entry.serializeAlgorithmParams(parameters);
    m_stream << parameters << std::endl;
}

void MoxSerializer::visitCOperationEntry(VekCOperationEntry& entry) {
    if (!isExactly(entry.getEntryClassName(), "VekCOperationEntry") ||
        !writeCreation(entry, "hEnt.setVekCOperationEntryParameters")) {
        visitEntry(entry);
        return;
    }
    PeerRef<VekCOperationEntry> const defaults =
        PeerRef<VekCOperationEntry>::adopt(new VekCOperationEntry(
            VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_ADD, nullptr, nullptr));
    writeCommonParameters(entry, *defaults);
    m_stream << ");" << std::endl << std::endl;
    std::string info;
    entry.serializeEntryInfo(info);
    m_stream << info << std::endl;
}

void MoxSerializer::writeCommonParameters(const VekCEntry& entry, const VekCEntry& defaults) {
    std::string text = "          'Priority', " + std::to_string(entry.getPriority());
    entry.serializeParametersAgainst(text, defaults);
    m_stream << text;
}

void MoxSerializer::writeStringList(std::string& out, const StringVector& list) {
    VekEntry::serializeStringVector(out, &list);
}

} // namespace ZMK_CORE
