// A table written as a script and run by the interpreter is the same table
// again: the same content checksum and the same entries, for every entry
// kind; and every entry's own script text builds the same entry.
#include "tablescripttestsupport.h"

#include "base/vekargnumeric.h"
#include "base/vekargnumericconstant.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekentrycos.h"
#include "c/vekblasentrygenerator.h"
#include "c/vekblockentry.h"
#include "c/vekblockentryqz.h"
#include "c/vekcblasentrygenerator.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcfunctionentrygenerator.h"
#include "c/vekcfunctionentryqz.h"
#include "c/vekcoperationentry.h"
#include "c/vekcoperationentrygenerator.h"
#include "c/vekcoperationentrygenerator_netslope.h"
#include "c/vekcoperationentrygenerator_range.h"
#include "c/vekcoperationentrygenerator_range_fixedexp.h"
#include "c/vekcoperationentryqz.h"
#include "c/vekcsemaphoreentry.h"
#include "c/vekcsemaphoreentryqz.h"
#include "c/vekippblasentrygenerator.h"
#include "c/vekpromotablemacroentrygenerator.h"

#include <ondo_vek/base/vekentry.h>

#include <ivra/objectarray.h>
#include <tv_services/exception.h>

#include <vector>

namespace {

using namespace tablescript_test;
using ZMK_CORE::Argument;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekCOperationEntry;
using ZMK_CORE::VekCSemaphoreEntry;
using ZMK_CORE::VekEntry;

// Also serves tableSettings as its only entry, so a change here alters two cases.
void plainFunction(VekTable& table) {
    table.registerCFunctionEntry(100, 1, "sin", "double", "my_sin", "double", "my_math.h", nullptr,
                                 nullptr);
}

void functionWithEverySetting(VekTable& table) {
    // The local reference ends with the function, but the tests read the entry from the table
    // later. The table therefore has to keep the entry alive by itself after addEntry.
    PeerRef<VekCFunctionEntry> entry = PeerRef<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_MACRO, 7, "atan2", "gen_cb", "gen.m"));
    addSignature(*entry, "single", 2, "fast_atan2");
    entry->setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    entry->setRoundingModes({VekEntry::ZMK_ROUND_FLOOR, VekEntry::ZMK_ROUND_ZERO});
    entry->setTypeConversionMode(VekEntry::ZMK_IMPLICIT_CONVERSION);
    // The apostrophe is deliberate: script text is delimited by single quotes, so the writer must
    // escape it or the written table would not parse.
    cImpl(*entry).setDeclarationFile("fast's.h");
    cImpl(*entry).setDefinitionFile("fast.c");
    cImpl(*entry).setDeclarationPath("/inc");
    cImpl(*entry).setDefinitionPath("/src");
    // Two headers are added so that the list's order and length have to survive, not just a single
    // value.
    entry->addAdditionalHeaderFile("a.h");
    entry->addAdditionalHeaderFile("b.h");
    entry->addAdditionalLinkFlag("-lfast");
    entry->addSearchPath("/search");
    entry->setSideEffects(true);
    entry->setStoreFcnReturnInLocalVar(true);
    table.addEntry(entry.get(), true);
}

// exp(u1) as my_exp_into(u1, &y1): the output comes back through a pointer.
void pointerOutput(VekTable& table) {
    PeerRef<VekCFunctionEntry> entry = PeerRef<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "exp"));
    entry->addConceptualArg(argument("y1", "double", Argument::ZMK_IO_OUTPUT).get());
    entry->addConceptualArg(argument("u1", "double").get());
    cImpl(*entry).setName("my_exp_into");
    cImpl(*entry).setReturn(argument("y0", "void", Argument::ZMK_IO_OUTPUT).get());
    cImpl(*entry).addArgument(argument("u1", "double").get());
    // The conceptual y1 is a plain "double", but the implementation takes it as "double*" and
    // still marks it as an output. The implementation's own return is the void y0, so nothing
    // comes back by value.
    cImpl(*entry).addArgument(argument("y1", "double*", Argument::ZMK_IO_OUTPUT).get());
    table.addEntry(entry.get(), true);
}

