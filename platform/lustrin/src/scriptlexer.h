// Splits a script text into tokens. Comments and continuations ("...")
// vanish; a line end is a token, except after a continuation. A quote starts
// a text, in which two quotes stand for one.
#pragma once

#include <string>
#include <vector>

namespace lustrin {

struct Token {
    enum Kind { Identifier, Number, Text, Symbol, LineEnd, End };
    Kind kind;
    std::string text; // Identifier, Text, Symbol ("(", "=", ...)
    double number = 0;
    int line = 0;
    // Blanks stand between this token and the one before it; inside array
    // brackets they separate elements.
    bool spaceBefore = false;
};

class ScriptLexer {
public:
    ScriptLexer(const std::string& source, std::string fileName);
    // The tokens, ending with End; a character outside the language or an
    // unterminated text raises a syntax error naming the line.
    std::vector<Token> tokenize();

private:
    [[noreturn]] void fail(const std::string& what) const;
    void skipBlockComment();
    void readNumber(Token& token);

    const std::string& m_source;
    std::string m_fileName;
    std::size_t m_pos = 0;
    int m_line = 1;
};

[[noreturn]] void raiseSyntaxError(const std::string& fileName, int line, const std::string& what);

} // namespace lustrin
