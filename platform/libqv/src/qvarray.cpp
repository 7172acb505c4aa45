/*
 * Implements a two-dimensional array value as a handle on a shared Data block that is copied when
 * a shared handle is about to be written. Creators build a fresh block whose storage matches its
 * shape and class. Readers go straight to the block, while setters validate first and then get a
 * private block from writable(). Number classes keep raw bytes, which readNumber and writeNumber
 * convert through double according to the class. Cells and structure fields are themselves
 * handles, so copying a container copies handles and leaves the nested data shared until it is
 * written or unshare() separates it.
 */
#include <libqv/qvarray.h>

#include <libqv/qvtext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// The content behind one or more handles. classID decides which vector carries the elements, and
// the creators leave the others empty. Element order is column by column, so row r and column c
// sit at c * rows + r. In a structure with nf fields, field f of element e is fieldValues[e * nf +
// f]; with fields x and y, the y of element 2 is at 5. Whoever changes the shape or fieldNames
// must keep the matching vector's length in step, since the readers index it without a further
// check.
struct qvArray::Data {
    qvClassID classID = qvDOUBLE_CLASS;
    std::string className = "double";
    std::vector<std::string> ancestors;
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<unsigned char> bytes;    // numeric, logical, char
    std::vector<qvArray> cells;          // cell
    std::vector<std::string> fieldNames; // struct
    std::vector<qvArray> fieldValues;    // struct, element by element
    std::vector<qvObjectRef> objects;    // object
};

