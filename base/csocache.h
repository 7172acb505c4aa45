// The call-site cache: one canonical query entry per call-site signature
// (key, actual types, modes, algorithm information). The control's hit index
// and miss set are keyed by the query object's address, so every call site
// with the same signature must receive the same object.
//
// The cache copies the caller's types into its own context, so that a record
// never points into IR that the host frees after a pass, and keeps one
// reference on every query entry it built until clear.
#pragma once

#include <ondo/array.h>
#include <ondo/embeddedtypeconversion.h>
#include <ondo/mathmodes.h>
#include <ondo/type.h>
#include <ondo/vekfacade.h>
#include <tv_types/fxpmodes.h>

#include <boost/container/small_vector.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct CG_Ctx;
class MemPool;
class qvArray;

namespace CG {
class AlgorithmVekInfo;
class Expr;
class Scope;
class Type;
} // namespace CG

namespace ZMK_CORE {

class VekEntry;

class CsoCache {
public:
    // The path under which the cache reports broken invariants.
    static constexpr const char* kAssertPath = "base/csocache";

    using TypeArray = CG::Array<CG::Type*>;
    using BlockPropertyValues = std::map<std::string, qvArray*>;
    using BlockPropertyFlags = std::map<std::string, bool>;

    // What the query describes; it selects the builder.
    enum QueryKind : int {
        FunctionQuery = 0,
        OperatorQuery = 1,
        BlockQuery = 2,
    };

    // One signature and the query entry built for it.
    struct CacheCsoEntryT {
        // Records of all intrinsics share the hash buckets.
        CG::VekFacade::Intrinsic intrinsic;
        // Empty for operators.
        std::string key;
        // Copies in the cache's context, in lists that records with the same
        // copies share; the cache owns the lists until clear.
        const TypeArray* inputTypes = nullptr;
        const TypeArray* outputTypes = nullptr;
        CG::OverflowMode overflowMode = CG::OVERFLOW_WRAP;
        std::vector<fxpModeRounding_tag> roundingModes;
        // A copy in the cache's pool, or null.
        CG::AlgorithmVekInfo* algorithmInfo = nullptr;
        QueryKind kind = FunctionQuery;
        // Blocks only: duplicates of the property values, owned by the record.
        std::map<std::string, qvArray*> blockPropertyValues;
        // One reference held by the record; null when the builder made none.
        VekEntry* queryEntry = nullptr;
    };

    // The control passes its own context with that context's scope and pool.
    CsoCache(CG_Ctx* ctx, CG::Scope* scope, MemPool* pool);
    // clear, then the record map goes.
    ~CsoCache();
    CsoCache(const CsoCache&) = delete;
    CsoCache& operator=(const CsoCache&) = delete;

    // The canonical query entry of the signature, with one reference for the
    // caller (who releases it with freeReference), or null. The key is the
    // function's or block's name (null or empty: none); it takes part in the
    // signature only for intrinsic 0, which with no key is no signature
    // (null, nothing recorded). A known signature returns its entry with the
    // call-site expression replaced by `expr` (null when none); an unknown
    // one is built by the query builder of its kind from copies of the
    // types. A signature whose builder made no entry is built again when it
    // is asked again. A block query's signature includes its property values
    // (equal by the host's array equality); the must-match flags take no
    // part in it and go to the block builder.
    VekEntry* getQueryEntry(CG::VekFacade::Intrinsic intrinsic, const char* key,
                            const TypeArray* inputTypes, const TypeArray* outputTypes,
                            CG::OverflowMode overflowMode,
                            const std::vector<fxpModeRounding_tag>& roundingModes,
                            const CG::AlgorithmVekInfo* algorithmInfo, CG::Expr* expr,
                            QueryKind kind,
                            const BlockPropertyValues* blockPropertyValues = nullptr,
                            const BlockPropertyFlags* blockPropertyFlags = nullptr);
    // The same with the rounding modes as a run of numRoundingModes values
    // that the caller keeps for the call, so that a lookup needs no list.
    VekEntry* getQueryEntry(CG::VekFacade::Intrinsic intrinsic, const char* key,
                            const TypeArray* inputTypes, const TypeArray* outputTypes,
                            CG::OverflowMode overflowMode, const fxpModeRounding_tag* roundingModes,
                            std::size_t numRoundingModes, const CG::AlgorithmVekInfo* algorithmInfo,
                            CG::Expr* expr, QueryKind kind,
                            const BlockPropertyValues* blockPropertyValues = nullptr,
                            const BlockPropertyFlags* blockPropertyFlags = nullptr);

