/*
 * Implements tags that attach lookup results, output-to-input maps, opaque-function data and
 * target-function data to functions and other objects. The lookup helpers are static and reach the
 * tag through the function, and the init methods fill a tag in one call. The target-function tag
 * keeps its own clone of the info it is given.
 */
#include <ondo/moxtags.h>

#include <ondo/algorithmvekinfo.h>
#include <ondo/fcn.h>

namespace CG {

Fcn* TagMoxLookup::getTemplateFcn(const Fcn* fcn) {
    TagMoxLookup* tag = getTag(fcn);
    return tag ? tag->templateFcn() : nullptr;
}

// The query creates no tag: a function without one counts as not visited.
bool TagMoxLookup::isVisited(const Fcn* fcn) {
    TagMoxLookup* tag = getTag(fcn);
    return tag && tag->visited();
}

// Creates the tag if it is absent, even when visited is false; a null function is ignored.
void TagMoxLookup::isVisited(Fcn* fcn, bool visited) {
    if (fcn != nullptr) {
        getOrCreateTag(fcn)->setVisited(visited);
    }
}

int TagMoxMoveOutToIn::moveOutToInIndex(unsigned output) const {
    auto found = m_map.find(output);
    // Gives -1 for an output without an entry, as 0 is a possible input index.
    return found == m_map.end() ? -1 : static_cast<int>(found->second);
}

// The map is taken by value and then moved, so a caller that passes a temporary pays for no copy.
void TagOpaqueFcnInfo::init(int operation, const char* key, std::vector<int> argumentMap,
                            int numOutputs) {
    m_operation = operation;
    m_key = key ? key : "";
    m_argumentMap = std::move(argumentMap);
    m_numOutputs = numOutputs;
}

void TagMOXAddMinusOpaqueInfoWrapper::init(ZMK_CORE::VekEntry* entry, Type* inputType0,
                                           Type* inputType1, Type* outputType,
                                           Type* accumulatorType, const MathModes& modes,
                                           int operation, const char* key,
                                           std::vector<int> argumentMap, int numOutputs) {
    m_entry = entry;
    m_input0 = inputType0;
    m_input1 = inputType1;
    m_output = outputType;
    m_accumulator = accumulatorType;
    m_modes = modes;
    m_operation = operation;
    m_key = key ? key : "";
    m_argumentMap = std::move(argumentMap);
    m_numOutputs = numOutputs;
}

// Copies clone the info, so two tags do not share one object.
TagTargetFunctionData::TagTargetFunctionData(const TagTargetFunctionData& other)
    : TypedTag(other), m_info(other.m_info ? other.m_info->clone() : nullptr) {}

TagTargetFunctionData& TagTargetFunctionData::operator=(const TagTargetFunctionData& other) {
    if (this != &other) {
        m_info = other.m_info ? other.m_info->clone() : nullptr;
    }
    return *this;
}

TagTargetFunctionData::~TagTargetFunctionData() = default;

// The argument stays the caller's; passing null clears the stored info.
void TagTargetFunctionData::setInfo(const AlgorithmVekInfo* info) {
    m_info = info ? info->clone() : nullptr;
}

} // namespace CG
