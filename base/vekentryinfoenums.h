// The scripting enumerations of the entry-information kinds, one value list
// each, in the order in which the host type registers the values (which for
// the Fir2d output mode and the UXEngine calls is not number order).
//
// Each list is a macro over V(number, name); a kind's header declares its
// C++ enumeration from it with ZMK_ENTRY_INFO_ENUMERATOR and its source the
// registration table with ZMK_ENTRY_INFO_ENUM_VALUE:
//   enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_SINE_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };
// The ZMK_ENTRY_INFO_<list>_NAME texts are the registered type names.
#pragma once

// Turns one list of number and name pairs into both a C++ enumeration and its registration table,
// so that the two cannot drift apart. A list applies the macro it is given to each of its pairs.
// Reordering a list leaves the enumerators' numbers alone but changes the order of the table. Add
// a value as a new V line, with a backslash on each line but the last, and write no // comment
// inside a list, because the joined lines after it would vanish into it.
#define ZMK_ENTRY_INFO_ENUMERATOR(number, name) name = (number),
// The # operator takes the name as spelled in the list, so renaming an entry changes the
// enumerator and its registered text together. V(1, ZMK_CORDIC) becomes {(1), "ZMK_CORDIC"} here
// and ZMK_CORDIC = (1) in the enumeration. The comma left after the last entry is allowed in both
// places.
#define ZMK_ENTRY_INFO_ENUM_VALUE(number, name) {(number), #name},

// Kept apart from the list because a source passes the two separately to its EntryInfoEnumeration:
// the type name first, then the table built from the list.
#define ZMK_ENTRY_INFO_SINE_ALGO_NAME "ZmkVekEntrySineInfoAlgo"
// ZMK_UNSPECIFIED and ZMK_DEFAULT are two different values, 0 and 2, and must not be used for each
// other. Both names come back in other lists; that works as long as each enumeration is declared
// inside its own class, because these are unscoped enumerators and would clash in a shared scope.
#define ZMK_ENTRY_INFO_SINE_ALGO(V)                                                                \
    V(0, ZMK_UNSPECIFIED)                                                                          \
    V(1, ZMK_CORDIC)                                                                               \
    V(2, ZMK_DEFAULT)

// Needs a text of its own although the values are those of the reciprocal list: the type name is
// what tells the two registered types apart.
#define ZMK_ENTRY_INFO_RSQRT_ALGO_NAME "ZmkVekEntryRsqrtInfoAlgo"
// Number for number the same as ZMK_ENTRY_INFO_RECIP_ALGO, but the C++ enumerations built from the
// two are distinct types. A value of one does not convert to the other without a cast, even though
// both hold 1 for ZMK_NEWTON_RAPHSON.
#define ZMK_ENTRY_INFO_RSQRT_ALGO(V)                                                               \
    V(0, ZMK_UNSPECIFIED)                                                                          \
    V(1, ZMK_NEWTON_RAPHSON)                                                                       \
    V(2, ZMK_DEFAULT)

#define ZMK_ENTRY_INFO_RECIP_ALGO_NAME "ZmkVekEntryRecipInfoAlgo"
// A separate list rather than an alias of the one above, so a value added for one kind does not
// appear in the other. A change meant for both has to be made twice.
#define ZMK_ENTRY_INFO_RECIP_ALGO(V)                                                               \
    V(0, ZMK_UNSPECIFIED)                                                                          \
    V(1, ZMK_NEWTON_RAPHSON)                                                                       \
    V(2, ZMK_DEFAULT)

// Used by kAlgorithmIdEnum in vekentryblasinfo.cpp, whose registerType call is behind
// getVekEntryBLASInfoAlgoEnum. Changing the text changes the name of the registered type, while
// the C++ code goes on compiling.
#define ZMK_ENTRY_INFO_BLAS_ALGO_NAME "ZmkVekEntryBLASInfoAlgo"
// Here 0 is the wildcard as well as the field's default in VekEntryBLASInfo. ZMK_DEFAULT is an
// ordinary value in that comparison: a table object set to 2 and a query set to 1 differ, and
// neither is the wildcard.
#define ZMK_ENTRY_INFO_BLAS_ALGO(V)                                                                \
    V(0, ZMK_UNSPECIFIED)                                                                          \
    V(1, ZMK_BLAS)                                                                                 \
    V(2, ZMK_DEFAULT)

