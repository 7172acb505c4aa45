/*
 * Classifies one add or minus together with the casts around it, trying candidate groups that take
 * fewer and fewer of those casts. The constructor walks the widest group once to learn the real
 * cast counts, then sorts and merges the groups by them and caches the classifier it built on the
 * way. classify() feeds the current group's input and output chains to a builder, records the
 * verdict and fail codes, and then prunes. Pruning withdraws algorithm kinds from the groups from
 * the cursor onward, so later calls have less to try. The group list, cursor and cache are held by
 * the base class and shared by these steps.
 */
#include "xform/addminusclassifieradapter.h"

#include "vek_utils/vektools.h"
#include "xform/analysis/moxrangeanalyzer.h"

#include <libnumra/algoclassifierbuilder.h>
#include <tv_types/fxpdatatypemode.h>

#include <algorithm>
#include <iterator>

namespace CG {

namespace {

// The three numbers limit how many nodes a walk may take on each side, with ALL for no limit and 0
// for none. The flags are the kinds a group allows at the start.
struct GroupShape {
    uint32_t input0;
    uint32_t input1;
    uint32_t output;
    bool cao;
    bool cbo;
};

// The order of the rows below matters: consolidate() expects the group without limits at the
// front, and disableGroupsWithCasts() relies on the cast-free one coming last.
constexpr uint32_t ALL = AlgoClassifierAdapter::ALL;

// From every cast around the operation down to the operation alone.
const GroupShape kGroupShapes[] = {
    {ALL, ALL, ALL, true, false}, {0, ALL, ALL, true, false}, {ALL, 0, ALL, true, false},
    {0, 0, ALL, true, false},     {ALL, ALL, 0, true, false}, {0, ALL, 0, true, false},
    {ALL, 0, 0, true, false},     {0, 0, 0, true, true},
};

fxpModeOverflow_tag overflowOf(const Expr* node) {
    return node->overflowMode() == OVERFLOW_SATURATE ? FXP_OVERFLOW_SATURATE : FXP_OVERFLOW_WRAP;
}

// The value is carried over unchanged, so both rounding enumerations must number their modes
// alike.
fxpModeRounding_tag roundingOf(const Expr* node) {
    return static_cast<fxpModeRounding_tag>(node->rndMode());
}

// Compares the casts really found, not the limits: when input 0 has no casts, a limit of ALL and
// one of 0 there amount to the same group.
bool sameCastCounts(const AlgoClassifierAdapter::NodeGroup& a,
                    const AlgoClassifierAdapter::NodeGroup& b) {
    return a.m_inputCastCounts == b.m_inputCastCounts && a.m_outputCastCount == b.m_outputCastCount;
}

void uniteKinds(AlgoClassifierAdapter::NodeGroup& into, AlgoClassifierAdapter::NodeGroup& from) {
    for (int32_t kind : {AlgoClassifierAdapter::KIND_CAO, AlgoClassifierAdapter::KIND_CBO}) {
        into.m_allowedKinds[kind] = into.isAllowed(kind) || from.isAllowed(kind);
    }
}

bool hasFloatBase(const Type* type) {
    fxpDataTypeProp props;
    return AlgoClassifierAdapter::numericBaseProps(type, props) &&
           (props.mode == FXP_DT_DOUBLE || props.mode == FXP_DT_SINGLE);
}

} // namespace

AddMinusClassifierAdapter::AddMinusClassifierAdapter(Expr* operation, bool caoRequested,
                                                     bool cboRequested)
    : AlgoClassifierAdapter(operation, caoRequested, cboRequested) {
    for (const GroupShape& shape : kGroupShapes) {
        addGroup(std::make_shared<NodeGroup>(shape.input0, shape.input1, shape.output, shape.cao,
                                             shape.cbo));
    }
    // This runs inside the constructor, so the virtual createClassifier() it reaches is this
    // class's own, even for an object of a derived class.
    consolidate();
}

AddMinusClassifierAdapter::~AddMinusClassifierAdapter() = default;

void AddMinusClassifierAdapter::consolidate() {
    GroupList& list = groups();
    if (list.empty() || !list.front()->hasNoCastLimit()) {
        return;
    }
    NodeGroup& first = *list.front();
    // Building the classifier also fills in the first group's cast counts, which the loop below
    // copies. If it fails there are no counts to sort by, hence the early return.
    setCachedClassifier(createClassifier(first));
    if (!hasCachedClassifier()) {
        disableGroupsWithCasts();
        return;
    }
    for (const std::shared_ptr<NodeGroup>& group : list) {
        for (int i = 0; i < 2; ++i) {
            // A side without a limit takes what the widest group took. With 2 casts on input 0,
            // none on input 1 and 1 on the output, the groups {ALL, ALL, ALL} and {ALL, 0, ALL}
            // both come to 2, 0 and 1 and are merged.
            if (group->m_inputCastLimits[i] == ALL) {
                group->m_inputCastCounts[i] = first.m_inputCastCounts[i];
            }
        }
        if (group->m_outputCastLimit == ALL) {
            group->m_outputCastCount = first.m_outputCastCount;
        }
    }
    // std::list::sort is stable.
    list.sort([](const std::shared_ptr<NodeGroup>& a, const std::shared_ptr<NodeGroup>& b) {
        // No group counts more casts than the widest one, and ties keep their order, so it stays
        // at the front, where the cached classifier is expected to belong.
        return a->castCount() > b->castCount();
    });
    mergeEqualNeighbours();
    resetPositions();
}

// Erasing from a std::list invalidates only the erased element, so the walk
// keeps a position that survives each merge; after a merge the surviving
// group is compared with its new neighbour until no merge applies.
void AddMinusClassifierAdapter::mergeEqualNeighbours() {
    GroupList& list = groups();
    const NodeGroup* firstGroup = list.empty() ? nullptr : list.front().get();
    auto earlier = list.begin();
    while (earlier != list.end()) {
        auto later = std::next(earlier);
        if (later == list.end()) {
            break;
        }
        if (!sameCastCounts(**earlier, **later)) {
            earlier = later;
            continue;
        }
        // The earlier group survives unless the later one is cast-free, which prune() and
        // disableGroupsWithCasts() treat specially. With no casts around the operation, all eight
        // groups end up in the cast-free one, which then allows both kinds.
        if (!(*later)->isCastFree()) {
            uniteKinds(**earlier, **later);
            list.erase(later);
        } else {
            uniteKinds(**later, **earlier);
            if (earlier->get() == firstGroup) {
                // Its classifier described casts the survivor does not take.
                dropCachedClassifier();
                firstGroup = nullptr;
            }
            earlier = list.erase(earlier);
        }
    }
}

void AddMinusClassifierAdapter::disableGroupsWithCasts() {
    GroupList& list = groups();
    auto lastWithCasts = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!(*it)->isCastFree()) {
            (*it)->m_allowedKinds[KIND_CAO] = false;
            (*it)->m_allowedKinds[KIND_CBO] = false;
            lastWithCasts = it;
        }
    }
    // The list is still in its first order here, so the cast-free group follows the position the
    // cursor is given.
    if (lastWithCasts != list.end()) {
        setCursor(lastWithCasts);
    }
}

