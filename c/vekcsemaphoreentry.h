// The replacement entry for one semaphore or mutex operation of generated
// code (initialise, wait, post, destroy; lock, unlock). The operations of one
// semaphore share state: the entry that initialises it declares the state as
// work-vector (DWork) arguments, and the entries of the other operations name
// it as their DWork allocator entry and so use the same state. Tables file it
// with the function entries, where queries of function calls look.
#pragma once

#include "c/vekcentry.h"
#include <ondo_vek/base/peerref.h>

#include <cstdint>

namespace ZMK_CORE {

class VekCSemaphoreEntry : public VekCEntry {
public:
    // Scripts know it as "ZmkSemaphoreEnum"; its enumerator text is the key.
    enum OperationType : std::uint32_t {
        ZMK_SEM_INIT = 0,
        ZMK_SEM_WAIT = 1,
        ZMK_SEM_POST = 2,
        ZMK_SEM_DESTROY = 3,
        ZMK_MUTEX_INIT = 4,
        ZMK_MUTEX_LOCK = 5,
        ZMK_MUTEX_UNLOCK = 6,
        ZMK_MUTEX_DESTROY = 7,
    };

    // The key is the operation's enumerator text; the tag "entry_<n>", n
    // from a counter modulo 65536.
    explicit VekCSemaphoreEntry(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                                OperationType operation = ZMK_SEM_INIT,
                                const char* genCallback = nullptr,
                                const char* genFileName = nullptr,
                                VekCSemaphoreEntry* allocator = nullptr);
    // The C entry's copy, the operation, the same allocator (one more
    // reference) and the source's tag followed by "copy" (cut to the bound of
    // a text; a source without tag gives a new one).
    VekCSemaphoreEntry(const VekCSemaphoreEntry& other);
    VekCSemaphoreEntry& operator=(const VekCSemaphoreEntry& other);

    // --- Virtual operations ---------------------------------------------------
    ~VekCSemaphoreEntry() override;
    VekCSemaphoreEntry* getCopy() const override;
    // The allocator's whole text first, when the allocator is not written
    // yet (followed by adding it to the table), then this entry's.
    const char* serialize() override;
    void serializeProperties(std::string& out) const override;
    void serializeDerivedProperties(std::string& out) const override;
    void serializeEntryName(std::string& out) const override;
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    // "VekCFunctionEntry": tables file it where function-call queries look.
    const char* getClassName() const override;
    // The allocator's DWork arguments when one is set (down the chain),
    // else its own.
    const std::vector<VekArg*>* getDWorkArgs() const override;
    // "VekCSemaphoreEntry", the allocator's part, then the C entry's.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    bool isCSemaphoreEntry() const override { return true; }

    // --- Operation ----------------------------------------------------------------
    OperationType getOperation() const { return m_operation; }
    // Rekeys the entry with the operation's enumerator text.
    void setOperation(OperationType operation);
    static const char* getOperationName(OperationType operation);
    // Whether `text` is the enumerator text of an operation.
    static bool isOperationName(const char* text);
    // "ZmkSemaphoreEnum", registered on first use.
    static ivra::COSDataTypePtr getOperationEnum();

    // --- DWork allocator ------------------------------------------------------------
    VekCSemaphoreEntry* getDWorkAllocatorEntry() const { return m_allocator.get(); }
    // Null or this entry clears; another entry is held through one reference
    // (taken before the old one goes). An entry whose allocator chain leads
    // back here throws "SelfAsDWorkAllocatorEntry" and leaves the allocator
    // as it was.
    void setDWorkAllocatorEntry(VekCSemaphoreEntry* allocator);
    // Null or empty clears; a value that is no "ZMK.VekCSemaphoreEntry"
    // throws "InvalidParamInfoType"; this entry itself throws
    // "SelfAsDWorkAllocatorEntry".
    void setDWorkAllocatorEntryProp(qvArray* value);
    // The allocator's object as a new scalar, or null.
    qvArray* getDWorkAllocatorEntryProp() const;

    // --- Tag --------------------------------------------------------------------------
    // Null when it was set to an empty or over-long text.
    const char* getEntryTag() const { return m_entryTag; }
    void setEntryTag(const char* tag);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

protected:
    // Semaphore entries name their arguments freely.
    tvsvDiagnosticPtr validateConceptualArgNames() const override { return nullptr; }
    bool allowNonConstImplArg() const override { return true; }

private:
    void setNewTag();

    OperationType m_operation = ZMK_SEM_INIT;
    PeerRef<VekCSemaphoreEntry> m_allocator;
    char* m_entryTag = nullptr;
};

} // namespace ZMK_CORE