void macroAndConstant(VekTable& table) {
    // The macro's second argument is its input count. The constant registered next has no such
    // argument, since it takes no inputs.
    table.registerCMacroEntry(90, 1, "abs", "int32", "ABS", "int32", "abs.h", nullptr, nullptr);
    table.registerCConstantEntry(100, "pi", "double", "MY_PI", "double", "consts.h", nullptr,
                                 nullptr);
}

void cppFunction(VekTable& table) {
    table.registerCPPFunctionEntry(100, 1, "sqrt", "double", "fast_sqrt", "double", "fast.hpp",
                                   "fastmath", nullptr, nullptr);
}

void customization(VekTable& table) {
    table.registerCustomizationEntry(100, 1, "cos", "double", "double", true, "ENABLE", false);
}

// Entry can be any class that is built from an implementation kind, a priority and an operation.
// Priority, function name and header are the same for each use, so entries made here for one table
// differ by class, operation, type or input count.
template <class Entry>
void operation(VekTable& table, VekCOperationEntry::OperationType op, const char* type,
               int inputs) {
    PeerRef<Entry> entry = PeerRef<Entry>::adopt(new Entry(VekCEntry::FCN_IMPL_FUNCT, 50, op));
    addSignature(*entry, type, inputs, "my_op");
    cImpl(*entry).setDeclarationFile("ops.h");
    table.addEntry(entry.get(), true);
}

// Generators compute the scaling: their arguments leave it open, either in
// the type text or by switching the checks off after creation.
constexpr const char kOpenScaling[] = "fixdt(1,16,*,*)";

// Must run after the conceptual arguments are added, as it changes just those the entry already
// has, the output included. A failed ASSERT leaves this helper only; the calling builder carries
// on, with the failure recorded.
void openScalingChecks(VekEntry& entry) {
    for (ZMK_CORE::VekArg* arg : entry.getConceptualArgs()) {
        auto* numeric = dynamic_cast<ZMK_CORE::VekArgNumeric*>(arg);
        ASSERT_NE(numeric, nullptr);
        numeric->setCheckSlope(false);
        numeric->setCheckBias(false);
    }
}

void operations(VekTable& table) {
    // The input count follows the operation: two factors for the product, three operands for
    // multiply-then-divide, one for the cast, and a value with its shift amount for the shift.
    operation<VekCOperationEntry>(table, VekCOperationEntry::ZMK_OP_MUL, "int16", 2);
    operation<VekCOperationEntry>(table, VekCOperationEntry::ZMK_OP_MULDIV, "int32", 3);
    operation<VekCOperationEntry>(table, VekCOperationEntry::ZMK_OP_CAST, "int8", 1);
    operation<VekCOperationEntry>(table, VekCOperationEntry::ZMK_OP_SRA, "uint16", 2);
}

void operationGenerators(VekTable& table) {
    PeerRef<ZMK_CORE::VekCOperationEntryGenerator> const checksOff =
        PeerRef<ZMK_CORE::VekCOperationEntryGenerator>::adopt(
            new ZMK_CORE::VekCOperationEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 50,
                                                      VekCOperationEntry::ZMK_OP_ADD));
    // These arguments state a definite slope of 1 and bias of 0, and openScalingChecks then stops
    // both from being compared. The three generators further down take the other way and leave the
    // two fields as wildcards in kOpenScaling, so both forms have to survive being written.
    checksOff->addConceptualArg(argument("y1", "fixdt(1,16,1,0)", Argument::ZMK_IO_OUTPUT).get());
    checksOff->addConceptualArg(argument("u1", "fixdt(1,16,1,0)").get());
    checksOff->addConceptualArg(argument("u2", "fixdt(1,16,1,0)").get());
    openScalingChecks(*checksOff);
    cImpl(*checksOff).setName("my_op");
    cImpl(*checksOff).setReturn(argument("y1", "int16", Argument::ZMK_IO_OUTPUT).get());
    cImpl(*checksOff).addArgument(argument("u1", "int16").get());
    cImpl(*checksOff).addArgument(argument("u2", "int16").get());
    table.addEntry(checksOff.get(), true);
    operation<ZMK_CORE::VekCOperationEntryGenerator_NetSlope>(table, VekCOperationEntry::ZMK_OP_MUL,
                                                              kOpenScaling, 2);
    operation<ZMK_CORE::VekCOperationEntryGenerator_Range>(table, VekCOperationEntry::ZMK_OP_MINUS,
                                                           kOpenScaling, 2);
    operation<ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExp>(
        table, VekCOperationEntry::ZMK_OP_DIV, kOpenScaling, 2);
}

