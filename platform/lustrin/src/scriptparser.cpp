#include "scriptparser.h"

#include <algorithm>

namespace lustrin {

namespace {

// The deepest nesting of expressions, and the most accessors after a name.
constexpr int kMaxDepth = 200;

// Statements of the full language that scripts of this host never need.
constexpr const char* kUnsupportedKeywords[] = {
    "if",    "elseif", "else",     "for",    "while",  "switch",     "case",   "otherwise", "try",
    "catch", "break",  "continue", "return", "global", "persistent", "parfor", "classdef",  "spmd",
};

bool isUnsupportedKeyword(const std::string& name) {
    return std::any_of(std::begin(kUnsupportedKeywords), std::end(kUnsupportedKeywords),
                       [&name](const char* keyword) { return name == keyword; });
}

std::string describe(const Token& token) {
    switch (token.kind) {
    case Token::Identifier:
    case Token::Symbol:
        return "'" + token.text + "'";
    case Token::Number:
        return "the number " + token.text;
    case Token::Text:
        return "a text";
    case Token::LineEnd:
        return "the end of the line";
    case Token::End:
        break;
    }
    return "the end of the text";
}

} // namespace

ScriptParser::ScriptParser(const std::string& source, std::string fileName)
    : m_fileName(std::move(fileName)) {
    m_tokens = ScriptLexer(source, m_fileName).tokenize();
}

bool ScriptParser::isSymbol(const char* symbol) const {
    return peek().kind == Token::Symbol && peek().text == symbol;
}

bool ScriptParser::atStatementEnd() const {
    return peek().kind == Token::LineEnd || peek().kind == Token::End || isSymbol(";") ||
           isSymbol(",");
}

void ScriptParser::skipLineEnds() {
    while (peek().kind == Token::LineEnd || isSymbol(";") || isSymbol(",")) {
        ++m_pos;
    }
}

void ScriptParser::fail(const std::string& what) const {
    raiseSyntaxError(m_fileName, peek().line, what);
}

void ScriptParser::unexpected() const {
    fail("unexpected " + describe(peek()));
}

void ScriptParser::expectSymbol(const char* symbol) {
    if (!isSymbol(symbol)) {
        fail(std::string("expected '") + symbol + "' but found " + describe(peek()));
    }
    ++m_pos;
}

std::string ScriptParser::expectIdentifier(const char* what) {
    if (peek().kind != Token::Identifier) {
        fail(std::string("expected ") + what + " but found " + describe(peek()));
    }
    return next().text;
}

ScriptFile ScriptParser::parse() {
    ScriptFile file;
    skipLineEnds();
    if (peek().kind == Token::Identifier && peek().text == "function") {
        ++m_pos;
        parseFunctionDeclaration(file);
    }
    for (;;) {
        skipLineEnds();
        if (peek().kind == Token::End) {
            break;
        }
        if (peek().kind == Token::Identifier && peek().text == "end" &&
            !file.functionName.empty()) {
            ++m_pos;
            skipLineEnds();
            if (peek().kind != Token::End) {
                fail("only one function per file is supported");
            }
            break;
        }
        file.body.push_back(parseStatement());
    }
    return file;
}

// "function", then "out =" or "[a, b] =" or nothing, the name and "(in, ...)".
void ScriptParser::parseFunctionDeclaration(ScriptFile& file) {
    std::vector<std::string> names;
    if (isSymbol("[")) {
        ++m_pos;
        while (!isSymbol("]")) {
            if (isSymbol(",")) {
                ++m_pos;
                continue;
            }
            file.outputs.push_back(expectIdentifier("an output name"));
        }
        ++m_pos;
        expectSymbol("=");
        file.functionName = expectIdentifier("the function name");
    } else {
        std::string const first = expectIdentifier("the function name");
        if (isSymbol("=")) {
            ++m_pos;
            file.outputs.push_back(first);
            file.functionName = expectIdentifier("the function name");
        } else {
            file.functionName = first;
        }
    }
    if (isSymbol("(")) {
        ++m_pos;
        while (!isSymbol(")")) {
            if (isSymbol(",")) {
                ++m_pos;
                continue;
            }
            file.inputs.push_back(expectIdentifier("an input name"));
        }
        ++m_pos;
    }
    if (!atStatementEnd()) {
        unexpected();
    }
}

Statement ScriptParser::parseStatement() {
    Statement statement;
    statement.line = peek().line;
    if (peek().kind == Token::Identifier && isUnsupportedKeyword(peek().text)) {
        fail("the statement '" + peek().text + "' is not supported");
    }
    if (peek().kind == Token::Identifier && peek().text == "function") {
        fail("only one function per file is supported");
    }
    ExprPtr first = parseExpression();
    if (isSymbol("=")) {
        if (first->kind != Expr::Chain) {
            fail("the left side of '=' must be a variable");
        }
        ++m_pos;
        statement.target = std::move(first);
        statement.value = parseExpression();
    } else {
        statement.value = std::move(first);
    }
    if (!atStatementEnd()) {
        unexpected();
    }
    return statement;
}

ExprPtr ScriptParser::parseExpression() {
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } const nesting(m_depth);
    if (m_depth > kMaxDepth) {
        fail("expressions are nested too deeply");
    }
    if (isSymbol("-") || isSymbol("+")) {
        bool const negate = next().text == "-";
        // A sign binds to what follows directly.
        ExprPtr operand = parseExpression();
        if (!negate) {
            return operand;
        }
        auto expr = std::make_unique<Expr>();
        expr->kind = Expr::Negate;
        expr->operand = std::move(operand);
        return expr;
    }
    return parsePrimary();
}

