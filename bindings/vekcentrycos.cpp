#include "bindings/vekcentrycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekCEntry::getVekEntryImplTypeEnum)
        .superclass()
        .property("ImplType", &VekCEntry::getImplType, &VekCEntry::setImplTypeProp)
        .property("AdditionalHeaderFiles", &VekCEntry::getAdditionalHeaderFilesProp,
                  &VekCEntry::setAdditionalHeaderFilesProp)
        .property("AdditionalSourceFiles", &VekCEntry::getAdditionalSourceFilesProp,
                  &VekCEntry::setAdditionalSourceFilesProp)
        .property("AdditionalIncludePaths", &VekCEntry::getAdditionalIncludePathsProp,
                  &VekCEntry::setAdditionalIncludePathsProp)
        .property("AdditionalSourcePaths", &VekCEntry::getAdditionalSourcePathsProp,
                  &VekCEntry::setAdditionalSourcePathsProp)
        .property("AdditionalLinkObjs", &VekCEntry::getAdditionalLinkObjsProp,
                  &VekCEntry::setAdditionalLinkObjsProp)
        .property("AdditionalLinkObjsPaths", &VekCEntry::getAdditionalLinkObjsPathsProp,
                  &VekCEntry::setAdditionalLinkObjsPathsProp)
        .property("AdditionalLinkFlags", &VekCEntry::getAdditionalLinkFlagsProp,
                  &VekCEntry::setAdditionalLinkFlagsProp)
        .property("AdditionalCompileFlags", &VekCEntry::getAdditionalCompileFlagsProp,
                  &VekCEntry::setAdditionalCompileFlagsProp)
        .property("SearchPaths", &VekCEntry::getSearchPathsProp, &VekCEntry::setSearchPathsProp)
        .property("OtherFiles", &VekCEntry::getOtherFilesProp, &VekCEntry::setOtherFilesProp)
        .method("getNameSpace", &VekCEntry::getNameSpaceMethod)
        .method("setNameSpace", &VekCEntry::setNameSpaceMethod)
        .method("enableCPP", &VekCEntry::enableNpopulateCPP)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekCEntryCOS);

} // namespace ZMK_CORE
