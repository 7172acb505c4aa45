// The printer's text of classic graphs (see printer.h): one line per node of
// the chain; a node with a value is "<type> %k = <value>;", k counting the
// value nodes in graph order, an assignment "x = %k;", a call without result
// "f(%k, &x);". Overflow and rounding show where they are not the defaults:
// "{saturate, nearest}".
#pragma once

#include <string>

namespace CG {

class Cfg;
class ClassicNode;

void printClassicBody(const Cfg* cfg, std::string& out, int baseIndent);
std::string classicNodeText(const ClassicNode* node);

} // namespace CG
