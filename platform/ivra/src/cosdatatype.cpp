/*
 * Keeps a table of value types by name; a type can test a host array, turn it into a double and
 * build a host array from a double. Two families fill the table: types that stand for a whole
 * array and refuse numeric conversion, and scalar types that convert a number to their own class.
 * Lookup, adding and removal share the one table, which is built at first use. An unknown name
 * gives a null pointer and no error, so a caller can go on to read the name in another way.
 */
#include <ivra/cosdatatype.h>

#include "cosraise.h"

#include <ivra/coserrors.h>
#include <libqv/qvarray.h>

#include <cmath>
#include <limits>
#include <map>

namespace ivra {

namespace {

// Host values that stand for one number: numeric or logical 1x1 arrays.
bool isNumberScalar(const qvArray* value) {
    return value != nullptr && value->isScalar() && (value->isNumeric() || value->isLogical());
}

// "any", "void" and "char": types whose values are whole host arrays.
class ArrayDataType : public COSDataType {
public:
    enum class Kind { Any, Void, Char };

    ArrayDataType(const char* name, Kind kind) : COSDataType(name), m_kind(kind) {}

    // A single double is not a whole array, so even "any" refuses it here, although its
    // acceptsValue takes everything.
    bool isValidValue(double) const override { return false; }

    bool acceptsValue(const qvArray* value) const override {
        switch (m_kind) {
        case Kind::Any:
            // This holds for a null pointer too, so code behind an "any" value has to expect one.
            return true;
        case Kind::Void:
            return false;
        case Kind::Char:
            // An empty array of any class stands for the empty text.
            return value != nullptr && (value->isChar() || value->isEmpty());
        }
        return false;
    }

    // Needs no return statement because raise leaves by an exception, whatever the kind.
    double convertFromAny(const qvArray* value) const override {
        raise(errors::InvalidValue, {getName(), describeValue(value)});
    }

    qvArray* createHostValue(double) const override {
        raise(errors::InvalidValue, {getName(), "double"});
    }

private:
    Kind m_kind;
};

// "logical scalar", "double scalar" and the integer scalars.
class ScalarDataType : public COSDataType {
public:
    ScalarDataType(const char* name, qvClassID classID, double minimum, double maximum)
        : COSDataType(name), m_classID(classID), m_minimum(minimum), m_maximum(maximum) {}

    // Tests without rounding, unlike convertFromAny: for "int16 scalar" 12 passes, while 12.5 and
    // 40000 fail. The double class returns early because the comparisons below would turn NaN
    // away.
    bool isValidValue(double number) const override {
        if (m_classID == qvDOUBLE_CLASS) {
            return true;
        }
        return number >= m_minimum && number <= m_maximum && std::trunc(number) == number;
    }

    // Looks at shape and class, not at range: a 1x1 double of 40000 is accepted for "int16 scalar"
    // and saturates later in convertFromAny.
    bool acceptsValue(const qvArray* value) const override { return isNumberScalar(value); }

    double convertFromAny(const qvArray* value) const override {
        if (!isNumberScalar(value)) {
            raise(errors::InvalidValue, {getName(), describeValue(value)});
        }
        double const number = value->numberAt(0);
        switch (m_classID) {
        case qvDOUBLE_CLASS:
            return number;
        case qvLOGICAL_CLASS:
            // NaN compares unequal to 0, so it gives 1, as 0.5 does.
            return number != 0 ? 1 : 0;
        default:
            // Integers round half away from zero and saturate, as the host's
            // integer conversion does; NaN gives 0.
            if (std::isnan(number)) {
                // NaN has to leave before the clamp: fmax ignores a NaN operand, so the line below
                // would give the minimum, -32768 for int16.
                return 0;
            }
            // For int16, 2.5 gives 3, -2.5 gives -3 and 40000 gives 32767.
            return std::fmin(std::fmax(std::round(number), m_minimum), m_maximum);
        }
    }

    qvArray* createHostValue(double number) const override {
        switch (m_classID) {
        case qvDOUBLE_CLASS:
            return qvCreateDoubleScalar(number);
        case qvLOGICAL_CLASS:
            return qvCreateLogicalScalar(number != 0);
        default:
            return qvCreateArray(
                qvArray::integerScalar(m_classID, static_cast<std::int64_t>(number)));
        }
    }

private:
    qvClassID m_classID;
    double m_minimum;
    double m_maximum;
};

// A function-local static is built on the first call, so the table is ready even for code that
// runs during static initialisation elsewhere.
std::map<std::string, COSDataTypePtr>& types() {
    static std::map<std::string, COSDataTypePtr> repository = [] {
        std::map<std::string, COSDataTypePtr> builtIn;
        // std::move is only a cast, so type still holds its pointer while getName() is read; the
        // assignment does the actual move.
        auto add = [&builtIn](COSDataTypePtr type) { builtIn[type->getName()] = std::move(type); };
        double const inf = std::numeric_limits<double>::infinity();
        add(std::make_shared<ArrayDataType>("any", ArrayDataType::Kind::Any));
        add(std::make_shared<ArrayDataType>("void", ArrayDataType::Kind::Void));
        add(std::make_shared<ArrayDataType>("char", ArrayDataType::Kind::Char));
        add(std::make_shared<ScalarDataType>("logical scalar", qvLOGICAL_CLASS, 0, 1));
        add(std::make_shared<ScalarDataType>("double scalar", qvDOUBLE_CLASS, -inf, inf));
        add(std::make_shared<ScalarDataType>("int16 scalar", qvINT16_CLASS, -32768, 32767));
        add(std::make_shared<ScalarDataType>("int32 scalar", qvINT32_CLASS, -2147483648.0,
                                             2147483647.0));
        add(std::make_shared<ScalarDataType>("uint32 scalar", qvUINT32_CLASS, 0, 4294967295.0));
        // The largest double below 2^64, so that saturated values convert.
        add(std::make_shared<ScalarDataType>("uint64 scalar", qvUINT64_CLASS, 0,
                                             18446744073709549568.0));
        return builtIn;
    }();
    return repository;
}

} // namespace

COSDataType::~COSDataType() = default;

// The base class refuses everything, so a derived type supports just the operations it overrides.
bool COSDataType::isValidValue(double) const {
    return false;
}

bool COSDataType::acceptsValue(const qvArray*) const {
    return false;
}

double COSDataType::convertFromAny(const qvArray* value) const {
    raise(errors::InvalidValue, {getName(), describeValue(value)});
}

qvArray* COSDataType::createHostValue(double) const {
    raise(errors::InvalidValue, {getName(), "double"});
}

// The returned shared pointer keeps the type alive even if removeType drops it from the table
// later.
COSDataTypePtr COSTypeRepository::getType(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    auto const found = types().find(name);
    return found == types().end() ? nullptr : found->second;
}

// The type must not be null, as its name is the key. emplace leaves an existing entry untouched,
// so a built-in type cannot be replaced this way, and adding the same type twice raises too.
void COSTypeRepository::addType(const COSDataTypePtr& type) {
    if (!types().emplace(type->getName(), type).second) {
        raise(errors::DuplicateType, {type->getName()});
    }
}

bool COSTypeRepository::removeType(const char* name) {
    return name != nullptr && types().erase(name) > 0;
}

} // namespace ivra