void functionGenerator(VekTable& table) {
    PeerRef<ZMK_CORE::VekCFunctionEntryGenerator> entry =
        PeerRef<ZMK_CORE::VekCFunctionEntryGenerator>::adopt(
            new ZMK_CORE::VekCFunctionEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, "tan"));
    addSignature(*entry, "double", 1, "gen_tan");
    table.addEntry(entry.get(), true);
}

// Puts a function entry and an operation entry of the QZ classes in one table. Their class names
// are compared after the rebuild, so coming back as the plain C++ base class would fail the case.
void scriptedKinds(VekTable& table) {
    PeerRef<ZMK_CORE::VekCFunctionEntryQZ> function = PeerRef<ZMK_CORE::VekCFunctionEntryQZ>::adopt(
        new ZMK_CORE::VekCFunctionEntryQZ(VekCEntry::FCN_IMPL_FUNCT, 100, "log"));
    addSignature(*function, "double", 1, "qz_log");
    table.addEntry(function.get(), true);
    operation<ZMK_CORE::VekCOperationEntryQZ>(table, VekCOperationEntry::ZMK_OP_ADD, "int8", 2);
}

// A semaphore entry named `impl`(state) of one operation; the initialising
// entry holds the state, the others name it as their allocator.
template <class Entry = VekCSemaphoreEntry>
PeerRef<Entry> semaphore(VekCSemaphoreEntry::OperationType op, const char* impl,
                         VekCSemaphoreEntry* allocator) {
    PeerRef<Entry> entry = PeerRef<Entry>::adopt(new Entry(VekCEntry::FCN_IMPL_FUNCT, 100, op));
    // A null allocator selects the initialising form, which gets a state argument of its own. With
    // an allocator the entry gets no state argument and only refers to the other entry. The rest
    // of the entry is built alike in both forms.
    if (allocator != nullptr) {
        entry->setDWorkAllocatorEntry(allocator);
    } else {
        // A state-work argument, as a script can only add that kind.
        PeerRef<ZMK_CORE::VekArg> const state = PeerRef<ZMK_CORE::VekArg>::adopt(
            ZMK_CORE::createVekDWorkArgFromTypeString("sem", "void*"));
        entry->addDWorkArg(state.get());
    }
    entry->addConceptualArg(argument("u1", "int32").get());
    cImpl(*entry).setName(impl);
    cImpl(*entry).setDeclarationFile("sem.h");
    cImpl(*entry).setReturn(argument("y0", "void", Argument::ZMK_IO_OUTPUT).get());
    cImpl(*entry).addArgument(argument("u1", "int32").get());
    return entry;
}

void semaphoresAllocatorFirst(VekTable& table) {
    PeerRef<VekCSemaphoreEntry> const init =
        semaphore(VekCSemaphoreEntry::ZMK_SEM_INIT, "my_sem_init", nullptr);
    table.addEntry(init.get(), true);
    // The temporary reference lives until the end of the full statement, which covers the addEntry
    // call that receives its bare pointer.
    table.addEntry(semaphore(VekCSemaphoreEntry::ZMK_SEM_WAIT, "my_sem_wait", init.get()).get(),
                   true);
    table.addEntry(semaphore(VekCSemaphoreEntry::ZMK_SEM_POST, "my_sem_post", init.get()).get(),
                   true);
}

// The mutex's users come before their allocator in the table's order, so
// the first user's text writes the allocator.
void mutexUsersFirst(VekTable& table) {
    // Created first although it is added last, because both users need its pointer when they are
    // built. Creation order and table order are separate, and the written text follows the table.
    PeerRef<VekCSemaphoreEntry> const init =
        semaphore(VekCSemaphoreEntry::ZMK_MUTEX_INIT, "my_mutex_init", nullptr);
    table.addEntry(semaphore(VekCSemaphoreEntry::ZMK_MUTEX_LOCK, "my_lock", init.get()).get(),
                   true);
    table.addEntry(semaphore(VekCSemaphoreEntry::ZMK_MUTEX_UNLOCK, "my_unlock", init.get()).get(),
                   true);
    table.addEntry(init.get(), true);
}

