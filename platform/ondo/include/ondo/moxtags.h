// The tags through which the replacement remembers things on IR objects.
#pragma once

#include <ondo/mathmodes.h>
#include <ondo/tag.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZMK_CORE {
class VekEntry;
} // namespace ZMK_CORE

namespace CG {

class Fcn;
class Type;
class AlgorithmVekInfo;

// On functions the host wants looked up as a whole, and on callees that were
// looked up: the template the function was made from and whether it was
// visited. Whether it passes outputs in place is the function's own
// attribute (Fcn::isMoxFcnInPlace, Fcn::getRefParamMap).
class TagMoxLookup : public TypedTag<TagMoxLookup, TagKind::MoxLookup> {
public:
    Fcn* templateFcn() const { return m_template; }
    void setTemplateFcn(Fcn* fcn) { m_template = fcn; }
    bool visited() const { return m_visited; }
    void setVisited(bool visited) { m_visited = visited; }

    // The template of the function, or null (also without a tag).
    static Fcn* getTemplateFcn(const Fcn* fcn);
    static bool isVisited(const Fcn* fcn);
    // Sets the visited mark (creating the tag).
    static void isVisited(Fcn* fcn, bool visited);

private:
    Fcn* m_template = nullptr;
    bool m_visited = false;
};

// On an output variant of an implementation: which conceptual outputs reach
// which implementation arguments, until the final call is made.
class TagMoxMoveOutToIn : public TypedTag<TagMoxMoveOutToIn, TagKind::MoxMoveOutToIn> {
public:
    TagMoxMoveOutToIn() = default;
    TagMoxMoveOutToIn(std::map<unsigned, unsigned> map, int returnIndex, Fcn* implFcn,
                      bool allowCast, bool requiresAlignment)
        : m_map(std::move(map)), m_returnIndex(returnIndex), m_implFcn(implFcn),
          m_allowCast(allowCast), m_requiresAlignment(requiresAlignment) {}

    const std::map<unsigned, unsigned>& moveOutToInMap() const { return m_map; }
    void setMoveOutToInMap(std::map<unsigned, unsigned> map) { m_map = std::move(map); }
    // The implementation argument index of a conceptual output, or -1.
    int moveOutToInIndex(unsigned output) const;
    int returnIndex() const { return m_returnIndex; }
    Fcn* implFcn() const { return m_implFcn; }
    bool allowCast() const { return m_allowCast; }
    bool requiresAlignment() const { return m_requiresAlignment; }
    bool hasOutputs() const { return !m_map.empty(); }

private:
    std::map<unsigned, unsigned> m_map;
    int m_returnIndex = -1;
    Fcn* m_implFcn = nullptr;
    bool m_allowCast = false;
    bool m_requiresAlignment = false;
};

// On variables whose address must not be taken.
class TagNonAddressableVar : public TypedTag<TagNonAddressableVar, TagKind::NonAddressableVar> {};

// On opaque functions: the operation they stand for, the key, the argument
// map (implementation to conceptual) and the number of outputs.
class TagOpaqueFcnInfo : public TypedTag<TagOpaqueFcnInfo, TagKind::OpaqueFcnInfo> {
public:
    void init(int operation, const char* key, std::vector<int> argumentMap, int numOutputs);
    int operation() const { return m_operation; }
    const std::string& key() const { return m_key; }
    const std::vector<int>& argumentMap() const { return m_argumentMap; }
    std::vector<int>& argumentMap() { return m_argumentMap; }
    int numOutputs() const { return m_numOutputs; }

private:
    int m_operation = 1000;
    std::string m_key;
    std::vector<int> m_argumentMap;
    int m_numOutputs = 0;
};

// On opaque add/minus functions and calls: what the replaced operation was.
class TagMOXAddMinusOpaqueInfoWrapper
    : public TypedTag<TagMOXAddMinusOpaqueInfoWrapper, TagKind::MOXAddMinusOpaqueInfoWrapper> {
public:
    void init(ZMK_CORE::VekEntry* entry, Type* inputType0, Type* inputType1, Type* outputType,
              Type* accumulatorType, const MathModes& modes, int operation, const char* key,
              std::vector<int> argumentMap, int numOutputs);

    ZMK_CORE::VekEntry* entry() const { return m_entry; }
    Type* inputType(int index) const { return index == 0 ? m_input0 : m_input1; }
    Type* outputType() const { return m_output; }
    Type* accumulatorType() const { return m_accumulator; }
    const MathModes& mathModes() const { return m_modes; }
    int operation() const { return m_operation; }
    const std::string& key() const { return m_key; }
    const std::vector<int>& argumentMap() const { return m_argumentMap; }
    int numOutputs() const { return m_numOutputs; }

private:
    ZMK_CORE::VekEntry* m_entry = nullptr;
    Type* m_input0 = nullptr;
    Type* m_input1 = nullptr;
    Type* m_output = nullptr;
    Type* m_accumulator = nullptr;
    MathModes m_modes;
    int m_operation = 1000;
    std::string m_key;
    std::vector<int> m_argumentMap;
    int m_numOutputs = 0;
};

// On conceptual functions: the algorithm information they were made for. The
// tag owns its own copy, so it outlives the pool of the caller.
class TagTargetFunctionData : public TypedTag<TagTargetFunctionData, TagKind::TargetFunctionData> {
public:
    TagTargetFunctionData() = default;
    TagTargetFunctionData(const TagTargetFunctionData& other);
    TagTargetFunctionData& operator=(const TagTargetFunctionData& other);
    ~TagTargetFunctionData() override;

    AlgorithmVekInfo* info() const { return m_info.get(); }
    // Stores a copy (null clears).
    void setInfo(const AlgorithmVekInfo* info);

private:
    std::unique_ptr<AlgorithmVekInfo> m_info;
};

// On a replacement call that copies memory completely: the argument indices
// of the destination and the source.
class MemcpyCompleteCopyTag : public TypedTag<MemcpyCompleteCopyTag, TagKind::MemcpyCompleteCopy> {
public:
    int dstIndex() const { return m_dst; }
    int srcIndex() const { return m_src; }
    void setArgIndex(int dst, int src) {
        m_dst = dst;
        m_src = src;
    }

private:
    int m_dst = -1;
    int m_src = -1;
};

} // namespace CG
