#include "c/vekippblasentrygenerator.h"

#include "base/scriptingname.h"
#include "base/vekargmatrix.h"
#include "base/vekassert.h"
#include "bindings/vekippblasentrygeneratorcos.h"
#include "c/vekblasroutine.h"
#include <ondo_vek/base/peerref.h>

#include <kadtools/md5checksummodendian.h>
#include <ondo_vek/base/implementation.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekIPPBlasEntryGenerator);

bool contains(const char* name, const char* word) {
    return name != nullptr && std::strstr(name, word) != nullptr;
}

} // namespace

VekIPPBlasEntryGenerator::VekIPPBlasEntryGenerator(EntryImplType kind, int priority,
                                                   const char* key, const char* genCallback,
                                                   const char* genFileName)
    : VekCFunctionEntryGenerator(kind, priority, key, genCallback, genFileName) {
    adoptCOSI(VekIPPBlasEntryGeneratorCOS::createPeer(this));
}

VekIPPBlasEntryGenerator::VekIPPBlasEntryGenerator(const VekIPPBlasEntryGenerator& other)
    : VekCFunctionEntryGenerator(other) {
    adoptCOSI(VekIPPBlasEntryGeneratorCOS::createPeer(this));
}

VekIPPBlasEntryGenerator&
VekIPPBlasEntryGenerator::operator=(const VekIPPBlasEntryGenerator& other) {
    VekCFunctionEntryGenerator::operator=(other);
    return *this;
}

VekIPPBlasEntryGenerator::~VekIPPBlasEntryGenerator() = default;

VekIPPBlasEntryGenerator* VekIPPBlasEntryGenerator::getCopy() const {
    return new VekIPPBlasEntryGenerator(*this);
}

VekEntry* VekIPPBlasEntryGenerator::match(VekEntry* query, const VekControlOptions& opts) {
    if (query == nullptr) {
        return nullptr;
    }
    VekEntry* matched = VekCFunctionEntry::match(query, opts);
    if (matched == nullptr) {
        return nullptr;
    }
    // y, u1 and u2 are read by every routine that fills anything.
    if (query->getNumConceptualArgs() < 3) {
        return nullptr;
    }
    PeerRef<VekCFunctionEntry> concrete =
        PeerRef<VekCFunctionEntry>::adopt(clone(static_cast<VekCFunctionEntry*>(matched), query));
    VEK_ASSERT(concrete.get() != nullptr, "fcn_ent !=0 && retEnt !=0");
    if (!fill(*concrete, *query)) {
        return nullptr;
    }
    return concrete.release();
}

VekCFunctionEntry* VekIPPBlasEntryGenerator::clone(const VekCFunctionEntry* matched,
                                                   const VekEntry* query) {
    if (matched == nullptr || query == nullptr) {
        return nullptr;
    }
    auto* concrete = new VekCFunctionEntry(*matched);
    for (std::size_t i = 0; i < query->getNumConceptualArgs(); ++i) {
        if (!VekBlasRoutine::isMatrixArg(*concrete, i) || !VekBlasRoutine::isMatrixArg(*query, i)) {
            continue;
        }
        const qvArray* range =
            static_cast<const VekArgMatrix*>(query->getConceptualArgAtIndex(i))->getDimRange();
        if (range != nullptr) {
            static_cast<VekArgMatrix*>(concrete->getConceptualArgAtIndex(i))->setDimRange(range);
        }
    }
    concrete->setRoundingModes(query->getRoundingModes());
    concrete->setSaturation(query->getSaturation());
    concrete->setIsGenerated(true);
    concrete->setSideEffects(true);
    return concrete;
}

bool VekIPPBlasEntryGenerator::fill(VekEntry& c, const VekEntry& q) {
    const Implementation* impl = c.getImplementation();
    const char* name = impl != nullptr ? impl->getName() : nullptr;
    const std::size_t count = impl != nullptr ? impl->getArgs().size() : 0;
    using R = VekBlasRoutine;
    const auto matrices = [&q](std::initializer_list<std::size_t> indices) {
        for (std::size_t index : indices) {
            if (!R::isMatrixArg(q, index)) {
                return false;
            }
        }
        return true;
    };
    if (contains(name, "gemm") && count == 13) {
        return matrices({0, 1, 2}) && R::setChar(c, 0, 'N') && R::setChar(c, 1, 'N') &&
               R::setNumber(c, 2, R::rows(q, 0)) && R::setNumber(c, 3, R::cols(q, 0)) &&
               R::setNumber(c, 4, R::cols(q, 1)) && R::setNumber(c, 5, 1.0) &&
               R::setNumber(c, 7, R::rows(q, 1)) && R::setNumber(c, 9, R::rows(q, 2)) &&
               R::setNumber(c, 10, 0.0) && R::setNumber(c, 12, R::rows(q, 0));
    }
    if (contains(name, "gemv") && count == 11) {
        if (!matrices({1, 2})) {
            return false;
        }
        // A row vector times a matrix is the transposed matrix times a vector.
        const bool matrixFirst = R::rows(q, 1) > 1;
        const std::size_t matrix = matrixFirst ? 1 : 2;
        return R::setChar(c, 0, matrixFirst ? 'N' : 'T') &&
               R::setNumber(c, 1, R::rows(q, matrix)) && R::setNumber(c, 2, R::cols(q, matrix)) &&
               R::setNumber(c, 5, R::rows(q, matrix)) && R::setNumber(c, 3, 1.0) &&
               R::setNumber(c, 7, 1.0) && R::setNumber(c, 8, 0.0) && R::setNumber(c, 10, 1.0);
    }
    if (contains(name, "dot") && count == 5) {
        return matrices({1}) && R::setNumber(c, 0, R::cols(q, 1)) && R::setNumber(c, 2, 1.0) &&
               R::setNumber(c, 4, 1.0);
    }
    return true;
}

const char* VekIPPBlasEntryGenerator::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekIPPBlasEntryGenerator::getClassName() const {
    return VekCFunctionEntry::getKorlanClassName();
}

void VekIPPBlasEntryGenerator::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    md5.addn(kClassName, std::strlen(kClassName));
    VekCFunctionEntryGenerator::addCheckSum(md5, flag);
}

const char* VekIPPBlasEntryGenerator::getKorlanClassName() {
    return kClassName;
}

const char* VekIPPBlasEntryGenerator::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekIPPBlasEntryGenerator);
}

} // namespace ZMK_CORE
