// Why one replacement entry did not match one call site: the base of the
// miss records, and itself the plain record (a reason without details).
// Matching appends records to the caller's list only while tracing; a miss
// is never a failure.
#pragma once

#include <ondo_vek/base/scriptpeer.h>

#include <ivra/cosdatatype.h>
#include <tv_services/tvsvstring.h>

#include <cstdint>

class qvArray;

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class MoxMissInfo {
public:
    enum MissID : std::int32_t {
#define ZMK_MISS_REASON(value, name) name = value,
#include "base/moxmissreasons.def"
#undef ZMK_MISS_REASON
    };
    static constexpr int kNumMissIDs = 43;

    // Which class a record is; set by each constructor, never by scripts.
    enum RecordKind : std::int32_t {
        ArgumentRecord = 0,
        AlgorithmRecord = 1,
        PlainRecord = 2,
        MessageRecord = 3,
    };

    // A plain record; without reason it is Unset (the scripting default).
    MoxMissInfo();
    explicit MoxMissInfo(MissID id);
    // Copies kind and reason; the copy has its own peer.
    MoxMissInfo(const MoxMissInfo& other);
    MoxMissInfo& operator=(const MoxMissInfo&) = delete;

    // Virtual operations, in this order.
    virtual ~MoxMissInfo();
    virtual MoxMissInfo* getCopy() const;
    // The record's text in a buffer of its class that the next call for the
    // same class overwrites; a plain record has none (null).
    virtual const char* toString() const;

    RecordKind getRecordKind() const {
        return m_recordKind;
    }
    MissID getID() const {
        return m_id;
    }
    void setID(MissID id) {
        m_id = id;
    }
    // The reason plus one, in decimal, in a buffer that the next call
    // overwrites.
    const char* idIndex() const;

    void getReference() const;
    void freeReference() const;
    ivra::COSInterface* getCOSI() const {
        return m_peer.get();
    }
    // Records a script's instance as the peer (taking no reference); the old
    // peer is unbound and, when it held the creator's reference, released.
    void setCOSI(ivra::COSInterface* instance);

    // "MoxMissInfoID", registered on first use in the order of the reason
    // table.
    static ivra::COSDataTypePtr getMissIDEnum();
    // The scripting name of a reason; null for a number that is none.
    static const char* getMissIDName(MissID id);
    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

protected:
    MoxMissInfo(RecordKind kind, MissID id);
    MoxMissInfo(const MoxMissInfo& other, RecordKind kind);
    // Replaces the peer by one that createPeer just made for this object.
    void adoptCOSI(ivra::COSInterface* created) {
        m_peer.adopt(created);
    }

    // The kinds' text properties: a new host string of the text; and the
    // text of a host char value, any other value (or null) leaving it alone.
    static qvArray* textToHost(const tvsvString& text);
    static void textFromHost(tvsvString& text, const qvArray* value);

private:
    RecordKind m_recordKind;
    MissID m_id;
    ScriptPeer m_peer{getKorlanPackageClassName()};
};

} // namespace ZMK_CORE
