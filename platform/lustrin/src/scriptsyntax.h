// The syntax tree of a script: statements of assignments and expressions,
// expressions of literals, arrays and name chains with their accessors.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lustrin {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// One step after a name: ".name", "(args)" or "{args}".
struct Accessor {
    enum Kind { Field, Paren, Brace };
    Kind kind;
    std::string name;
    std::vector<ExprPtr> args;
};

struct Expr {
    enum Kind { Number, Text, Chain, Matrix, Cell, Negate, Colon };
    Kind kind;
    double number = 0;
    std::string text; // Text: the characters; Chain: the first name
    std::vector<Accessor> accessors;
    std::vector<std::vector<ExprPtr>> rows; // Matrix and Cell
    ExprPtr operand;                        // Negate
};

struct Statement {
    int line = 0;
    // An assignment's target (a Chain), or null for an expression statement.
    ExprPtr target;
    ExprPtr value;
};

struct ScriptFile {
    // A function file's declaration; empty name for a script.
    std::string functionName;
    std::vector<std::string> outputs;
    std::vector<std::string> inputs;
    std::vector<Statement> body;
};

} // namespace lustrin