namespace {

using Data = qvArray::Data;

// Multiplies two counts but throws if the product would wrap. With a 64-bit size_t, 2^33 by 2^33
// would wrap to 0 and pass for an empty array. Each shape goes through here on creation and on
// reshape, which is why later code can multiply rows by cols without testing again.
std::size_t checkedCount(std::size_t rows, std::size_t cols) {
    if (cols != 0 && rows > std::numeric_limits<std::size_t>::max() / cols) {
        throw qvError("array dimensions are too large");
    }
    return rows * cols;
}

// Copies through memcpy because the storage is a plain byte vector, so no T object is accessed in
// place. The caller must have checked the index, and T must have the element size that numeric()
// reserved for the class.
template <class T> T readElement(const Data& d, std::size_t index) {
    T value;
    std::memcpy(&value, d.bytes.data() + index * sizeof(T), sizeof(T));
    return value;
}

template <class T> void writeElement(Data& d, std::size_t index, T value) {
    std::memcpy(d.bytes.data() + index * sizeof(T), &value, sizeof(T));
}

// Host conversion to an integer class: round half away from zero, saturate,
// NaN becomes 0.
template <class T> T toInteger(double value) {
    // NaN has to leave first: it fails both bound comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // For an 8-bit signed target, 2.5 gives 3, -2.5 gives -3, 300 gives 127 and -200 gives -128.
    const double rounded = std::round(value);
    // The bounds are compared as doubles: max() may round up, hence >=.
    if (rounded >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(rounded);
}

// Widens an element of any number class to double. 64-bit integers beyond 2^53 may be rounded
// here, so code that needs their exact value reads them directly, as integerAt does. The default
// case makes this throw for cells, structures and objects, and several callers rely on that
// instead of testing the class themselves.
double readNumber(const Data& d, std::size_t index) {
    switch (d.classID) {
    case qvDOUBLE_CLASS:
        return readElement<double>(d, index);
    case qvSINGLE_CLASS:
        return readElement<float>(d, index);
    case qvLOGICAL_CLASS:
        return readElement<std::uint8_t>(d, index) != 0 ? 1.0 : 0.0;
    case qvCHAR_CLASS:
        return readElement<char16_t>(d, index);
    case qvINT8_CLASS:
        return readElement<std::int8_t>(d, index);
    case qvUINT8_CLASS:
        return readElement<std::uint8_t>(d, index);
    case qvINT16_CLASS:
        return readElement<std::int16_t>(d, index);
    case qvUINT16_CLASS:
        return readElement<std::uint16_t>(d, index);
    case qvINT32_CLASS:
        return readElement<std::int32_t>(d, index);
    case qvUINT32_CLASS:
        return readElement<std::uint32_t>(d, index);
    case qvINT64_CLASS:
        return static_cast<double>(readElement<std::int64_t>(d, index));
    case qvUINT64_CLASS:
        return static_cast<double>(readElement<std::uint64_t>(d, index));
    default:
        throw qvError("array of class '" + d.className + "' holds no numbers");
    }
}

// Counterpart of readNumber that converts to the array's own class, so a write never changes the
// class. It writes in place without looking at sharing: callers pass either a block they have just
// created or the result of writable().
void writeNumber(Data& d, std::size_t index, double value) {
    switch (d.classID) {
    case qvDOUBLE_CLASS:
        return writeElement<double>(d, index, value);
    case qvSINGLE_CLASS:
        return writeElement<float>(d, index, static_cast<float>(value));
    case qvLOGICAL_CLASS:
        return writeElement<std::uint8_t>(d, index, value != 0.0 ? 1 : 0);
    case qvCHAR_CLASS:
        return writeElement<char16_t>(d, index, toInteger<char16_t>(value));
    case qvINT8_CLASS:
        return writeElement(d, index, toInteger<std::int8_t>(value));
    case qvUINT8_CLASS:
        return writeElement(d, index, toInteger<std::uint8_t>(value));
    case qvINT16_CLASS:
        return writeElement(d, index, toInteger<std::int16_t>(value));
    case qvUINT16_CLASS:
        return writeElement(d, index, toInteger<std::uint16_t>(value));
    case qvINT32_CLASS:
        return writeElement(d, index, toInteger<std::int32_t>(value));
    case qvUINT32_CLASS:
        return writeElement(d, index, toInteger<std::uint32_t>(value));
    case qvINT64_CLASS:
        return writeElement(d, index, toInteger<std::int64_t>(value));
    case qvUINT64_CLASS:
        return writeElement(d, index, toInteger<std::uint64_t>(value));
    default:
        throw qvError("array of class '" + d.className + "' holds no numbers");
    }
}

// Tells whether elements live in the byte vector. This is wider than numeric, as logical and char
// count too.
bool holdsNumbers(qvClassID id) {
    return qvClassIDIsNumeric(id) || id == qvLOGICAL_CLASS || id == qvCHAR_CLASS;
}

// Indexes are zero-based and run through the columns. An empty array rejects every index,
// including 0.
void checkIndex(const Data& d, std::size_t index) {
    if (index >= d.rows * d.cols) {
        throw qvError("index " + std::to_string(index) + " exceeds the " +
                      std::to_string(d.rows * d.cols) + " elements of the array");
    }
}

void checkClass(const Data& d, qvClassID id, const char* what) {
    if (d.classID != id) {
        throw qvError(std::string("array of class '") + d.className + "' is not " + what);
    }
}

// Ordinary double comparison, except that two NaNs match when nanEqual is set. A NaN against a
// number is unequal in either mode.
bool numbersEqual(double a, double b, bool nanEqual) {
    if (std::isnan(a) || std::isnan(b)) {
        return nanEqual && std::isnan(a) && std::isnan(b);
    }
    return a == b;
}

} // namespace

// The shared empty 0x0 double of default-made and moved-from arrays; writing
// to it copies it first like any shared data.
static const std::shared_ptr<qvArray::Data>& emptyData() {
    // The static handle itself counts as one owner, so an array that uses this block sees a use
    // count of at least 2. That is what makes writable() copy it instead of changing the empty
    // value for everyone.
    static const std::shared_ptr<qvArray::Data> empty = std::make_shared<qvArray::Data>();
    return empty;
}

qvArray::qvArray() : m_data(emptyData()) {}

qvArray::qvArray(std::shared_ptr<Data> data) : m_data(std::move(data)) {}

// A moved-from array is an empty double, so it stays usable.
qvArray::qvArray(qvArray&& other) noexcept : m_data(std::move(other.m_data)) {
    // Members dereference m_data without a null check, so the source must be given a block again
    // after its pointer has been moved out.
    other.m_data = emptyData();
}

qvArray& qvArray::operator=(qvArray&& other) noexcept {
    if (this != &other) {
        // Swapping keeps both handles non-null without allocating. The source ends up with this
        // array's former content, not with an empty double, and that content lives on until the
        // source is destroyed or reassigned.
        m_data.swap(other.m_data);
    }
    return *this;
}

qvArray::~qvArray() = default;

// Every setter on an existing array must write through the reference returned here. When other
// handles share the block, m_data is switched to a copy, so references and pointers taken from the
// old block beforehand no longer refer to this array. The copy is shallow: nested arrays still
// share their data and objects gain another reference.
qvArray::Data& qvArray::writable() {
    if (m_data.use_count() > 1) {
        m_data = std::make_shared<Data>(*m_data);
    }
    return *m_data;
}

// --- Creation ---------------------------------------------------------------

qvArray qvArray::numeric(qvClassID classID, std::size_t rows, std::size_t cols) {
    if (!holdsNumbers(classID)) {
        const char* name = qvClassIDName(classID);
        throw qvError(std::string("class '") + (name ? name : "?") + "' holds no numbers");
    }
    auto d = std::make_shared<Data>();
    d->classID = classID;
    d->className = qvClassIDName(classID);
    d->rows = rows;
    d->cols = cols;
    // Every element starts as zero bytes, which reads as 0, false or the null character. The other
    // number creators build on this and may write to m_data directly, because the new block has a
    // single owner.
    d->bytes.assign(checkedCount(rows, cols) * qvClassIDElementSize(classID), 0);
    return qvArray(std::move(d));
}

qvArray qvArray::doubleScalar(double value) {
    qvArray a = numeric(qvDOUBLE_CLASS, 1, 1);
    writeElement(*a.m_data, 0, value);
    return a;
}

qvArray qvArray::doubleMatrix(std::size_t rows, std::size_t cols,
                              const std::vector<double>& columnMajor) {
    // Checked before anything is allocated, and it also guarantees that the memcpy below stays
    // inside both buffers. The values are taken column by column: 1, 2, 3, 4 as 2x2 has 1 and 3 in
    // its first row.
    if (columnMajor.size() != checkedCount(rows, cols)) {
        throw qvError("a " + std::to_string(rows) + "x" + std::to_string(cols) + " matrix needs " +
                      std::to_string(rows * cols) + " values, not " +
                      std::to_string(columnMajor.size()));
    }
    qvArray a = numeric(qvDOUBLE_CLASS, rows, cols);
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (!columnMajor.empty()) {
        std::memcpy(a.m_data->bytes.data(), columnMajor.data(),
                    columnMajor.size() * sizeof(double));
    }
    return a;
}

qvArray qvArray::doubleRow(const std::vector<double>& values) {
    return doubleMatrix(1, values.size(), values);
}

qvArray qvArray::doubleColumn(const std::vector<double>& values) {
    return doubleMatrix(values.size(), 1, values);
}

qvArray qvArray::singleScalar(float value) {
    qvArray a = numeric(qvSINGLE_CLASS, 1, 1);
    writeElement(*a.m_data, 0, value);
    return a;
}

qvArray qvArray::logicalScalar(bool value) {
    qvArray a = numeric(qvLOGICAL_CLASS, 1, 1);
    writeElement<std::uint8_t>(*a.m_data, 0, value ? 1 : 0);
    return a;
}

qvArray qvArray::int32Scalar(std::int32_t value) {
    qvArray a = numeric(qvINT32_CLASS, 1, 1);
    writeElement(*a.m_data, 0, value);
    return a;
}

// Stores an integer with saturation to the class: 300 becomes 127 in int8, and -5 becomes 0 in
// uint64. The 64-bit classes bypass writeNumber, since a detour through double would lose digits
// beyond 2^53; 2^53 + 1 would come back as 2^53.
qvArray qvArray::integerScalar(qvClassID classID, std::int64_t value) {
    if (!qvClassIDIsInteger(classID)) {
        throw qvError("integerScalar needs an integer class");
    }
    qvArray a = numeric(classID, 1, 1);
    Data& d = *a.m_data;
    switch (classID) {
    case qvINT64_CLASS:
        writeElement<std::int64_t>(d, 0, value);
        break;
    case qvUINT64_CLASS:
        writeElement<std::uint64_t>(d, 0, value < 0 ? 0 : static_cast<std::uint64_t>(value));
        break;
    default:
        // The 8- to 32-bit classes are exact in a double.
        writeNumber(d, 0, static_cast<double>(value));
        break;
    }
    return a;
}

qvArray qvArray::string(const std::u16string& text) {
    // Empty text becomes a 0x0 char array, not 1x0, so its shape differs from that of a row with
    // zero columns when arrays are compared.
    if (text.empty()) {
        return numeric(qvCHAR_CLASS, 0, 0);
    }
    qvArray a = numeric(qvCHAR_CLASS, 1, text.size());
    std::memcpy(a.m_data->bytes.data(), text.data(), text.size() * sizeof(char16_t));
    return a;
}

qvArray qvArray::string(const std::string& text) {
    return string(qvUtf8ToUtf16(text));
}

// A null pointer counts as empty text and so gives the 0x0 char array.
qvArray qvArray::string(const char* text) {
    return string(std::string(text ? text : ""));
}

qvArray qvArray::charMatrix(const std::vector<std::string>& rowTexts) {
    std::vector<std::u16string> rows;
    rows.reserve(rowTexts.size());
    for (const std::string& text : rowTexts) {
        rows.push_back(qvUtf8ToUtf16(text));
    }
    // Widths are measured after conversion, in UTF-16 code units. Rows with different byte counts
    // can therefore fit together, while a character outside the basic plane takes two columns. No
    // rows at all gives 0x0.
    const std::size_t width = rows.empty() ? 0 : rows.front().size();
    for (const std::u16string& row : rows) {
        if (row.size() != width) {
            throw qvError("the rows of a char matrix must have the same length");
        }
    }
    qvArray a = numeric(qvCHAR_CLASS, rows.size(), width);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < width; ++c) {
            // Transposes the row texts into column order: "ab" and "cd" are stored as a, c, b, d.
            writeElement<char16_t>(*a.m_data, c * rows.size() + r, rows[r][c]);
        }
    }
    return a;
}

