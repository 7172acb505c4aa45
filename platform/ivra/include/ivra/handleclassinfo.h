// Descriptions of handle classes whose instances carry C++ objects of the
// hierarchy rooted at R. By default an instance that goes away deletes its
// bound object as an R; bindings override destroyBoundObject when they know
// better.
#pragma once

#include <ivra/ivrafactoryclassinfo.h>

namespace ivra::factory {

template <class R, int Flags> class HandleClassInfo : public IvraFactoryClassInfo {
public:
    using IvraFactoryClassInfo::IvraFactoryClassInfo;

    COSClassExtension* getClassExtension() const override { return nullptr; }
    void destroyBoundObject(void* object) override { delete static_cast<R*>(object); }
    bool isHandleClass() const override { return true; }
    bool ownsBoundObjects() const override { return true; }
};

} // namespace ivra::factory
