#include "xform/moxgenericopsearcher.h"

#include "facade/corevekfacade.h"

#include <ondo/ctx.h>

namespace CG {

MOXGenericOpSearcher::~MOXGenericOpSearcher() = default;

Expr* MOXGenericOpSearcher::replace(std::vector<Stmt*>* stmts) {
    return facade()->swap(m_candidate, cg_c_vek_impl(ctx()), stmts);
}

} // namespace CG
