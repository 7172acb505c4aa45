// Host array values. A qvArray is a 2-d array of one class: numbers, logicals,
// chars, cells, structures or script objects. It has value semantics: a copy
// shares the data until either side changes it (copy on write), so copies
// never see each other's changes and destroying one leaves the others intact.
// The qv* functions below are the host's pointer-based interface over the same
// values: arrays made by qvCreate* are owned by the caller and go back through
// qvDestroyArray.
#pragma once

#include <libqv/qvclassid.h>
#include <libqv/qvobject.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Raised by qvArray for a wrong class, index or size.
class qvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class qvArray {
public:
    // An empty 0x0 double array.
    qvArray();
    qvArray(const qvArray& other) = default;
    qvArray(qvArray&& other) noexcept;
    qvArray& operator=(const qvArray& other) = default;
    qvArray& operator=(qvArray&& other) noexcept;
    ~qvArray();

    // --- Creation ----------------------------------------------------------
    // rows x cols of zeros (false, '\0') of a numeric, logical or char class.
    static qvArray numeric(qvClassID classID, std::size_t rows, std::size_t cols);
    static qvArray doubleScalar(double value);
    // rows x cols from values in column order; values.size() must be rows*cols.
    static qvArray doubleMatrix(std::size_t rows, std::size_t cols,
                                const std::vector<double>& columnMajor);
    static qvArray doubleRow(const std::vector<double>& values);    // 1 x N
    static qvArray doubleColumn(const std::vector<double>& values); // N x 1
    static qvArray singleScalar(float value);
    static qvArray logicalScalar(bool value);
    static qvArray int32Scalar(std::int32_t value);
    // A scalar of an integer class; the value saturates to the class's range.
    static qvArray integerScalar(qvClassID classID, std::int64_t value);
    // A 1 x N char row of UTF-8 text; the empty text gives a 0 x 0 char array.
    static qvArray string(const std::string& text);
    static qvArray string(const char* text); // null is ""
    static qvArray string(const std::u16string& text);
    // A char matrix with one row per text; all texts must be equally long.
    static qvArray charMatrix(const std::vector<std::string>& rows);
    // rows x cols cells, each an empty 0x0 double.
    static qvArray cell(std::size_t rows, std::size_t cols);
    static qvArray cellRow(std::vector<qvArray> elements);    // 1 x N
    static qvArray cellColumn(std::vector<qvArray> elements); // N x 1
    // rows x cols structures with the fields in the given order, each field
    // an empty 0x0 double. Duplicate or empty field names are an error.
    static qvArray structArray(std::size_t rows, std::size_t cols,
                               const std::vector<std::string>& fieldNames);
    static qvArray structScalar(const std::vector<std::string>& fieldNames);
    // rows x cols object slots of a class, all empty (null). `ancestors` are the
    // class's base classes, nearest first, for isA on arrays without elements.
    static qvArray objectArray(std::size_t rows, std::size_t cols, const std::string& className,
                               const std::vector<std::string>& ancestors = {});
    // A 1x1 object array holding one reference on `object` (non-null).
    static qvArray objectScalar(qvObjectRef object);

    // --- Class and shape ---------------------------------------------------
    qvClassID classID() const;
    // The built-in class name, or for objects the class of the array.
    const std::string& className() const;
    // The class name matches, or (objects) the class derives from `name`.
    bool isA(const std::string& name) const;

    std::size_t rows() const;
    std::size_t cols() const;
    std::size_t numel() const;
    bool isEmpty() const { return numel() == 0; }
    bool isScalar() const { return numel() == 1; }
    // Changes the shape in place; rows * cols must equal numel().
    void reshape(std::size_t rows, std::size_t cols);

    bool isNumeric() const; // double, single, integers
    bool isDouble() const { return classID() == qvDOUBLE_CLASS; }
    bool isLogical() const { return classID() == qvLOGICAL_CLASS; }
    bool isChar() const { return classID() == qvCHAR_CLASS; }
    bool isCell() const { return classID() == qvCELL_CLASS; }
    bool isStruct() const { return classID() == qvSTRUCT_CLASS; }
    bool isObject() const { return classID() == qvOBJECT_CLASS; }
    bool isStructOrObject() const { return isStruct() || isObject(); }
    // Numeric, logical or char: elements that read as numbers.
    bool hasNumbers() const;

    // --- Numbers (numeric, logical and char arrays) -----------------------
    // Raw element storage in column order: double, float, std::uint8_t (0 or
    // 1, logical; other bytes read as true), char16_t or the integer type of
    // the class. Null for cells, structs and objects.
    const void* data() const;
    void* mutableData();
    double numberAt(std::size_t index) const;
    std::int64_t integerAt(std::size_t index) const; // truncated toward zero
    // Converts to the class: integers round and saturate (NaN gives 0),
    // logicals take value != 0, chars take the rounded code unit.
    void setNumberAt(std::size_t index, double value);
    std::vector<double> numbers() const;
    // The first element as a truth value; false for an empty or non-numeric
    // array.
    bool firstLogical() const;

    // --- Text (char arrays) -----------------------------------------------
    // The characters in storage order as UTF-8; qvError for other classes.
    std::string toString() const;
    std::u16string toU16String() const;
    // The text of a char array or of a 1x1 cell holding one; false otherwise.
    bool tryGetText(std::string& text) const;

    // --- Cells ------------------------------------------------------------
    const qvArray& cellAt(std::size_t index) const;
    void setCellAt(std::size_t index, qvArray value);

