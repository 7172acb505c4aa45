// A miss record of an entry argument that did not match the call site's
// argument: the argument's name with the two values.
#pragma once

#include "base/moxmissentandcsovalpairsinfo.h"

namespace ZMK_CORE {

class MoxMissArgInfo : public MoxMissEntAndCSOValPairsInfo {
public:
    // Unset, empty texts (the scripting default).
    MoxMissArgInfo();
    MoxMissArgInfo(MissID id, tvsvString arg, tvsvString csoVal, tvsvString entVal);
    // Null texts leave their fields empty.
    MoxMissArgInfo(MissID id, char const* arg, char const* csoVal, char const* entVal);
    MoxMissArgInfo(const MoxMissArgInfo& other);
    MoxMissArgInfo& operator=(const MoxMissArgInfo&) = delete;
    ~MoxMissArgInfo() override;

    MoxMissArgInfo* getCopy() const override;
    // Arg, ", ", CsoVal, ", ", EntVal: both separators even for empty values.
    const char* toString() const override;

    const tvsvString& getArg() const { return m_arg; }
    qvArray* getArgProp() const;
    void setArgProp(qvArray* value);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    tvsvString m_arg;
};

} // namespace ZMK_CORE
