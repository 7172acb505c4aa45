#include "builtins.h"

#include <tv_services/exception.h>
#include <tv_services/feval.h>
#include <tv_services/hostfunctions.h>
#include <tv_services/tvsvmessages.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

// "eval" of a text: numbers, texts, true/false, Inf, NaN, pi, eps, the
// operators + - * / ^ .* ./ .^ with unary signs and parentheses, [ ] matrices,
// { } cells and calls of host functions. The text is parsed into a tree
// first, so that a whole-text call can receive the caller's output count.
// Arithmetic is done in double.

namespace tvsv_builtins {

namespace {

// Bounds the depth of the tree, so evaluating and freeing it cannot exhaust
// the stack whatever the text.
constexpr int kMaxDepth = 500;

struct ParseError {
    std::string detail;
};

// --- Tokens -----------------------------------------------------------------

enum class TokenKind { Number, Text, Identifier, Operator, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; // identifier, operator or the text literal's contents
    double number = 0.0;
    bool spaceBefore = false;
    bool spaceAfter = false;
};

bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isIdentifierPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    bool space = false;
    while (true) {
        while (i < s.size() && isSpace(s[i])) {
            ++i;
            space = true;
        }
        if (!tokens.empty()) {
            tokens.back().spaceAfter = space;
        }
        Token token;
        token.spaceBefore = space;
        space = false;
        if (i >= s.size()) {
            tokens.push_back(token);
            return tokens;
        }
        const char c = s[i];
        if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            const std::size_t start = i;
            while (i < s.size() && isDigit(s[i])) {
                ++i;
            }
            // "1.*2" is 1 .* 2: a dot before an operator is the operator's.
            const auto dotOperatorAt = [&s](std::size_t k) {
                return k + 1 < s.size() && s[k] == '.' &&
                       (s[k + 1] == '*' || s[k + 1] == '/' || s[k + 1] == '^');
            };
            if (i < s.size() && s[i] == '.' && !dotOperatorAt(i)) {
                ++i;
                while (i < s.size() && isDigit(s[i])) {
                    ++i;
                }
            }
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
                    ++j;
                }
                if (j < s.size() && isDigit(s[j])) {
                    i = j;
                    while (i < s.size() && isDigit(s[i])) {
                        ++i;
                    }
                }
            }
            if (i < s.size() && (isIdentifierPart(s[i]) || (s[i] == '.' && !dotOperatorAt(i)))) {
                throw ParseError{"malformed number '" + s.substr(start, i + 1 - start) + "'"};
            }
            token.kind = TokenKind::Number;
            token.number = std::strtod(s.substr(start, i - start).c_str(), nullptr);
        } else if (c == '\'' || c == '"') {
            token.kind = TokenKind::Text;
            ++i;
            while (true) {
                if (i >= s.size()) {
                    throw ParseError{"unterminated text"};
                }
                if (s[i] == c) {
                    if (i + 1 < s.size() && s[i + 1] == c) {
                        token.text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token.text += s[i++];
            }
        } else if (isIdentifierStart(c)) {
            token.kind = TokenKind::Identifier;
            while (true) {
                while (i < s.size() && isIdentifierPart(s[i])) {
                    token.text += s[i++];
                }
                // Dotted names ("ZMK.TargetRegistry.getInstance") name one function.
                if (i + 1 < s.size() && s[i] == '.' && isIdentifierStart(s[i + 1])) {
                    token.text += s[i++];
                    continue;
                }
                break;
            }
        } else {
            token.kind = TokenKind::Operator;
            if (c == '.' && i + 1 < s.size() &&
                (s[i + 1] == '*' || s[i + 1] == '/' || s[i + 1] == '^')) {
                token.text = s.substr(i, 2);
                i += 2;
            } else if (std::string("+-*/^()[]{},;\n").find(c) != std::string::npos) {
                token.text = c == '\n' ? ";" : std::string(1, c);
                ++i;
            } else {
                throw ParseError{std::string("unexpected character '") + c + "'"};
            }
        }
        tokens.push_back(token);
    }
}

// --- Tree -------------------------------------------------------------------

enum class NodeKind { Number, Text, Name, Call, Unary, Binary, Matrix, Cell };

struct Node {
    NodeKind kind;
    std::string text; // text literal, name or operator
    double number = 0.0;
    std::vector<std::unique_ptr<Node>> children; // operands or call arguments
    std::vector<std::vector<const Node*>> rows;  // matrix and cell rows (into children)
    int depth = 1;
};

using NodePtr = std::unique_ptr<Node>;

NodePtr makeNode(NodeKind kind) {
    NodePtr node = std::make_unique<Node>();
    node->kind = kind;
    return node;
}

