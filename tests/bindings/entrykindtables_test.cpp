// The registration data of the entry kinds, the generators, the
// customization and the entry-information classes, one table per class.
#include "classtable.h"

#include "bindings/heskpackage.h"

#include <ivra/cosclass.h>
#include <ivra/cosclassinfo.h>

#include <gtest/gtest.h>

namespace {

using namespace class_table;

// Holds the expected registration of the entry and information classes as data and compares each
// class with it. Small helpers build the parts that repeat, such as constructor signatures, shared
// property groups and enumeration lists, and tables() assembles them into one static list. The
// parameterized fixture gets the package once, then runs one test for each row of that list. The
// value here is the attribute word given to properties such as OtherFiles and EntryTag. Changing a
// registered class therefore means changing its row here too.
constexpr std::uint32_t kHidden = 0x800;

// "ZMK.<class> obj <-" and the inputs named "p1".."pN".
std::string constructed(const std::string& cls, const std::vector<std::string>& inputs = {}) {
    // Without inputs the text ends directly after the arrow, with no blank behind it. With the
    // class itself as input it becomes, for example, "ZMK.VekCFunctionEntry obj <-
    // ZMK.VekCFunctionEntry p1".
    std::string text = cls + " obj <-";
    // Starts as a single blank to part the first input from the arrow and turns into a comma and
    // blank after it. Inputs A and B thus give "obj <- A p1, B p2", with no separator left over at
    // either end.
    const char* separator = " ";
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Input names count from 1 while the index counts from 0, so inputs[0] is named p1.
        text += separator + inputs[i] + " p" + std::to_string(i + 1);
        separator = ", ";
    }
    return text;
}

// The forms of the entry kinds that scripts may copy: none and a source.
std::vector<Member> copyableForms(const std::string& cls) {
    // Used by the function, operation and semaphore entries. Their generators and QZ subclasses
    // list only the form without inputs, since a row does not take over its superclass's
    // constructors.
    return {constructor(constructed(cls)), constructor(constructed(cls, {cls}))};
}

// Concatenates two member lists. The first is taken by value, so appending to it leaves the
// caller's list alone, and the second follows in its own order. Calls are nested to join three
// lists, as the rows of ZMK.VekCEntry and ZMK.VekCFunctionEntry do.
std::vector<Member> joined(std::vector<Member> first, const std::vector<Member>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The eight add methods of the C entry differ in nothing but their name: each takes the entry and
// one text, returns nothing and is sealed. A method with another signature or without "Sealed",
// like setNameSpace, belongs in the row itself.
std::vector<Member> cEntryAdds() {
    std::vector<Member> adds;
    for (const char* name : {"addAdditionalHeaderFile", "addAdditionalSourceFile", "addOtherFile",
                             "addAdditionalIncludePath", "addAdditionalSourcePath", "addSearchPath",
                             "addAdditionalLinkObj", "addAdditionalLinkObjPath"}) {
        adds.push_back(method(name, "void <- ZMK.VekCEntry, char", "Sealed"));
    }
    return adds;
}

// The five scaling properties appear in two classes that do not derive from one another, so both
// rows have to list them. Only the attribute word differs: the plain generator passes 0, the
// net-slope generator passes kHidden and shows its own two property names in their place.
std::vector<Member> generatorProperties(std::uint32_t word) {
    return {property("SlopesMustBeTheSame", "logical scalar", word),
            property("MustHaveZeroNetBias", "logical scalar", word),
            property("RelativeScalingFactorF", "double scalar", word),
            property("RelativeScalingFactorE", "int32 scalar", word),
            property("IsRSF", "logical scalar", word)};
}

// An information kind: superclass "ZMK.VekEntryInfo", its properties (all
// with attribute word 0) and the constructor without inputs.
ClassTable infoKind(const std::string& cls, std::vector<Enumeration> enumerations,
                    std::vector<Member> properties) {
    // The list was passed by value, so the constructor is added to this function's own copy. It
    // comes after the properties, and callers must not list it themselves or it would appear
    // twice.
    properties.push_back(constructor(constructed(cls)));
    // The fields are, in order, the name, an empty description, the superclass, the enumerations
    // and the members. The base ZMK.VekEntryInfo is not built here, because it has a description
    // and a different superclass.
    return {cls, "", {"ZMK.VekEntryInfo"}, std::move(enumerations), std::move(properties)};
}

// The single-algorithm kinds' values: unspecified, the kind's one
// algorithm, the default.
EnumerationValues singleAlgorithm(const char* middle) {
    // For the sine kind the call with "ZMK_CORDIC" gives 0 ZMK_UNSPECIFIED, 1 ZMK_CORDIC and 2
    // ZMK_DEFAULT. The reciprocal, reciprocal square root and BLAS kinds use it in the same way,
    // each with its own middle name.
    return {{0, "ZMK_UNSPECIFIED"}, {1, middle}, {2, "ZMK_DEFAULT"}};
}

// Numbers the names by position from 0, so {"ZMK_FLAT", "ZMK_LINEARCLIP", "ZMK_LINEARLINEAR"}
// becomes 0, 1 and 2. It suits only enumerations without gaps whose values were added in rising
// order. Others write out their pairs, such as the zero-crossing directions, which begin at -1, or
// the operations, where 10 comes before 9.
EnumerationValues numbered(const std::vector<std::string>& names) {
    EnumerationValues values;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The number is taken from the position, so a name inserted in the middle of a list shifts
        // every later value by one. The cast makes the narrowing from size_t to the 32-bit
        // enumeration value explicit.
        values.emplace_back(static_cast<std::int32_t>(i), names[i]);
    }
    return values;
}

