#include <libqv/qvarray.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

// The pointer interface never lets a qvError escape: bad input answers null,
// false or 0, as the host's C interface does.

namespace {

template <class F> qvArray* make(F&& build) {
    try {
        return new qvArray(build());
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Takes ownership of a value handed to a setter.
qvArray takeValue(qvArray* value) {
    std::unique_ptr<qvArray> owned(value);
    return owned ? std::move(*owned) : qvArray();
}

} // namespace

qvArray* qvCreateString(const char* text) {
    return make([&] { return qvArray::string(text); });
}

qvArray* qvCreateStringFromWide(const wchar_t* text) {
    return make([&] {
        std::u16string units;
        for (const wchar_t* p = text; p != nullptr && *p != L'\0'; ++p) {
            const auto cp = static_cast<char32_t>(*p);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            } else {
                units.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
            }
        }
        return qvArray::string(units);
    });
}

qvArray* qvCreateDoubleScalar(double value) {
    return make([&] { return qvArray::doubleScalar(value); });
}

qvArray* qvCreateLogicalScalar(bool value) {
    return make([&] { return qvArray::logicalScalar(value); });
}

qvArray* qvCreateInt32Scalar(std::int32_t value) {
    return make([&] { return qvArray::int32Scalar(value); });
}

qvArray* qvCreateDoubleMatrix(std::size_t rows, std::size_t cols) {
    return make([&] { return qvArray::numeric(qvDOUBLE_CLASS, rows, cols); });
}

qvArray* qvCreateNumericMatrix(std::size_t rows, std::size_t cols, qvClassID classID) {
    return make([&] { return qvArray::numeric(classID, rows, cols); });
}

qvArray* qvCreateCellMatrix(std::size_t rows, std::size_t cols) {
    return make([&] { return qvArray::cell(rows, cols); });
}

qvArray* qvCreateStructMatrix(std::size_t rows, std::size_t cols, int numFields,
                              const char** fieldNames) {
    if (numFields < 0 || (numFields > 0 && fieldNames == nullptr)) {
        return nullptr;
    }
    std::vector<std::string> names;
    for (int i = 0; i < numFields; ++i) {
        if (fieldNames[i] == nullptr) {
            return nullptr;
        }
        names.emplace_back(fieldNames[i]);
    }
    return make([&] { return qvArray::structArray(rows, cols, names); });
}

qvArray* qvCreateArray(qvArray value) {
    return new qvArray(std::move(value));
}

qvArray* qvDuplicateArray(const qvArray* array) {
    if (array == nullptr) {
        return nullptr;
    }
    auto copy = std::make_unique<qvArray>(*array);
    copy->unshare();
    return copy.release();
}

qvArray* qvCreateSharedDataCopy(const qvArray* array) {
    return array == nullptr ? nullptr : new qvArray(*array);
}

void qvDestroyArray(qvArray* array) {
    delete array;
}

qvClassID qvGetClassID(const qvArray* array) {
    return array == nullptr ? qvUNKNOWN_CLASS : array->classID();
}

const char* qvGetClassName(const qvArray* array) {
    return array == nullptr ? nullptr : array->className().c_str();
}

bool qvIsA(const qvArray* array, const char* className) {
    return array != nullptr && className != nullptr && array->isA(className);
}

std::size_t qvGetM(const qvArray* array) {
    return array == nullptr ? 0 : array->rows();
}

std::size_t qvGetN(const qvArray* array) {
    return array == nullptr ? 0 : array->cols();
}

std::size_t qvGetNumberOfElements(const qvArray* array) {
    return array == nullptr ? 0 : array->numel();
}

int qvGetNumberOfDimensions(const qvArray* array) {
    return array == nullptr ? 0 : 2;
}

bool qvIsEmpty(const qvArray* array) {
    return array == nullptr || array->isEmpty();
}

bool qvIsChar(const qvArray* array) {
    return array != nullptr && array->isChar();
}

bool qvIsCell(const qvArray* array) {
    return array != nullptr && array->isCell();
}

bool qvIsStruct(const qvArray* array) {
    return array != nullptr && array->isStruct();
}

bool qvIsLogical(const qvArray* array) {
    return array != nullptr && array->isLogical();
}

bool qvIsDouble(const qvArray* array) {
    return array != nullptr && array->isDouble();
}

bool qvIsNumeric(const qvArray* array) {
    return array != nullptr && array->isNumeric();
}

bool qvIsStructOrObject(const qvArray* array) {
    return array != nullptr && array->isStructOrObject();
}

bool qvIsLogicalScalarTrue(const qvArray* array) {
    return array != nullptr && array->isLogical() && array->isScalar() && array->firstLogical();
}

void* qvGetData(qvArray* array) {
    return array == nullptr ? nullptr : array->mutableData();
}

double* qvGetPr(qvArray* array) {
    if (array == nullptr || !array->isDouble()) {
        return nullptr;
    }
    return static_cast<double*>(array->mutableData());
}

double qvGetScalar(const qvArray* array) {
    if (array == nullptr || array->isEmpty() || !array->hasNumbers()) {
        return 0.0;
    }
    return array->numberAt(0);
}

char* qvArrayToString(const qvArray* array) {
    if (array == nullptr || !array->isChar()) {
        return nullptr;
    }
    const std::string text = array->toString();
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

void qvFreeEx(void* text) {
    std::free(text);
}

int qvArray2String(const qvArray* array, char* buffer, std::size_t size) {
    if (array == nullptr || !array->isChar() || buffer == nullptr || size == 0) {
        return 1;
    }
    const std::string text = array->toString();
    if (text.size() + 1 > size) {
        buffer[0] = '\0';
        return 1;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

void qvFree(void* text) {
    std::free(text);
}

const qvArray* qvGetCell(const qvArray* array, std::size_t index) {
    if (array == nullptr || !array->isCell() || index >= array->numel()) {
        return nullptr;
    }
    return &array->cellAt(index);
}

bool qvSetCell(qvArray* array, std::size_t index, qvArray* value) {
    qvArray owned = takeValue(value);
    if (array == nullptr || !array->isCell() || index >= array->numel()) {
        return false;
    }
    array->setCellAt(index, std::move(owned));
    return true;
}

int qvGetNumberOfFields(const qvArray* array) {
    return array == nullptr || !array->isStruct() ? 0 : static_cast<int>(array->numFields());
}

const char* qvGetFieldNameByNumber(const qvArray* array, int number) {
    if (array == nullptr || !array->isStruct() || number < 0 ||
        static_cast<std::size_t>(number) >= array->numFields()) {
        return nullptr;
    }
    return array->fieldNames()[static_cast<std::size_t>(number)].c_str();
}

int qvGetFieldNumber(const qvArray* array, const char* name) {
    if (array == nullptr || !array->isStruct() || name == nullptr) {
        return -1;
    }
    return array->fieldIndex(name);
}

const qvArray* qvGetField(const qvArray* array, std::size_t index, const char* name) {
    if (array == nullptr || !array->isStruct() || name == nullptr || index >= array->numel()) {
        return nullptr;
    }
    return array->field(index, name);
}

bool qvSetField(qvArray* array, std::size_t index, const char* name, qvArray* value) {
    qvArray owned = takeValue(value);
    if (array == nullptr || !array->isStruct() || name == nullptr || *name == '\0' ||
        index >= array->numel()) {
        return false;
    }
    array->setField(index, name, std::move(owned));
    return true;
}

int qvAddField(qvArray* array, const char* name) {
    if (array == nullptr || !array->isStruct() || name == nullptr || *name == '\0') {
        return -1;
    }
    return static_cast<int>(array->addField(name));
}

bool qvAreMatricesEqual(const qvArray* a, const qvArray* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->isIdentical(*b);
}