ExprPtr ScriptParser::parsePrimary() {
    const Token& token = peek();
    auto expr = std::make_unique<Expr>();
    switch (token.kind) {
    case Token::Number:
        expr->kind = Expr::Number;
        expr->number = next().number;
        return expr;
    case Token::Text:
        expr->kind = Expr::Text;
        expr->text = next().text;
        return expr;
    case Token::Identifier:
        if (isUnsupportedKeyword(token.text) || token.text == "function" || token.text == "end") {
            fail("'" + token.text + "' cannot stand in an expression");
        }
        return parseChain();
    case Token::Symbol:
        if (token.text == "[") {
            ++m_pos;
            return parseArray(Expr::Matrix, "]");
        }
        if (token.text == "{") {
            ++m_pos;
            return parseArray(Expr::Cell, "}");
        }
        if (token.text == "(") {
            ++m_pos;
            bool const inArray = m_inArray;
            m_inArray = false;
            ExprPtr inner = parseExpression();
            m_inArray = inArray;
            expectSymbol(")");
            return inner;
        }
        if (token.text == ":") {
            ++m_pos;
            expr->kind = Expr::Colon;
            return expr;
        }
        break;
    default:
        break;
    }
    unexpected();
}

ExprPtr ScriptParser::parseChain() {
    auto expr = std::make_unique<Expr>();
    expr->kind = Expr::Chain;
    expr->text = next().text;
    for (;;) {
        // In an array, a blank before a bracket starts the next element.
        if (m_inArray && peek().spaceBefore) {
            break;
        }
        if (isSymbol(".")) {
            ++m_pos;
            Accessor accessor{Accessor::Field, expectIdentifier("a name after '.'"), {}};
            expr->accessors.push_back(std::move(accessor));
        } else if (isSymbol("(")) {
            ++m_pos;
            expr->accessors.push_back(Accessor{Accessor::Paren, {}, parseArguments(")")});
        } else if (isSymbol("{")) {
            ++m_pos;
            expr->accessors.push_back(Accessor{Accessor::Brace, {}, parseArguments("}")});
        } else {
            break;
        }
        if (expr->accessors.size() > static_cast<std::size_t>(kMaxDepth)) {
            fail("expressions are nested too deeply");
        }
    }
    return expr;
}

std::vector<ExprPtr> ScriptParser::parseArguments(const char* close) {
    bool const inArray = m_inArray;
    m_inArray = false;
    std::vector<ExprPtr> args;
    if (isSymbol(close)) {
        ++m_pos;
        m_inArray = inArray;
        return args;
    }
    for (;;) {
        args.push_back(parseExpression());
        if (isSymbol(",")) {
            ++m_pos;
            continue;
        }
        expectSymbol(close);
        break;
    }
    m_inArray = inArray;
    return args;
}

// Rows are separated by ";" or line ends, elements by "," or blanks.
ExprPtr ScriptParser::parseArray(Expr::Kind kind, const char* close) {
    auto expr = std::make_unique<Expr>();
    expr->kind = kind;
    bool const inArray = m_inArray;
    m_inArray = true;
    std::vector<ExprPtr> row;
    auto endRow = [&] {
        if (!row.empty()) {
            expr->rows.push_back(std::move(row));
            row.clear();
        }
    };
    for (;;) {
        if (isSymbol(close)) {
            ++m_pos;
            break;
        }
        if (peek().kind == Token::End) {
            fail(std::string("the array is not closed with '") + close + "'");
        }
        if (isSymbol(";") || peek().kind == Token::LineEnd) {
            ++m_pos;
            endRow();
            continue;
        }
        if (isSymbol(",")) {
            ++m_pos;
            continue;
        }
        const Token& previous = m_tokens[m_pos - 1];
        bool const separated = row.empty() || peek().spaceBefore ||
                               (previous.kind == Token::Symbol && previous.text == ",");
        if (!separated) {
            unexpected();
        }
        row.push_back(parseExpression());
    }
    endRow();
    m_inArray = inArray;
    return expr;
}

} // namespace lustrin