// The discrete-event engine's calls in the order of addition: 0 to 4, 6 to
// 10, 12, 13, 11, 14, 5, then 15 to 111.
EnumerationValues uxEngineValues() {
    // The position in this list is the value's number: ZMKUX_NEW_SOLVER is at 5,
    // ZMKUX_CONFIGURE_SOLVER at 11 and ZMKUX_DUMMY_FCN, the last, at 111. A name must keep its
    // place, since adding or dropping one in the middle renumbers everything behind it. The order
    // of addition is produced separately below.
    std::vector<std::string> const byNumber = {
        "ZMK_UNSPECIFIED",
        "ZMKUX_SET_NO_SOLVERS",
        "ZMKUX_SET_NO_TRANSITIONS",
        "ZMKUX_SET_NO_TRANSACTIONS",
        "ZMKUX_SET_NO_SIG_TRANSACTIONS",
        "ZMKUX_NEW_SOLVER",
        "ZMKUX_CREATE_TRANSACTION",
        "ZMKUX_SET_BLK_ENTITY_IDX",
        "ZMKUX_SET_BLK_ATTRIB_IDX",
        "ZMKUX_SET_BLK_STORAGE_IDX",
        "ZMKUX_REGISTER_STORAGE_LOC",
        "ZMKUX_CONFIGURE_SOLVER",
        "ZMKUX_GET_SOLVER",
        "ZMKUX_DELETE_SOLVER",
        "ZMKUX_INITIALIZE",
        "ZMKUX_SET_CONFIG_PARAMS",
        "ZMKUX_NEW_ENTITY",
        "ZMKUX_ENTITY_DEF_REGISTER",
        "ZMKUX_ENTITY_DEF_ADD_FIELD",
        "ZMKUX_GET_ENTITY_IN_TRANSIT",
        "ZMKUX_GET_ENTITY_IN_PROCESS",
        "ZMKUX_REQUEST_SIGNAL_UPDATE",
        "ZMKUX_SET_ENTITY_READY_TO_SEND",
        "ZMKUX_NOTIFY_ENTITY_WAIT",
        "ZMKUX_GET_NUM_ENTITY_IN_STATE",
        "ZMKUX_GET_ENTITY_AT",
        "ZMKUX_GET_ENTITY_PRIORITY",
        "ZMKUX_SET_ENTITY_PRIORITY",
        "ZMKUX_SET_TIME_NOW",
        "ZMKUX_GET_TIME_NOW",
        "ZMKUX_GET_ENTITY_INPUT",
        "ZMKUX_SET_ENTITY_OUTPUT",
        "ZMKUX_HAS_ENTITY_AT_INPUT_PORT",
        "ZMKUX_IS_OUTPUT_PORT_AWAIT_ENTITY",
        "ZMKUX_STORE_ENTITY",
        "ZMKUX_DESTROY_ENTITY",
        "ZMKUX_GET_ENTITY_STATE",
        "ZMKUX_NOTIFY_COND_UPDATE",
        "ZMKUX_SCHEDULE_EVENT",
        "ZMKUX_EXEC_PRESENT_EVENT_GET_NXTIME",
        "ZMKUX_START_LOCAL_TIMER_ON_ENTITY",
        "ZMKUX_GET_LAPSED_TIME_AND_RESET",
        "ZMKUX_IS_STORAGE_FULL",
        "ZMKUX_GET_STORAGE_CAPACITY",
        "ZMKUX_GET_STORAGE_SIZE",
        "ZMKUX_NOTIFY_FACTOR_DIRTY",
        "ZMKUX_GET_ENTITY_ATTRIBUTE",
        "ZMKUX_GET_ENTITY_ATTRIBUTE_PTR",
        "ZMKUX_GET_ENTITY_ATTRIBUTE_PTR_CONST",
        "ZMKUX_SET_ENTITY_ATTRIBUTE",
        "ZMKUX_SET_ENTITY_STATE",
        "ZMKUX_ENTITY_COMBINE",
        "ZMKUX_ENTITY_SPLIT",
        "ZMKUX_ENTITY_GET_NUM_COMPONENTS",
        "ZMKUX_ENTITY_CANCEL_ALL_TIMEOUTS",
        "ZMKUX_SET_CREATE_ENTITY_DEF",
        "ZMKUX_SET_NO_ENTITYATTRIB_DEFS",
        "ZMKUX_SET_NO_STORAGE_LOCATIONS",
        "ZMKUX_SET_CREATE_ATTRIB_DEF",
        "ZMKUX_SET_CREATE_STORAGE",
        "ZMKUX_SET_NO_PRECEDENCES",
        "ZMKUX_SET_CREATE_PRECEDENCE",
        "ZMKUX_SET_CREATE_BLOCK_TRANSITION",
        "ZMKUX_INIT_ENTITY_DEP_TRANSITION",
        "ZMKUX_SET_NO_SIGNAL_TRANSACTIONS",
        "ZMKUX_CREATE_SIGNAL_TRANSACTION",
        "ZMKUX_SET_SIGNAL_TRANSACTION_GROUP",
        "ZMKUX_SIGNAL_TRANSACTION_CREATE_CAUSE",
        "ZMKUX_SIGNAL_TRANSACTION_CREATE_AND_EXPR",
        "ZMKUX_SIGNAL_TRANSACTION_CREATE_LEAF_CAUSE",
        "ZMKUX_SET_NO_SECTION_NODES",
        "ZMKUX_CREATE_SECTION_NODE",
        "ZMKUX_SET_NO_INPUT_BUFFERS",
        "ZMKUX_LINK_INPUT_BUFFER_TO_NODE",
        "ZMKUX_SET_NO_OUTPUT_BUFFERS",
        "ZMKUX_LINK_OUTPUT_BUFFER_TO_NODE",
        "ZMKUX_SET_NO_SECTIONS",
        "ZMKUX_CREATE_SECTION",
        "ZMKUX_SET_SECTION_TRANSITION",
        "ZMKUX_SET_TRANSACTION_SET_SECTION",
        "ZMKUX_SET_TRANSACTION_SOURCE",
        "ZMKUX_SET_TRANSACTION_PRECEDENCE",
        "ZMKUX_SET_TRANSACTION_SIGNAL_TRANSACTION",
        "ZMKUX_ADD_COMPONENT_TO_ENTITYDEF",
        "ZMKUX_SET_NUM_TIMEOUTDEFS",
        "ZMKUX_SET_NUM_TIMERDEFS",
        "ZMKUX_CREATE_TIMEOUT_DEF",
        "ZMKUX_CREATE_TIMER_DEF",
        "ZMKUX_INIT_SIGNALS",
        "ZMKUX_CLONE_ENTITY",
        "ZMKUX_ENTITY_HAS_TIMER",
        "ZMKUX_TIMER_HAS_STARTED",
        "ZMKUX_CREATE_AND_START_TIMER",
        "ZMKUX_RESTART_START_ENTITY_TIMER",
        "ZMKUX_ENTITY_TIMER_GET_LAPSED_TIME",
        "ZMKUX_GET_TIME_TICK",
        "ZMKUX_SEND_OUT_PORT_MSG",
        "ZMKUX_POP_MSG_FROM_QUEUE",
        "ZMKUX_RELEASE_MSG_PAYLOAD",
        "ZMKUX_GET_TWEAKED_TIME",
        "ZMKUX_SET_NUM_EVENT_SYSTEMS",
        "ZMKUX_NOTIFY_SIG_UPDATE_BEFORE_DEPARTURE",
        "ZMKUX_SET_CURRENT_SECTION",
        "ZMKUX_COMMIT_ENTITY_DEP",
        "ZMKUX_DESTROY_AUTOSINK_MSG",
        "ZMKUX_RESET_SECTION_WORKING_AREA",
        "ZMKUX_RESET_SOLVER_WORKING_AREA",
        "ZMKUX_PREPARE_TXN_RUN",
        "ZMKUX_STORE_ENTITY_AT_INPUT",
        "ZMKUX_IS_FACTOR_IN_PROCESS",
        "ZMKUX_SET_PAYLOAD_ATTRIB_IN_ENTITY",
        "ZMKUX_DUMMY_FCN",
    };
    EnumerationValues values;
    // Covers the first 15 values, where the order of addition departs from the numbers: 11 follows
    // 13, and 5 comes last, after 14. Sorting this list would keep the same values but lose the
    // order that the table records.
    for (int number : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 11, 14, 5}) {
        // Each pair keeps the number it was looked up by, so only the sequence changes and not the
        // meaning. The sixth pair added is 6 with ZMKUX_CREATE_TRANSACTION, not 5 with
        // ZMKUX_NEW_SOLVER.
        values.emplace_back(number, byNumber[static_cast<std::size_t>(number)]);
    }
    // From 15 on, number and order of addition agree, so the rest is appended in a plain run. With
    // 112 names the loop ends after 111. The size is cast to int so that the comparison with the
    // signed counter does not mix signedness.
    for (int number = 15; number < static_cast<int>(byNumber.size()); ++number) {
        values.emplace_back(number, byNumber[static_cast<std::size_t>(number)]);
    }
    return values;
}

