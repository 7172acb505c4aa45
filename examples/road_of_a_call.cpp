// The road of a call through the replacement library, on an embedded
// default target. At this stage it builds the embedded types that table
// entries describe their arguments with, and prints each with its
// checksum: the digests that table files store and the control compares.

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
    return 0;
}
