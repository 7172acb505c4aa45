// A miss record of an algorithm property that did not match: the
// property's name with the two values.
#pragma once

#include "base/moxmissentandcsovalpairsinfo.h"

namespace ZMK_CORE {

class MoxMissAlgoInfo : public MoxMissEntAndCSOValPairsInfo {
public:
    // Unset, empty texts (the scripting default).
    MoxMissAlgoInfo();
    MoxMissAlgoInfo(MissID id, tvsvString algo, tvsvString csoVal, tvsvString entVal);
    // Null texts leave their fields empty.
    MoxMissAlgoInfo(MissID id, char const* algo, char const* csoVal, char const* entVal);
    MoxMissAlgoInfo(const MoxMissAlgoInfo& other);
    MoxMissAlgoInfo& operator=(const MoxMissAlgoInfo&) = delete;
    ~MoxMissAlgoInfo() override;

    MoxMissAlgoInfo* getCopy() const override;
    // Algo, then ", " and each of CsoVal and EntVal that is not empty.
    const char* toString() const override;

    const tvsvString& getAlgo() const { return m_algo; }
    qvArray* getAlgoProp() const;
    void setAlgoProp(qvArray* value);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    tvsvString m_algo;
};

} // namespace ZMK_CORE
