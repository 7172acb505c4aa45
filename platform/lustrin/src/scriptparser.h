// Reads the tokens of a script or function file into its syntax tree.
// Anything outside the language's supported part is a syntax error that
// names its line.
#pragma once

#include "scriptlexer.h"
#include "scriptsyntax.h"

#include <string>
#include <vector>

namespace lustrin {

class ScriptParser {
public:
    ScriptParser(const std::string& source, std::string fileName);
    ScriptFile parse();

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    const Token& next() { return m_tokens[m_pos++]; }
    bool isSymbol(const char* symbol) const;
    bool atStatementEnd() const;
    void skipLineEnds();
    void expectSymbol(const char* symbol);
    std::string expectIdentifier(const char* what);
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void unexpected() const;

    void parseFunctionDeclaration(ScriptFile& file);
    Statement parseStatement();
    ExprPtr parseExpression();
    ExprPtr parsePrimary();
    ExprPtr parseChain();
    ExprPtr parseArray(Expr::Kind kind, const char* close);
    std::vector<ExprPtr> parseArguments(const char* close);

    std::string m_fileName;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    // Inside "[...]" or "{...}" (and not in parentheses within them), where
    // blanks separate elements.
    bool m_inArray = false;
    // Expressions nested in each other, bounded so that no text can exhaust
    // the stack.
    int m_depth = 0;
};

} // namespace lustrin