// Only the user is in the table: its text writes the allocator, which the
// rebuilt user names, and the table gains no entry.
void allocatorOutsideTheTable(VekTable& table) {
    // The local reference to the allocator ends here too, and the table never receives it. It
    // stays reachable only through the post entry's link, which the writer follows later.
    PeerRef<VekCSemaphoreEntry> const init =
        semaphore(VekCSemaphoreEntry::ZMK_SEM_INIT, "my_sem_init", nullptr);
    table.addEntry(semaphore(VekCSemaphoreEntry::ZMK_SEM_POST, "my_sem_post", init.get()).get(),
                   true);
}

// post -> wait -> init: the wait entry holds no state and is written before
// the post entry that names it.
void allocatorChain(VekTable& table) {
    PeerRef<VekCSemaphoreEntry> const init =
        semaphore(VekCSemaphoreEntry::ZMK_SEM_INIT, "my_sem_init", nullptr);
    // This entry has both roles: it names init as its allocator and is itself the allocator of the
    // post entry. The table order is wait, post, init, so writing the first entry already needs
    // init's text, and reaching init later must not write it a second time.
    PeerRef<VekCSemaphoreEntry> const wait =
        semaphore(VekCSemaphoreEntry::ZMK_SEM_WAIT, "my_sem_wait", init.get());
    table.addEntry(wait.get(), true);
    table.addEntry(semaphore(VekCSemaphoreEntry::ZMK_SEM_POST, "my_sem_post", wait.get()).get(),
                   true);
    table.addEntry(init.get(), true);
}

void scriptedSemaphore(VekTable& table) {
    // The template argument is given explicitly, since Entry appears only in the return type and
    // would otherwise fall back to VekCSemaphoreEntry.
    PeerRef<ZMK_CORE::VekCSemaphoreEntryQZ> const init = semaphore<ZMK_CORE::VekCSemaphoreEntryQZ>(
        VekCSemaphoreEntry::ZMK_SEM_INIT, "qz_init", nullptr);
    table.addEntry(init.get(), true);
    table.addEntry(semaphore<ZMK_CORE::VekCSemaphoreEntryQZ>(VekCSemaphoreEntry::ZMK_SEM_DESTROY,
                                                             "qz_destroy", init.get())
                       .get(),
                   true);
}

// Unlike the other builders, this one default-constructs the entry and sets the key afterwards. It
// adds conceptual arguments only and no implementation, which is what the expected failure of the
// block case rests on.
template <class Entry> void blockEntry(VekTable& table, const char* key) {
    PeerRef<Entry> const entry = PeerRef<Entry>::adopt(new Entry());
    entry->setKeyAndUpdateEntryInfo(key);
    entry->addConceptualArg(argument("y1", "double", Argument::ZMK_IO_OUTPUT).get());
    entry->addConceptualArg(argument("u1", "double").get());
    table.addEntry(entry.get(), true);
}

void blockEntries(VekTable& table) {
    blockEntry<ZMK_CORE::VekBlockEntry>(table, "Gain");
    blockEntry<ZMK_CORE::VekBlockEntryQZ>(table, "Saturate");
}