bool AddMinusClassifierAdapter::walkInput(NodeGroup& group, int index,
                                          FXP::AlgoClassifierBuilder& builder) const {
    Expr* node = operation()->numInData() > index ? operation()->inData(index) : nullptr;
    if (node == nullptr) {
        return false;
    }
    const uint32_t limit = group.m_inputCastLimits[index];
    uint32_t casts = 0;
    // The limit counts reinterpretations and reshapes as well as casts. With a limit of 0 the body
    // never runs and the operand itself is the input.
    for (uint32_t count = 1; limit == ALL || count <= limit; ++count) {
        fxpDataTypeProp props;
        if (!numericBaseProps(node->type(), props)) {
            return false;
        }
        if (StripExpr::isa(node)) {
            builder.addInputReinterpFront(index, props);
        } else if (CastExpr::isa(node)) {
            // The walk goes against the data flow, so each step is added at the front: for x, cast
            // A, cast B, add, it meets B first and the builder still ends up with A before B.
            builder.addInputCastFront(index, props, roundingOf(node), overflowOf(node));
            ++casts;
        } else if (!MatrixReshapeValExpr::isa(node)) {
            break;
        }
        node = node->numInData() > 0 ? node->inData(0) : nullptr;
        if (node == nullptr) {
            return false;
        }
    }
    fxpDataTypeProp props;
    if (!numericBaseProps(node->type(), props)) {
        return false;
    }
    boost::optional<fxpDataTypeProp> tightened;
    if (boost::optional<FXP::DataType> range = getRangeTightenedFxpDataType(node)) {
        tightened = range->prop();
    }
    // The node where the walk stopped is the input proper. The tightened type stays empty when no
    // range is known for it, and the full type is passed either way.
    builder.setInputType(index, props, tightened);
    group.m_inputs[index] = node;
    group.m_inputCastCounts[index] = casts;
    return true;
}

bool AddMinusClassifierAdapter::walkOutput(NodeGroup& group,
                                           FXP::AlgoClassifierBuilder& builder) const {
    Node* output = operation();
    uint32_t casts = 0;
    const uint32_t limit = group.m_outputCastLimit;
    for (uint32_t count = 1; limit == ALL || count <= limit; ++count) {
        Expr* next = Expr::cast(output->outData());
        // Unlike a missing operand in walkInput(), a missing consumer just ends the chain and the
        // group stays usable.
        if (next == nullptr) {
            break;
        }
        fxpDataTypeProp props;
        if (!numericBaseProps(next->type(), props)) {
            return false;
        }
        if (StripExpr::isa(next)) {
            builder.addOutputReinterp(props);
        } else if (CastExpr::isa(next)) {
            builder.addOutputCast(props, roundingOf(next), overflowOf(next));
            ++casts;
        } else if (!MatrixReshapeValExpr::isa(next)) {
            break;
        }
        // Steps are appended in data order, and output ends as the last node taken, or the
        // operation itself if there was none.
        output = next;
    }
    group.m_output = output;
    group.m_outputCastCount = casts;
    return true;
}