#define ZMK_ENTRY_INFO_FIR2D_ALGO_NAME "ZmkVekEntryFir2dInfoAlgo"
// Zero is a real mode in this list, and the unspecified value comes last, as 2. Code that clears a
// number to 0 therefore asks for ZMK_FIR2D_CONV_MODE. VekEntryFir2dInfo names
// ZMK_FIR2D_UNSPECIFIED both as default and as wildcard, so a change of its number carries through
// when the code is rebuilt, but not to numbers stored elsewhere.
#define ZMK_ENTRY_INFO_FIR2D_ALGO(V)                                                               \
    V(0, ZMK_FIR2D_CONV_MODE)                                                                      \
    V(1, ZMK_FIR2D_CORR_MODE)                                                                      \
    V(2, ZMK_FIR2D_UNSPECIFIED)

// The second type of the same kind; the first is ZMK_ENTRY_INFO_FIR2D_ALGO_NAME. The two texts
// must differ, since each names a registered type of its own.
#define ZMK_ENTRY_INFO_FIR2D_OUTPUT_MODE_NAME "ZmkVekEntryFir2dInfoOutputMode"
// Registered in the order 1, 2, 0, 3, 4, 5, so a position in the table is not the number: the
// first row holds 1 and the third holds 0. ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES is 4, the count of the
// modes 0 to 3, yet it is registered like a value. A further mode cannot simply take the next
// number, because 4 and 5 are in use. The names carry OUTPUT because this enumeration shares a
// class with AlgorithmId, where ZMK_FIR2D_UNSPECIFIED already exists.
#define ZMK_ENTRY_INFO_FIR2D_OUTPUT_MODE(V)                                                        \
    V(1, ZMK_FIR2D_OUTPUT_SAMEASINPUT_MODE)                                                        \
    V(2, ZMK_FIR2D_OUTPUT_FULL_MODE)                                                               \
    V(0, ZMK_FIR2D_OUTPUT_VALID_MODE)                                                              \
    V(3, ZMK_FIR2D_OUTPUT_UNRESTRICTED_MODE)                                                       \
    V(4, ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES)                                                         \
    V(5, ZMK_FIR2D_OUTPUT_UNSPECIFIED)

// Does not follow the InfoAlgo ending of the Fir2d and BLAS names, so the text cannot be derived
// from the class name VekEntryConvCorrInfo; copy it exactly where it is needed.
#define ZMK_ENTRY_INFO_CONVCORR_ALGO_NAME "ZmkVekEntryConvCorr1dMode"
// The numbers run parallel to ZMK_ENTRY_INFO_FIR2D_ALGO: 0 for convolution, 1 for correlation, 2
// for unspecified. The enumerators are still separate types. VekEntryConvCorrInfo starts with 2,
// its wildcard, so a caller that wants convolution must set 0 explicitly.
#define ZMK_ENTRY_INFO_CONVCORR_ALGO(V)                                                            \
    V(0, ZMK_CONVCORR1D_CONV_MODE)                                                                 \
    V(1, ZMK_CONVCORR1D_CORR_MODE)                                                                 \
    V(2, ZMK_CONVCORR1D_UNSPECIFIED)

// The three lookup lists each have a type name of their own, ending in the method they describe
// and without the word Info.
#define ZMK_ENTRY_INFO_LOOKUP_SEARCH_METHOD_NAME "ZmkVekEntryLookupSearchMethod"
// Three search methods take 0 to 2 and the unspecified value is 3. A zero is
// ZMK_LOOKUP_EVEN_SEARCH, a definite choice, so it cannot stand for a value that was not set. A
// fourth method would have to be numbered after 3 if the existing numbers are to keep their
// meaning.
#define ZMK_ENTRY_INFO_LOOKUP_SEARCH_METHOD(V)                                                     \
    V(0, ZMK_LOOKUP_EVEN_SEARCH)                                                                   \
    V(1, ZMK_LOOKUP_LINEAR_SEARCH)                                                                 \
    V(2, ZMK_LOOKUP_BINARY_SEARCH)                                                                 \
    V(3, ZMK_LOOKUP_SEARCH_UNSPECIFIED)

