#include <ivra/objectarray.h>

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <libqv/qvarray.h>

namespace ivra {

COSInterface* omGetArrayElement(const qvArray* array, std::size_t index) {
    if (array == nullptr || !array->isObject() || index >= array->numel()) {
        return nullptr;
    }
    return dynamic_cast<COSInterface*>(array->objectAt(index));
}

qvArray* omCreateIVRAScalar(COSInterface* instance) {
    if (instance == nullptr) {
        return nullptr;
    }
    return qvCreateArray(qvArray::objectScalar(qvObjectRef(instance)));
}

qvArray* omCreateIVRAMatrix(std::size_t rows, std::size_t cols, const char* className) {
    const COSClass* cls = COSClass::getClass(className);
    std::vector<std::string> const ancestors =
        cls != nullptr ? cls->getAncestorNames() : std::vector<std::string>();
    return qvCreateArray(
        qvArray::objectArray(rows, cols, className != nullptr ? className : "handle", ancestors));
}

bool omSetArrayElement(qvArray* array, std::size_t index, COSInterface* instance) {
    if (array == nullptr || !array->isObject() || index >= array->numel()) {
        return false;
    }
    if (instance != nullptr && !instance->isA(array->className().c_str())) {
        return false;
    }
    array->setObjectAt(index, qvObjectRef(instance));
    return true;
}

} // namespace ivra
