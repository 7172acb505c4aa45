/*
 * Defines the out-of-line destructors and allocation functions of class descriptions, whose memory
 * comes from and returns to the global heap, and stores a null class name or description as empty
 * text.
 */
#include <ivra/cosclassinfo.h>
#include <ivra/ivrafactoryclassinfo.h>

#include <new>

namespace ivra {

COSClassInfo::~COSClassInfo() = default;

void* COSClassInfo::operator new(std::size_t size) {
    return ::operator new(size);
}

void COSClassInfo::operator delete(void* memory) noexcept {
    ::operator delete(memory);
}

namespace factory {

IvraFactoryClassInfo::IvraFactoryClassInfo(const char* className, const char* description)
    : m_className(className ? className : ""), m_description(description ? description : "") {}

IvraFactoryClassInfo::~IvraFactoryClassInfo() = default;

} // namespace factory
} // namespace ivra
