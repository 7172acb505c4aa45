// Writes IR as C-like text, deterministically, so that tests can compare a
// function before and after a rewrite:
//
//   function f(real_T x) -> (real_T y)
//   {
//       int16_T tempVar;
//       y = sin(x);
//       tempVar = (int16_T)x;
//   }
//
// A classic graph prints one line per node of its chain: "real_T %1 = x + u;",
// "y = %1;" (values are numbered in graph order, modes that are not the
// defaults follow in braces: "{saturate, nearest}").
//
// Calls print as f(a, b), multi-output calls as f(a) -> (y1, y2), casts as
// (int16_T)x, strips as reinterpret<int16_T>(x), addresses as &y, fields as
// s.f or p->f, submatrices as m[i, j]. Statements marked for deletion are
// left out.
#pragma once

#include <string>

namespace CG {

class Scope;
class Fcn;
class Cfg;
class Node;

struct IRPrinter {
    // Every function of the scope in chain order, separated by a blank line.
    static std::string toString(const Scope* scope);
    // A function with its locals and body, or its declaration when it has none.
    static std::string toString(const Fcn* fcn);
    // The statements of a graph, one per line, indented.
    static std::string toString(const Cfg* cfg);
    // One expression or statement.
    static std::string toString(const Node* node);
};

} // namespace CG
