/*
 * Exposes the C entry to scripts: its implementation kind, its build-information lists, its
 * namespace and the switch to C++. A single builder chain pairs script names with member functions
 * of the native entry, so a property read or a method call in a script ends in the native getter,
 * setter or method given beside the name. The chain also takes in the superclass's members, and
 * the macro at the end registers the class with the package.
 */
#include "bindings/vekcentrycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Entry = VekCEntry;
    using ivra::factory::Sealed;
    // The "add" methods are Sealed; the namespace methods and "enableCPP" are not. Script names
    // need not match the native ones: "enableCPP" runs enableNpopulateCPP, so renaming the native
    // function leaves scripts unaffected, while changing the string breaks them.
    // "createAndSetCImplementationReturn" is given by name alone, with no native function attached
    // here.
    members(builder)
        .enumeration(&Entry::getVekEntryImplTypeEnum)
        .superclass()
        .property("ImplType", &Entry::getImplType, &Entry::setImplTypeProp)
        .property("OtherFiles", &Entry::getOtherFilesProp, &Entry::setOtherFilesProp,
                  PropertyAttribute::Hidden)
        .property("AdditionalHeaderFiles", &Entry::getAdditionalHeaderFilesProp,
                  &Entry::setAdditionalHeaderFilesProp)
        .property("AdditionalSourceFiles", &Entry::getAdditionalSourceFilesProp,
                  &Entry::setAdditionalSourceFilesProp)
        .property("AdditionalIncludePaths", &Entry::getAdditionalIncludePathsProp,
                  &Entry::setAdditionalIncludePathsProp)
        .property("AdditionalSourcePaths", &Entry::getAdditionalSourcePathsProp,
                  &Entry::setAdditionalSourcePathsProp)
        .property("AdditionalLinkObjs", &Entry::getAdditionalLinkObjsProp,
                  &Entry::setAdditionalLinkObjsProp)
        .property("AdditionalLinkObjsPaths", &Entry::getAdditionalLinkObjsPathsProp,
                  &Entry::setAdditionalLinkObjsPathsProp)
        .property("AdditionalLinkFlags", &Entry::getAdditionalLinkFlagsProp,
                  &Entry::setAdditionalLinkFlagsProp)
        .property("AdditionalCompileFlags", &Entry::getAdditionalCompileFlagsProp,
                  &Entry::setAdditionalCompileFlagsProp)
        .property("SearchPaths", &Entry::getSearchPathsProp, &Entry::setSearchPathsProp)
        .method("addAdditionalHeaderFile", &Entry::addAdditionalHeaderFile, Sealed)
        .method("addAdditionalSourceFile", &Entry::addAdditionalSourceFile, Sealed)
        .method("addOtherFile", &Entry::addOtherFile, Sealed)
        .method("addAdditionalIncludePath", &Entry::addAdditionalIncludePath, Sealed)
        .method("addAdditionalSourcePath", &Entry::addAdditionalSourcePath, Sealed)
        .method("addSearchPath", &Entry::addSearchPath, Sealed)
        .method("addAdditionalLinkObj", &Entry::addAdditionalLinkObj, Sealed)
        .method("addAdditionalLinkObjPath", &Entry::addAdditionalLinkObjPath, Sealed)
        .method("setNameSpace", &Entry::setNameSpaceMethod)
        .method("getNameSpace", &Entry::getNameSpaceMethod)
        // Virtual: the block entry switches to C++ its own way.
        .method("enableCPP", &Entry::enableNpopulateCPP)
        .methodName("createAndSetCImplementationReturn")
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekCEntryCOS);

} // namespace ZMK_CORE
