#include "scriptlexer.h"

#include "scriptraise.h"

#include <lustrin/scripterrors.h>

#include <cctype>
#include <cstdlib>

namespace lustrin {

namespace {

bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isIdentifierPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A quote right after one of these would transpose it.
bool endsOperand(const std::vector<Token>& tokens) {
    if (tokens.empty()) {
        return false;
    }
    const Token& last = tokens.back();
    return last.kind == Token::Identifier || last.kind == Token::Number ||
           last.kind == Token::Text ||
           (last.kind == Token::Symbol &&
            (last.text == ")" || last.text == "]" || last.text == "}"));
}

} // namespace

void raiseSyntaxError(const std::string& fileName, int line, const std::string& what) {
    raise(errors::SyntaxError, {fileName, line, what});
}

ScriptLexer::ScriptLexer(const std::string& source, std::string fileName)
    : m_source(source), m_fileName(std::move(fileName)) {}

void ScriptLexer::fail(const std::string& what) const {
    raiseSyntaxError(m_fileName, m_line, what);
}

// "%{" alone on a line opens a block comment that a line of "%}" closes.
void ScriptLexer::skipBlockComment() {
    int const opened = m_line;
    while (m_pos < m_source.size()) {
        std::size_t end = m_source.find('\n', m_pos);
        if (end == std::string::npos) {
            end = m_source.size();
        }
        std::string line = m_source.substr(m_pos, end - m_pos);
        m_pos = end < m_source.size() ? end + 1 : end;
        ++m_line;
        std::size_t const first = line.find_first_not_of(" \t\r");
        std::size_t const last = line.find_last_not_of(" \t\r");
        if (first != std::string::npos && line.substr(first, last - first + 1) == "%}") {
            return;
        }
    }
    m_line = opened;
    fail("the block comment is not closed");
}

void ScriptLexer::readNumber(Token& token) {
    std::size_t const start = m_pos;
    while (m_pos < m_source.size() && isDigit(m_source[m_pos])) {
        ++m_pos;
    }
    if (m_pos < m_source.size() && m_source[m_pos] == '.' &&
        m_source.compare(m_pos, 3, "...") != 0) {
        ++m_pos;
        while (m_pos < m_source.size() && isDigit(m_source[m_pos])) {
            ++m_pos;
        }
    }
    if (m_pos < m_source.size() && (m_source[m_pos] == 'e' || m_source[m_pos] == 'E')) {
        std::size_t exponent = m_pos + 1;
        if (exponent < m_source.size() &&
            (m_source[exponent] == '+' || m_source[exponent] == '-')) {
            ++exponent;
        }
        if (exponent >= m_source.size() || !isDigit(m_source[exponent])) {
            fail("a number's exponent has no digits");
        }
        m_pos = exponent;
        while (m_pos < m_source.size() && isDigit(m_source[m_pos])) {
            ++m_pos;
        }
    }
    if (m_pos < m_source.size() && isIdentifierPart(m_source[m_pos])) {
        fail("a number runs into '" + std::string(1, m_source[m_pos]) + "'");
    }
    token.kind = Token::Number;
    token.text = m_source.substr(start, m_pos - start);
    token.number = std::strtod(token.text.c_str(), nullptr);
}

std::vector<Token> ScriptLexer::tokenize() {
    std::vector<Token> tokens;
    bool space = false;
    bool lineStart = true;
    while (m_pos < m_source.size()) {
        char const c = m_source[m_pos];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++m_pos;
            space = true;
            continue;
        }
        if (c == '%') {
            if (lineStart && m_source.compare(m_pos, 2, "%{") == 0) {
                std::size_t const end = m_source.find('\n', m_pos);
                std::string const rest = m_source.substr(
                    m_pos + 2, end == std::string::npos ? std::string::npos : end - m_pos - 2);
                if (rest.find_first_not_of(" \t\r") == std::string::npos) {
                    skipBlockComment();
                    continue;
                }
            }
            while (m_pos < m_source.size() && m_source[m_pos] != '\n') {
                ++m_pos;
            }
            continue;
        }
        if (m_source.compare(m_pos, 3, "...") == 0) {
            // The rest of the line is a comment and the line goes on.
            std::size_t const end = m_source.find('\n', m_pos);
            m_pos = end == std::string::npos ? m_source.size() : end + 1;
            ++m_line;
            space = true;
            continue;
        }
        Token token;
        token.line = m_line;
        token.spaceBefore = space;
        space = false;
        if (c == '\n') {
            token.kind = Token::LineEnd;
            ++m_pos;
            ++m_line;
            tokens.push_back(std::move(token));
            lineStart = true;
            continue;
        }
        lineStart = false;
        if (isIdentifierStart(c)) {
            std::size_t const start = m_pos;
            while (m_pos < m_source.size() && isIdentifierPart(m_source[m_pos])) {
                ++m_pos;
            }
            token.kind = Token::Identifier;
            token.text = m_source.substr(start, m_pos - start);
        } else if (isDigit(c) ||
                   (c == '.' && m_pos + 1 < m_source.size() && isDigit(m_source[m_pos + 1]))) {
            readNumber(token);
        } else if (c == '\'') {
            if (endsOperand(tokens) && !token.spaceBefore) {
                fail("the transpose operator is not supported");
            }
            ++m_pos;
            std::string text;
            for (;;) {
                if (m_pos >= m_source.size() || m_source[m_pos] == '\n') {
                    fail("the text is not terminated");
                }
                if (m_source[m_pos] == '\'') {
                    if (m_pos + 1 < m_source.size() && m_source[m_pos + 1] == '\'') {
                        text += '\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                text += m_source[m_pos++];
            }
            token.kind = Token::Text;
            token.text = std::move(text);
        } else if (std::string("()[]{},;=.-+:").find(c) != std::string::npos) {
            token.kind = Token::Symbol;
            token.text = std::string(1, c);
            ++m_pos;
            if (c == '=' && m_pos < m_source.size() && m_source[m_pos] == '=') {
                fail("the operator '==' is not supported");
            }
        } else {
            fail("unexpected character '" + std::string(1, c) + "'");
        }
        tokens.push_back(std::move(token));
    }
    Token end;
    end.kind = Token::End;
    end.line = m_line;
    tokens.push_back(std::move(end));
    return tokens;
}

} // namespace lustrin