// y1 = u1 * u2 as a BLAS product: the numeric constants around the
// matrices are the generator's to fill.
template <class Entry>
void blasProduct(VekTable& table, const char* impl, int constantsBefore, int constantsAfter) {
    PeerRef<Entry> const entry = PeerRef<Entry>::adopt(
        new Entry(VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL));
    entry->addConceptualArg(argument("y1", "double", Argument::ZMK_IO_OUTPUT).get());
    entry->addConceptualArg(argument("u1", "double").get());
    entry->addConceptualArg(argument("u2", "double").get());
    cImpl(*entry).setName(impl);
    cImpl(*entry).setDeclarationFile("blas.h");
    cImpl(*entry).setReturn(argument("y0", "void", Argument::ZMK_IO_OUTPUT).get());
    // Appends one constant to the implementation. Argument order is call order, so the helper has
    // to be called exactly where the constant belongs between the matrices.
    auto constant = [&entry](const std::string& name, double value) {
        PeerRef<ZMK_CORE::VekArg> const made = PeerRef<ZMK_CORE::VekArg>::adopt(
            new ZMK_CORE::VekArgNumericConstant(name.c_str(), Argument::ZMK_IO_INPUT, value));
        cImpl(*entry).addArgument(made.get());
    };
    // For "dgemm", with 6 before and 2 after, the arguments become c0 to c5 with values 0 to 5,
    // then u1, u2, d0 = 0, d1 = 0.5 and finally y1, eleven in all. The halves make the writer
    // handle a fractional value as well as whole ones.
    for (int i = 0; i < constantsBefore; ++i) {
        constant("c" + std::to_string(i), i);
    }
    cImpl(*entry).addArgument(argument("u1", "double*").get());
    cImpl(*entry).addArgument(argument("u2", "double*").get());
    for (int i = 0; i < constantsAfter; ++i) {
        constant("d" + std::to_string(i), 0.5 * i);
    }
    cImpl(*entry).addArgument(argument("y1", "double*", Argument::ZMK_IO_OUTPUT).get());
    table.addEntry(entry.get(), true);
}

void blasGenerators(VekTable& table) {
    blasProduct<ZMK_CORE::VekBlasEntryGenerator>(table, "dgemm", 6, 2);
    // With 5 before and 3 after, this also comes to eleven arguments, but the matrices stand one
    // place earlier than in the call above.
    blasProduct<ZMK_CORE::VekCBlasEntryGenerator>(table, "cblas_dgemv", 5, 3);
}

void functionGenerators(VekTable& table) {
    PeerRef<ZMK_CORE::VekIPPBlasEntryGenerator> const ipp =
        PeerRef<ZMK_CORE::VekIPPBlasEntryGenerator>::adopt(
            new ZMK_CORE::VekIPPBlasEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, "dot"));
    addSignature(*ipp, "double", 2, "ipp_dot");
    table.addEntry(ipp.get(), true);
    // This constructor takes no implementation kind, only a priority and a key, so the shared
    // operation helper cannot build it.
    PeerRef<ZMK_CORE::VekPromotableMacroEntryGenerator> const macro =
        PeerRef<ZMK_CORE::VekPromotableMacroEntryGenerator>::adopt(
            new ZMK_CORE::VekPromotableMacroEntryGenerator(100, "max"));
    addSignature(*macro, "int8", 2, "MAX");
    table.addEntry(macro.get(), true);
}

void tableSettings(VekTable& table) {
    plainFunction(table);
    table.setOS("GLNXA64");
    table.setPostLoadCallback("after_load");
    table.setPreZMKBuildCallback("before_build");
    // Another apostrophe, this time inside a cell, so escaping has to work for nested values as
    // well as for plain properties.
    qvArray map = qvArray::cellRow({qvArray::string("$A"), qvArray::string("it's")});
    table.setStringResolutionMap(&map);
    // The value is built from the inside out: a header struct with a cell of two identifiers, a
    // library struct whose HeaderInfos cell holds that header, and an outer cell holding the
    // library. The writer has to recurse through cells and structs to reproduce it.
    qvArray header = qvArray::structScalar({"HeaderName", "ReservedIds"});
    header.setField(0, "HeaderName", qvArray::string("my_math.h"));
    header.setField(0, "ReservedIds",
                    qvArray::cellRow({qvArray::string("my_sin"), qvArray::string("MY_PI")}));
    qvArray library = qvArray::structScalar({"LibraryName", "HeaderInfos"});
    library.setField(0, "LibraryName", qvArray::string("mylib"));
    library.setField(0, "HeaderInfos", qvArray::cellRow({header}));
    qvArray ids = qvArray::cellRow({library});
    table.setReservedIdentifiers(&ids);
}

// One table to build and the outcome expected of it. The last field is dereferenced to see whether
// it is empty, so it must be "" for a complete case and never null.
struct RoundTripCase {
    const char* name;
    void (*build)(VekTable&);
    // What the script answers when the written text cannot rebuild the
    // table yet; empty when the round trip is complete.
    const char* missingMember;
};

