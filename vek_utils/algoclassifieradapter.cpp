/*
 * Walks a list of candidate node groups around one operation and keeps what classifying them
 * yields: result types, overflow and rounding modes, and a fail code per algorithm kind. Groups
 * enter through addGroup, hasNextGroup moves the cursor to one that still allows a kind, and
 * nextGroup makes that group the current one, which the getGroup methods read. A subclass supplies
 * classify and createClassifier and stores outcomes through the record methods and verdictCode.
 * The current position and the cursor are iterators into the same list, so resetPositions must run
 * whenever the walk is to start over.
 */
#include "vek_utils/algoclassifieradapter.h"

#include "vek_utils/vektools.h"

#include "base/targetcharacteristics.h"

#include <ondo/typetools.h>

namespace CG {

// The limits also serve as the starting cast counts, so a group built with limits 1, 0 and 1
// reports a castCount of 2 until the counts are changed.
AlgoClassifierAdapter::NodeGroup::NodeGroup(uint32_t input0Limit, uint32_t input1Limit,
                                            uint32_t outputLimit, bool caoAllowed, bool cboAllowed)
    : m_inputCastLimits{input0Limit, input1Limit}, m_outputCastLimit(outputLimit),
      m_inputs(2, nullptr), m_allowedKinds{{KIND_CAO, caoAllowed}, {KIND_CBO, cboAllowed}},
      m_inputCastCounts{input0Limit, input1Limit}, m_outputCastCount(outputLimit) {}

// With unlimited casts the counts start at 0 instead of at the limit: three times ALL would wrap
// in 32 bits to 4294967293.
AlgoClassifierAdapter::NodeGroup::NodeGroup(bool caoAllowed, bool cboAllowed)
    : m_inputCastLimits{ALL, ALL}, m_outputCastLimit(ALL), m_inputs(2, nullptr),
      m_allowedKinds{{KIND_CAO, caoAllowed}, {KIND_CBO, cboAllowed}}, m_inputCastCounts{0, 0},
      m_outputCastCount(0) {}

uint32_t AlgoClassifierAdapter::NodeGroup::castCount() const {
    return m_inputCastCounts[0] + m_inputCastCounts[1] + m_outputCastCount;
}

// emplace leaves an existing entry alone and returns it, so a stored false survives; the possible
// insertion is why the method is not const.
bool AlgoClassifierAdapter::NodeGroup::isAllowed(int32_t kind) {
    return m_allowedKinds.emplace(kind, true).first->second;
}

bool AlgoClassifierAdapter::NodeGroup::allowsAnyKind() {
    return isAllowed(KIND_CAO) || isAllowed(KIND_CBO);
}

bool AlgoClassifierAdapter::NodeGroup::hasNoCastLimit() const {
    return m_inputCastLimits[0] == ALL && m_inputCastLimits[1] == ALL && m_outputCastLimit == ALL;
}

bool AlgoClassifierAdapter::NodeGroup::isCastFree() const {
    return m_inputCastLimits[0] == 0 && m_inputCastLimits[1] == 0 && m_outputCastLimit == 0;
}

AlgoClassifierAdapter::AlgoClassifierAdapter(bool caoRequested, bool cboRequested)
    : AlgoClassifierAdapter(nullptr, caoRequested, cboRequested) {}

// Both iterators start at the end of the still empty list, which currentGroup reads as no group.
// This relies on m_groups being declared before them in the class.
AlgoClassifierAdapter::AlgoClassifierAdapter(Expr* operation, bool caoRequested, bool cboRequested)
    : m_operation(operation), m_requestedKinds{{KIND_CAO, caoRequested}, {KIND_CBO, cboRequested}},
      m_current(m_groups.end()), m_cursor(m_groups.end()), m_resultInputTypes(2, nullptr) {}

// The destructor is pure virtual but needs a body all the same, because a derived destructor calls
// it.
AlgoClassifierAdapter::~AlgoClassifierAdapter() = default;

// Moves the cursor past groups with no allowed kind, so it is more than a query. Asking twice
// without nextGroup in between gives the same answer.
bool AlgoClassifierAdapter::hasNextGroup() {
    while (m_cursor != m_groups.end() && !(*m_cursor)->allowsAnyKind()) {
        ++m_cursor;
    }
    return m_cursor != m_groups.end();
}

// Takes the cursor's group without looking at its allowed kinds; skipping is left to hasNextGroup,
// which should be called first. At the end of the list the current group stays as it was.
void AlgoClassifierAdapter::nextGroup() {
    if (m_cursor == m_groups.end()) {
        return;
    }
    m_current = m_cursor;
    ++m_cursor;
}

uint32_t AlgoClassifierAdapter::getGroupCastCount() {
    NodeGroup* group = currentGroup();
    return group != nullptr ? group->castCount() : 0;
}

Node* AlgoClassifierAdapter::getGroupInput(int index) {
    NodeGroup* group = currentGroup();
    if (group == nullptr || index < 0 || index > 1) {
        return nullptr;
    }
    return group->m_inputs[index];
}

Node* AlgoClassifierAdapter::getGroupOutput() {
    NodeGroup* group = currentGroup();
    return group != nullptr ? group->m_output : nullptr;
}

// Requests only narrow a group: an unrequested kind is switched off in the shared group itself,
// which the caller sees too, while a requested kind keeps the group's own setting. A group left
// with no kind is not added.
void AlgoClassifierAdapter::addGroup(const std::shared_ptr<NodeGroup>& group) {
    if (!group) {
        return;
    }
    if (!isKindRequested(KIND_CAO)) {
        group->m_allowedKinds[KIND_CAO] = false;
    }
    if (!isKindRequested(KIND_CBO)) {
        group->m_allowedKinds[KIND_CBO] = false;
    }
    if (!group->allowsAnyKind()) {
        return;
    }
    // Only the first group sets the positions. Later ones leave a running walk where it is, since
    // appending to a std::list keeps its iterators valid.
    const bool wasEmpty = m_groups.empty();
    m_groups.push_back(group);
    if (wasEmpty) {
        resetPositions();
    }
}

// A kind missing here counts as not requested, the opposite default of NodeGroup::isAllowed.
bool AlgoClassifierAdapter::isKindRequested(int32_t kind) {
    return m_requestedKinds.emplace(kind, false).first->second;
}

// On rejection the code is left as it came, so a refused 3 is still 3 for the caller; codes 0 to 2
// pass unchanged.
bool AlgoClassifierAdapter::acceptClassification(int32_t& code,
                                                 const ZMK_CORE::TargetCharacteristics* target) {
    if (code == CODE_NONE) {
        return false;
    }
    if (code == CODE_RELAXED_CBO) {
        if (target == nullptr || !target->enableRelaxedCBOMatch()) {
            return false;
        }
        code = CODE_CBO;
    }
    return true;
}

// Raw 3 and 4 share the number 3, which shifts the following ones down: 5 gives 4, 6 gives 5 and 8
// gives 7. Raw 7 and any other value, negative ones included, give 6.
uint32_t AlgoClassifierAdapter::reportedFailCode(int32_t raw) {
    switch (raw) {
    case 0:
    case 1:
    case 2:
        return static_cast<uint32_t>(raw);
    case 3:
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 5;
    case 8:
        return 7;
    default:
        return 6;
    }
}

bool AlgoClassifierAdapter::numericBaseProps(const Type* type, fxpDataTypeProp& out) {
    Type* base = type != nullptr ? ZMK_CORE::VekTools::numericBaseType(type) : nullptr;
    return base != nullptr && FixptType::tryCreateFxpDtpProp(base, out);
}

// Sets raw in both cases, to NOT_CLASSIFIED when nothing was recorded for the kind; the result
// tells the two apart.
bool AlgoClassifierAdapter::rawFailCode(int32_t kind, int32_t& raw) const {
    auto found = m_failCodes.find(kind);
    raw = found != m_failCodes.end() ? found->second : FXP::AlgoClassifier::NOT_CLASSIFIED;
    return found != m_failCodes.end();
}

uint32_t AlgoClassifierAdapter::getFailCode(int32_t kind) const {
    int32_t raw = 0;
    rawFailCode(kind, raw);
    return reportedFailCode(raw);
}

void AlgoClassifierAdapter::recordFailCodes(const FXP::AlgoClassifier& classifier) {
    m_failCodes[KIND_CAO] = classifier.getCAOFailCode();
    m_failCodes[KIND_CBO] = classifier.getCBOFailCode();
}

void AlgoClassifierAdapter::recordModes(const FXP::AlgoClassifier& classifier) {
    m_resultOverflowMode = static_cast<OverflowMode>(classifier.getOverflowMode());
    m_resultRoundingModes.assign(classifier.getRoundingModes().begin(),
                                 classifier.getRoundingModes().end());
}

namespace {

// The node's type rebuilt around the fixed-point type of the properties.
Type* rebuiltAround(const Node* node, const FXP::DataType& dataType) {
    Type* old = node->type();
    Type* base =
        cg_type_fixed_point_create_from_dtprop(node->ctx(), nullptr, old->scope(), dataType.prop());
    return ZMK_CORE::VekTools::rebaseType(old, base);
}

} // namespace

// The modes are recorded even without an operation; the types need its nodes to be rebuilt from.
// An absent operand gets a null type.
void AlgoClassifierAdapter::recordResult(const FXP::AlgoClassifier& classifier) {
    recordModes(classifier);
    if (m_operation == nullptr) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        Expr* input = m_operation->inData(i);
        m_resultInputTypes[i] =
            input != nullptr ? rebuiltAround(input, classifier.getInputDataType(i)) : nullptr;
    }
    m_resultOutputType = rebuiltAround(m_operation, classifier.getOutputDataType());
}