// Returns the one list of expected tables. It is a function-local static, so it is built on the
// first call, later calls get the same vector, and the returned reference stays valid for the rest
// of the run. It holds plain descriptions only and needs no registered class to be built.
const std::vector<ClassTable>& tables() {
    // A row lists what its own class adds and not what it inherits.
    // ZMK.VekCOperationEntryGenerator_Range therefore names only its two limits and its
    // constructor, and ZMK.VekCFunctionEntry has no enumeration although ImplType comes to it from
    // ZMK.VekCEntry. Members given with methodName are described by name alone, while those given
    // with method also state their signature and, where it applies, "Sealed". A class that
    // overrides or redeclares a member needs it in its own row as well.
    static const std::vector<ClassTable> all = {
        {"ZMK.VekCEntry",
         "",
         {"ZMK.VekEntry"},
         {{"ZmkImplementationType",
           {{0, "FCN_IMPL_MACRO"}, {1, "FCN_IMPL_FUNCT"}, {2, "FCN_IMPL_CONST"}}}},
         joined(joined({property("ImplType", "ZmkImplementationType"),
                        property("OtherFiles", "any", kHidden),
                        property("AdditionalHeaderFiles", "any"),
                        property("AdditionalSourceFiles", "any"),
                        property("AdditionalIncludePaths", "any"),
                        property("AdditionalSourcePaths", "any"),
                        property("AdditionalLinkObjs", "any"),
                        property("AdditionalLinkObjsPaths", "any"),
                        property("AdditionalLinkFlags", "any"),
                        property("AdditionalCompileFlags", "any"), property("SearchPaths", "any")},
                       cEntryAdds()),
                {method("setNameSpace", "void <- ZMK.VekCEntry, char"),
                 method("getNameSpace", "char <- ZMK.VekCEntry"),
                 method("enableCPP", "void <- ZMK.VekCEntry"),
                 methodName("createAndSetCImplementationReturn"),
                 constructor(constructed("ZMK.VekCEntry"))})},
        {"ZMK.VekCFunctionEntry",
         "",
         {"ZMK.VekCEntry"},
         {},
         joined(joined({property("Implementation", "any"),
                        property("SlopesMustBeTheSame", "logical scalar"),
                        property("BiasMustBeTheSame", "logical scalar"),
                        property("AlgorithmParams", "any"),
                        method("addAlgorithmParams", "void <- ZMK.VekCFunctionEntry, char, any")},
                       copyableForms("ZMK.VekCFunctionEntry")),
                {methodName("setVekCFunctionEntryParameters"), methodName("getAlgorithmParameters"),
                 methodName("setAlgorithmParameters"), methodName("addAlgorithmParameters"),
                 methodName("addAlgorithmProperty")})},
        {"ZMK.VekCFunctionEntryGenerator",
         "",
         {"ZMK.VekCFunctionEntry"},
         {},
         {constructor(constructed("ZMK.VekCFunctionEntryGenerator"))}},
        {"ZMK.VekCFunctionEntryQZ",
         "",
         {"ZMK.VekCFunctionEntry"},
         {},
         {methodName("do_match"), constructor(constructed("ZMK.VekCFunctionEntryQZ"))}},
        {"ZMK.VekIPPBlasEntryGenerator",
         "",
         {"ZMK.VekCFunctionEntryGenerator"},
         {},
         {constructor(constructed("ZMK.VekIPPBlasEntryGenerator"))}},
        {"ZMK.VekPromotableMacroEntryGenerator",
         "some description",
         {"ZMK.VekCFunctionEntryGenerator"},
         {},
         {constructor(constructed("ZMK.VekPromotableMacroEntryGenerator"))}},
        {"ZMK.VekCustomization",
         "",
         {"ZMK.VekEntry"},
         {{"ZmkVekEntryEnableDisable", {{1, "ENABLE"}, {2, "DISABLE"}, {0, "UNSPECIFIED"}}}},
         {property("InlineFcn", "logical scalar"),
          property("SupportNonFinite", "ZmkVekEntryEnableDisable"),
          property("Precise", "logical scalar"), property("ImplCallback", "char", kHidden),
          property("Implementation", "any", kHidden),
          constructor(constructed("ZMK.VekCustomization")),
          methodName("setVekCustomizationParameters")}},
        {"ZMK.VekCOperationEntry",
         "",
         {"ZMK.VekCEntry"},
         {{"ZmkOperationEnum",
           {{0, "ZMK_OP_ADD"},
            {1, "ZMK_OP_MINUS"},
            {2, "ZMK_OP_MUL"},
            {3, "ZMK_OP_ELEM_MUL"},
            {4, "ZMK_OP_DIV"},
            {5, "ZMK_OP_MULDIV"},
            {6, "ZMK_OP_MUL_SRA"},
            {7, "ZMK_OP_CAST"},
            {8, "ZMK_OP_SL"},
            {10, "ZMK_OP_SRL"},
            {9, "ZMK_OP_SRA"},
            {11, "ZMK_OP_TRANS"},
            {12, "ZMK_OP_CONJUGATE"},
            {13, "ZMK_OP_HERMITIAN"},
            {14, "ZMK_OP_TRMUL"},
            {15, "ZMK_OP_HMMUL"},
            {16, "ZMK_OP_LDIV"},
            {17, "ZMK_OP_RDIV"},
            {18, "ZMK_OP_INV"},
            {19, "ZMK_OP_GREATER_THAN"},
            {20, "ZMK_OP_LESS_THAN"},
            {21, "ZMK_OP_GREATER_THAN_OR_EQUAL"},
            {22, "ZMK_OP_LESS_THAN_OR_EQUAL"},
            {23, "ZMK_OP_EQUAL"},
            {24, "ZMK_OP_NOT_EQUAL"}}}},
         joined(
             joined({property("Implementation", "any")}, copyableForms("ZMK.VekCOperationEntry")),
             {methodName("setVekCOperationEntryParameters")})},
        {"ZMK.VekCOperationEntryGenerator",
         "",
         {"ZMK.VekCOperationEntry"},
         {},
         joined(generatorProperties(0),
                {constructor(constructed("ZMK.VekCOperationEntryGenerator"))})},
        {"ZMK.VekCOperationEntryGenerator_NetSlope",
         "some description",
         {"ZMK.VekCOperationEntry"},
         {},
         joined(generatorProperties(kHidden),
                {property("NetSlopeAdjustmentFactor", "double scalar"),
                 property("NetFixedExponent", "int32 scalar"),
                 constructor(constructed("ZMK.VekCOperationEntryGenerator_NetSlope"))})},
        {"ZMK.VekCOperationEntryGenerator_Range",
         "some description",
         {"ZMK.VekCOperationEntryGenerator"},
         {},
         {property("MaxValue", "int32 scalar"), property("MinValue", "int32 scalar"),
          constructor(constructed("ZMK.VekCOperationEntryGenerator_Range"))}},
        {"ZMK.VekCOperationEntryGenerator_Range_FixedExp",
         "some description",
         {"ZMK.VekCOperationEntryGenerator_Range"},
         {},
         {constructor(constructed("ZMK.VekCOperationEntryGenerator_Range_FixedExp"))}},
        {"ZMK.VekCOperationEntryQZ",
         "",
         {"ZMK.VekCOperationEntry"},
         {},
         {methodName("do_match"), constructor(constructed("ZMK.VekCOperationEntryQZ"))}},
        {"ZMK.VekBlasEntryGenerator",
         "some description",
         {"ZMK.VekCOperationEntry"},
         {},
         {constructor(constructed("ZMK.VekBlasEntryGenerator"))}},
        {"ZMK.VekCBlasEntryGenerator",
         "",
         {"ZMK.VekCOperationEntry"},
         {},
         {constructor(constructed("ZMK.VekCBlasEntryGenerator"))}},
        {"ZMK.VekCSemaphoreEntry",
         "",
         {"ZMK.VekCEntry"},
         {{"ZmkSemaphoreEnum", numbered({"ZMK_SEM_INIT", "ZMK_SEM_WAIT", "ZMK_SEM_POST",
                                         "ZMK_SEM_DESTROY", "ZMK_MUTEX_INIT", "ZMK_MUTEX_LOCK",
                                         "ZMK_MUTEX_UNLOCK", "ZMK_MUTEX_DESTROY"})}},
         joined(joined({property("Implementation", "any"), property("DWorkAllocatorEntry", "any"),
                        property("DWorkArgs", "any"), property("EntryTag", "char", kHidden),
                        method("addDWorkArg", "void <- ZMK.VekEntry, any", "Sealed")},
                       copyableForms("ZMK.VekCSemaphoreEntry")),
                {methodName("setVekCSemaphoreEntryParameters")})},
        {"ZMK.VekCSemaphoreEntryQZ",
         "",
         {"ZMK.VekCSemaphoreEntry"},
         {},
         {methodName("do_match"), constructor(constructed("ZMK.VekCSemaphoreEntryQZ"))}},
        {"ZMK.VekBlockEntry",
         "",
         {"ZMK.VekCEntry"},
         {{"BlockMethodNameEnum",
           {{0, "initialize"}, {1, "output"}, {2, "update"}, {3, "terminate"}}}},
         {property("BlockParams", "any"), property("DerivedBlockParams", "any"),
          property("DWorkArgs", "any"), property("ImplementationVector", "any"),
          property("NonTunableParams", "any"),
          method("addBlockProperty", "void <- ZMK.VekBlockEntry, ZMK.BlockProperty"),
          method("addImplementation", "void <- ZMK.VekBlockEntry, any, ZMK.CImplementation"),
          method("addDerivedBlockParam", "void <- ZMK.VekEntry, any", "Sealed"),
          method("addDWorkArg", "void <- ZMK.VekEntry, any"),
          constructor(constructed("ZMK.VekBlockEntry"))}},
        {"ZMK.VekBlockEntryQZ",
         "",
         {"ZMK.VekBlockEntry"},
         {},
         {methodName("do_match"), constructor(constructed("ZMK.VekBlockEntryQZ"))}},
        {"ZMK.VekEntryInfo",
         "class VekEntryInfo: base class of all VEK entry infos.",
         {"korlan.mixin.Heterogeneous"},
         {},
         {constructor(constructed("ZMK.VekEntryInfo"))}},
        infoKind("ZMK.VekEntryAddMinusInfo",
                 {{"ZmkVekEntryAddMinusInfoAlgo",
                   {{0, "ZMK_CAST_BEFORE_OP"}, {1, "ZMK_CAST_AFTER_OP"}}}},
                 {property("Algorithm", "ZmkVekEntryAddMinusInfoAlgo")}),
        infoKind("ZMK.VekEntrySineInfo",
                 {{"ZmkVekEntrySineInfoAlgo", singleAlgorithm("ZMK_CORDIC")}},
                 {property("Algorithm", "ZmkVekEntrySineInfoAlgo")}),
        infoKind("ZMK.VekEntryRsqrtInfo",
                 {{"ZmkVekEntryRsqrtInfoAlgo", singleAlgorithm("ZMK_NEWTON_RAPHSON")}},
                 {property("Algorithm", "ZmkVekEntryRsqrtInfoAlgo")}),
        infoKind("ZMK.VekEntryRecipInfo",
                 {{"ZmkVekEntryRecipInfoAlgo", singleAlgorithm("ZMK_NEWTON_RAPHSON")}},
                 {property("Algorithm", "ZmkVekEntryRecipInfoAlgo")}),
        infoKind("ZMK.VekEntryZCFCNInfo",
                 {{"ZmkVekEntryZCFCNInfoAlgo",
                   {{-1, "DIR_FALLING_ZERO_CROSSING"},
                    {0, "DIR_ANY_ZERO_CROSSING"},
                    {1, "DIR_RISING_ZERO_CROSSING"}}}},
                 {property("Algorithm", "ZmkVekEntryZCFCNInfoAlgo")}),
        infoKind("ZMK.VekEntryBLASInfo", {{"ZmkVekEntryBLASInfoAlgo", singleAlgorithm("ZMK_BLAS")}},
                 {property("Algorithm", "ZmkVekEntryBLASInfoAlgo")}),
        infoKind("ZMK.VekEntryConvCorrInfo",
                 {{"ZmkVekEntryConvCorr1dMode",
                   numbered({"ZMK_CONVCORR1D_CONV_MODE", "ZMK_CONVCORR1D_CORR_MODE",
                             "ZMK_CONVCORR1D_UNSPECIFIED"})}},
                 {property("Algorithm", "ZmkVekEntryConvCorr1dMode"),
                  property("NumIn1Rows", "int32 scalar"), property("NumIn2Rows", "int32 scalar")}),
        infoKind(
            "ZMK.VekEntryFir2dInfo",
            {{"ZmkVekEntryFir2dInfoAlgo",
              numbered({"ZMK_FIR2D_CONV_MODE", "ZMK_FIR2D_CORR_MODE", "ZMK_FIR2D_UNSPECIFIED"})},
             {"ZmkVekEntryFir2dInfoOutputMode",
              {{1, "ZMK_FIR2D_OUTPUT_SAMEASINPUT_MODE"},
               {2, "ZMK_FIR2D_OUTPUT_FULL_MODE"},
               {0, "ZMK_FIR2D_OUTPUT_VALID_MODE"},
               {3, "ZMK_FIR2D_OUTPUT_UNRESTRICTED_MODE"},
               {4, "ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES"},
               {5, "ZMK_FIR2D_OUTPUT_UNSPECIFIED"}}}},
            {property("Algorithm", "ZmkVekEntryFir2dInfoAlgo"),
             property("OutputMode", "ZmkVekEntryFir2dInfoOutputMode"),
             property("NumInRows", "int32 scalar"), property("NumInCols", "int32 scalar"),
             property("NumOutRows", "int32 scalar"), property("NumOutCols", "int32 scalar"),
             property("NumMaskRows", "int32 scalar"), property("NumMaskCols", "int32 scalar")}),
        infoKind("ZMK.VekEntryLookupInfo",
                 {{"ZmkVekEntryLookupSearchMethod",
                   numbered({"ZMK_LOOKUP_EVEN_SEARCH", "ZMK_LOOKUP_LINEAR_SEARCH",
                             "ZMK_LOOKUP_BINARY_SEARCH", "ZMK_LOOKUP_SEARCH_UNSPECIFIED"})},
                  {"ZmkVekEntryLookupIntrpMethod",
                   numbered({"ZMK_LOOKUP_FLAT_INTRP", "ZMK_LOOKUP_LINEAR_INTRP",
                             "ZMK_LOOKUP_ABOVE_INTRP", "ZMK_LOOKUP_NEAREST_INTRP",
                             "ZMK_LOOKUP_CUBICSPLINE_INTRP", "ZMK_LOOKUP_INTRP_UNSPECIFIED"})},
                  {"ZmkVekEntryLookupExtrpMethod",
                   numbered({"ZMK_LOOKUP_CLIP_EXTRP", "ZMK_LOOKUP_LINEAR_EXTRP",
                             "ZMK_LOOKUP_CUBICSPLINE_EXTRP", "ZMK_LOOKUP_EXTRP_UNSPECIFIED"})}},
                 {property("SearchMethod", "ZmkVekEntryLookupSearchMethod"),
                  property("IntrpMethod", "ZmkVekEntryLookupIntrpMethod"),
                  property("ExtrpMethod", "ZmkVekEntryLookupExtrpMethod")}),
        infoKind("ZMK.VekEntryLookupNDParamInfo",
                 {{"ZmkVekEntryLookupNDParamInfoAlgo",
                   numbered({"ZMK_FLAT", "ZMK_LINEARCLIP", "ZMK_LINEARLINEAR"})}},
                 {property("Algorithm", "ZmkVekEntryLookupNDParamInfoAlgo"),
                  property("NumberDimensions", "int32 scalar")}),
        infoKind("ZMK.VekEntryLUTInfo", {}, {property("ObjectName", "char")}),
        infoKind("ZMK.VekEntryRandStreamInfo",
                 {{"ZmkVekEntryRandStreamInfoAlgo",
                   numbered({"ZMK_UNSPECIFIED", "ZMK_MCG16807_RESET", "ZMK_MCG16807_ADVANCE",
                             "ZMK_MCG16807_RANDU", "ZMK_MLFG6331_64_RESET",
                             "ZMK_MLFG6331_64_ADVANCE", "ZMK_MLFG6331_64_RANDU",
                             "ZMK_MRG32K3A_RESET", "ZMK_MRG32K3A_ADVANCE", "ZMK_MRG32K3A_RANDU",
                             "ZMK_MT19937AR_RESET", "ZMK_MT19937AR_ADVANCE", "ZMK_MT19937AR_RANDU",
                             "ZMK_SHR3CONG_RESET", "ZMK_SHR3CONG_ADVANCE", "ZMK_SHR3CONG_RANDU",
                             "ZMK_SWB2712_RESET", "ZMK_SWB2712_ADVANCE", "ZMK_SWB2712_RANDU"})}},
                 {property("Algorithm", "ZmkVekEntryRandStreamInfoAlgo")}),
        infoKind("ZMK.VekEntryRandomDistributionInfo",
                 {{"ZmkVekEntryRandomDistributionInfoAlgo",
                   numbered({"ZMK_UNSPECIFIED", "ZMK_UNIFORM_RND", "ZMK_EXPONENTIAL",
                             "ZMK_BERNOULLI", "ZMK_BINOMIAL", "ZMK_TRIANGULAR", "ZMK_GAMMA",
                             "ZMK_GAUSSIAN", "ZMK_GEOMETRIC", "ZMK_POISSON", "ZMK_LOGNORMAL",
                             "ZMK_LOGLOGISTICS", "ZMK_BETA", "ZMK_DISCRETE_UNIFORM", "ZMK_WEIBULL",
                             "ZMK_ARBITRARY_CONTINUOUS", "ZMK_ARBITRARY_DISCRETE"})}},
                 {property("Algorithm", "ZmkVekEntryRandomDistributionInfoAlgo")}),
        infoKind("ZMK.VekEntryUXEngineInfo", {{"ZmkVekEntryUXEngineInfoAlgo", uxEngineValues()}},
                 {property("Algorithm", "ZmkVekEntryUXEngineInfoAlgo")}),
        infoKind("ZMK.VekEntryTVMessagesInfo",
                 {{"ZmkVekEntryTVMessagesInfoAlgo",
                   numbered({"ZMKTVMSGS_UNSPECIFIED", "ZMKTVMSGS_INIT_MEM_POOL",
                             "ZMKTVMSGS_SET_NUM_MEM_POOLS", "ZMKTVMSGS_SET_NUM_MESSAGE_QUEUES",
                             "ZMKTVMSGS_CREATE_FIFO_QUEUE", "ZMKTVMSGS_CREATE_LIFO_QUEUE",
                             "ZMKTVMSGS_CREATE_PRIORITY_QUEUE", "ZMKTVMSGS_CREATE_SRSW_FIFO_QUEUE",
                             "ZMKTVMSGS_INIT_MESSAGE_MANAGER", "ZMKTVMSGS_TERM_MESSAGE_MANAGER",
                             "ZMKTVMSGS_CREATE_MESSAGE", "ZMKTVMSGS_SEND_MESSAGE",
                             "ZMKTVMSGS_POP_MESSAGE", "ZMKTVMSGS_GET_MESSAGE_DATA",
                             "ZMKTVMSGS_DESTROY_MESSAGE"})}},
                 {property("Algorithm", "ZmkVekEntryTVMessagesInfoAlgo")}),
        infoKind("ZMK.VekEntryTimerInfo",
                 {{"ZmkVekEntryTimerInfoAlgo",
                   numbered({"ZMK_UNSPECIFIED", "ZMK_TIMER_UP", "ZMK_TIMER_DOWN"})}},
                 {property("CountDirection", "ZmkVekEntryTimerInfoAlgo"),
                  property("TicksPerSecond", "double scalar")}),
    };
    return all;
}

