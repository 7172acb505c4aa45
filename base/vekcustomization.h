// A replacement entry without an implementation of its own: it customizes how
// a function call with its key is treated (inlining, precision, non-finite
// support, an implementation callback). Tables file it with the function
// entries; the control completes a winning one for its query.
#pragma once

#include <ondo_vek/base/vekentry.h>

namespace ZMK_CORE {

class VekCustomization : public VekEntry {
public:
    VekCustomization();
    VekCustomization(const VekCustomization& other);
    // Assigns the entry part (deep copies) and the customization's fields;
    // the peer stays.
    VekCustomization& operator=(const VekCustomization& other);

    // --- Virtual operations of VekEntry that differ ---------------------------
    ~VekCustomization() override;
    VekCustomization* getCopy() const override;
    // The script text in a buffer of the class that the next call
    // overwrites.
    const char* serialize() override;
    // A customization keeps no counts, callbacks, flags or implementation of
    // these: the setters do nothing.
    void setUsageCount(int) override {}
    void setRecordedUsageCount(int) override {}
    void setGenCallback(const char*) override {}
    void setGenFileName(const char*) override {}
    void setAcceptExprInput(bool) override {}
    void setSideEffects(bool) override {}
    void setImplementationProp(qvArray*) override {}
    // A key and a conceptual argument; no implementation needed.
    tvsvDiagnosticPtr isValid() override;
    // "VekCFunctionEntry": customizations are filed and searched with the
    // function entries.
    const char* getClassName() const override;
    // Nothing with the flag false; with it the class name, the fields and
    // the base entry's share.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    bool isCustomization() const override { return true; }

    // --- Added virtual operations --------------------------------------------
    virtual void setMakecfgLibName(const char*) {}
    virtual void setSUBaseName(const char*) {}

    // --- Accessors -------------------------------------------------------------
    bool getInline() const { return m_inline; }
    void setInline(bool inlineFcn) { m_inline = inlineFcn; }
    bool getPrecise() const { return m_precise; }
    void setPrecise(bool precise) { m_precise = precise; }
    EnableDisable getSupportNonFinite() const { return m_supportNonFinite; }
    void setSupportNonFinite(EnableDisable value) { m_supportNonFinite = value; }
    const char* getImplCallback() const { return m_implCallback; }
    // Kept only when 1 to 1024 characters long.
    void setImplCallback(const char* callback);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    bool m_inline = false;
    bool m_precise = true;
    EnableDisable m_supportNonFinite = UNSPECIFIED;
    char* m_implCallback = nullptr;
};

} // namespace ZMK_CORE