// Takes the operation as it stands, with no cast absorbed: its own operands become the group's
// inputs and its single rounding mode the whole list.
void AlgoClassifierAdapter::recordOperationAsResult(NodeGroup& group) {
    if (m_operation == nullptr) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        Expr* input = m_operation->inData(i);
        m_resultInputTypes[i] = input != nullptr ? input->type() : nullptr;
        group.m_inputs[i] = input;
    }
    m_resultOutputType = m_operation->type();
    m_resultOverflowMode = m_operation->overflowMode();
    m_resultRoundingModes.assign(1, static_cast<fxpModeRounding_tag>(m_operation->rndMode()));
    group.m_output = m_operation;
}

// Where both kinds are allowed and accepted, the code goes from 4 to 1 to 2 and the recorded types
// and modes are those of the cast-after-op verdict, since that one is tested first.
int32_t AlgoClassifierAdapter::verdictCode(const FXP::AlgoClassifier& classifier, bool caoAllowed,
                                           bool cboAllowed, Recorder record) {
    int32_t code = CODE_NONE;
    if (caoAllowed && classifier.isCastAfterOp()) {
        code = CODE_CAO;
        (this->*record)(classifier);
    }
    if (cboAllowed && classifier.isCastBeforeOp()) {
        if (code == CODE_NONE) {
            code = CODE_CBO;
            (this->*record)(classifier);
        } else {
            code = CODE_BOTH;
        }
    }
    return code;
}

