// A miss record that explains itself in a free text.
#pragma once

#include "base/moxmissinfo.h"

#include <tv_services/tvsvstring.h>

class qvArray;

namespace ZMK_CORE {

class MoxMissWithMsgInfo : public MoxMissInfo {
public:
    // Unset, empty message (the scripting default).
    MoxMissWithMsgInfo();
    MoxMissWithMsgInfo(MissID id, tvsvString message);
    // A null message leaves it empty.
    MoxMissWithMsgInfo(MissID id, char const* message);
    MoxMissWithMsgInfo(const MoxMissWithMsgInfo& other);
    MoxMissWithMsgInfo& operator=(const MoxMissWithMsgInfo&) = delete;
    ~MoxMissWithMsgInfo() override;

    MoxMissWithMsgInfo* getCopy() const override;
    // The message.
    const char* toString() const override;

    // A new host string; the caller owns it.
    virtual qvArray* getMessageProp() const;
    // Stores the text of a host char value; any other value, and null, is
    // ignored.
    virtual void setMessageProp(qvArray* value);

    const tvsvString& getMessage() const { return m_message; }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    tvsvString m_message;
};

} // namespace ZMK_CORE
