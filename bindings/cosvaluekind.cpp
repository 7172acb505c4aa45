/*
 * Converts host values to C++ texts, numbers and instance lists and back, for the value kinds'
 * holders, property reads and method results. The list readers take null or an empty array of
 * whatever class as an empty list, before they look at the class. A value of the wrong class ends
 * in one of the two raise functions, which do not return, so no reader goes on with it. Arrays
 * built here are new and pass to the caller; for property reads they travel in a typed value until
 * the release step.
 */
#include "bindings/cosvaluekind.h"

#include <ivra/coserrors.h>
#include <ivra/objectarray.h>

namespace ZMK_CORE::cos {

// A null value is reported as class "none", so callers may pass on what they got unchecked.
void raiseWrongValueClass(const char* typeName, const qvArray* value) {
    ivra::raiseError(ivra::errors::InvalidValue,
                     {typeName, value != nullptr ? value->className() : std::string("none")});
}

void raiseWrongObjectClass(const std::string& className, const qvArray* value) {
    ivra::raiseError(ivra::errors::WrongClass,
                     {className, value != nullptr ? value->className() : std::string("none")});
}

// Looks the name up on each call and never returns null, so callers use the result directly.
ivra::COSDataTypePtr requireType(const char* typeName) {
    ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(typeName);
    if (type == nullptr) {
        ivra::raiseError(ivra::errors::UnknownType, {typeName});
    }
    return type;
}

double numberFromHost(const char* typeName, const qvArray* value) {
    return requireType(typeName)->convertFromAny(value);
}

char* textFromHost(const qvArray* value) {
    // Tested before emptiness, so an empty char array gives an empty text, while an empty array of
    // another class gives null.
    if (value != nullptr && value->isChar()) {
        return qvArrayToString(value);
    }
    if (value == nullptr || value->isEmpty()) {
        return nullptr;
    }
    raiseWrongValueClass("char", value);
}

std::vector<std::string> textListFromHost(const qvArray* value) {
    std::vector<std::string> texts;
    if (value == nullptr || value->isEmpty()) {
        return texts;
    }
    // One char array counts as a list of one text; an empty one has already given the empty list
    // above.
    if (value->isChar()) {
        texts.push_back(value->toString());
        return texts;
    }
    if (!value->isCell()) {
        raiseWrongValueClass("cell array of char", value);
    }
    for (std::size_t i = 0; i < value->numel(); ++i) {
        const qvArray& element = value->cellAt(i);
        // Empty elements of other classes become empty texts, so positions are kept: {'a', [],
        // 'b'} gives "a", "", "b".
        if (!element.isChar() && !element.isEmpty()) {
            raiseWrongValueClass("char", &element);
        }
        texts.push_back(element.isChar() ? element.toString() : std::string());
    }
    return texts;
}

qvArray* textListToHost(const std::vector<std::string>& texts) {
    std::vector<qvArray> elements;
    for (const std::string& text : texts) {
        elements.push_back(qvArray::string(text));
    }
    return qvCreateArray(qvArray::cellColumn(std::move(elements)));
}

std::vector<double> numberListFromHost(const qvArray* value) {
    if (value == nullptr || value->isEmpty()) {
        return {};
    }
    if (!value->isNumeric() && !value->isLogical()) {
        raiseWrongValueClass("double", value);
    }
    return value->numbers();
}

std::vector<ivra::COSInterface*> instancesFromHost(const std::string& className,
                                                   const qvArray* value) {
    std::vector<ivra::COSInterface*> instances;
    if (value == nullptr || value->isEmpty()) {
        return instances;
    }
    if (!value->isObject() || !value->isA(className)) {
        raiseWrongObjectClass(className, value);
    }
    // The elements are checked too: one null or foreign element fails the whole conversion. The
    // pointers returned are borrowed, as no reference is added here.
    for (std::size_t i = 0; i < value->numel(); ++i) {
        ivra::COSInterface* instance = ivra::omGetArrayElement(value, i);
        if (instance == nullptr || !instance->isA(className.c_str())) {
            raiseWrongObjectClass(className, value);
        }
        instances.push_back(instance);
    }
    return instances;
}

qvArray* instancesToHost(const std::string& className,
                         const std::vector<ivra::COSInterface*>& instances) {
    // An array of the declared class, also for one instance: a subclass
    // instance does not make the result an array of its own class.
    qvArray* array =
        ivra::omCreateIVRAMatrix(instances.size(), instances.empty() ? 0 : 1, className.c_str());
    for (std::size_t i = 0; i < instances.size(); ++i) {
        ivra::omSetArrayElement(array, i, instances[i]);
    }
    return array;
}

OwnedText::~OwnedText() {
    qvFreeEx(m_text);
}

ivra::TypedValue ownedArrayValue(qvArray* array) {
    return ivra::TypedValue::ofArray(array);
}

void releaseOwnedArrayValue(ivra::TypedValue& value) {
    qvDestroyArray(value.getArray());
    // Reset so that the value no longer points to the destroyed array.
    value = ivra::TypedValue();
}

} // namespace ZMK_CORE::cos
