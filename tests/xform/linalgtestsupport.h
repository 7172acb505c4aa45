// The world of the linear-algebra lowering tests: matrix model functions
// and table entries for matrix operations (BLAS and CBLAS generators, plain
// operation entries), on top of the function passes' fixture; a product of
// two matrices and its routine are set up alike for the printed and the run
// checks.
#pragma once

#include "xform/passtestsupport.h"

#include "base/vekargcharconstant.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumericconstant.h"
#include "base/vektypenamecreators.h"
#include "c/cimplementation.h"
#include "c/vekblasentrygenerator.h"
#include "c/vekcblasentrygenerator.h"
#include "c/vekcoperationentry.h"

#include <kadtools/chartype.h>
#include <libqv/qvarray.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace linalg_test {

using namespace pass_test;
using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekArgMatrix;
using ZMK_CORE::VekBlasEntryGenerator;
using ZMK_CORE::VekCBlasEntryGenerator;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCOperationEntry;

using control_test::typed;

// A matrix of any two sizes, any argument operation.
inline PeerRef<VekArg> anyMatrix(const char* name, Argument::IOType io, const char* base) {
    const double inf = std::numeric_limits<double>::infinity();
    PeerRef<VekArg> made = PeerRef<VekArg>::adopt(new VekArgMatrix(name, io, base));
    qvArray* range = qvCreateArray(qvArray::doubleMatrix(2, 2, {1, inf, 1, inf}));
    static_cast<VekArgMatrix*>(made.get())->setDimRange(range);
    qvDestroyArray(range);
    made->setArgOp(VekArg::ZMK_ARGOP_ANY);
    return made;
}

// The implementation's arguments: "c" a character constant, "n" a numeric
// constant, a conceptual name the matrix of that name (a pointer to the base).
inline void implement(VekEntry& entry, const char* name, const char* header, const char* base,
                      const std::vector<std::string>& layout) {
    auto* impl = static_cast<CImplementation*>(entry.getImplementation());
    impl->setName(name);
    impl->setDeclarationFile(header);
    impl->setReturn(typed("y", "void", Argument::ZMK_IO_OUTPUT).get());
    std::string pointer = std::string(base) + "*";
    int index = 0;
    for (const std::string& spec : layout) {
        std::string const argName = "a" + std::to_string(index++);
        PeerRef<VekArg> made;
        if (spec == "c") {
            made = PeerRef<VekArg>::adopt(
                new ZMK_CORE::VekArgCharConstant(argName.c_str(), Argument::ZMK_IO_INPUT,
                                                 new EmbeddedTypeSystem::CharType(8, 1), 'N'));
        } else if (spec == "n") {
            made = PeerRef<VekArg>::adopt(
                new ZMK_CORE::VekArgNumericConstant(argName.c_str(), Argument::ZMK_IO_INPUT, true,
                                                    32, 0, Argument::ZMK_TYPEMODE_SIZED, 0.0));
        } else {
            made = typed(spec.c_str(), pointer.c_str(), Argument::ZMK_IO_INPUT);
        }
        impl->addArgument(made.get());
    }
}

// An operation entry (or generator) over matrices of the base type.
template <class Entry>
PeerRef<Entry> matrixEntry(VekCOperationEntry::OperationType operation, int numArgs,
                           const char* base, const char* name, const char* header,
                           const std::vector<std::string>& layout) {
    auto entry = PeerRef<Entry>::adopt(new Entry(VekCEntry::FCN_IMPL_FUNCT, 100, operation));
    const char* names[] = {"y1", "u1", "u2"};
    for (int i = 0; i < numArgs; ++i) {
        entry->addConceptualArg(
            anyMatrix(names[i], i == 0 ? Argument::ZMK_IO_OUTPUT : Argument::ZMK_IO_INPUT, base)
                .get());
    }
    implement(*entry, name, header, base, layout);
    return entry;
}

// The BLAS layouts: GEMM (13) and GEMV (11); the CBLAS ones: 14 and 12.
inline const std::vector<std::string> kBlasGemm = {"c", "c",  "n", "n", "n",  "n", "u1",
                                                   "n", "u2", "n", "n", "y1", "n"};
inline const std::vector<std::string> kBlasGemv = {"c",  "n", "n", "n",  "u1", "n",
                                                   "u2", "n", "n", "y1", "n"};
inline const std::vector<std::string> kCBlasGemm = {"n",  "n", "n",  "n", "n", "n",  "n",
                                                    "u1", "n", "u2", "n", "n", "y1", "n"};
inline const std::vector<std::string> kCBlasGemv = {"n", "n",  "n", "n", "n",  "u1",
                                                    "n", "u2", "n", "n", "y1", "n"};