qvArray qvArray::cell(std::size_t rows, std::size_t cols) {
    auto d = std::make_shared<Data>();
    d->classID = qvCELL_CLASS;
    d->className = "cell";
    d->rows = rows;
    d->cols = cols;
    // Each new cell holds a default array, the empty 0x0 double, so no cell is without a value.
    d->cells.resize(checkedCount(rows, cols));
    return qvArray(std::move(d));
}

qvArray qvArray::cellRow(std::vector<qvArray> elements) {
    qvArray a = cell(1, elements.size());
    // cell() has already read the size for the shape, so replacing its default elements keeps
    // cells.size() equal to rows * cols. Moving the vector earlier would give a shape of 1x0.
    a.m_data->cells = std::move(elements);
    return a;
}

qvArray qvArray::cellColumn(std::vector<qvArray> elements) {
    qvArray a = cell(elements.size(), 1);
    a.m_data->cells = std::move(elements);
    return a;
}

// Creates every field of every element as an empty double. Empty and repeated names are refused,
// and addField keeps to the same rule; isEqual depends on names being unique when it matches
// fields in one direction only.
qvArray qvArray::structArray(std::size_t rows, std::size_t cols,
                             const std::vector<std::string>& fieldNames) {
    for (std::size_t i = 0; i < fieldNames.size(); ++i) {
        if (fieldNames[i].empty()) {
            throw qvError("a structure field needs a name");
        }
        // Searches only the names before position i, so a name is never compared with itself. For
        // the first name the range is empty and the search returns its end, which means no
        // duplicate.
        if (std::find(fieldNames.begin(), fieldNames.begin() + i, fieldNames[i]) !=
            fieldNames.begin() + i) {
            throw qvError("duplicate structure field '" + fieldNames[i] + "'");
        }
    }
    auto d = std::make_shared<Data>();
    d->classID = qvSTRUCT_CLASS;
    d->className = "struct";
    d->rows = rows;
    d->cols = cols;
    d->fieldNames = fieldNames;
    d->fieldValues.resize(checkedCount(checkedCount(rows, cols), fieldNames.size()));
    return qvArray(std::move(d));
}