// The parameter is a complete ClassTable, so a test instance carries all it needs to check one
// class and the instances do not depend on each other.
class RegisteredEntryClass : public ::testing::TestWithParam<ClassTable> {
protected:
    // GoogleTest runs this once before the first test of the suite, not once per row. The call
    // gets the ZMK package before any class is compared, so the tests do not rely on another suite
    // having done so, for instance when a single row is run through a filter. The result is not
    // used.
    static void SetUpTestSuite() { ondo_vek_getIVRA_ZMKPackage(); }
};

// The body is the same for every row, and the differences lie entirely in the data. Supporting a
// further class means adding a row to tables() and no new test.
TEST_P(RegisteredEntryClass, MatchesItsTable) {
    expectRegisteredAs(GetParam());
}

// ValuesIn makes one test from each row, so a new row is picked up without a change here. The
// prefix and the name from the lambda give names like
// PackageZMK/RegisteredEntryClass.MatchesItsTable/VekCEntry.
INSTANTIATE_TEST_SUITE_P(PackageZMK, RegisteredEntryClass, ::testing::ValuesIn(tables()),
                         [](const ::testing::TestParamInfo<ClassTable>& info) {
                             // Drops the four characters of "ZMK.", because GoogleTest allows only
                             // letters, digits and underscores in a parameter name and would
                             // reject the dot. Every row's name has to start with that prefix, and
                             // the remainder must be unique: two rows for one class would give the
                             // same test name, which GoogleTest does not accept.
                             return info.param.name.substr(4);
                         });

} // namespace
