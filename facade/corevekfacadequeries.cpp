#include "facade/corevekfacade.h"

#include "vek_utils/vektools.h"

#include <ondo/assert.h>

namespace CG {

namespace {

constexpr const char* kSourcePath = "facade/corevekfacade";

} // namespace

ZMK_CORE::VekControl* CoreVekFacade::contextControl() const {
    assertAt(m_impl != nullptr, kSourcePath, __LINE__, "m_impl!=0");
    return ZMK_CORE::VekTools::getVekControl(m_impl->ctx);
}

std::string CoreVekFacade::getFieldAlignmentSyntax(const char* typeName, const char* varName,
                                                   int alignment) const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr
               ? control->getAlignmentSyntax4StructField(typeName, varName, alignment)
               : std::string();
}

std::string CoreVekFacade::getGlobalAlignmentSyntax(const char* typeName, const char* varName,
                                                    int alignment) const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr ? control->getAlignmentSyntax4GlobalVar(typeName, varName, alignment)
                              : std::string();
}

std::string CoreVekFacade::getLocalAlignmentSyntax(const char* typeName, const char* varName,
                                                   int alignment) const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr ? control->getAlignmentSyntax4LocalVar(typeName, varName, alignment)
                              : std::string();
}

bool CoreVekFacade::supportDataAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr && control->supportDataAlignment();
}

bool CoreVekFacade::supportFieldAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr && control->supportStructFieldsAlignment();
}

bool CoreVekFacade::supportLocalAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr && control->supportLocalVarAlignment();
}

bool CoreVekFacade::supportStructAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr && control->supportWholeStructAlignment();
}

int CoreVekFacade::getDefaultMallocAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr ? control->getDefaultMallocAlignment() : -1;
}

} // namespace CG
