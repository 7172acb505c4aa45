// What the BLAS-like generators share: the routine kind read from the
// implementation's name, the sizes of the query's matrices, and the checked
// writes of constants into a concrete entry's implementation arguments. A
// constant is written only into an argument of a fitting kind, so a table
// entry whose layout does not fit its routine gives no match rather than a
// corrupted argument.
#pragma once

#include "c/vekcoperationentry.h"

#include <cstddef>
#include <functional>

namespace ZMK_CORE {

class VekBlasRoutine {
public:
    enum Spec : int { Unknown = 0, Gemm = 1, Gemv = 2 };
    // The classic interface (character transposition flags) or the C
    // interface (order and transposition codes).
    enum Form : int { Blas = 0, CBlas = 1 };

    // "UNKNOWN", "GEMM" or "GEMV".
    static const char* specName(Spec spec);
    // "gemm"/"GEMM" gives GEMM, else "gemv"/"GEMV" GEMV, else Unknown.
    static Spec specFromImplName(const char* name);

    // The operation generators' match: the operation entry's match, the
    // routine of the matched implementation (recomputed for every query; an
    // unsupported operation or routine calls `recordUnsupported`), the
    // concrete entry, and its constants from the query's sizes. `spec`
    // receives the routine read. The concrete entry is held by the caller
    // through one reference; null when nothing serves the query.
    static VekEntry* matchOperation(VekCOperationEntry& generator, Form form, VekEntry* query,
                                    const VekControlOptions& opts, Spec& spec,
                                    const std::function<void()>& recordUnsupported);
    // The C entry's validation, then a key that names an operation
    // ("InvalidOperationKey" with the key).
    static tvsvDiagnosticPtr validateOperationKey(VekCOperationEntry& generator);

    // Dimension 1 (rows) or 2 (cols) of the query's conceptual argument.
    // Callers check that the argument is a matrix.
    static double rows(const VekEntry& query, std::size_t index);
    static double cols(const VekEntry& query, std::size_t index);
    // Whether the entry has a matrix conceptual argument at `index`.
    static bool isMatrixArg(const VekEntry& entry, std::size_t index);

    // Implementation argument `position` takes the value: a character
    // constant a character; a numeric constant a number; a complex constant
    // a number as its real part with imaginary part 0. False, with nothing
    // written, for a missing argument or one of another kind.
    static bool setChar(VekEntry& entry, std::size_t position, char value);
    static bool setNumber(VekEntry& entry, std::size_t position, double value);

private:
    // The plain operation entry for the query: matrices that take the
    // query's sizes, argument operators and metadata, and the query's modes.
    static VekCOperationEntry* clone(const VekCOperationEntry& matched, const VekEntry& query);
    // The constants of the routine's layout; false when the query lacks an
    // argument the routine reads or an argument does not take its constant.
    // A layout of another argument count leaves the constants unchanged. A
    // complex routine of the C interface gets alpha and beta as complex
    // constants of its element type passed by address (`const void*`).
    static bool fill(VekCOperationEntry& concrete, const VekEntry& query,
                     VekCOperationEntry::OperationType operation, Spec spec, Form form);
};

} // namespace ZMK_CORE
