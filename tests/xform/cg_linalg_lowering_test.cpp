#include "xform/cg_linalg_lowering.h"

#include "xform/linalgtestsupport.h"

#include <gtest/gtest.h>

namespace {

using namespace linalg_test;
using ZMK_CORE::VekBlasEntryGenerator;
using ZMK_CORE::VekCBlasEntryGenerator;

class LinalgLowering : public LinalgTest {};

TEST_F(LinalgLowering, Probe) {
    add(matrixEntry<VekCBlasEntryGenerator>(VekCOperationEntry::ZMK_OP_TRMUL, 3, "double",
                                            "cblas_dgemm", "cblas.h", kCBlasGemm));
    useControl();
    CG::Fcn* f = matrixFcn("f", {mat(real, 5, 3), mat(real, 5, 4)}, mat(real, 3, 4));
    assign(f, mul(f, transpose(f, in(f, 0)), in(f, 1), mat(real, 3, 4)));
    std::cout << body(f);
    CG::cg_linalg_lowering_scope(module);
    std::cout << body(f);
}

} // namespace
