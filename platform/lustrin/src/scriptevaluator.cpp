#include "scriptevaluator.h"

#include "objectaccess.h"
#include "scriptraise.h"

#include <lustrin/scripterrors.h>
#include <tv_services/exception.h>
#include <tv_services/hostfunctions.h>
#include <tv_services/tvsvmessages.h>

#include <cmath>
#include <limits>
#include <optional>

namespace lustrin {

namespace {

// Names that stand for values unless a variable takes them.
std::optional<qvArray> constant(const std::string& name) {
    if (name == "true") {
        return qvArray::logicalScalar(true);
    }
    if (name == "false") {
        return qvArray::logicalScalar(false);
    }
    if (name == "Inf" || name == "inf") {
        return qvArray::doubleScalar(std::numeric_limits<double>::infinity());
    }
    if (name == "NaN" || name == "nan") {
        return qvArray::doubleScalar(std::numeric_limits<double>::quiet_NaN());
    }
    return std::nullopt;
}

// A 1-based index as a 0-based position.
std::size_t position(const qvArray& index) {
    if (!index.hasNumbers() || !index.isScalar()) {
        raise(errors::BadIndex);
    }
    double const value = index.numberAt(0);
    if (!(value >= 1) || value != std::floor(value) || value > 1e15) {
        raise(errors::BadIndex);
    }
    return static_cast<std::size_t>(value) - 1;
}

// The element position of "(k)", "{k}" or "(r, c)" in an array of that shape.
std::size_t elementPosition(const std::vector<qvArray>& indices, std::size_t rows, std::size_t cols,
                            const char* accessor, const qvArray& base) {
    if (indices.size() == 1) {
        return position(indices[0]);
    }
    if (indices.size() == 2) {
        std::size_t const row = position(indices[0]);
        std::size_t const col = position(indices[1]);
        if (row >= rows || col >= cols) {
            raise(errors::IndexOutOfBounds, {(col * rows + row) + 1, rows * cols});
        }
        return col * rows + row;
    }
    raise(errors::BadSubscript, {base.className(), accessor});
}

void checkBounds(std::size_t at, const qvArray& base) {
    if (at >= base.numel()) {
        raise(errors::IndexOutOfBounds, {at + 1, base.numel()});
    }
}

qvArray element(const qvArray& base, std::size_t at) {
    checkBounds(at, base);
    if (base.isCell()) {
        return qvArray::cellRow({base.cellAt(at)});
    }
    if (base.isObject()) {
        return qvArray::objectScalar(base.objectRefAt(at));
    }
    if (base.hasNumbers()) {
        qvArray scalar = qvArray::numeric(base.classID(), 1, 1);
        scalar.setNumberAt(0, base.numberAt(at));
        return scalar;
    }
    raise(errors::BadSubscript, {base.className(), "()"});
}

// A cell array grown to hold position `at` (a row grows along its row).
qvArray grownCell(const qvArray& cell, std::size_t at) {
    if (at < cell.numel()) {
        return cell;
    }
    std::size_t rows = cell.rows();
    std::size_t cols = cell.cols();
    if (rows <= 1) {
        rows = 1;
        cols = at + 1;
    } else if (cols == 1) {
        rows = at + 1;
    } else {
        raise(errors::IndexOutOfBounds, {at + 1, cell.numel()});
    }
    qvArray grown = qvArray::cell(rows, cols);
    for (std::size_t i = 0; i < cell.numel(); ++i) {
        grown.setCellAt(i, cell.cellAt(i));
    }
    return grown;
}

bool isUnassigned(const qvArray* value) {
    return value == nullptr || (value->isDouble() && value->isEmpty());
}

// Values of a row or column joined into one array of numbers or characters.
struct Block {
    std::size_t rows = 0;
    std::size_t cols = 0;
    qvClassID classID = qvDOUBLE_CLASS;
    std::vector<double> values; // column order
};

Block blockOf(const qvArray& value, const qvArray& other) {
    if (!value.hasNumbers()) {
        raise(errors::Concatenation, {value.className(), other.className()});
    }
    return Block{value.rows(), value.cols(), value.classID(), value.numbers()};
}

qvClassID joinedClass(qvClassID a, qvClassID b) {
    if (a == b) {
        return a;
    }
    if (a == qvCHAR_CLASS || b == qvCHAR_CLASS) {
        return qvCHAR_CLASS;
    }
    return qvDOUBLE_CLASS;
}

Block join(const Block& a, const Block& b, bool horizontal, const qvArray& first,
           const qvArray& second) {
    if (a.rows * a.cols == 0 && a.rows + a.cols == 0) {
        return b;
    }
    if (b.rows * b.cols == 0 && b.rows + b.cols == 0) {
        return a;
    }
    if ((horizontal && a.rows != b.rows) || (!horizontal && a.cols != b.cols)) {
        raise(errors::Concatenation, {first.className(), second.className()});
    }
    Block joined;
    joined.classID = joinedClass(a.classID, b.classID);
    if (horizontal) {
        joined.rows = a.rows;
        joined.cols = a.cols + b.cols;
        joined.values = a.values;
        joined.values.insert(joined.values.end(), b.values.begin(), b.values.end());
    } else {
        joined.rows = a.rows + b.rows;
        joined.cols = a.cols;
        for (std::size_t col = 0; col < a.cols; ++col) {
            for (std::size_t row = 0; row < a.rows; ++row) {
                joined.values.push_back(a.values[col * a.rows + row]);
            }
            for (std::size_t row = 0; row < b.rows; ++row) {
                joined.values.push_back(b.values[col * b.rows + row]);
            }
        }
    }
    return joined;
}

qvArray arrayOf(const Block& block) {
    qvArray array = qvArray::numeric(block.classID, block.rows, block.cols);
    for (std::size_t i = 0; i < block.values.size(); ++i) {
        array.setNumberAt(i, block.values[i]);
    }
    return array;
}

// The name a failing call reports.
std::string chainName(const std::string& name, const std::vector<Accessor>& accessors,
                      std::size_t upTo) {
    std::string text = name;
    for (std::size_t i = 0; i < upTo && i < accessors.size(); ++i) {
        if (accessors[i].kind == Accessor::Field) {
            text += "." + accessors[i].name;
        }
    }
    return text;
}

} // namespace

std::vector<qvArray> callObjectMethod(const std::string& name, const std::vector<qvArray>& inputs,
                                      int nargout) {
    if (const inHostMethod* body = objects::findHostMethod(inputs.front(), name)) {
        return (*body)(inputs, nargout);
    }
    return objects::callMethod(name, inputs, nargout);
}

ScriptEvaluator::ScriptEvaluator(inWorkspace& workspace, std::string fileName)
    : m_workspace(workspace), m_fileName(std::move(fileName)) {}

void ScriptEvaluator::run(const std::vector<Statement>& statements) {
    for (const Statement& statement : statements) {
        tvsvMessageID const context =
            message(errors::ErrorInStatement, {m_fileName, statement.line});
        try {
            execute(statement);
        } catch (const tvsvIException& error) {
            throw error.withContext(context);
        } catch (const std::exception& error) {
            tvsvDiagnosticImpl diagnostic(context);
            diagnostic.addCause(tvsvDiagnosticImpl(
                tvsvMessageID::fromIdentifier(tvsvMessages::UnknownException, {error.what()})));
            throw tvsvIException(std::move(diagnostic));
        }
    }
}

void ScriptEvaluator::execute(const Statement& statement) {
    if (!statement.target) {
        std::vector<qvArray> results = evaluate(*statement.value, 0);
        if (!results.empty() && statement.value->kind == Expr::Chain &&
            !statement.value->accessors.empty()) {
            m_workspace["ans"] = std::move(results.front());
        }
        return;
    }
    const Expr& target = *statement.target;
    qvArray assigned = value(*statement.value);
    if (target.accessors.empty()) {
        m_workspace[target.text] = std::move(assigned);
        return;
    }
    const auto it = m_workspace.find(target.text);
    const qvArray* container = it != m_workspace.end() ? &it->second : nullptr;
    qvArray updated = assignInto(container, target.accessors, 0, assigned);
    m_workspace[target.text] = std::move(updated);
}

qvArray ScriptEvaluator::value(const Expr& expr) {
    std::vector<qvArray> results = evaluate(expr, 1);
    if (results.empty()) {
        raise(errors::NoValue, {expr.kind == Expr::Chain
                                    ? chainName(expr.text, expr.accessors, expr.accessors.size())
                                    : std::string("expression")});
    }
    return std::move(results.front());
}

std::vector<qvArray> ScriptEvaluator::evaluate(const Expr& expr, int nargout) {
    switch (expr.kind) {
    case Expr::Number:
        return {qvArray::doubleScalar(expr.number)};
    case Expr::Text:
        return {qvArray::string(expr.text)};
    case Expr::Matrix:
        return {matrix(expr)};
    case Expr::Cell:
        return {cell(expr)};
    case Expr::Negate:
        return {negate(value(*expr.operand))};
    case Expr::Colon:
        raise(errors::BadSubscript, {"colon", ":"});
    case Expr::Chain:
        break;
    }
    return evaluateChain(expr, nargout);
}

std::vector<qvArray> ScriptEvaluator::arguments(const Accessor& accessor) {
    std::vector<qvArray> values;
    for (const ExprPtr& arg : accessor.args) {
        values.push_back(value(*arg));
    }
    return values;
}

std::vector<qvArray> ScriptEvaluator::evaluateChain(const Expr& expr, int nargout) {
    const std::string& name = expr.text;
    const std::vector<Accessor>& accessors = expr.accessors;
    if (const auto it = m_workspace.find(name); it != m_workspace.end()) {
        return apply(it->second, name, accessors, 0, nargout);
    }
    if (std::optional<qvArray> known = constant(name)) {
        return apply(*known, name, accessors, 0, nargout);
    }
    // A package class: the longest run of ".name" parts that names one.
    std::string className = name;
    std::optional<std::size_t> classParts;
    for (std::size_t i = 0; i < accessors.size() && accessors[i].kind == Accessor::Field; ++i) {
        className += "." + accessors[i].name;
        if (objects::isClass(className)) {
            classParts = i + 1;
        }
    }
    if (classParts) {
        std::size_t next = *classParts;
        std::string fullName = name;
        for (std::size_t i = 0; i < next; ++i) {
            fullName += "." + accessors[i].name;
        }
        // "Package.Class.method(...)" calls a static method.
        if (next + 1 < accessors.size() && accessors[next].kind == Accessor::Field &&
            accessors[next + 1].kind == Accessor::Paren) {
            std::vector<qvArray> results = objects::callStaticMethod(
                fullName, accessors[next].name, arguments(accessors[next + 1]),
                next + 2 == accessors.size() ? nargout : 1);
            if (next + 2 == accessors.size()) {
                return results;
            }
            if (results.empty()) {
                raise(errors::NoValue, {fullName + "." + accessors[next].name});
            }
            return apply(results.front(), fullName, accessors, next + 2, nargout);
        }
        std::vector<qvArray> inputs;
        if (next < accessors.size() && accessors[next].kind == Accessor::Paren) {
            inputs = arguments(accessors[next]);
            ++next;
        }
        return apply(objects::construct(fullName, inputs), fullName, accessors, next, nargout);
    }
    // A function, or a method of the first input's class.
    std::vector<qvArray> inputs;
    std::size_t next = 0;
    if (!accessors.empty() && accessors[0].kind == Accessor::Paren) {
        inputs = arguments(accessors[0]);
        next = 1;
    }
    int const callOutputs = next == accessors.size() ? nargout : 1;
    std::vector<qvArray> results;
    if (!inputs.empty() && objects::hasMethod(inputs.front(), name)) {
        results = callObjectMethod(name, inputs, callOutputs);
    } else if (tvsvHostFunction function = tvsvFindHostFunction(name)) {
        results = function(callOutputs, inputs);
    } else {
        // "pkg.Name" that names no class is reported by its whole name.
        raise(errors::UndefinedName, {next == 0 ? className : name});
    }
    if (next == accessors.size()) {
        return results;
    }
    if (results.empty()) {
        raise(errors::NoValue, {name});
    }
    return apply(results.front(), name, accessors, next, nargout);
}

std::vector<qvArray> ScriptEvaluator::apply(qvArray base, const std::string& name,
                                            const std::vector<Accessor>& accessors,
                                            std::size_t from, int nargout) {
    std::size_t i = from;
    while (i < accessors.size()) {
        const Accessor& accessor = accessors[i];
        switch (accessor.kind) {
        case Accessor::Field: {
            if (base.isObject()) {
                // "obj.name(...)" calls unless it indexes a property, so that
                // a name the class does not know is the object system's
                // unknown method.
                bool const called = i + 1 < accessors.size() &&
                                    accessors[i + 1].kind == Accessor::Paren &&
                                    !objects::hasProperty(base, accessor.name);
                bool const bare = !called && !objects::hasProperty(base, accessor.name) &&
                                  objects::hasMethod(base, accessor.name);
                if (called || bare) {
                    std::vector<qvArray> inputs{base};
                    if (called) {
                        std::vector<qvArray> more = arguments(accessors[i + 1]);
                        inputs.insert(inputs.end(), more.begin(), more.end());
                    }
                    std::size_t const after = i + (called ? 2 : 1);
                    std::vector<qvArray> results = callObjectMethod(
                        accessor.name, inputs, after == accessors.size() ? nargout : 1);
                    if (after == accessors.size()) {
                        return results;
                    }
                    if (results.empty()) {
                        raise(errors::NoValue, {chainName(name, accessors, i + 1)});
                    }
                    base = std::move(results.front());
                    i = after;
                    continue;
                }
                base = objects::getProperty(base, accessor.name);
            } else if (base.isStruct()) {
                if (!base.isScalar()) {
                    raise(errors::BadSubscript, {base.className(), "." + accessor.name});
                }
                const qvArray* field = base.field(0, accessor.name);
                if (field == nullptr) {
                    raise(errors::NonExistentField, {accessor.name});
                }
                base = qvArray(*field);
            } else {
                raise(errors::BadSubscript, {base.className(), "." + accessor.name});
            }
            break;
        }
        case Accessor::Brace: {
            if (!base.isCell()) {
                raise(errors::BadSubscript, {base.className(), "{}"});
            }
            std::size_t const at =
                elementPosition(arguments(accessor), base.rows(), base.cols(), "{}", base);
            checkBounds(at, base);
            base = qvArray(base.cellAt(at));
            break;
        }
        case Accessor::Paren: {
            std::size_t const at =
                elementPosition(arguments(accessor), base.rows(), base.cols(), "()", base);
            base = element(base, at);
            break;
        }
        }
        ++i;
    }
    return {std::move(base)};
}

qvArray ScriptEvaluator::matrix(const Expr& expr) {
    std::vector<qvArray> rows;
    for (const std::vector<ExprPtr>& row : expr.rows) {
        std::vector<qvArray> elements;
        for (const ExprPtr& item : row) {
            elements.push_back(value(*item));
        }
        if (elements.size() == 1) {
            rows.push_back(std::move(elements.front()));
            continue;
        }
        Block joined;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const qvArray& previous = elements[i == 0 ? 0 : i - 1];
            joined = join(joined, blockOf(elements[i], previous), true, previous, elements[i]);
        }
        rows.push_back(arrayOf(joined));
    }
    if (rows.empty()) {
        return qvArray();
    }
    if (rows.size() == 1) {
        // A single value keeps its class: "[obj]" is the object itself.
        return rows.front();
    }
    Block joined;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const qvArray& previous = rows[i == 0 ? 0 : i - 1];
        joined = join(joined, blockOf(rows[i], previous), false, previous, rows[i]);
    }
    return arrayOf(joined);
}