Type* AlgoClassifierAdapter::getResultInputType(int index) const {
    return index == 0 || index == 1 ? m_resultInputTypes[index] : nullptr;
}

AlgoClassifierAdapter::NodeGroup* AlgoClassifierAdapter::currentGroup() const {
    return m_current != m_groups.end() ? m_current->get() : nullptr;
}

// On an empty list begin equals end, so without the first test an adapter with no group would
// answer true.
bool AlgoClassifierAdapter::currentIsFirst() const {
    return m_current != m_groups.end() && m_current == m_groups.begin();
}

void AlgoClassifierAdapter::clearResult() {
    m_resultInputTypes.assign(2, nullptr);
    m_resultOutputType = nullptr;
    m_resultRoundingModes.clear();
    m_failCodes.clear();
}

// The first group is current at once, before any nextGroup, and nextGroup then takes that same
// group again as the first step of the walk.
void AlgoClassifierAdapter::resetPositions() {
    m_current = m_groups.begin();
    m_cursor = m_groups.begin();
}

std::unique_ptr<FXP::AlgoClassifier> AlgoClassifierAdapter::takeCachedClassifier() {
    return std::move(m_cachedClassifier);
}

void AlgoClassifierAdapter::setCachedClassifier(std::unique_ptr<FXP::AlgoClassifier> classifier) {
    m_cachedClassifier = std::move(classifier);
}

} // namespace CG