void adopt(Node& parent, NodePtr child) {
    parent.depth = std::max(parent.depth, child->depth + 1);
    if (parent.depth > kMaxDepth) {
        throw ParseError{"expression nested too deeply"};
    }
    parent.children.push_back(std::move(child));
}

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // Empty text (blanks and semicolons) gives null.
    NodePtr parseStatement() {
        skipSemicolons();
        if (peek().kind == TokenKind::End) {
            return nullptr;
        }
        NodePtr node = parseExpression(false);
        skipSemicolons();
        if (peek().kind != TokenKind::End) {
            throw ParseError{"unexpected '" + describe(peek()) + "'"};
        }
        return node;
    }

private:
    // Bounds the parser's own recursion, which runs before any node exists.
    class NestingGuard {
    public:
        explicit NestingGuard(Parser& parser) : m_parser(parser) {
            if (++m_parser.m_nesting > kMaxDepth) {
                throw ParseError{"expression nested too deeply"};
            }
        }
        ~NestingGuard() { --m_parser.m_nesting; }

    private:
        Parser& m_parser;
    };

    const Token& peek() const { return m_tokens[m_position]; }
    const Token& next() { return m_tokens[m_position++]; }
    bool isOperator(const char* op) const {
        return peek().kind == TokenKind::Operator && peek().text == op;
    }
    void expect(const char* op) {
        if (!isOperator(op)) {
            throw ParseError{std::string("expected '") + op + "' but found '" + describe(peek()) +
                             "'"};
        }
        ++m_position;
    }
    static std::string describe(const Token& token) {
        switch (token.kind) {
        case TokenKind::End:
            return "end of text";
        case TokenKind::Number:
            return "number";
        case TokenKind::Text:
            return "'" + token.text + "'";
        default:
            return token.text;
        }
    }
    void skipSemicolons() {
        while (isOperator(";")) {
            ++m_position;
        }
    }

    NodePtr binary(std::string op, NodePtr left, NodePtr right) {
        NodePtr node = makeNode(NodeKind::Binary);
        node->text = std::move(op);
        adopt(*node, std::move(left));
        adopt(*node, std::move(right));
        return node;
    }

    NodePtr unary(std::string op, NodePtr operand) {
        NodePtr node = makeNode(NodeKind::Unary);
        node->text = std::move(op);
        adopt(*node, std::move(operand));
        return node;
    }

    // In brackets, "1 -2" is two elements while "1 - 2" and "1-2" are one.
    bool startsNewElement(bool inBrackets) const {
        const Token& t = peek();
        return inBrackets && t.spaceBefore && !t.spaceAfter;
    }

    NodePtr parseExpression(bool inBrackets) {
        NodePtr left = parseTerm(inBrackets);
        while ((isOperator("+") || isOperator("-")) && !startsNewElement(inBrackets)) {
            const std::string op = next().text;
            left = binary(op, std::move(left), parseTerm(inBrackets));
        }
        return left;
    }

    NodePtr parseTerm(bool inBrackets) {
        NodePtr left = parseUnary(inBrackets);
        while (isOperator("*") || isOperator("/") || isOperator(".*") || isOperator("./")) {
            const std::string op = next().text;
            left = binary(op, std::move(left), parseUnary(inBrackets));
        }
        return left;
    }

    NodePtr parseUnary(bool inBrackets) {
        const NestingGuard guard(*this);
        if (isOperator("-") || isOperator("+")) {
            const std::string op = next().text;
            return unary(op, parseUnary(inBrackets));
        }
        return parsePower(inBrackets);
    }

    // The host's power is left-associative: 2^3^2 is 64.
    NodePtr parsePower(bool inBrackets) {
        NodePtr left = parsePrimary();
        while (isOperator("^") || isOperator(".^")) {
            const std::string op = next().text;
            left = binary(op, std::move(left), parsePowerOperand(inBrackets));
        }
        return left;
    }

    NodePtr parsePowerOperand(bool inBrackets) {
        const NestingGuard guard(*this);
        if (isOperator("-") || isOperator("+")) {
            const std::string op = next().text;
            return unary(op, parsePowerOperand(inBrackets));
        }
        return parsePrimary();
    }

    NodePtr parsePrimary() {
        const NestingGuard guard(*this);
        const Token& token = peek();
        switch (token.kind) {
        case TokenKind::Number: {
            NodePtr node = makeNode(NodeKind::Number);
            node->number = next().number;
            return node;
        }
        case TokenKind::Text: {
            NodePtr node = makeNode(NodeKind::Text);
            node->text = next().text;
            return node;
        }
        case TokenKind::Identifier: {
            NodePtr node = makeNode(NodeKind::Name);
            node->text = next().text;
            // The stand-in has no variables: a name followed by "(" is a call.
            if (isOperator("(")) {
                node->kind = NodeKind::Call;
                ++m_position;
                if (!isOperator(")")) {
                    while (true) {
                        adopt(*node, parseExpression(false));
                        if (isOperator(",")) {
                            ++m_position;
                            continue;
                        }
                        break;
                    }
                }
                expect(")");
            }
            return node;
        }
        case TokenKind::Operator:
            if (token.text == "(") {
                ++m_position;
                NodePtr inner = parseExpression(false);
                expect(")");
                return inner;
            }
            if (token.text == "[" || token.text == "{") {
                return parseBrackets(token.text == "[");
            }
            break;
        case TokenKind::End:
            break;
        }
        throw ParseError{"unexpected '" + describe(token) + "'"};
    }

    NodePtr parseBrackets(bool matrix) {
        const char* close = matrix ? "]" : "}";
        ++m_position;
        NodePtr node = makeNode(matrix ? NodeKind::Matrix : NodeKind::Cell);
        std::vector<std::size_t> rowSizes{0};
        while (true) {
            if (isOperator(close)) {
                ++m_position;
                break;
            }
            if (isOperator(";")) {
                ++m_position;
                rowSizes.push_back(0);
                continue;
            }
            if (isOperator(",")) {
                if (rowSizes.back() == 0) {
                    throw ParseError{"unexpected ','"};
                }
                ++m_position;
                continue;
            }
            if (peek().kind == TokenKind::End) {
                throw ParseError{std::string("expected '") + close + "'"};
            }
            adopt(*node, parseExpression(true));
            ++rowSizes.back();
        }
        std::size_t index = 0;
        for (std::size_t size : rowSizes) {
            if (size == 0) {
                continue; // blank rows, as in "[1 2;]", add nothing
            }
            std::vector<const Node*> row;
            for (std::size_t k = 0; k < size; ++k) {
                row.push_back(node->children[index++].get());
            }
            node->rows.push_back(std::move(row));
        }
        return node;
    }

    std::vector<Token> m_tokens;
    std::size_t m_position = 0;
    int m_nesting = 0;
};