qvArray qvArray::structScalar(const std::vector<std::string>& fieldNames) {
    return structArray(1, 1, fieldNames);
}

qvArray qvArray::objectArray(std::size_t rows, std::size_t cols, const std::string& className,
                             const std::vector<std::string>& ancestors) {
    if (className.empty()) {
        throw qvError("an object array needs a class name");
    }
    auto d = std::make_shared<Data>();
    d->classID = qvOBJECT_CLASS;
    d->className = className;
    d->ancestors = ancestors;
    d->rows = rows;
    d->cols = cols;
    // Elements start as null references, and objectAt returns null for them until setObjectAt
    // fills them.
    d->objects.resize(checkedCount(rows, cols));
    return qvArray(std::move(d));
}

qvArray qvArray::objectScalar(qvObjectRef object) {
    if (!object) {
        throw qvError("an object scalar needs an object");
    }
    const char* name = object->className();
    // The class name and ancestors must be read before the reference is moved into the array on
    // the next line, because object is null from then on. A null class name is turned into an
    // empty one, which objectArray rejects.
    qvArray a = objectArray(1, 1, name ? name : "", object->ancestorClassNames());
    a.m_data->objects[0] = std::move(object);
    return a;
}

// --- Class and shape --------------------------------------------------------

qvClassID qvArray::classID() const {
    return m_data->classID;
}