#define ZMK_ENTRY_INFO_LOOKUP_INTRP_METHOD_NAME "ZmkVekEntryLookupIntrpMethod"
// Five methods take 0 to 4, with the unspecified value at 5. That differs from the search and
// extrapolation lists, where it is 3; here 3 is ZMK_LOOKUP_NEAREST_INTRP. Test against the
// enumerator of the right list, never against a number shared by the three.
#define ZMK_ENTRY_INFO_LOOKUP_INTRP_METHOD(V)                                                      \
    V(0, ZMK_LOOKUP_FLAT_INTRP)                                                                    \
    V(1, ZMK_LOOKUP_LINEAR_INTRP)                                                                  \
    V(2, ZMK_LOOKUP_ABOVE_INTRP)                                                                   \
    V(3, ZMK_LOOKUP_NEAREST_INTRP)                                                                 \
    V(4, ZMK_LOOKUP_CUBICSPLINE_INTRP)                                                             \
    V(5, ZMK_LOOKUP_INTRP_UNSPECIFIED)

#define ZMK_ENTRY_INFO_LOOKUP_EXTRP_METHOD_NAME "ZmkVekEntryLookupExtrpMethod"
// Only the linear method has the same number here as in the interpolation list, 1 in both. The
// cubic spline is 2 here and 4 there, so a number read from one setting must not be copied into
// the other. The EXTRP ending keeps the names distinct when the enumerations stand in the same
// class.
#define ZMK_ENTRY_INFO_LOOKUP_EXTRP_METHOD(V)                                                      \
    V(0, ZMK_LOOKUP_CLIP_EXTRP)                                                                    \
    V(1, ZMK_LOOKUP_LINEAR_EXTRP)                                                                  \
    V(2, ZMK_LOOKUP_CUBICSPLINE_EXTRP)                                                             \
    V(3, ZMK_LOOKUP_EXTRP_UNSPECIFIED)

// A different registered type from the three lookup types above, with its own numbering, although
// its name also contains Lookup.
#define ZMK_ENTRY_INFO_LOOKUP_ND_PARAM_ALGO_NAME "ZmkVekEntryLookupNDParamInfoAlgo"
// Has no unspecified entry, so each of the three names is a definite choice and 0 means ZMK_FLAT.
// Two of the names join an interpolation and an extrapolation: ZMK_LINEARCLIP is 1 and
// ZMK_LINEARLINEAR is 2, where the separate lists would need a pair of numbers. They lack the
// LOOKUP prefix, so search for them by their full names.
#define ZMK_ENTRY_INFO_LOOKUP_ND_PARAM_ALGO(V)                                                     \
    V(0, ZMK_FLAT)                                                                                 \
    V(1, ZMK_LINEARCLIP)                                                                           \
    V(2, ZMK_LINEARLINEAR)

#define ZMK_ENTRY_INFO_ZCFCN_ALGO_NAME "ZmkVekEntryZCFCNInfoAlgo"
// The one list with a negative number, which is why the underlying type has to be signed and why a
// number must not be used as an index into the table: -1 is in row 0 and 1 in row 2. Zero means
// either direction, so a cleared value accepts rising and falling crossings alike rather than
// being unset. The names start with DIR instead of ZMK.
#define ZMK_ENTRY_INFO_ZCFCN_ALGO(V)                                                               \
    V(-1, DIR_FALLING_ZERO_CROSSING)                                                               \
    V(0, DIR_ANY_ZERO_CROSSING)                                                                    \
    V(1, DIR_RISING_ZERO_CROSSING)

// Registered with the two names of the list alone, so the number 2, which VekEntryAddMinusInfo
// also accepts, is not part of the registered type.
#define ZMK_ENTRY_INFO_ADD_MINUS_ALGO_NAME "ZmkVekEntryAddMinusInfoAlgo"
// Adding a named value here is not enough to make it match or to report it well. In
// vekentryaddminusinfo.cpp, algorithmText needs a case for it, or the miss record reads UNKNOWN,
// and isSingleAlgorithm has to list it, or the number 2 will not cover it. The numbers 2, 3 and 4
// already have meanings there, so the next free one is 5.
#define ZMK_ENTRY_INFO_ADD_MINUS_ALGO(V)                                                           \
    V(0, ZMK_CAST_BEFORE_OP)                                                                       \
    V(1, ZMK_CAST_AFTER_OP)