std::unique_ptr<FXP::AlgoClassifier> AddMinusClassifierAdapter::createClassifier(NodeGroup& group) {
    Expr* op = operation();
    fxpDataTypeProp props;
    if (op == nullptr || !numericBaseProps(op->type(), props)) {
        return {};
    }
    FXP::AlgoClassifierBuilder builder;
    if (!walkInput(group, 0, builder) || !walkInput(group, 1, builder) ||
        !walkOutput(group, builder)) {
        return {};
    }
    return AddExpr::isa(op)
               ? builder.createAddAlgoClassifier(props, roundingOf(op), overflowOf(op))
               : builder.createMinusAlgoClassifier(props, roundingOf(op), overflowOf(op));
}

int32_t AddMinusClassifierAdapter::classify() {
    clearResult();
    int32_t code = CODE_NONE;
    NodeGroup* group = currentGroup();
    if (group == nullptr) {
        return code;
    }
    std::unique_ptr<FXP::AlgoClassifier> classifier;
    // The cached classifier was built from the front group's casts, so it serves only while that
    // group is current.
    if (currentIsFirst() && hasCachedClassifier()) {
        classifier = takeCachedClassifier();
    } else {
        classifier = createClassifier(*group);
    }
    if (classifier) {
        code = verdictCode(*classifier, group->isAllowed(KIND_CAO), group->isAllowed(KIND_CBO),
                           &AlgoClassifierAdapter::recordResult);
        recordFailCodes(*classifier);
    }
    // This fallback does not need a classifier: a group without casts that allows CBO gets the
    // relaxed code even when none could be built.
    if (code == CODE_NONE && group->castCount() == 0 && group->isAllowed(KIND_CBO)) {
        code = CODE_RELAXED_CBO;
        recordOperationAsResult(*group);
    }
    // Pruning reads the fail codes recorded above, so it has to come last.
    prune(*group);
    return code;
}

bool AddMinusClassifierAdapter::involvesFloatingPoint() const {
    const Expr* op = operation();
    return hasFloatBase(op->type()) ||
           (op->numInData() > 0 && op->inData(0) != nullptr &&
            hasFloatBase(op->inData(0)->type())) ||
           (op->numInData() > 1 && op->inData(1) != nullptr && hasFloatBase(op->inData(1)->type()));
}

void AddMinusClassifierAdapter::prune(const NodeGroup& classified) {
    int32_t rawCodes[2] = {0, 0};
    rawFailCode(KIND_CAO, rawCodes[0]);
    rawFailCode(KIND_CBO, rawCodes[1]);
    auto settled = [](int32_t raw) {
        return raw == FXP::AlgoClassifier::NOT_CLASSIFIED || raw == FXP::AlgoClassifier::CLASSIFIED;
    };
    // Neither kind names a cause of failure, so nothing can be concluded about the other groups.
    if (settled(rawCodes[0]) && settled(rawCodes[1])) {
        return;
    }
    const bool keepCastFree = involvesFloatingPoint();
    GroupList& list = groups();
    // Starts with the group just classified and leaves those before the cursor alone.
    for (auto it = cursor(); it != list.end(); ++it) {
        NodeGroup& group = **it;
        if (group.isCastFree() && keepCastFree) {
            continue;
        }
        const int32_t kinds[2] = {KIND_CAO, KIND_CBO};
        for (int k = 0; k < 2; ++k) {
            const int32_t kind = kinds[k];
            switch (rawCodes[k]) {
            // The two input codes also serve as indexes into m_inputCastLimits below, so they must
            // be 0 and 1.
            case FXP::AlgoClassifier::INPUT0_CAST_CHAIN:
            case FXP::AlgoClassifier::INPUT1_CAST_CHAIN:
            case FXP::AlgoClassifier::OUTPUT_CAST_CHAIN: {
                // The failing chain is left out of this group: it may pass.
                const uint32_t own = rawCodes[k] == FXP::AlgoClassifier::OUTPUT_CAST_CHAIN
                                         ? group.m_outputCastLimit
                                         : group.m_inputCastLimits[rawCodes[k]];
                const uint32_t current = rawCodes[k] == FXP::AlgoClassifier::OUTPUT_CAST_CHAIN
                                             ? classified.m_outputCastLimit
                                             : classified.m_inputCastLimits[rawCodes[k]];
                // If {ALL, ALL, ALL} failed on input 0, {0, ALL, ALL} keeps the kind and {ALL, 0,
                // ALL} loses it. If the failing side already had a limit of 0, leaving it out
                // cannot help and no group visited here keeps the kind.
                if (!(own == 0 && current != 0)) {
                    group.m_allowedKinds[kind] = false;
                }
                break;
            }
            // The accumulator belongs to the operation, which the groups share, so taking fewer
            // casts would not change this verdict. Only CAO is withdrawn.
            case FXP::AlgoClassifier::NOT_IDEAL_ACCUMULATOR:
                if (kind == KIND_CAO) {
                    group.m_allowedKinds[kind] = false;
                }
                break;
            default:
                break;
            }
        }
    }
}

} // namespace CG