// The routine a product y = op(a) * op(b) is lowered to.
struct ProductRoutine {
    bool cblas;
    VekCOperationEntry::OperationType operation;
    const char* name;
    // The table's element type: double, single, cdouble or csingle.
    const char* base;
};

// Sizes of a, b (as stored) and y; each operand is taken as it is (0),
// transposed (1) or conjugate-transposed (2).
struct ProductShape {
    std::uint64_t a[2];
    std::uint64_t b[2];
    std::uint64_t y[2];
    int transformA;
    int transformB;
};

class LinalgTest : public PassTest {
protected:
    // A model function name(a, b...) -> y over the given types.
    CG::Fcn* matrixFcn(const char* name, const std::vector<CG::Type*>& inputs, CG::Type* output) {
        CG::FcnBuilder builder(module, name, nullptr, 1, false, false);
        const char* inputNames[] = {"a", "b", "c"};
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            builder.addInput(inputs[i], inputNames[i]);
        }
        builder.addOutput(output, "y");
        CG::Fcn* fcn = builder.create();
        fcn->createCfg();
        return fcn;
    }
    CG::Expr* in(CG::Fcn* fcn, int index) { return nodes(fcn).varExpr(fcn->inputs()[index]); }
    // Appends y = value.
    void assign(CG::Fcn* fcn, CG::Expr* value) {
        CG::NodeFactory& factory = nodes(fcn);
        fcn->cfg()->appendStmt(
            factory.exprStmt(factory.assignExpr(factory.varExpr(fcn->outputs()[0]), value)));
    }
    CG::Expr* transpose(CG::Fcn* fcn, CG::Expr* a) {
        const auto* m = CG::StaticMatrixType::cast(a->type());
        return nodes(fcn).unaryExpr(
            CG::OP::MATRIX_TRANSPOSE, a,
            types->staticMatrixType(m->base(), {m->dimensions()[1], m->dimensions()[0]}));
    }
    CG::Expr* conj(CG::Fcn* fcn, CG::Expr* a) {
        return nodes(fcn).unaryExpr(CG::OP::COMPLEX_CONJUGATE, a, a->type());
    }
    CG::Expr* mul(CG::Fcn* fcn, CG::Expr* a, CG::Expr* b, CG::Type* type) {
        return nodes(fcn).binaryExpr(CG::OP::MATRIX_MULTIPLY, a, b, type);
    }
    CG::Type* mat(CG::Type* base, std::uint64_t rows, std::uint64_t cols) {
        return types->staticMatrixType(base, {rows, cols});
    }
    CG::Type* element(const std::string& base) {
        CG::Type* part = base == "single" || base == "csingle" ? single : real;
        return base[0] == 'c' ? types->complexType(part) : part;
    }
    CG::Expr* operand(CG::Fcn* fcn, int index, int transform) {
        CG::Expr* x = in(fcn, index);
        return transform == 0   ? x
               : transform == 1 ? transpose(fcn, x)
                                : conj(fcn, transpose(fcn, x));
    }
    // The routine's generator; its arguments are laid out as GEMV or GEMM by
    // the routine's name.
    void addProductEntry(const ProductRoutine& r, const char* blasHeader) {
        bool gemv = std::string(r.name).find("gemv") != std::string::npos;
        if (r.cblas) {
            add(matrixEntry<VekCBlasEntryGenerator>(r.operation, 3, r.base, r.name, "cblas.h",
                                                    gemv ? kCBlasGemv : kCBlasGemm));
        } else {
            add(matrixEntry<VekBlasEntryGenerator>(r.operation, 3, r.base, r.name, blasHeader,
                                                   gemv ? kBlasGemv : kBlasGemm));
        }
    }
    // f(a, b) -> y with y = op(a) * op(b), over the routine's element type.
    CG::Fcn* productFcn(const ProductRoutine& r, const ProductShape& s) {
        CG::Type* e = element(r.base);
        CG::Fcn* f = matrixFcn("f", {mat(e, s.a[0], s.a[1]), mat(e, s.b[0], s.b[1])},
                               mat(e, s.y[0], s.y[1]));
        assign(f, mul(f, operand(f, 0, s.transformA), operand(f, 1, s.transformB),
                      mat(e, s.y[0], s.y[1])));
        return f;
    }
    template <class Entry> Entry* add(PeerRef<Entry> entry) {
        table->addEntry(entry.get(), true);
        kept.push_back(PeerRef<VekEntry>(entry.get()));
        return entry.get();
    }
    void TearDown() override {
        kept.clear();
        PassTest::TearDown();
    }

    std::vector<PeerRef<VekEntry>> kept;
};

} // namespace linalg_test
