// Test helpers for the BLAS-like generators: matrix arguments of given
// sizes, implementations whose argument list mixes constants and matrices,
// and the values that a concrete entry's constants took.
#pragma once

#include "c/vekcoperationentrytestsupport.h"

#include "base/vekargcharconstant.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargmatrix.h"
#include "base/vektypenamecreators.h"

#include <limits>
#include <string>
#include <vector>

namespace blas_test {

using namespace opentry_test;
using ZMK_CORE::VekArgCharConstant;
using ZMK_CORE::VekArgComplexConstant;
using ZMK_CORE::VekArgMatrix;

// A double matrix of exact sizes (the call site's form).
inline Ref<VekArg> matrix(const char* name, Argument::IOType io, double rows, double cols) {
    Ref<VekArg> made = arg<VekArgMatrix>(name, io, "double");
    static_cast<VekArgMatrix*>(made.get())->setDimRange(doubles(1, 2, {rows, cols}).get());
    return made;
}

// A matrix of any two sizes (the table entry's form), double unless said.
inline Ref<VekArg> anyMatrix(const char* name, Argument::IOType io,
                             const char* element = "double") {
    const double inf = std::numeric_limits<double>::infinity();
    Ref<VekArg> made = arg<VekArgMatrix>(name, io, element);
    static_cast<VekArgMatrix*>(made.get())->setDimRange(doubles(2, 2, {1, inf, 1, inf}).get());
    return made;
}

struct Size {
    double rows;
    double cols;
    VekArg::ArgOp argOp = VekArg::ZMK_ARGOP_NONE;
};

// Conceptual arguments y1, u1, u2 ... of the given sizes.
inline void addMatrices(VekEntry& entry, const std::vector<Size>& sizes) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Ref<VekArg> m =
            matrix(conceptualName(i).c_str(), i == 0 ? kOut : kIn, sizes[i].rows, sizes[i].cols);
        m->setArgOp(sizes[i].argOp);
        entry.addConceptualArg(m.get());
    }
}

inline void addAnyMatrices(VekEntry& entry, std::size_t count, const char* element = "double") {
    for (std::size_t i = 0; i < count; ++i) {
        Ref<VekArg> const m = anyMatrix(conceptualName(i).c_str(), i == 0 ? kOut : kIn, element);
        m->setArgOp(VekArg::ZMK_ARGOP_ANY);
        entry.addConceptualArg(m.get());
    }
}

// An implementation argument list: "c" a character constant, "n" a numeric
// constant, "z" a complex constant, "y1"/"u1"/... the matrix of that name
// (a pointer to double).
inline void implementWith(VekEntry& entry, const char* name,
                          const std::vector<std::string>& specs) {
    CImplementation& impl = cImplOf(entry);
    impl.setName(name);
    int index = 0;
    for (const std::string& spec : specs) {
        std::string const argName = "a" + std::to_string(index++);
        Ref<VekArg> made;
        if (spec == "c") {
            made = arg<VekArgCharConstant>(argName.c_str(), kIn, charType(), '?');
        } else if (spec == "n") {
            made = arg<VekArgNumericConstant>(argName.c_str(), kIn, true, 32, 0, kSized, -7.0);
        } else if (spec == "z") {
            made = Ref<VekArg>::adopt(
                ZMK_CORE::createVekConstantArgFromTypeString(argName, "cdouble", -7.0, -7.0));
        } else {
            made = Ref<VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString(spec, "double*"));
        }
        EXPECT_TRUE(made) << spec;
        impl.addArgument(made.get());
    }
}

// The value of each implementation argument: a character constant as its
// character, numbers as their shortest text, complex constants as "re+imi",
// anything else as "-".
inline std::vector<std::string> constants(const VekEntry& entry) {
    std::vector<std::string> values;
    for (Argument* argument : entry.getImplementation()->getArgs()) {
        auto* a = static_cast<VekArg*>(argument);
        char text[64] = "-";
        if (a->isCharConstant()) {
            std::snprintf(text, sizeof text, "%c", static_cast<VekArgCharConstant*>(a)->getValue());
        } else if (a->isNumericConstant()) {
            std::snprintf(text, sizeof text, "%g",
                          static_cast<VekArgNumericConstant*>(a)->getValue());
        } else if (a->isComplexConstant()) {
            auto* z = static_cast<VekArgComplexConstant*>(a);
            std::snprintf(text, sizeof text, "%g%+gi", z->getReValue(), z->getImValue());
        }
        values.push_back(text);
    }
    return values;
}

} // namespace blas_test
