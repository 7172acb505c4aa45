// Class descriptions made with the factory: they keep the class name and the
// description text and answer them.
#pragma once

#include <ivra/cosclassinfo.h>
#include <ivra/factorystring.h>

namespace ivra::factory {

class IvraFactoryClassInfo : public COSClassInfo {
public:
    IvraFactoryClassInfo(const char* className, const char* description);
    ~IvraFactoryClassInfo() override;

    const char* getClassName() const override { return m_className.c_str(); }
    const char* getDescription() const override { return m_description.c_str(); }
    const char* getDetailedDescription() const override { return getDescription(); }

private:
    String m_className;
    String m_description;
};

} // namespace ivra::factory
