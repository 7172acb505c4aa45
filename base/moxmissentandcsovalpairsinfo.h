// The part that argument and algorithm-property records share: the value
// found at the call site and the value the entry asked for, as texts.
#pragma once

#include "base/moxmissinfo.h"

#include <tv_services/tvsvstring.h>

class qvArray;

namespace ZMK_CORE {

class MoxMissEntAndCSOValPairsInfo : public MoxMissInfo {
public:
    ~MoxMissEntAndCSOValPairsInfo() override;

    // New host strings; the caller owns them.
    virtual qvArray* getCsoValProp() const;
    virtual qvArray* getEntValProp() const;
    // Store the text of a host char value; any other value, and null, is
    // ignored.
    virtual void setCsoValProp(qvArray* value);
    virtual void setEntValProp(qvArray* value);

    const tvsvString& getCsoVal() const { return m_csoVal; }
    const tvsvString& getEntVal() const { return m_entVal; }
    void setCsoVal(const tvsvString& value) { m_csoVal = value; }
    void setEntVal(const tvsvString& value) { m_entVal = value; }

    MoxMissEntAndCSOValPairsInfo(const MoxMissEntAndCSOValPairsInfo&) = delete;
    MoxMissEntAndCSOValPairsInfo& operator=(const MoxMissEntAndCSOValPairsInfo&) = delete;

protected:
    // Built only as the base of an argument or algorithm record.
    MoxMissEntAndCSOValPairsInfo(RecordKind kind, MissID id, tvsvString csoVal, tvsvString entVal);
    MoxMissEntAndCSOValPairsInfo(const MoxMissEntAndCSOValPairsInfo& other, RecordKind kind);

private:
    tvsvString m_csoVal;
    tvsvString m_entVal;
};

} // namespace ZMK_CORE
