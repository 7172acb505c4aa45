// The bridge between an add/minus of the IR (or a sum block) and the
// fixed-point library's algorithm classifier: candidate node groups (the
// operation with some or all of the casts around it), walked in order, each
// classified into cast-before-op, cast-after-op, both, relaxed or none, with
// the types and modes to look the group up under and the fail codes of a miss.
#pragma once

#include <libnumra/algoclassifier.h>
#include <ondo/expr.h>
#include <ondo/mathmodes.h>
#include <ondo/type.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace ZMK_CORE {
class TargetCharacteristics;
} // namespace ZMK_CORE

namespace CG {

class AlgoClassifierAdapter {
public:
    // Algorithm kinds.
    static constexpr int32_t KIND_CBO = 0;
    static constexpr int32_t KIND_CAO = 1;
    // Classification codes; 0 to 2 are also the add/minus entries' algorithms.
    static constexpr int32_t CODE_CBO = 0;
    static constexpr int32_t CODE_CAO = 1;
    static constexpr int32_t CODE_BOTH = 2;
    static constexpr int32_t CODE_RELAXED_CBO = 3;
    static constexpr int32_t CODE_NONE = 4;
    // A cast limit without bound.
    static constexpr uint32_t ALL = 4294967295u;

    struct NodeGroup {
        NodeGroup(uint32_t input0Limit, uint32_t input1Limit, uint32_t outputLimit, bool caoAllowed,
                  bool cboAllowed);
        NodeGroup(bool caoAllowed, bool cboAllowed);

        uint32_t castCount() const;
        // A kind missing from the map counts as allowed and is entered so.
        bool isAllowed(int32_t kind);
        bool allowsAnyKind();
        bool hasNoCastLimit() const;
        bool isCastFree() const;

        std::vector<uint32_t> m_inputCastLimits;
        uint32_t m_outputCastLimit;
        std::vector<Node*> m_inputs;
        Node* m_output = nullptr;
        std::map<int32_t, bool> m_allowedKinds;
        std::vector<uint32_t> m_inputCastCounts;
        uint32_t m_outputCastCount;
    };
    using GroupList = std::list<std::shared_ptr<NodeGroup>>;

    AlgoClassifierAdapter(bool caoRequested, bool cboRequested);
    AlgoClassifierAdapter(Expr* operation, bool caoRequested, bool cboRequested);
    virtual ~AlgoClassifierAdapter() = 0;
    AlgoClassifierAdapter(const AlgoClassifierAdapter&) = delete;
    AlgoClassifierAdapter& operator=(const AlgoClassifierAdapter&) = delete;

    virtual bool hasNextGroup();
    virtual void nextGroup();
    virtual int32_t classify() = 0;
    virtual uint32_t getGroupCastCount();
    virtual Node* getGroupInput(int index);
    virtual Node* getGroupOutput();
    virtual std::unique_ptr<FXP::AlgoClassifier> createClassifier(NodeGroup& group) = 0;

    void addGroup(const std::shared_ptr<NodeGroup>& group);
    bool isKindRequested(int32_t kind);
    uint32_t getFailCode(int32_t kind) const;
    void recordFailCodes(const FXP::AlgoClassifier& classifier);
    void recordModes(const FXP::AlgoClassifier& classifier);
    void recordResult(const FXP::AlgoClassifier& classifier);
    void recordOperationAsResult(NodeGroup& group);

    Type* getResultInputType(int index) const;
    Type* getResultOutputType() const { return m_resultOutputType; }
    OverflowMode getResultOverflowMode() const { return m_resultOverflowMode; }
    std::vector<fxpModeRounding_tag> getResultRoundingModes() const {
        return m_resultRoundingModes;
    }

    // Whether a classification may be looked up: code 4 is rejected; code 3
    // becomes 0 only where the target allows relaxed cast-before-op matching
    // (no target characteristics: it does not).
    static bool acceptClassification(int32_t& code, const ZMK_CORE::TargetCharacteristics* target);
    // The number reported for a classifier's raw fail code.
    static uint32_t reportedFailCode(int32_t raw);
    // The fixed-point properties of the type's numeric base, if it has any.
    static bool numericBaseProps(const Type* type, fxpDataTypeProp& out);

protected:
    Expr* operation() const { return m_operation; }
    GroupList& groups() { return m_groups; }
    NodeGroup* currentGroup() const;
    bool currentIsFirst() const;
    void clearResult();
    void resetPositions();
    void setCursor(GroupList::iterator cursor) { m_cursor = cursor; }
    GroupList::iterator cursor() const { return m_cursor; }
    std::unique_ptr<FXP::AlgoClassifier> takeCachedClassifier();
    void setCachedClassifier(std::unique_ptr<FXP::AlgoClassifier> classifier);
    void dropCachedClassifier() { m_cachedClassifier.reset(); }
    bool hasCachedClassifier() const { return m_cachedClassifier != nullptr; }
    bool rawFailCode(int32_t kind, int32_t& raw) const;
    // The code of the classifier's verdicts on the allowed kinds: CAO, else
    // CBO, or both; `record` runs for the first accepted kind only.
    using Recorder = void (AlgoClassifierAdapter::*)(const FXP::AlgoClassifier&);
    int32_t verdictCode(const FXP::AlgoClassifier& classifier, bool caoAllowed, bool cboAllowed,
                        Recorder record);

private:
    std::unique_ptr<FXP::AlgoClassifier> m_cachedClassifier;
    Expr* m_operation;
    std::map<int32_t, bool> m_requestedKinds;
    GroupList m_groups;
    GroupList::iterator m_current;
    GroupList::iterator m_cursor;
    std::vector<Type*> m_resultInputTypes;
    Type* m_resultOutputType = nullptr;
    OverflowMode m_resultOverflowMode = OVERFLOW_WRAP;
    std::vector<fxpModeRounding_tag> m_resultRoundingModes;
    std::map<int32_t, int32_t> m_failCodes;
};

} // namespace CG