// Each row runs through both parameterised tests. A new entry kind needs a builder and a row here,
// with a name that stays unique once its spaces and punctuation are dropped.
const RoundTripCase kCases[] = {
    {"plain function", &plainFunction, ""},
    {"function with every setting", &functionWithEverySetting, ""},
    {"output through a pointer", &pointerOutput, ""},
    {"macro and constant", &macroAndConstant, ""},
    {"C++ function", &cppFunction, ""},
    {"customization", &customization, ""},
    {"operations", &operations, ""},
    {"operation generators", &operationGenerators, ""},
    {"function generator", &functionGenerator, ""},
    {"entries written in the scripting language", &scriptedKinds, ""},
    {"table settings", &tableSettings, ""},
    {"semaphores with the allocator first", &semaphoresAllocatorFirst, ""},
    {"mutex users before their allocator", &mutexUsersFirst, ""},
    {"semaphore whose allocator is outside the table", &allocatorOutsideTheTable, ""},
    {"a chain of allocators", &allocatorChain, ""},
    {"semaphores written in the scripting language", &scriptedSemaphore, ""},
    // A block entry's text writes no implementations, and a block entry
    // without one is refused when the script adds it.
    {"block entries", &blockEntries, "EmptyImplementationVector"},
    {"BLAS and CBLAS generators", &blasGenerators, ""},
    {"IPP BLAS and promotable macro generators", &functionGenerators, ""},
};

// Collects bare pointers in the table's own order. They are good only while the table lives, and
// the pairwise comparison of two tables relies on the order.
std::vector<VekEntry*> entriesOf(const VekTable& table) {
    std::vector<VekEntry*> entries;
    table.forEachEntry([&entries](VekEntry* entry) { entries.push_back(entry); });
    return entries;
}

// The entry's own text, run where a table script would run it. Its own text
// writes the allocators that no earlier text wrote, as a table's would.
PeerRef<VekEntry> runEntryText(VekEntry& entry) {
    // The flag records that an entry's text has been written. Lock and unlock share one allocator,
    // for example: after the lock's text has written it, the unlock's text would only name it, and
    // run alone it would refer to something undefined. Clearing the flags makes each text
    // complete.
    entry.setIsSerialized(false);
    if (entry.isCSemaphoreEntry()) {
        // Walks the whole chain, not just the nearest allocator: for post, wait, init it resets
        // wait and then init. An initialising entry has no allocator, so the loop body does not
        // run.
        for (VekCSemaphoreEntry* allocator =
                 static_cast<VekCSemaphoreEntry&>(entry).getDWorkAllocatorEntry();
             allocator != nullptr; allocator = allocator->getDWorkAllocatorEntry()) {
            allocator->setIsSerialized(false);
        }
    }
    // The entry's statements expect a table in hLib and leave their result in hEnt, so the wrapper
    // creates the first and returns the second. Its function name matches the file name passed to
    // the run.
    std::string const text =
        std::string("function hEnt = entry_text\nhLib = ZMK.VekTable;\n") + entry.serialize();
    std::vector<qvArray> const out = inRunFunction(text, {}, 1, "entry_text.m");
    // The script value in `out` goes when the function returns, so the caller gets a counted
    // reference instead of a bare pointer.
    return PeerRef<VekEntry>(
        ZMK_CORE::VekEntryCOS::findOrCreateBoundObject(ivra::omGetArrayElement(&out.at(0), 0)));
}

class TableScriptRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    void SetUp() override { ondo_vek_getIVRA_ZMKPackage(); }
};

// Repeats the set-up without a parameter, for a test that builds its own table and is not run once
// per row.
class TableScriptRoundTripFixture : public ::testing::Test {
protected:
    void SetUp() override { ondo_vek_getIVRA_ZMKPackage(); }
};