#define ZMK_ENTRY_INFO_RAND_STREAM_ALGO_NAME "ZmkVekEntryRandStreamInfoAlgo"
// After 0 come six generators with three operations each, in the order RESET, ADVANCE, RANDU. The
// number is 3 * g + 1 + op, with g counting generators from 0 and op operations from 0:
// ZMK_MT19937AR_ADVANCE has g = 3 and op = 1, which gives 11. Add a generator as a whole group of
// three from 19 on, or the pattern breaks.
#define ZMK_ENTRY_INFO_RAND_STREAM_ALGO(V)                                                         \
    V(0, ZMK_UNSPECIFIED)                                                                          \
    V(1, ZMK_MCG16807_RESET)                                                                       \
    V(2, ZMK_MCG16807_ADVANCE)                                                                     \
    V(3, ZMK_MCG16807_RANDU)                                                                       \
    V(4, ZMK_MLFG6331_64_RESET)                                                                    \
    V(5, ZMK_MLFG6331_64_ADVANCE)                                                                  \
    V(6, ZMK_MLFG6331_64_RANDU)                                                                    \
    V(7, ZMK_MRG32K3A_RESET)                                                                       \
    V(8, ZMK_MRG32K3A_ADVANCE)                                                                     \
    V(9, ZMK_MRG32K3A_RANDU)                                                                       \
    V(10, ZMK_MT19937AR_RESET)                                                                     \
    V(11, ZMK_MT19937AR_ADVANCE)                                                                   \
    V(12, ZMK_MT19937AR_RANDU)                                                                     \
    V(13, ZMK_SHR3CONG_RESET)                                                                      \
    V(14, ZMK_SHR3CONG_ADVANCE)                                                                    \
    V(15, ZMK_SHR3CONG_RANDU)                                                                      \
    V(16, ZMK_SWB2712_RESET)                                                                       \
    V(17, ZMK_SWB2712_ADVANCE)                                                                     \
    V(18, ZMK_SWB2712_RANDU)

#define ZMK_ENTRY_INFO_RANDOM_DISTRIBUTION_ALGO_NAME "ZmkVekEntryRandomDistributionInfoAlgo"
// Numbered without gaps from 0 to 16 and registered in that order, so position and number agree
// here. Two pairs of names are easy to mix up: ZMK_UNIFORM_RND is 1 while ZMK_DISCRETE_UNIFORM is
// 13, and ZMK_ARBITRARY_CONTINUOUS is 15 while ZMK_ARBITRARY_DISCRETE is 16.
#define ZMK_ENTRY_INFO_RANDOM_DISTRIBUTION_ALGO(V)                                                 \
    V(0, ZMK_UNSPECIFIED)                                                                          \
    V(1, ZMK_UNIFORM_RND)                                                                          \
    V(2, ZMK_EXPONENTIAL)                                                                          \
    V(3, ZMK_BERNOULLI)                                                                            \
    V(4, ZMK_BINOMIAL)                                                                             \
    V(5, ZMK_TRIANGULAR)                                                                           \
    V(6, ZMK_GAMMA)                                                                                \
    V(7, ZMK_GAUSSIAN)                                                                             \
    V(8, ZMK_GEOMETRIC)                                                                            \
    V(9, ZMK_POISSON)                                                                              \
    V(10, ZMK_LOGNORMAL)                                                                           \
    V(11, ZMK_LOGLOGISTICS)                                                                        \
    V(12, ZMK_BETA)                                                                                \
    V(13, ZMK_DISCRETE_UNIFORM)                                                                    \
    V(14, ZMK_WEIBULL)                                                                             \
    V(15, ZMK_ARBITRARY_CONTINUOUS)                                                                \
    V(16, ZMK_ARBITRARY_DISCRETE)