    // --- Structures -------------------------------------------------------
    const std::vector<std::string>& fieldNames() const;
    std::size_t numFields() const { return fieldNames().size(); }
    int fieldIndex(const std::string& name) const; // -1 when absent
    bool hasField(const std::string& name) const { return fieldIndex(name) >= 0; }
    // The field of element `index`; null when there is no such field.
    const qvArray* field(std::size_t index, const std::string& name) const;
    // Sets the field of element `index`, adding the field when it is missing.
    void setField(std::size_t index, const std::string& name, qvArray value);
    // Adds a field (empty in every element) unless present; gives its index.
    std::size_t addField(const std::string& name);

    // --- Objects ----------------------------------------------------------
    qvObject* objectAt(std::size_t index) const; // null for an empty slot
    qvObjectRef objectRefAt(std::size_t index) const;
    // Null empties the slot; an object must be of the array's class.
    void setObjectAt(std::size_t index, qvObjectRef object);
    const std::vector<std::string>& classAncestors() const;

    // --- Comparison -------------------------------------------------------
    // The host's "isequal" (nanEqual false) and "isequaln" (true): numbers
    // compare by value across numeric, logical and char classes; cells and
    // structures element by element (structures by field name, in any
    // order); objects by identity.
    bool isEqual(const qvArray& other, bool nanEqual) const;
    // Same class, shape and elements; NaN equals NaN.
    bool isIdentical(const qvArray& other) const;

    // --- Sharing ----------------------------------------------------------
    bool sharesDataWith(const qvArray& other) const;
    // Gives this value its own copy of the data now.
    void unshare();

    // The shared representation; defined with the implementation.
    struct Data;

private:
    explicit qvArray(std::shared_ptr<Data> data);
    Data& writable();

    std::shared_ptr<Data> m_data;
};

// --- The host's pointer-based interface -------------------------------------
// Null arrays are accepted everywhere: queries answer false, 0 or null.

qvArray* qvCreateString(const char* text); // null is ""
qvArray* qvCreateStringFromWide(const wchar_t* text);
qvArray* qvCreateDoubleScalar(double value);
qvArray* qvCreateLogicalScalar(bool value);
qvArray* qvCreateInt32Scalar(std::int32_t value);
qvArray* qvCreateDoubleMatrix(std::size_t rows, std::size_t cols);
qvArray* qvCreateNumericMatrix(std::size_t rows, std::size_t cols, qvClassID classID);
qvArray* qvCreateCellMatrix(std::size_t rows, std::size_t cols);
qvArray* qvCreateStructMatrix(std::size_t rows, std::size_t cols, int numFields,
                              const char** fieldNames);
qvArray* qvCreateArray(qvArray value); // a heap copy of a value
// A copy with its own data.
qvArray* qvDuplicateArray(const qvArray* array);
// A copy that shares the data (reference counted) until either side changes.
qvArray* qvCreateSharedDataCopy(const qvArray* array);
void qvDestroyArray(qvArray* array);

qvClassID qvGetClassID(const qvArray* array);
const char* qvGetClassName(const qvArray* array); // null for null
bool qvIsA(const qvArray* array, const char* className);
std::size_t qvGetM(const qvArray* array);
std::size_t qvGetN(const qvArray* array);
std::size_t qvGetNumberOfElements(const qvArray* array);
int qvGetNumberOfDimensions(const qvArray* array); // 2, or 0 for null
bool qvIsEmpty(const qvArray* array);              // true for null
bool qvIsChar(const qvArray* array);
bool qvIsCell(const qvArray* array);
bool qvIsStruct(const qvArray* array);
bool qvIsLogical(const qvArray* array);
bool qvIsDouble(const qvArray* array);
bool qvIsNumeric(const qvArray* array);
bool qvIsStructOrObject(const qvArray* array);
bool qvIsLogicalScalarTrue(const qvArray* array);

// The element storage (see qvArray::data); null for null or non-numbers.
void* qvGetData(qvArray* array);
double* qvGetPr(qvArray* array);          // double arrays only
double qvGetScalar(const qvArray* array); // first element; 0 when none

// Text: qvArrayToString returns a newly allocated copy (free it with
// qvFreeEx), null when the array is not a char array. qvArray2String copies
// into `buffer` of `size` bytes and answers 0, or 1 when the array is not a
// char array or the text does not fit.
char* qvArrayToString(const qvArray* array);
void qvFreeEx(void* text);
int qvArray2String(const qvArray* array, char* buffer, std::size_t size);
void qvFree(void* text);

// Cells and structures. Getters lend the element (valid while the array is
// unchanged); setters take ownership of `value` (null stores an empty array)
// and answer false for a bad index or class (the value is then destroyed).
const qvArray* qvGetCell(const qvArray* array, std::size_t index);
bool qvSetCell(qvArray* array, std::size_t index, qvArray* value);
int qvGetNumberOfFields(const qvArray* array);
const char* qvGetFieldNameByNumber(const qvArray* array, int number);
int qvGetFieldNumber(const qvArray* array, const char* name); // -1 when absent
const qvArray* qvGetField(const qvArray* array, std::size_t index, const char* name);
bool qvSetField(qvArray* array, std::size_t index, const char* name, qvArray* value);
int qvAddField(qvArray* array, const char* name); // the field's number, -1 on error

// Same class, shape and elements (NaN equals NaN); two nulls are equal.
bool qvAreMatricesEqual(const qvArray* a, const qvArray* b);

// --- Host array state around interpreter calls -------------------------------
// The error mode and the allocation and array list contexts that callers save
// and open around a trapped call. The stand-in only tracks them: arrays are
// owned by their creators in every context.
int qvGetErrorMode();
void qvSetErrorMode(int mode);
void qvOpenAllocationListContext();
bool qvCloseAllocationListContext(); // false when none is open
int qvAllocationListContextDepth();
void qvOpenArrayListContext();
bool qvCloseArrayListContext(); // false when none is open
int qvArrayListContextDepth();
