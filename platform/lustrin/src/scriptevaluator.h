// Runs statements in a workspace: evaluates expressions to host values,
// resolves names (variables, classes, host functions, methods) and performs
// assignments into variables, structure fields, cells and object
// properties.
#pragma once

#include "scriptsyntax.h"

#include <lustrin/script.h>

#include <string>
#include <vector>

namespace lustrin {

class ScriptEvaluator {
public:
    ScriptEvaluator(inWorkspace& workspace, std::string fileName);

    // Each statement's failure is raised under the context of its line.
    void run(const std::vector<Statement>& statements);

private:
    void execute(const Statement& statement);
    // Exactly one value; "NoValue" when the expression gives none.
    qvArray value(const Expr& expr);
    std::vector<qvArray> evaluate(const Expr& expr, int nargout);
    std::vector<qvArray> evaluateChain(const Expr& expr, int nargout);
    // Applies accessors[from..] to a value.
    std::vector<qvArray> apply(qvArray base, const std::string& name,
                               const std::vector<Accessor>& accessors, std::size_t from,
                               int nargout);
    std::vector<qvArray> arguments(const Accessor& accessor);
    qvArray matrix(const Expr& expr);
    qvArray cell(const Expr& expr);
    qvArray negate(const qvArray& operand);
    // The container with the value stored at accessors[from..]; a null
    // container is a variable or element not assigned yet.
    qvArray assignInto(const qvArray* container, const std::vector<Accessor>& accessors,
                       std::size_t from, const qvArray& value);

    inWorkspace& m_workspace;
    std::string m_fileName;
};

// A method call with the object first: a host-written body of a
// declared-only method, or the object system's method.
std::vector<qvArray> callObjectMethod(const std::string& name, const std::vector<qvArray>& inputs,
                                      int nargout);

} // namespace lustrin
