// The road of a call through the replacement library, on an embedded
// default target. It first builds the embedded types that table entries
// describe their arguments with, and prints each with its checksum (the
// digests that table files store and the control compares); then entry
// arguments from type texts as table scripts name them, matched against the
// arguments of a call site. Then the whole road: a table defined as a
// table-definition script defines it, loaded into a control through the
// host's table functions, a model function whose library calls the lowering
// passes rewrite, and what the host reads back for the build and the miss
// report.

#include "base/moxmissinfo.h"
#include "base/vekarg.h"
#include "base/vekcontrol.h"
#include "base/vekmisstracing.h"
#include "base/vektypenamecreators.h"
#include "blockroad.h"
#include "road.h"

#include <kadtools/embeddedtypes.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using EmbeddedTypeSystem::Type;

std::string checksumOf(const Type& type) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    type.addCheckSum(md5);
    return MD5CheckSumModEndian::toHex(md5.finish());
}

std::string describe(const Type& type) {
    using namespace EmbeddedTypeSystem;
    if (auto numeric = dynamic_cast<const NumericType*>(&type)) {
        return numeric->tostring();
    }
    if (auto composite = dynamic_cast<const CompositeType*>(&type)) {
        const char* kind = type.isPointer()   ? "pointer to "
                           : type.isComplex() ? "complex of "
                                              : "matrix of ";
        return kind + (composite->getBaseType() ? describe(*composite->getBaseType()) : "nothing");
    }
    if (type.isChar()) {
        return "char";
    }
    if (type.isVoid()) {
        return "void";
    }
    return "struct";
}

} // namespace

int main() {
    using namespace EmbeddedTypeSystem;
    std::vector<std::pair<const char*, std::unique_ptr<Type>>> types;
    types.emplace_back("int16", std::make_unique<NumericType>(true, 16, 0));
    types.emplace_back("sfix16_En4", std::make_unique<NumericType>(true, 16, 4));
    auto real = std::make_unique<NumericType>(true, 16, 0);
    real->setDataType(NumericType::DATATYPE_DOUBLE);
    types.emplace_back("double", std::move(real));
    types.emplace_back("cint16", std::make_unique<ComplexType>(new NumericType(true, 16, 0)));
    types.emplace_back("uint8*", std::make_unique<PointerType>(new NumericType(false, 8, 0)));
    types.emplace_back("char", std::make_unique<CharType>());
    types.emplace_back("void", std::make_unique<VoidType>());

    std::printf("%-12s %-34s %s\n", "text", "embedded type", "checksum");
    for (const auto& [text, type] : types) {
        std::printf("%-12s %-34s %s\n", text, describe(*type).c_str(), checksumOf(*type).c_str());
    }

    std::printf("\nEntry arguments from type texts\n");
    std::printf("%-20s %-22s %s\n", "text", "argument", "checksum");
    for (const char* text : {"int16", "integer", "size_t*", "cdouble", "fixdt(1,16,2^-4)",
                             "fixdt(1,16,*)", "struct", "Int16"}) {
        ZMK_CORE::VekArg* arg = ZMK_CORE::createVekArgFromTypeString("u1", text);
        if (arg == nullptr) {
            std::printf("%-20s %s\n", text, "(unsupported)");
            continue;
        }
        MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
        arg->addCheckSum(md5);
        std::printf("%-20s %-22s %s\n", text, arg->toString(false),
                    MD5CheckSumModEndian::toHex(md5.finish()).c_str());
        arg->freeReference();
    }

    // An unsized entry argument takes the target's width of int when it is
    // matched: it fits an int32 call site on a 32-bit int target, not on a
    // 16-bit one, and the miss says why.
    std::printf("\nMatching entry argument 'integer' against a call site's int32\n");
    ZMK_CORE::VekArg* entryArg = ZMK_CORE::createVekArgFromTypeString("u1", "integer");
    ZMK_CORE::VekArg* actualArg = ZMK_CORE::createVekArgFromTypeString("u1", "int32");
    ZMK_CORE::ScopedMissTracing tracing(true);
    for (std::int16_t intBits : {32, 16}) {
        ZMK_CORE::VekControl::Options_tag options;
        options.intBits = intBits;
        options.trace = true;
        ZMK_CORE::VekArg::MissList misses;
        bool const matched = entryArg->match(actualArg, options, &misses);
        std::printf("  int is %2d bits: %s", intBits, matched ? "match" : "miss");
        for (ZMK_CORE::MoxMissInfo* miss : misses) {
            std::printf(" (%s: %s)", ZMK_CORE::MoxMissInfo::getMissIDName(miss->getID()),
                        miss->toString());
            miss->freeReference();
        }
        std::printf("\n");
    }
    entryArg->freeReference();
    actualArg->freeReference();

    std::printf("\nThe road of the calls of one model function\n");
    road::print(road::travel(), stdout);

    std::printf("\nThe road of a whole block\n");
    road::print(road::travelBlock(), stdout);
    return 0;
}