    // The canonical query entry, with one reference for the caller, of an
    // entry that a script built: a function query of the entry's intrinsic,
    // key and argument types, overflow mode 0 and the rounding modes {3}.
    // Sine information of a sine-family intrinsic becomes the sine algorithm
    // information; any other entry information cannot be carried and the
    // query is made without algorithm information. The caller keeps its own
    // entry.
    VekEntry* getCanonicalEntry(const VekEntry* entry);

    // Drops every record (releasing the record's reference on its entry) and
    // the type-conversion map. Entries still held by callers stay valid.
    void clear();

    // The number of signatures recorded since the last clear.
    std::size_t numRecords() const { return m_numRecords; }
    // The number of clears: a query handed out stays the signature's own
    // while it stands.
    std::uint64_t generation() const { return m_generation; }

private:
    using Record = boost::shared_ptr<CacheCsoEntryT>;
    // Records by signature hash; a bucket keeps insertion order. Nearly every
    // bucket holds one record, kept in the map's node.
    using RecordMap = std::unordered_map<std::size_t, boost::container::small_vector<Record, 1>>;

    // The record in its bucket, or null; valid until the map changes.
    const Record* findRecord(std::size_t hash, CG::VekFacade::Intrinsic intrinsic, const char* key,
                             const TypeArray& inputTypes, const TypeArray& outputTypes,
                             CG::OverflowMode overflowMode,
                             const fxpModeRounding_tag* roundingModes, std::size_t numRoundingModes,
                             const CG::AlgorithmVekInfo* algorithmInfo, QueryKind kind,
                             const BlockPropertyValues* blockPropertyValues) const;
    Record newRecord(CG::VekFacade::Intrinsic intrinsic, const char* key,
                     const TypeArray& inputTypes, const TypeArray& outputTypes,
                     CG::OverflowMode overflowMode, const fxpModeRounding_tag* roundingModes,
                     std::size_t numRoundingModes, const CG::AlgorithmVekInfo* algorithmInfo,
                     QueryKind kind, const BlockPropertyValues* blockPropertyValues);
    // The shared list of the copies of `types`.
    const TypeArray* copyTypes(const TypeArray& types);
    CG::Type* copyType(const CG::Type* type);
    // Runs the record's builder; the builder's reference goes to the caller
    // and the record takes one of its own.
    VekEntry* build(CacheCsoEntryT& record, CG::VekFacade::Intrinsic intrinsic, CG::Expr* expr,
                    const BlockPropertyValues* blockPropertyValues,
                    const BlockPropertyFlags* blockPropertyFlags);
    void releaseRecord(CacheCsoEntryT& record);
    void destroyConversionMap();

    RecordMap m_records;
    std::size_t m_numRecords = 0;
    std::uint64_t m_generation = 0;
    CG_Ctx* m_ctx;
    CG::Scope* m_scope;
    MemPool* m_pool;
    // Created on demand; owns the embedded types stored in it.
    CG::EmbeddedTypeConversionMap* m_typeConversionMap = nullptr;
    // The copy of each unnamed type without parts, by kind and qualifiers:
    // such a copy depends on nothing else, and the cache's context keeps it.
    // Indexed by kind: no partless kind comes after String.
    static constexpr std::size_t kNumPartlessKinds =
        static_cast<std::size_t>(CG::TypeKind::String) + 1;
    CG::Type* m_partlessCopies[kNumPartlessKinds][4] = {};
    // The lists of copies, in the cache's pool, by a hash of their elements.
    std::unordered_map<std::size_t, boost::container::small_vector<TypeArray*, 1>> m_typeLists;
};

} // namespace ZMK_CORE