TEST_P(TableScriptRoundTrip, TheWrittenTableRebuildsTheSameTable) {
    const RoundTripCase& c = GetParam();
    PeerRef<VekTable> const original = PeerRef<VekTable>::adopt(new VekTable());
    c.build(*original);
    std::string const text = scriptOf(*original);
    // An incomplete case has to fail, and for the stated reason: the diagnostic's full text must
    // contain the given word. If the script runs after all, the test fails as well, so the row
    // cannot stay marked incomplete unnoticed.
    if (*c.missingMember != '\0') {
        try {
            runTableScript(text);
            ADD_FAILURE() << c.name << ": runs now; the case is complete";
        } catch (const tvsvIException& error) {
            EXPECT_NE(error.diagnostic().fullText().find(c.missingMember), std::string::npos)
                << error.diagnostic().fullText();
        }
        return;
    }
    // Declared before the try block because the checks below still need it. FAIL ends the test, so
    // they are not reached after an exception.
    PeerRef<VekTable> rebuilt;
    try {
        rebuilt = runTableScript(text);
    } catch (const tvsvIException& error) {
        FAIL() << c.name << ": " << error.diagnostic().fullText() << "\n" << text;
    }
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(original->compare(rebuilt.get())) << text;
    std::vector<VekEntry*> const before = entriesOf(*original);
    std::vector<VekEntry*> const after = entriesOf(*rebuilt);
    // Fatal on purpose: the loop indexes both lists with one counter, and a shorter rebuilt list
    // would be read past its end.
    ASSERT_EQ(before.size(), after.size()) << text;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Class and key are checked apart from compare, so a failure shows directly which kind of
        // entry came back.
        EXPECT_STREQ(before[i]->getEntryClassName(), after[i]->getEntryClassName());
        EXPECT_STREQ(before[i]->getKey(), after[i]->getKey());
        EXPECT_TRUE(before[i]->compare(after[i])) << i << "\n" << text;
    }
}

TEST_P(TableScriptRoundTrip, EveryEntrysOwnTextRebuildsTheEntry) {
    const RoundTripCase& c = GetParam();
    if (*c.missingMember != '\0') {
        // Incomplete rows end here without a check and count as passed; the table test above is
        // the one that watches them.
        return;
    }
    PeerRef<VekTable> const original = PeerRef<VekTable>::adopt(new VekTable());
    c.build(*original);
    for (VekEntry* entry : entriesOf(*original)) {
        PeerRef<VekEntry> rebuilt;
        try {
            rebuilt = runEntryText(*entry);
        } catch (const tvsvIException& error) {
            ADD_FAILURE() << c.name << ": " << error.diagnostic().fullText() << "\n"
                          << entry->serialize();
            // The failure is recorded without ending the test, so the remaining entries of the
            // table are still tried.
            continue;
        }
        ASSERT_TRUE(rebuilt);
        EXPECT_TRUE(entry->compare(rebuilt.get())) << entry->serialize();
    }
}

// An allocator is written once per text and added once, where it stands in
// the table, however often the table was written before.
TEST_F(TableScriptRoundTripFixture, EveryAllocatorIsWrittenAndAddedOncePerText) {
    PeerRef<VekTable> const table = PeerRef<VekTable>::adopt(new VekTable());
    mutexUsersFirst(*table);
    // The table now holds lock, unlock, the mutex initialiser and a semaphore post. The semaphore
    // initialiser is not among them, although the text must still write it.
    allocatorOutsideTheTable(*table);
    std::string const first = scriptOf(*table);
    // The first writing marks the allocators as written. If those marks lasted into the next
    // writing, the second text would lack them and the two would differ.
    std::string const second = scriptOf(*table);
    EXPECT_EQ(first, second);
    auto count = [&first](const std::string& what) {
        std::size_t n = 0;
        // The search resumes one character after each hit, so the counter also ends correctly when
        // the last match is near the end of the text.
        for (std::size_t at = first.find(what); at != std::string::npos;
             at = first.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("'Key', 'ZMK_MUTEX_INIT'"), 1U) << first;
    EXPECT_EQ(count("'Key', 'ZMK_SEM_INIT'"), 1U) << first;
    // With four entries in the table there must be four addEntry calls. The outside allocator
    // appears once in the text by its key but adds no call.
    EXPECT_EQ(count("hLib.addEntry("), table->getNumEntries()) << first;
    PeerRef<VekTable> const rebuilt = runTableScript(second);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->getNumEntries(), table->getNumEntries());
    EXPECT_TRUE(table->compare(rebuilt.get())) << second;
}

