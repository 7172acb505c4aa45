/*
 * Keeps one record for each distinct query signature, so that a repeated lookup gets the query
 * entry built earlier. getQueryEntry hashes the signature, searches that hash's bucket with exact
 * comparisons, and on a miss stores a record holding copies of the signature before building the
 * entry. The hash and the comparisons must agree: whatever the comparisons treat as equal has to
 * hash alike, or a record is never found again. Records hold a reference to their entry, while
 * their type lists belong to the cache and may be shared between records. getCanonicalEntry
 * derives a signature from an existing entry and takes the same path. clear releases everything,
 * after which the cache fills again on demand.
 */
#include "base/csocache.h"

#include "base/argument.h"
#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vekentrysineinfo.h"
#include "c/vekblockentry.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcoperationentry.h"
#include "vek_utils/vektools.h"
#include <ondo_vek/base/vekentry.h>

#include <kadtools/type.h>
#include <libqv/qvarray.h>
#include <ondo/algorithmvekinfo.h>
#include <ondo/mempool.h>
#include <ondo/type.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace ZMK_CORE {
namespace {

// Beyond this depth a type's parts add nothing to its hash; equal types still
// hash alike, and self-referencing structures cannot recurse for ever.
constexpr int kMaxHashDepth = 4;

// The shifted seed makes the result depend on order, so the same types in another argument order
// normally give another hash.
std::size_t combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t hashText(const char* text) {
    // FNV-1a; null and empty hash alike, as the comparisons treat them.
    std::size_t h = 14695981039346656037ULL;
    if (text != nullptr) {
        for (const char* c = text; *c != '\0'; ++c) {
            h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
        }
    }
    return h;
}

// Used for keys, where a record stores a null key as empty text; null and "" must therefore
// compare equal, unlike in sameName.
bool sameText(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// Hashes only what CG::Type::equals compares with the cache's options
// (scopes ignored; names, dimensions, qualifiers and structure tags compared),
// so that equal types always share a bucket. Type names are left out: they
// rarely tell signatures apart, and every lookup pays for the hash.
std::size_t hashType(const CG::Type* type, int depth) {
    if (type == nullptr) {
        return 0x51ed27;
    }
    // Multiplying by 4 leaves the two low bits for the qualifiers: kind 3, read-only and volatile,
    // gives 3 * 4 + 1 + 2 = 15.
    std::size_t h = static_cast<std::size_t>(type->kind()) * 4 + (type->isReadOnly() ? 1u : 0u) +
                    (type->isVolatile() ? 2u : 0u);
    // Checked after kind and qualifiers are in, so a type at depth 4 still contributes those. The
    // outermost type has depth 0.
    if (depth >= kMaxHashDepth) {
        return h;
    }
    switch (type->kind()) {
    case CG::TypeKind::Integer: {
        const auto* integer = CG::IntegerType::cast(type);
        // The low bit carries the sign: 32 bits signed gives 65, unsigned 64.
        return combine(h, static_cast<std::size_t>(integer->bits()) * 2 + integer->isSigned());
    }
    case CG::TypeKind::Fixpt: {
        const auto* fixpt = CG::FixptType::cast(type);
        // Fixed-point types that differ in anything else share a bucket and are told apart by
        // sameType.
        return combine(h, static_cast<std::size_t>(fixpt->wordLength()) * 2 + fixpt->isSigned());
    }
    case CG::TypeKind::Complex:
        return combine(h, hashType(CG::ComplexType::cast(type)->base(), depth + 1));
    case CG::TypeKind::ComplexLow:
        return combine(h, hashType(CG::ComplexLowType::cast(type)->base(), depth + 1));
    case CG::TypeKind::Pointer:
        return combine(h, hashType(CG::PointerType::cast(type)->base(), depth + 1));
    case CG::TypeKind::StaticMatrix:
    case CG::TypeKind::DynamicMatrix: {
        const auto* matrix = CG::MatrixType::cast(type);
        h = combine(h, hashType(matrix->base(), depth + 1));
        for (const CG::Size64& size : matrix->dimensions()) {
            // A symbolic size is identified by its name, so the text is hashed and not the
            // pointer, which may differ between equal types.
            h = combine(h, size.isSymbolic() ? hashText(size.identifier()) : size.rawValue());
        }
        return h;
    }
    case CG::TypeKind::Struct: {
        const auto* structure = CG::StructType::cast(type);
        h = combine(h, hashText(structure->tag()));
        // Fields are hashed in declaration order, names included. A structure that points back to
        // itself ends at the depth limit.
        for (int i = 0; i < structure->numFields(); ++i) {
            h = combine(h, hashText(structure->field(i).name));
            h = combine(h, hashType(structure->field(i).type, depth + 1));
        }
        return h;
    }
    default:
        return h;
    }
}

// Block property values are left out of the hash: queries that differ only in them land in one
// bucket, and findRecord separates them by asking the host.
std::size_t signatureHash(CG::VekFacade::Intrinsic intrinsic, const char* key,
                          const CsoCache::TypeArray& inputTypes,
                          const CsoCache::TypeArray& outputTypes, CG::OverflowMode overflowMode,
                          const fxpModeRounding_tag* roundingModes, std::size_t numRoundingModes,
                          const CG::AlgorithmVekInfo* algorithmInfo, CsoCache::QueryKind kind) {
    std::size_t h = combine(static_cast<std::size_t>(intrinsic.value()), kind);
    // The key counts only when there is no intrinsic. findRecord follows the same rule; hashing
    // the key in the other case would scatter signatures that it treats as equal.
    if (intrinsic.isNone()) {
        h = combine(h, hashText(key));
    }
    // Keeps the split between inputs and outputs in the hash: two inputs and one output give 2049,
    // one input and two outputs 1026, even when the types in sequence are the same.
    h = combine(h, static_cast<std::size_t>(inputTypes.size()) * 1024 + outputTypes.size());
    h = combine(h, overflowMode);
    for (std::size_t i = 0; i < numRoundingModes; ++i) {
        h = combine(h, static_cast<std::size_t>(roundingModes[i]));
    }
    for (const CG::Type* type : inputTypes) {
        h = combine(h, hashType(type, 0));
    }
    for (const CG::Type* type : outputTypes) {
        h = combine(h, hashType(type, 0));
    }
    if (algorithmInfo != nullptr) {
        h = combine(h, combine(static_cast<std::size_t>(algorithmInfo->kind() + 1),
                               static_cast<std::size_t>(algorithmInfo->AlgorithmID())));
    }
    return h;
}

// Kinds without parts: under the cache's options two of them are equal when
// their names and qualifiers are.
bool hasNoParts(CG::TypeKind kind) {
    switch (kind) {
    case CG::TypeKind::Unknown:
    case CG::TypeKind::Void:
    case CG::TypeKind::Boolean:
    case CG::TypeKind::Char:
    case CG::TypeKind::Double:
    case CG::TypeKind::Single:
    case CG::TypeKind::String:
        return true;
    default:
        return false;
    }
}

// Names as the IR compares them: no name equals only no name.
bool sameName(const char* a, const char* b) {
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

// CG::Type::equals with the cache's options (scopes ignored); the scalars of
// every call are answered here without the general comparison.
bool sameType(const CG::Type* type, const CG::Type* recorded) {
    if (type == recorded) {
        return true;
    }
    if (type == nullptr || recorded == nullptr || type->kind() != recorded->kind()) {
        return false;
    }
    if (hasNoParts(type->kind())) {
        // Without parts, qualifiers and name are all that is left to compare once the kinds match.
        return type->qualifiers() == recorded->qualifiers() &&
               sameName(type->name(), recorded->name());
    }
    return type->equals(recorded, 0, 1, 0, 0, 0, 0);
}

bool sameTypes(const CsoCache::TypeArray& query, const CsoCache::TypeArray& record) {
    // Only the query's size bounds the loop, so both lists must have the same length; findRecord
    // checks that before calling.
    for (int i = 0; i < query.size(); ++i) {
        if (!sameType(query[i], record[i])) {
            return false;
        }
    }
    return true;
}

// The same property names, each with a value that the host finds equal.
bool sameBlockPropertyValues(const CsoCache::BlockPropertyValues& query,
                             const CsoCache::BlockPropertyValues& record) {
    // With equal sizes, finding every query name in the record also proves that the record has no
    // extra names.
    if (query.size() != record.size()) {
        return false;
    }
    for (const auto& value : query) {
        auto const recorded = record.find(value.first);
        if (recorded == record.end() || !qvAreMatricesEqual(value.second, recorded->second)) {
            return false;
        }
    }
    return true;
}

// The IR algorithm code of the sine-family intrinsics.
struct SineAlgorithmCode {
    std::int32_t intrinsic;
    int code;
};
constexpr SineAlgorithmCode kSineAlgorithmCodes[] = {
    {9, 27}, {16, 56}, {57, 73}, {146, 57}, {147, 44},
};

// The code of a sine-family intrinsic, or -1 for any other.
int sineAlgorithmCode(CG::VekFacade::Intrinsic intrinsic) {
    // Intrinsic 16 gives 56; one without a row, such as 17, gives -1, which getCanonicalEntry
    // takes as having no IR form.
    for (const SineAlgorithmCode& row : kSineAlgorithmCodes) {
        if (row.intrinsic == intrinsic.value()) {
            return row.code;
        }
    }
    return -1;
}

} // namespace

CsoCache::CsoCache(CG_Ctx* ctx, CG::Scope* scope, MemPool* pool)
    : m_ctx(ctx), m_scope(scope), m_pool(pool) {
    // The type lists, conversion map and algorithm copies all come from this pool.
    VEK_ASSERT(pool != nullptr, "pool != nullptr");
    m_typeConversionMap = m_pool->make<CG::EmbeddedTypeConversionMap>();
}

CsoCache::~CsoCache() {
    clear();
}

VekEntry* CsoCache::getQueryEntry(CG::VekFacade::Intrinsic intrinsic, const char* key,
                                  const TypeArray* inputTypes, const TypeArray* outputTypes,
                                  CG::OverflowMode overflowMode,
                                  const std::vector<fxpModeRounding_tag>& roundingModes,
                                  const CG::AlgorithmVekInfo* algorithmInfo, CG::Expr* expr,
                                  QueryKind kind, const BlockPropertyValues* blockPropertyValues,
                                  const BlockPropertyFlags* blockPropertyFlags) {
    return getQueryEntry(intrinsic, key, inputTypes, outputTypes, overflowMode,
                         roundingModes.data(), roundingModes.size(), algorithmInfo, expr, kind,
                         blockPropertyValues, blockPropertyFlags);
}

VekEntry* CsoCache::getQueryEntry(CG::VekFacade::Intrinsic intrinsic, const char* key,
                                  const TypeArray* inputTypes, const TypeArray* outputTypes,
                                  CG::OverflowMode overflowMode,
                                  const fxpModeRounding_tag* roundingModes,
                                  std::size_t numRoundingModes,
                                  const CG::AlgorithmVekInfo* algorithmInfo, CG::Expr* expr,
                                  QueryKind kind, const BlockPropertyValues* blockPropertyValues,
                                  const BlockPropertyFlags* blockPropertyFlags) {
    const bool hasKey = key != nullptr && key[0] != '\0';
    // Nothing would identify such a query, so it is refused before a record is made.
    if (intrinsic.isNone() && !hasKey) {
        return nullptr;
    }
    // Property arguments matter to block queries alone; dropping them here keeps them out of the
    // comparison and out of new records.
    if (kind != BlockQuery) {
        blockPropertyValues = nullptr;
        blockPropertyFlags = nullptr;
    }
    // A list of no types only when a side has none (a list costs the pool).
    std::optional<TypeArray> empty;
    if (inputTypes == nullptr || outputTypes == nullptr) {
        empty.emplace(m_pool);
    }
    const TypeArray& inputs = inputTypes != nullptr ? *inputTypes : *empty;
    const TypeArray& outputs = outputTypes != nullptr ? *outputTypes : *empty;

    const std::size_t hash = signatureHash(intrinsic, key, inputs, outputs, overflowMode,
                                           roundingModes, numRoundingModes, algorithmInfo, kind);
    const Record* found =
        findRecord(hash, intrinsic, key, inputs, outputs, overflowMode, roundingModes,
                   numRoundingModes, algorithmInfo, kind, blockPropertyValues);
    // A record whose entry is null counts as a miss although its signature matched.
    if (found != nullptr && (*found)->queryEntry != nullptr) {
        VekEntry* entry = (*found)->queryEntry;
        entry->getReference();
        // The expression is not part of the signature. The entry is shared by all callers with
        // this signature, so it carries the expression of the latest query.
        entry->setCGExpr(expr);
        return entry;
    }
    // A record whose builder made nothing is built again in place, so that
    // repeated failing queries do not pile up records. The builder runs on a
    // record held here, whatever it does to the map.
    Record record;
    if (found != nullptr) {
        // found points into a bucket's vector, so the shared pointer is copied and found is not
        // used after this.
        record = *found;
    } else {
        record = newRecord(intrinsic, key, inputs, outputs, overflowMode, roundingModes,
                           numRoundingModes, algorithmInfo, kind, blockPropertyValues);
        // Stored before the build: if that yields no entry, the next equal query finds this record
        // and tries again.
        m_records[hash].push_back(record);
        ++m_numRecords;
    }
    return build(*record, intrinsic, expr, blockPropertyValues, blockPropertyFlags);
}

const CsoCache::Record*
CsoCache::findRecord(std::size_t hash, CG::VekFacade::Intrinsic intrinsic, const char* key,
                     const TypeArray& inputTypes, const TypeArray& outputTypes,
                     CG::OverflowMode overflowMode, const fxpModeRounding_tag* roundingModes,
                     std::size_t numRoundingModes, const CG::AlgorithmVekInfo* algorithmInfo,
                     QueryKind kind, const BlockPropertyValues* blockPropertyValues) const {
    auto bucket = m_records.find(hash);
    if (bucket == m_records.end()) {
        return nullptr;
    }
    // The cheap tests first, the type and information comparisons last.
    for (const Record& record : bucket->second) {
        // The size tests are also preconditions for what follows: std::equal reads as many
        // recorded rounding modes as the query has, and sameTypes indexes both lists by the
        // query's size.
        if (record->intrinsic != intrinsic || record->kind != kind ||
            record->inputTypes->size() != inputTypes.size() ||
            record->outputTypes->size() != outputTypes.size() ||
            record->overflowMode != overflowMode ||
            record->roundingModes.size() != numRoundingModes ||
            !std::equal(roundingModes, roundingModes + numRoundingModes,
                        record->roundingModes.begin())) {
            continue;
        }
        // With an intrinsic the key is ignored, so two queries that differ only in their keys
        // share a record.
        if (intrinsic.isNone() && !sameText(key, record->key.c_str())) {
            continue;
        }
        if (!sameTypes(inputTypes, *record->inputTypes) ||
            !sameTypes(outputTypes, *record->outputTypes)) {
            continue;
        }
        // After this test both are null or neither is, which allows the dereference of the
        // recorded information below.
        if ((algorithmInfo == nullptr) != (record->algorithmInfo == nullptr)) {
            continue;
        }
        if (algorithmInfo != nullptr && !algorithmInfo->equals(*record->algorithmInfo)) {
            continue;
        }
        if (blockPropertyValues != nullptr &&
            !sameBlockPropertyValues(*blockPropertyValues, record->blockPropertyValues)) {
            continue;
        }
        // The address lies inside the bucket, so it holds only until the bucket changes or the
        // cache is cleared.
        return &record;
    }
    return nullptr;
}

CsoCache::Record CsoCache::newRecord(CG::VekFacade::Intrinsic intrinsic, const char* key,
                                     const TypeArray& inputTypes, const TypeArray& outputTypes,
                                     CG::OverflowMode overflowMode,
                                     const fxpModeRounding_tag* roundingModes,
                                     std::size_t numRoundingModes,
                                     const CG::AlgorithmVekInfo* algorithmInfo, QueryKind kind,
                                     const BlockPropertyValues* blockPropertyValues) {
    Record record = boost::make_shared<CacheCsoEntryT>();
    if (blockPropertyValues != nullptr) {
        for (const auto& value : *blockPropertyValues) {
            // The caller keeps its arrays; the record owns these duplicates until releaseRecord
            // destroys them.
            record->blockPropertyValues[value.first] = qvDuplicateArray(value.second);
        }
    }
    record->intrinsic = intrinsic;
    record->key = key != nullptr ? key : "";
    record->overflowMode = overflowMode;
    record->roundingModes.assign(roundingModes, roundingModes + numRoundingModes);
    record->kind = kind;
    if (algorithmInfo != nullptr) {
        record->algorithmInfo = algorithmInfo->getCopy(m_pool);
    }
    // The record only points to these lists. They stay in m_typeLists and outlive the record.
    record->inputTypes = copyTypes(inputTypes);
    record->outputTypes = copyTypes(outputTypes);
    return record;
}

// Returns one shared list for equal sequences of copied types. Lists are compared by pointer, so
// sharing depends on copyType returning the same object again, as it does for unnamed types
// without parts: two queries that each take two plain doubles use one list.
const CsoCache::TypeArray* CsoCache::copyTypes(const TypeArray& types) {
    boost::container::small_vector<CG::Type*, 4> copies;
    std::size_t hash = static_cast<std::size_t>(types.size());
    for (const CG::Type* type : types) {
        copies.push_back(copyType(type));
        hash = combine(hash, reinterpret_cast<std::uintptr_t>(copies.back()));
    }
    auto& bucket = m_typeLists[hash];
    for (const TypeArray* list : bucket) {
        // The size test comes first because this form of std::equal takes the second range's
        // length from the first.
        if (static_cast<std::size_t>(list->size()) == copies.size() &&
            std::equal(copies.begin(), copies.end(), list->begin())) {
            return list;
        }
    }
    TypeArray* list = TypeArray::create(m_pool);
    // One allocation of the final size.
    list->resize(static_cast<int>(copies.size()));
    std::copy(copies.begin(), copies.end(), list->begin());
    bucket.push_back(list);
    return list;
}

CG::Type* CsoCache::copyType(const CG::Type* type) {
    // The table below is indexed by kind and qualifiers alone, so a type with a name or with parts
    // would be confused with others there and is copied separately.
    if (type == nullptr || type->name() != nullptr || !hasNoParts(type->kind())) {
        return VekTools::copyTypeToContext(type, m_ctx, m_scope);
    }
    const auto kind = static_cast<std::size_t>(type->kind());
    VEK_ASSERT(kind < kNumPartlessKinds, "kind < kNumPartlessKinds");
    // The second index runs from 0 to 3: plain, read-only, volatile, both. Binding a reference
    // lets the assignment below fill the slot itself, so each combination is copied once until
    // clear.
    CG::Type*& copy =
        m_partlessCopies[kind][(type->isReadOnly() ? 1 : 0) + (type->isVolatile() ? 2 : 0)];
    if (copy == nullptr) {
        copy = VekTools::copyTypeToContext(type, m_ctx, m_scope);
    }
    return copy;
}

VekEntry* CsoCache::build(CacheCsoEntryT& record, CG::VekFacade::Intrinsic intrinsic,
                          CG::Expr* expr, const BlockPropertyValues* blockPropertyValues,
                          const BlockPropertyFlags* blockPropertyFlags) {
    // clear destroys the conversion map, so the first build afterwards makes a new one.
    if (m_typeConversionMap == nullptr) {
        m_typeConversionMap = m_pool->make<CG::EmbeddedTypeConversionMap>();
    }
    VekEntry* entry = nullptr;
    switch (record.kind) {
    case FunctionQuery:
        entry = VekTools::createFcnEntryKey(
            intrinsic, record.key.empty() ? nullptr : record.key.c_str(), record.inputTypes,
            record.outputTypes, record.algorithmInfo, m_typeConversionMap, expr);
        break;
    case OperatorQuery:
        entry = VekTools::createOpEntryKey(intrinsic, record.inputTypes, record.outputTypes,
                                           record.overflowMode, record.roundingModes,
                                           record.algorithmInfo, m_typeConversionMap, expr);
        break;
    case BlockQuery:
        // The builder gets the caller's property values and flags. The record's duplicates serve
        // only for later comparisons, and the flags are not recorded.
        entry = VekTools::createBlockEntryKey(record.key.c_str(), record.inputTypes,
                                              record.outputTypes, blockPropertyValues,
                                              blockPropertyFlags, m_typeConversionMap, expr);
        break;
    default:
        VEK_ASSERT(false, CG::unreachableText);
    }
    if (entry != nullptr) {
        // One reference is added per successful request, here as on a hit in getQueryEntry, while
        // releaseRecord gives back one per record.
        entry->getReference();
        entry->setCGExpr(expr);
    }
    // Null is stored too, which marks the record for another attempt.
    record.queryEntry = entry;
    return entry;
}

VekEntry* CsoCache::getCanonicalEntry(const VekEntry* entry) {
    VEK_ASSERT(entry != nullptr, "entry != nullptr");
    TypeArray inputs(m_pool);
    TypeArray outputs(m_pool);
    for (const VekArg* argument : entry->getConceptualArgs()) {
        CG::Type* cgT = VekTools::createCGTypeForArg(m_ctx, argument, true, true, nullptr, false);
        VEK_ASSERT(cgT != nullptr, "cgT!=0");
        // Only arguments marked as output go to the outputs; any other kind counts as an input.
        // Order within each list follows the conceptual arguments.
        if (argument->getIOType() == Argument::ZMK_IO_OUTPUT) {
            outputs.append(cgT);
        } else {
            inputs.append(cgT);
        }
    }
    // Only sine information of a sine-family intrinsic has an IR form. The
    // other kinds that query builders attach (reciprocal square root, BLAS,
    // timer, ...), and sine information that a script put under another key,
    // cannot be carried: their query goes without algorithm information.
    std::unique_ptr<CG::AlgorithmVekInfoSine> algorithmInfo;
    // The cast gives null both for an entry without information and for information of another
    // kind, so one test below covers the two.
    const auto* sine = dynamic_cast<const VekEntrySineInfo*>(entry->getEntryInfo());
    const int code = sineAlgorithmCode(entry->getIntrinsic());
    if (sine != nullptr && code >= 0) {
        const int selected = sine->getAlgoId() == VekEntrySineInfo::ZMK_CORDIC ? 1 : 0;
        algorithmInfo = std::make_unique<CG::AlgorithmVekInfoSine>(code, selected);
    }
    // Overflow and rounding are fixed instead of being read from the entry, so entries that differ
    // only in those modes get the same canonical entry. The lists and the algorithm information
    // are locals; that is enough because newRecord copies them.
    return getQueryEntry(entry->getIntrinsic(), entry->getKey(), &inputs, &outputs,
                         CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, algorithmInfo.get(), nullptr,
                         FunctionQuery);
}

void CsoCache::clear() {
    ++m_generation;
    // Records go first because they point into the type lists destroyed below.
    for (auto& bucket : m_records) {
        for (Record& record : bucket.second) {
            releaseRecord(*record);
        }
    }
    m_records.clear();
    m_numRecords = 0;
    for (auto& bucket : m_typeLists) {
        for (TypeArray* list : bucket.second) {
            // Destroyed once each here, however many records used the list.
            m_pool->destroy(list);
        }
    }
    m_typeLists.clear();
    // Treats the two-dimensional table as one run of slots, its byte size divided by the size of a
    // pointer. Only the pointers are reset, so that copyType makes new copies on the next use.
    std::fill(&m_partlessCopies[0][0],
              &m_partlessCopies[0][0] + sizeof m_partlessCopies / sizeof(CG::Type*), nullptr);
    destroyConversionMap();
}

// The fields are also reset because a copy of the shared pointer, such as the one getQueryEntry
// holds while building, can keep the record itself alive.
void CsoCache::releaseRecord(CacheCsoEntryT& record) {
    if (record.queryEntry != nullptr) {
        record.queryEntry->freeReference();
        record.queryEntry = nullptr;
    }
    m_pool->destroy(record.algorithmInfo);
    for (auto& value : record.blockPropertyValues) {
        qvDestroyArray(value.second);
    }
    record.blockPropertyValues.clear();
    // Dropped without destroying: another record may use the same list, and m_typeLists owns it.
    record.inputTypes = nullptr;
    record.outputTypes = nullptr;
    record.algorithmInfo = nullptr;
}

void CsoCache::destroyConversionMap() {
    // The map is absent after a clear with no build since, so clearing twice, or clearing and then
    // destroying the cache, ends here.
    if (m_typeConversionMap == nullptr) {
        return;
    }
    // The converted types are deleted one by one before the map goes back to the pool, since they
    // are reached only through it here.
    for (const auto& converted : *m_typeConversionMap) {
        delete converted.second;
    }
    m_pool->destroy(m_typeConversionMap);
    // The null is what tells build to make a new map.
    m_typeConversionMap = nullptr;
}

} // namespace ZMK_CORE