const std::string& qvArray::className() const {
    return m_data->className;
}

// Tests in order of cost: the array's own class name, then the recorded ancestors, then the
// elements. Arrays that hold no objects match nothing but their own class name.
bool qvArray::isA(const std::string& name) const {
    const Data& d = *m_data;
    if (d.className == name) {
        return true;
    }
    if (d.classID != qvOBJECT_CLASS) {
        return false;
    }
    if (std::find(d.ancestors.begin(), d.ancestors.end(), name) != d.ancestors.end()) {
        return true;
    }
    // The array's class derives from `name` when every element's class does.
    if (d.objects.empty()) {
        return false;
    }
    for (const qvObjectRef& object : d.objects) {
        if (!object || !object->isA(name.c_str())) {
            return false;
        }
    }
    return true;
}

std::size_t qvArray::rows() const {
    return m_data->rows;
}

std::size_t qvArray::cols() const {
    return m_data->cols;
}

std::size_t qvArray::numel() const {
    return m_data->rows * m_data->cols;
}

// Changes only the shape; elements keep their storage order. A 2x3 array can become 3x2 or 1x6,
// and a 0x0 one can become 0x5. A mismatch throws before the block is copied.
void qvArray::reshape(std::size_t rows, std::size_t cols) {
    if (checkedCount(rows, cols) != numel()) {
        throw qvError("reshape must keep the number of elements");
    }
    Data& d = writable();
    d.rows = rows;
    d.cols = cols;
}

bool qvArray::isNumeric() const {
    return qvClassIDIsNumeric(m_data->classID);
}

bool qvArray::hasNumbers() const {
    return holdsNumbers(m_data->classID);
}

// --- Numbers ----------------------------------------------------------------

const void* qvArray::data() const {
    return hasNumbers() ? static_cast<const void*>(m_data->bytes.data()) : nullptr;
}