#define ZMK_ENTRY_INFO_TV_MESSAGES_ALGO_NAME "ZmkVekEntryTVMessagesInfoAlgo"
// The names begin with ZMKTVMSGS, without an underscore after ZMK, and so does the unspecified
// value; ZMK_UNSPECIFIED is not defined by this list. The four queue kinds are separate values, 4
// to 7, so code that handles queue creation in general has to test all four. The numbers run from
// 0 to 14 in registration order.
#define ZMK_ENTRY_INFO_TV_MESSAGES_ALGO(V)                                                         \
    V(0, ZMKTVMSGS_UNSPECIFIED)                                                                    \
    V(1, ZMKTVMSGS_INIT_MEM_POOL)                                                                  \
    V(2, ZMKTVMSGS_SET_NUM_MEM_POOLS)                                                              \
    V(3, ZMKTVMSGS_SET_NUM_MESSAGE_QUEUES)                                                         \
    V(4, ZMKTVMSGS_CREATE_FIFO_QUEUE)                                                              \
    V(5, ZMKTVMSGS_CREATE_LIFO_QUEUE)                                                              \
    V(6, ZMKTVMSGS_CREATE_PRIORITY_QUEUE)                                                          \
    V(7, ZMKTVMSGS_CREATE_SRSW_FIFO_QUEUE)                                                         \
    V(8, ZMKTVMSGS_INIT_MESSAGE_MANAGER)                                                           \
    V(9, ZMKTVMSGS_TERM_MESSAGE_MANAGER)                                                           \
    V(10, ZMKTVMSGS_CREATE_MESSAGE)                                                                \
    V(11, ZMKTVMSGS_SEND_MESSAGE)                                                                  \
    V(12, ZMKTVMSGS_POP_MESSAGE)                                                                   \
    V(13, ZMKTVMSGS_GET_MESSAGE_DATA)                                                              \
    V(14, ZMKTVMSGS_DESTROY_MESSAGE)

#define ZMK_ENTRY_INFO_TIMER_ALGO_NAME "ZmkVekEntryTimerInfoAlgo"
// Unlike the sine, square-root and BLAS lists, this one has no ZMK_DEFAULT: 2 is ZMK_TIMER_DOWN.
// Code shared between kinds must not read 2 as the default.
#define ZMK_ENTRY_INFO_TIMER_ALGO(V)                                                               \
    V(0, ZMK_UNSPECIFIED)                                                                          \
    V(1, ZMK_TIMER_UP)                                                                             \
    V(2, ZMK_TIMER_DOWN)