// --- Evaluation -------------------------------------------------------------

[[noreturn]] void undefined(const std::string& name) {
    tvsvThrowMessage(tvsvMessageID::fromIdentifier(tvsvMessages::EvalUndefined, {name}));
}

bool constantValue(const std::string& name, qvArray& value) {
    if (name == "true" || name == "false") {
        value = qvArray::logicalScalar(name == "true");
    } else if (name == "Inf" || name == "inf") {
        value = qvArray::doubleScalar(std::numeric_limits<double>::infinity());
    } else if (name == "NaN" || name == "nan") {
        value = qvArray::doubleScalar(std::numeric_limits<double>::quiet_NaN());
    } else if (name == "pi") {
        value = qvArray::doubleScalar(3.14159265358979323846);
    } else if (name == "eps") {
        value = qvArray::doubleScalar(std::numeric_limits<double>::epsilon());
    } else {
        return false;
    }
    return true;
}

std::vector<qvArray> callFunction(const std::string& name, int nargout,
                                  const std::vector<qvArray>& args) {
    if (!tvsvHostFunctionExists(name)) {
        undefined(name);
    }
    return tvsvFEVAL(name, nargout, args);
}

void requireNumbers(const std::string& op, const qvArray& value) {
    if (!value.hasNumbers()) {
        tvsvThrowMessage(
            tvsvMessageID::fromIdentifier(tvsvMessages::EvalNotNumeric, {op, value.className()}));
    }
}

[[noreturn]] void sizeMismatch(const std::string& op) {
    tvsvThrowMessage(tvsvMessageID::fromIdentifier(tvsvMessages::EvalSizeMismatch, {op}));
}

double apply(const std::string& op, double a, double b) {
    if (op == "+") {
        return a + b;
    }
    if (op == "-") {
        return a - b;
    }
    if (op == "*" || op == ".*") {
        return a * b;
    }
    if (op == "/" || op == "./") {
        return a / b;
    }
    return std::pow(a, b);
}

qvArray elementwise(const std::string& op, const qvArray& a, const qvArray& b) {
    const bool sameSize = a.rows() == b.rows() && a.cols() == b.cols();
    if (!sameSize && !a.isScalar() && !b.isScalar()) {
        sizeMismatch(op);
    }
    const qvArray& shape = a.isScalar() && !sameSize ? b : a;
    qvArray result = qvArray::numeric(qvDOUBLE_CLASS, shape.rows(), shape.cols());
    for (std::size_t i = 0; i < result.numel(); ++i) {
        const double x = a.numberAt(a.isScalar() ? 0 : i);
        const double y = b.numberAt(b.isScalar() ? 0 : i);
        result.setNumberAt(i, apply(op, x, y));
    }
    return result;
}