// Detaches from other handles before giving out the pointer, so writes through it reach this array
// alone at that moment. Copying the array afterwards shares the block again, and writes through an
// old pointer would then show in both; fetch the pointer anew after a copy. Classes without
// numbers give null.
void* qvArray::mutableData() {
    return hasNumbers() ? writable().bytes.data() : nullptr;
}

double qvArray::numberAt(std::size_t index) const {
    checkIndex(*m_data, index);
    return readNumber(*m_data, index);
}

// Reads an element as a 64-bit integer, dropping fractions toward zero: 2.9 gives 2 and -2.9 gives
// -2, unlike setNumberAt, which rounds for integer classes. 64-bit elements are read directly to
// stay exact, and uint64 values above the int64 maximum are clamped to it.
std::int64_t qvArray::integerAt(std::size_t index) const {
    checkIndex(*m_data, index);
    const Data& d = *m_data;
    if (d.classID == qvINT64_CLASS) {
        return readElement<std::int64_t>(d, index);
    }
    if (d.classID == qvUINT64_CLASS) {
        const std::uint64_t value = readElement<std::uint64_t>(d, index);
        return value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(value);
    }
    const double value = std::trunc(readNumber(d, index));
    if (std::isnan(value)) {
        return 0;
    }
    // The literal has no exact double and becomes 2^63, one more than int64 can hold. Equality
    // must therefore clamp as well, or the cast below would be out of range.
    if (value >= 9223372036854775807.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

void qvArray::setNumberAt(std::size_t index, double value) {
    checkIndex(*m_data, index);
    // writeNumber would reject these classes too, but only after writable() might have copied the
    // whole block for nothing.
    if (!hasNumbers()) {
        throw qvError("array of class '" + className() + "' holds no numbers");
    }
    writeNumber(writable(), index, value);
}

// Converts the elements to double in storage order. A class without numbers throws from readNumber
// at its first element, so an empty cell array yields an empty vector instead of an error.
std::vector<double> qvArray::numbers() const {
    std::vector<double> values(numel());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = readNumber(*m_data, i);
    }
    return values;
}

// Looks at the first element only: the row 0, 1 gives false. Empty arrays and classes without
// numbers also give false instead of throwing.
bool qvArray::firstLogical() const {
    if (!hasNumbers() || isEmpty()) {
        return false;
    }
    return readNumber(*m_data, 0) != 0.0;
}

// --- Text -------------------------------------------------------------------

std::u16string qvArray::toU16String() const {
    checkClass(*m_data, qvCHAR_CLASS, "a char array");
    std::u16string text(numel(), u'\0');
    if (!text.empty()) {
        std::memcpy(&text[0], m_data->bytes.data(), text.size() * sizeof(char16_t));
    }
    return text;
}

std::string qvArray::toString() const {
    return qvUtf16ToUtf8(toU16String());
}

// Accepts a char array or a one-element cell that directly holds one; deeper nesting is not
// followed. When it returns false, text keeps its previous value.
bool qvArray::tryGetText(std::string& text) const {
    if (isChar()) {
        text = toString();
        return true;
    }
    if (isCell() && numel() == 1 && m_data->cells[0].isChar()) {
        text = m_data->cells[0].toString();
        return true;
    }
    return false;
}

// --- Cells ------------------------------------------------------------------

const qvArray& qvArray::cellAt(std::size_t index) const {
    checkClass(*m_data, qvCELL_CLASS, "a cell array");
    checkIndex(*m_data, index);
    return m_data->cells[index];
}

void qvArray::setCellAt(std::size_t index, qvArray value) {
    checkClass(*m_data, qvCELL_CLASS, "a cell array");
    checkIndex(*m_data, index);
    // Storing an array in itself makes no cycle: value is already a separate handle on the same
    // block, so writable() sees a second owner, and the cell receives the old content while this
    // array moves to a copy.
    writable().cells[index] = std::move(value);
}

// --- Structures -------------------------------------------------------------

const std::vector<std::string>& qvArray::fieldNames() const {
    return m_data->fieldNames;
}

// Returns the position of the name, or -1. Classes other than struct have no field names and so
// always give -1.
int qvArray::fieldIndex(const std::string& name) const {
    const std::vector<std::string>& names = m_data->fieldNames;
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// A missing field gives null, while a wrong class or a bad index throws. The pointer leads into
// the shared block and should not be kept across a change to this array.
const qvArray* qvArray::field(std::size_t index, const std::string& name) const {
    checkClass(*m_data, qvSTRUCT_CLASS, "a structure array");
    checkIndex(*m_data, index);
    const int f = fieldIndex(name);
    if (f < 0) {
        return nullptr;
    }
    return &m_data->fieldValues[index * m_data->fieldNames.size() + static_cast<std::size_t>(f)];
}

void qvArray::setField(std::size_t index, const std::string& name, qvArray value) {
    checkClass(*m_data, qvSTRUCT_CLASS, "a structure array");
    checkIndex(*m_data, index);
    // addField returns the existing position or appends the field to every element, and it may
    // replace both the block and the values vector. The block reference and the field count must
    // therefore be fetched after it, as the lines below do. The index is checked earlier so that a
    // failing call adds no field.
    const std::size_t f = addField(name);
    Data& d = writable();
    d.fieldValues[index * d.fieldNames.size() + f] = std::move(value);
}

std::size_t qvArray::addField(const std::string& name) {
    checkClass(*m_data, qvSTRUCT_CLASS, "a structure array");
    if (name.empty()) {
        throw qvError("a structure field needs a name");
    }
    const int existing = fieldIndex(name);
    if (existing >= 0) {
        return static_cast<std::size_t>(existing);
    }
    // Only a really new name gets this far, so asking for an existing field causes no copy.
    Data& d = writable();
    const std::size_t oldCount = d.fieldNames.size();
    // Values lie element by element, so a new field needs a gap after each element and cannot
    // simply be appended. With two elements and the fields x and y, x0 y0 x1 y1 becomes x0 y0 []
    // x1 y1 [], where [] is the empty double.
    std::vector<qvArray> values;
    values.reserve(numel() * (oldCount + 1));
    for (std::size_t e = 0; e < numel(); ++e) {
        for (std::size_t f = 0; f < oldCount; ++f) {
            values.push_back(std::move(d.fieldValues[e * oldCount + f]));
        }
        values.emplace_back();
    }
    d.fieldValues = std::move(values);
    d.fieldNames.push_back(name);
    // The old field count is also the zero-based position of the name just appended.
    return oldCount;
}

// --- Objects ----------------------------------------------------------------

qvObject* qvArray::objectAt(std::size_t index) const {
    checkClass(*m_data, qvOBJECT_CLASS, "an object array");
    checkIndex(*m_data, index);
    return m_data->objects[index].get();
}

qvObjectRef qvArray::objectRefAt(std::size_t index) const {
    return qvObjectRef(objectAt(index));
}

void qvArray::setObjectAt(std::size_t index, qvObjectRef object) {
    checkClass(*m_data, qvOBJECT_CLASS, "an object array");
    checkIndex(*m_data, index);
    // An object of a derived class is accepted, and the array keeps its own class name. A null
    // reference passes the test and clears the element.
    if (object && !object->isA(m_data->className.c_str())) {
        const char* name = object->className();
        throw qvError(std::string("an object of class '") + (name ? name : "?") +
                      "' cannot be stored in an array of class '" + m_data->className + "'");
    }
    writable().objects[index] = std::move(object);
}

const std::vector<std::string>& qvArray::classAncestors() const {
    return m_data->ancestors;
}

// --- Comparison -------------------------------------------------------------

bool qvArray::isEqual(const qvArray& other, bool nanEqual) const {
    const Data& a = *m_data;
    const Data& b = *other.m_data;
    if (a.rows != b.rows || a.cols != b.cols) {
        return false;
    }
    const std::size_t n = a.rows * a.cols;
    if (holdsNumbers(a.classID) && holdsNumbers(b.classID)) {
        // Two arrays of the same 64-bit class are compared as bytes, since 2^53 and 2^53 + 1 would
        // turn into the same double.
        if ((a.classID == qvINT64_CLASS || a.classID == qvUINT64_CLASS) && a.classID == b.classID) {
            return a.bytes == b.bytes;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!numbersEqual(readNumber(a, i), readNumber(b, i), nanEqual)) {
                return false;
            }
        }
        return true;
    }
    if (a.classID != b.classID) {
        return false;
    }
    switch (a.classID) {
    case qvCELL_CLASS:
        for (std::size_t i = 0; i < n; ++i) {
            if (!a.cells[i].isEqual(b.cells[i], nanEqual)) {
                return false;
            }
        }
        return true;
    // Fields are matched by name, so their order does not matter. As names are unique and the
    // counts agree, finding each of a's names in b is enough. The position g replaces f on b's
    // side only.
    case qvSTRUCT_CLASS: {
        if (a.fieldNames.size() != b.fieldNames.size()) {
            return false;
        }
        const std::size_t nf = a.fieldNames.size();
        for (std::size_t f = 0; f < nf; ++f) {
            const int g = other.fieldIndex(a.fieldNames[f]);
            if (g < 0) {
                return false;
            }
            for (std::size_t e = 0; e < n; ++e) {
                if (!a.fieldValues[e * nf + f].isEqual(
                        b.fieldValues[e * nf + static_cast<std::size_t>(g)], nanEqual)) {
                    return false;
                }
            }
        }
        return true;
    }
    case qvOBJECT_CLASS:
        // Objects are equal only when both arrays refer to the same instances in the same places;
        // the contents of the objects are not consulted.
        return a.className == b.className && a.objects == b.objects;
    default:
        return a.bytes == b.bytes;
    }
}

// Stricter than isEqual: the classes must agree, and structures must list their fields in the same
// order. NaNs always match each other, which is why a shared block can be accepted at once.
bool qvArray::isIdentical(const qvArray& other) const {
    const Data& a = *m_data;
    const Data& b = *other.m_data;
    if (&a == &b) {
        return true;
    }
    if (a.classID != b.classID || a.className != b.className || a.rows != b.rows ||
        a.cols != b.cols) {
        return false;
    }
    const std::size_t n = a.rows * a.cols;
    switch (a.classID) {
    case qvDOUBLE_CLASS:
    case qvSINGLE_CLASS:
        // Floating-point elements are not compared as bytes, because NaNs may differ in their
        // bits, and 0 and -0 do differ but count as the same number here.
        for (std::size_t i = 0; i < n; ++i) {
            if (!numbersEqual(readNumber(a, i), readNumber(b, i), true)) {
                return false;
            }
        }
        return true;
    case qvCELL_CLASS:
        for (std::size_t i = 0; i < n; ++i) {
            if (!a.cells[i].isIdentical(b.cells[i])) {
                return false;
            }
        }
        return true;
    case qvSTRUCT_CLASS:
        if (a.fieldNames != b.fieldNames) {
            return false;
        }
        // Shape and field names are already known to agree, so both value vectors have the same
        // length and layout.
        for (std::size_t i = 0; i < a.fieldValues.size(); ++i) {
            if (!a.fieldValues[i].isIdentical(b.fieldValues[i])) {
                return false;
            }
        }
        return true;
    case qvOBJECT_CLASS:
        return a.objects == b.objects;
    default:
        return a.bytes == b.bytes;
    }
}

// --- Sharing ----------------------------------------------------------------

bool qvArray::sharesDataWith(const qvArray& other) const {
    return m_data == other.m_data;
}

// Gives this array and everything nested in it blocks of their own, where writable() would
// separate only the top level. Object elements are the exception: the copies still refer to the
// same instances.
void qvArray::unshare() {
    if (m_data.use_count() > 1) {
        m_data = std::make_shared<Data>(*m_data);
    }
    // Nested values are values too: give them their own data as well.
    for (qvArray& element : m_data->cells) {
        element.unshare();
    }
    for (qvArray& element : m_data->fieldValues) {
        element.unshare();
    }
}