// The longest list hangs on this one type name, so the calls below are values of a single
// registered type and not a type for each group of calls.
#define ZMK_ENTRY_INFO_UX_ENGINE_ALGO_NAME "ZmkVekEntryUXEngineInfoAlgo"
// The numbers cover 0 to 111 without a gap, but 5 and 11 are registered late: after 4 the order is
// 6 to 10, 12, 13, 11, 14, 5, 15. So position 5 holds 6, and position and number agree again only
// from 15 on. Look entries up by number, and do not sort the list. Some names differ by little:
// ZMKUX_SET_NO_SIG_TRANSACTIONS is 4 but ZMKUX_SET_NO_SIGNAL_TRANSACTIONS is 64. ZMKUX_DUMMY_FCN,
// at 111, is last by position only, not a count; a new call would take 112.
#define ZMK_ENTRY_INFO_UX_ENGINE_ALGO(V)                                                           \
    V(0, ZMK_UNSPECIFIED)                                                                          \
    V(1, ZMKUX_SET_NO_SOLVERS)                                                                     \
    V(2, ZMKUX_SET_NO_TRANSITIONS)                                                                 \
    V(3, ZMKUX_SET_NO_TRANSACTIONS)                                                                \
    V(4, ZMKUX_SET_NO_SIG_TRANSACTIONS)                                                            \
    V(6, ZMKUX_CREATE_TRANSACTION)                                                                 \
    V(7, ZMKUX_SET_BLK_ENTITY_IDX)                                                                 \
    V(8, ZMKUX_SET_BLK_ATTRIB_IDX)                                                                 \
    V(9, ZMKUX_SET_BLK_STORAGE_IDX)                                                                \
    V(10, ZMKUX_REGISTER_STORAGE_LOC)                                                              \
    V(12, ZMKUX_GET_SOLVER)                                                                        \
    V(13, ZMKUX_DELETE_SOLVER)                                                                     \
    V(11, ZMKUX_CONFIGURE_SOLVER)                                                                  \
    V(14, ZMKUX_INITIALIZE)                                                                        \
    V(5, ZMKUX_NEW_SOLVER)                                                                         \
    V(15, ZMKUX_SET_CONFIG_PARAMS)                                                                 \
    V(16, ZMKUX_NEW_ENTITY)                                                                        \
    V(17, ZMKUX_ENTITY_DEF_REGISTER)                                                               \
    V(18, ZMKUX_ENTITY_DEF_ADD_FIELD)                                                              \
    V(19, ZMKUX_GET_ENTITY_IN_TRANSIT)                                                             \
    V(20, ZMKUX_GET_ENTITY_IN_PROCESS)                                                             \
    V(21, ZMKUX_REQUEST_SIGNAL_UPDATE)                                                             \
    V(22, ZMKUX_SET_ENTITY_READY_TO_SEND)                                                          \
    V(23, ZMKUX_NOTIFY_ENTITY_WAIT)                                                                \
    V(24, ZMKUX_GET_NUM_ENTITY_IN_STATE)                                                           \
    V(25, ZMKUX_GET_ENTITY_AT)                                                                     \
    V(26, ZMKUX_GET_ENTITY_PRIORITY)                                                               \
    V(27, ZMKUX_SET_ENTITY_PRIORITY)                                                               \
    V(28, ZMKUX_SET_TIME_NOW)                                                                      \
    V(29, ZMKUX_GET_TIME_NOW)                                                                      \
    V(30, ZMKUX_GET_ENTITY_INPUT)                                                                  \
    V(31, ZMKUX_SET_ENTITY_OUTPUT)                                                                 \
    V(32, ZMKUX_HAS_ENTITY_AT_INPUT_PORT)                                                          \
    V(33, ZMKUX_IS_OUTPUT_PORT_AWAIT_ENTITY)                                                       \
    V(34, ZMKUX_STORE_ENTITY)                                                                      \
    V(35, ZMKUX_DESTROY_ENTITY)                                                                    \
    V(36, ZMKUX_GET_ENTITY_STATE)                                                                  \
    V(37, ZMKUX_NOTIFY_COND_UPDATE)                                                                \
    V(38, ZMKUX_SCHEDULE_EVENT)                                                                    \
    V(39, ZMKUX_EXEC_PRESENT_EVENT_GET_NXTIME)                                                     \
    V(40, ZMKUX_START_LOCAL_TIMER_ON_ENTITY)                                                       \
    V(41, ZMKUX_GET_LAPSED_TIME_AND_RESET)                                                         \
    V(42, ZMKUX_IS_STORAGE_FULL)                                                                   \
    V(43, ZMKUX_GET_STORAGE_CAPACITY)                                                              \
    V(44, ZMKUX_GET_STORAGE_SIZE)                                                                  \
    V(45, ZMKUX_NOTIFY_FACTOR_DIRTY)                                                               \
    V(46, ZMKUX_GET_ENTITY_ATTRIBUTE)                                                              \
    V(47, ZMKUX_GET_ENTITY_ATTRIBUTE_PTR)                                                          \
    V(48, ZMKUX_GET_ENTITY_ATTRIBUTE_PTR_CONST)                                                    \
    V(49, ZMKUX_SET_ENTITY_ATTRIBUTE)                                                              \
    V(50, ZMKUX_SET_ENTITY_STATE)                                                                  \
    V(51, ZMKUX_ENTITY_COMBINE)                                                                    \
    V(52, ZMKUX_ENTITY_SPLIT)                                                                      \
    V(53, ZMKUX_ENTITY_GET_NUM_COMPONENTS)                                                         \
    V(54, ZMKUX_ENTITY_CANCEL_ALL_TIMEOUTS)                                                        \
    V(55, ZMKUX_SET_CREATE_ENTITY_DEF)                                                             \
    V(56, ZMKUX_SET_NO_ENTITYATTRIB_DEFS)                                                          \
    V(57, ZMKUX_SET_NO_STORAGE_LOCATIONS)                                                          \
    V(58, ZMKUX_SET_CREATE_ATTRIB_DEF)                                                             \
    V(59, ZMKUX_SET_CREATE_STORAGE)                                                                \
    V(60, ZMKUX_SET_NO_PRECEDENCES)                                                                \
    V(61, ZMKUX_SET_CREATE_PRECEDENCE)                                                             \
    V(62, ZMKUX_SET_CREATE_BLOCK_TRANSITION)                                                       \
    V(63, ZMKUX_INIT_ENTITY_DEP_TRANSITION)                                                        \
    V(64, ZMKUX_SET_NO_SIGNAL_TRANSACTIONS)                                                        \
    V(65, ZMKUX_CREATE_SIGNAL_TRANSACTION)                                                         \
    V(66, ZMKUX_SET_SIGNAL_TRANSACTION_GROUP)                                                      \
    V(67, ZMKUX_SIGNAL_TRANSACTION_CREATE_CAUSE)                                                   \
    V(68, ZMKUX_SIGNAL_TRANSACTION_CREATE_AND_EXPR)                                                \
    V(69, ZMKUX_SIGNAL_TRANSACTION_CREATE_LEAF_CAUSE)                                              \
    V(70, ZMKUX_SET_NO_SECTION_NODES)                                                              \
    V(71, ZMKUX_CREATE_SECTION_NODE)                                                               \
    V(72, ZMKUX_SET_NO_INPUT_BUFFERS)                                                              \
    V(73, ZMKUX_LINK_INPUT_BUFFER_TO_NODE)                                                         \
    V(74, ZMKUX_SET_NO_OUTPUT_BUFFERS)                                                             \
    V(75, ZMKUX_LINK_OUTPUT_BUFFER_TO_NODE)                                                        \
    V(76, ZMKUX_SET_NO_SECTIONS)                                                                   \
    V(77, ZMKUX_CREATE_SECTION)                                                                    \
    V(78, ZMKUX_SET_SECTION_TRANSITION)                                                            \
    V(79, ZMKUX_SET_TRANSACTION_SET_SECTION)                                                       \
    V(80, ZMKUX_SET_TRANSACTION_SOURCE)                                                            \
    V(81, ZMKUX_SET_TRANSACTION_PRECEDENCE)                                                        \
    V(82, ZMKUX_SET_TRANSACTION_SIGNAL_TRANSACTION)                                                \
    V(83, ZMKUX_ADD_COMPONENT_TO_ENTITYDEF)                                                        \
    V(84, ZMKUX_SET_NUM_TIMEOUTDEFS)                                                               \
    V(85, ZMKUX_SET_NUM_TIMERDEFS)                                                                 \
    V(86, ZMKUX_CREATE_TIMEOUT_DEF)                                                                \
    V(87, ZMKUX_CREATE_TIMER_DEF)                                                                  \
    V(88, ZMKUX_INIT_SIGNALS)                                                                      \
    V(89, ZMKUX_CLONE_ENTITY)                                                                      \
    V(90, ZMKUX_ENTITY_HAS_TIMER)                                                                  \
    V(91, ZMKUX_TIMER_HAS_STARTED)                                                                 \
    V(92, ZMKUX_CREATE_AND_START_TIMER)                                                            \
    V(93, ZMKUX_RESTART_START_ENTITY_TIMER)                                                        \
    V(94, ZMKUX_ENTITY_TIMER_GET_LAPSED_TIME)                                                      \
    V(95, ZMKUX_GET_TIME_TICK)                                                                     \
    V(96, ZMKUX_SEND_OUT_PORT_MSG)                                                                 \
    V(97, ZMKUX_POP_MSG_FROM_QUEUE)                                                                \
    V(98, ZMKUX_RELEASE_MSG_PAYLOAD)                                                               \
    V(99, ZMKUX_GET_TWEAKED_TIME)                                                                  \
    V(100, ZMKUX_SET_NUM_EVENT_SYSTEMS)                                                            \
    V(101, ZMKUX_NOTIFY_SIG_UPDATE_BEFORE_DEPARTURE)                                               \
    V(102, ZMKUX_SET_CURRENT_SECTION)                                                              \
    V(103, ZMKUX_COMMIT_ENTITY_DEP)                                                                \
    V(104, ZMKUX_DESTROY_AUTOSINK_MSG)                                                             \
    V(105, ZMKUX_RESET_SECTION_WORKING_AREA)                                                       \
    V(106, ZMKUX_RESET_SOLVER_WORKING_AREA)                                                        \
    V(107, ZMKUX_PREPARE_TXN_RUN)                                                                  \
    V(108, ZMKUX_STORE_ENTITY_AT_INPUT)                                                            \
    V(109, ZMKUX_IS_FACTOR_IN_PROCESS)                                                             \
    V(110, ZMKUX_SET_PAYLOAD_ATTRIB_IN_ENTITY)                                                     \
    V(111, ZMKUX_DUMMY_FCN)