qvArray ScriptEvaluator::cell(const Expr& expr) {
    if (expr.rows.empty()) {
        return qvArray::cell(0, 0);
    }
    std::size_t const cols = expr.rows.front().size();
    for (const std::vector<ExprPtr>& row : expr.rows) {
        if (row.size() != cols) {
            raise(errors::Concatenation, {"cell", "cell"});
        }
    }
    qvArray result = qvArray::cell(expr.rows.size(), cols);
    for (std::size_t row = 0; row < expr.rows.size(); ++row) {
        for (std::size_t col = 0; col < cols; ++col) {
            result.setCellAt(col * expr.rows.size() + row, value(*expr.rows[row][col]));
        }
    }
    return result;
}

qvArray ScriptEvaluator::negate(const qvArray& operand) {
    if (!operand.hasNumbers()) {
        raise(errors::BadSubscript, {operand.className(), "-"});
    }
    qvClassID const classID =
        operand.isLogical() || operand.isChar() ? qvDOUBLE_CLASS : operand.classID();
    qvArray result = qvArray::numeric(classID, operand.rows(), operand.cols());
    for (std::size_t i = 0; i < operand.numel(); ++i) {
        result.setNumberAt(i, -operand.numberAt(i));
    }
    return result;
}

qvArray ScriptEvaluator::assignInto(const qvArray* container,
                                    const std::vector<Accessor>& accessors, std::size_t from,
                                    const qvArray& assigned) {
    if (from == accessors.size()) {
        return assigned;
    }
    const Accessor& accessor = accessors[from];
    switch (accessor.kind) {
    case Accessor::Field: {
        if (container != nullptr && container->isObject()) {
            if (from + 1 == accessors.size()) {
                objects::setProperty(*container, accessor.name, assigned);
                return *container;
            }
            qvArray const current = objects::getProperty(*container, accessor.name);
            qvArray updated = assignInto(&current, accessors, from + 1, assigned);
            // An object reached through the property changed in place; a
            // value (structure, cell) is stored back.
            if (!current.isObject()) {
                objects::setProperty(*container, accessor.name, updated);
            }
            return *container;
        }
        qvArray structure = isUnassigned(container) ? qvArray::structScalar({}) : *container;
        if (!structure.isStruct() || !structure.isScalar()) {
            raise(errors::BadSubscript, {structure.className(), "." + accessor.name});
        }
        const qvArray* field = structure.field(0, accessor.name);
        qvArray updated = assignInto(field, accessors, from + 1, assigned);
        structure.setField(0, accessor.name, std::move(updated));
        return structure;
    }
    case Accessor::Brace: {
        qvArray cells = isUnassigned(container) ? qvArray::cell(0, 0) : *container;
        if (!cells.isCell()) {
            raise(errors::BadSubscript, {cells.className(), "{}"});
        }
        std::size_t const at =
            elementPosition(arguments(accessor), cells.rows(), cells.cols(), "{}", cells);
        cells = grownCell(cells, at);
        qvArray const current = cells.cellAt(at);
        qvArray updated = assignInto(&current, accessors, from + 1, assigned);
        cells.setCellAt(at, std::move(updated));
        return cells;
    }
    case Accessor::Paren:
        break;
    }
    // Element assignment "x(k) = v" of numbers.
    qvArray numbers = container != nullptr ? *container : qvArray();
    if (from + 1 != accessors.size() || !numbers.hasNumbers() || !assigned.hasNumbers() ||
        !assigned.isScalar()) {
        raise(errors::BadSubscript, {numbers.className(), "()"});
    }
    std::size_t const at =
        elementPosition(arguments(accessor), numbers.rows(), numbers.cols(), "()", numbers);
    if (at >= numbers.numel()) {
        if (numbers.rows() > 1) {
            raise(errors::IndexOutOfBounds, {at + 1, numbers.numel()});
        }
        qvArray grown = qvArray::numeric(numbers.classID(), 1, at + 1);
        for (std::size_t i = 0; i < numbers.numel(); ++i) {
            grown.setNumberAt(i, numbers.numberAt(i));
        }
        numbers = std::move(grown);
    }
    numbers.setNumberAt(at, assigned.numberAt(0));
    return numbers;
}

} // namespace lustrin