qvArray matrixProduct(const qvArray& a, const qvArray& b) {
    if (a.cols() != b.rows()) {
        sizeMismatch("*");
    }
    qvArray result = qvArray::numeric(qvDOUBLE_CLASS, a.rows(), b.cols());
    for (std::size_t r = 0; r < a.rows(); ++r) {
        for (std::size_t c = 0; c < b.cols(); ++c) {
            double sum = 0.0;
            for (std::size_t k = 0; k < a.cols(); ++k) {
                sum += a.numberAt(k * a.rows() + r) * b.numberAt(c * b.rows() + k);
            }
            result.setNumberAt(c * a.rows() + r, sum);
        }
    }
    return result;
}

qvArray binaryValue(const std::string& op, const qvArray& a, const qvArray& b) {
    requireNumbers(op, a);
    requireNumbers(op, b);
    const bool scalarOperand = a.isScalar() || b.isScalar();
    if (op == "*" && !scalarOperand) {
        return matrixProduct(a, b);
    }
    if ((op == "/" && !b.isScalar()) || (op == "^" && !(a.isScalar() && b.isScalar()))) {
        sizeMismatch(op);
    }
    return elementwise(op, a, b);
}

std::vector<qvArray> evaluate(const Node& node, int nargout);

qvArray value(const Node& node) {
    std::vector<qvArray> values = evaluate(node, 1);
    return values.front();
}

std::vector<qvArray> evaluate(const Node& node, int nargout) {
    switch (node.kind) {
    case NodeKind::Number:
        return {qvArray::doubleScalar(node.number)};
    case NodeKind::Text:
        return {qvArray::string(node.text)};
    case NodeKind::Name: {
        qvArray constant;
        if (constantValue(node.text, constant)) {
            return {constant};
        }
        return callFunction(node.text, nargout, {});
    }
    case NodeKind::Call: {
        std::vector<qvArray> args;
        for (const NodePtr& child : node.children) {
            args.push_back(value(*child));
        }
        return callFunction(node.text, nargout, args);
    }
    case NodeKind::Unary: {
        qvArray operand = value(*node.children[0]);
        requireNumbers(node.text, operand);
        qvArray result = qvArray::numeric(qvDOUBLE_CLASS, operand.rows(), operand.cols());
        for (std::size_t i = 0; i < result.numel(); ++i) {
            const double x = operand.numberAt(i);
            result.setNumberAt(i, node.text == "-" ? -x : x);
        }
        return {result};
    }
    case NodeKind::Binary:
        return {binaryValue(node.text, value(*node.children[0]), value(*node.children[1]))};
    case NodeKind::Matrix:
    case NodeKind::Cell: {
        std::vector<qvArray> rows;
        for (const std::vector<const Node*>& row : node.rows) {
            std::vector<qvArray> elements;
            for (const Node* element : row) {
                elements.push_back(value(*element));
            }
            rows.push_back(node.kind == NodeKind::Matrix ? concatenate(elements, false)
                                                         : qvArray::cellRow(std::move(elements)));
        }
        if (rows.empty()) {
            return {node.kind == NodeKind::Matrix ? qvArray() : qvArray::cell(0, 0)};
        }
        return {concatenate(rows, true)};
    }
    }
    return {qvArray()};
}

} // namespace

std::vector<qvArray> eval(int nargout, const std::vector<qvArray>& args) {
    if (args.empty()) {
        tvsvThrowMessage(tvsvMessageID::fromIdentifier(tvsvMessages::NotEnoughInputs, {"eval"}));
    }
    if (!args[0].isChar()) {
        tvsvThrowMessage(tvsvMessageID::fromIdentifier(tvsvMessages::EvalNotText));
    }
    const std::string text = args[0].toString();
    NodePtr tree;
    try {
        tree = Parser(tokenize(text)).parseStatement();
    } catch (const ParseError& error) {
        tvsvThrowMessage(tvsvMessageID::fromIdentifier(tvsvMessages::EvalInvalidExpression,
                                                       {text, error.detail}));
    }
    if (!tree) {
        return {};
    }
    // A call that is the whole text gets the caller's output count.
    if (tree->kind == NodeKind::Call || tree->kind == NodeKind::Name) {
        return evaluate(*tree, nargout);
    }
    return evaluate(*tree, 1);
}

} // namespace tvsv_builtins