INSTANTIATE_TEST_SUITE_P(EntryKinds, TableScriptRoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so all else is dropped: "C++ function" becomes "Cfunction".
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

// The host's bodies of the declared-only methods answer bad input with a
// diagnostic.
class TableScriptHelpers : public ::testing::Test {
protected:
    void SetUp() override { ondo_vek_getIVRA_ZMKPackage(); }
    // Runs the statements in a fresh workspace, so no variable of an earlier case can leak in. The
    // first cause is preferred to the outer diagnostic, whose identifier is used when there are no
    // causes. A run without an exception yields "no failure", which matches no expected identifier
    // and so fails readably.
    static std::string causeOf(const std::string& statements) {
        inWorkspace workspace;
        try {
            inRunScript("hLib = ZMK.VekTable;\n" + statements, workspace);
        } catch (const tvsvIException& error) {
            const tvsvDiagnosticImpl& diagnostic = error.diagnostic();
            return diagnostic.causes().empty() ? diagnostic.identifier()
                                               : diagnostic.causes().front().identifier();
        }
        return "no failure";
    }
};

TEST_F(TableScriptHelpers, BadSignaturesAndParametersAreDiagnostics) {
    // The first signature is refused for its spacing alone: "sin(double u1)" lacks the blanks
    // inside the parentheses that the accepted form "sin( double u1 )" has. The second leaves the
    // output out of the implementation. A lone 'Priority' and a lone 3 are both names without a
    // value, hence the same identifier.
    struct Case {
        const char* statements;
        const char* cause;
    } const cases[] = {
        {"hEnt = createMOXEntry(hLib, 'double y1 = sin(double u1)', 'double y1 = f( double u1 )');",
         "lustrin:tables:UnreadableSpecification"},
        {"hEnt = createMOXEntry(hLib, 'double y1 = sin( double u1 )', 'f( double u1 )');",
         "lustrin:tables:UnreadableSpecification"},
        {"hEnt = createMOXEntry(hLib, 'double y1 = double u1 % double u2', 'double y1 = f( )');",
         "lustrin:tables:UnreadableSpecification"},
        {"hEnt = createMOXEntry(hLib, 'double y1 = sin( double u1 )');",
         "lustrin:script:TooManyInputs"},
        {"hEnt = createMOXEntry(hLib, 1, 'double y1 = f( double u1 )');", "lustrin:script:NotText"},
        {"hEnt = createMOXEntry(hLib, 'double y1 = sin( nosuchtype u1 )', 'double y1 = f( double "
         "u1 )');",
         "Ferrovane:vek:UnsupportedDataType"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.setVekCFunctionEntryParameters('Priority');",
         "lustrin:tables:UnpairedParameters"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.setVekCFunctionEntryParameters('NoSuchThing', 1);",
         "ivra:property:UnknownProperty"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.setVekCFunctionEntryParameters(3, 1);",
         "lustrin:script:NotText"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.setAlgorithmParameters(3);",
         "lustrin:tables:UnpairedParameters"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.noSuchMethod(3);", "ivra:method:UnknownMethod"},
        {"hLib.addEntry(1, 2, 3);", "ivra:method:WrongNumberOfInputs"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(causeOf(c.statements), c.cause) << c.statements;
    }
}

TEST_F(TableScriptHelpers, AnOperatorSignatureMakesAnOperationEntry) {
    inWorkspace workspace;
    // The conceptual text has parentheses but no function name before them, so it is read as an
    // operator: int8 to int16 becomes a cast entry, with "widen" as the implementation. The
    // parameters are then set in name and value pairs, and Priority is read back into p to show
    // that the 3 arrived.
    inRunScript(
        "hLib = ZMK.VekTable;\n"
        "hEnt = createMOXEntry(hLib, 'int16 y1 = ( int8 u1 )', 'int16 y1 = widen( int8 u1 )');\n"
        "hEnt.setVekCOperationEntryParameters('Priority', 3, 'ImplementationHeaderFile', 'w.h');\n"
        "p = hEnt.Priority;\n",
        workspace);
    EXPECT_EQ(workspace.at("hEnt").className(), "ZMK.VekCOperationEntry");
    // The pointer is borrowed from the value in the workspace, which stays in scope to the end of
    // the test.
    const VekEntry* entry = ZMK_CORE::VekEntryCOS::findOrCreateBoundObject(
        ivra::omGetArrayElement(&workspace.at("hEnt"), 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->getKey(), "ZMK_OP_CAST");
    EXPECT_EQ(workspace.at("p").numberAt(0), 3);
}

} // namespace
