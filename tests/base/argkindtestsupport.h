// Test helpers for the entry-argument kinds: small type builders, matching
// options, a miss list that frees its records, a matcher that runs every
// tracing combination and checks that tracing never changes the result, and
// a fixture that checks that a test leaves no peer and no type alive.
#pragma once

#include "base/moxmissarginfo.h"
#include "base/vekarg.h"
#include "base/vekcontrol.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <hesk/hkinterface.h>
#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace argkind_test {

using EmbeddedTypeSystem::Type;
using ZMK_CORE::Argument;
using ZMK_CORE::MoxMissInfo;
using ZMK_CORE::VekArg;
using Options = ZMK_CORE::VekControl::Options_tag;

template <class T> using Ref = ZMK_CORE::PeerRef<T>;

// A new argument held by its creator's reference.
template <class T, class... Inputs> Ref<T> make(Inputs&&... inputs) {
    return Ref<T>::adopt(new T(std::forward<Inputs>(inputs)...));
}

constexpr Argument::IOType kIn = Argument::ZMK_IO_INPUT;
constexpr Argument::IOType kOut = Argument::ZMK_IO_OUTPUT;
constexpr Argument::TypeMode kSized = Argument::ZMK_TYPEMODE_SIZED;
constexpr Argument::TypeMode kInt = Argument::ZMK_TYPEMODE_UNSIZED_INT;
constexpr Argument::TypeMode kSizeT = Argument::ZMK_TYPEMODE_UNSIZED_SIZET;
constexpr Argument::TypeMode kLong = Argument::ZMK_TYPEMODE_UNSIZED_LONG;
constexpr Argument::TypeMode kLongLong = Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG;

// The same, held as an entry argument of any kind.
template <class T, class... Inputs> Ref<VekArg> arg(Inputs&&... inputs) {
    return Ref<VekArg>::adopt(new T(std::forward<Inputs>(inputs)...));
}

// A type that no argument took (a constructor that refused it, say).
using TypePtr = std::unique_ptr<Type>;

// --- Types (each new; an argument or a composite takes it over) ------------
inline EmbeddedTypeSystem::NumericType* integer(bool isSigned, int bits) {
    return new EmbeddedTypeSystem::NumericType(
        EmbeddedTypeSystem::NumericType::DTMODE_FIXPT_BINARY_POINT, isSigned ? 1 : 0, bits, 1.0, 0,
        0.0);
}
inline EmbeddedTypeSystem::NumericType* int16() {
    return integer(true, 16);
}
inline EmbeddedTypeSystem::NumericType* fixedPoint(int bits, int fractionLength) {
    return new EmbeddedTypeSystem::NumericType(true, bits, fractionLength);
}
inline EmbeddedTypeSystem::NumericType* doubleType() {
    return new EmbeddedTypeSystem::NumericType(EmbeddedTypeSystem::NumericType::DTMODE_DOUBLE, 1,
                                               64, 1.0, 0, 0.0);
}
inline Type* pointerTo(Type* pointee) {
    return new EmbeddedTypeSystem::PointerType(pointee);
}
inline Type* complexOf(Type* base) {
    return new EmbeddedTypeSystem::ComplexType(base);
}
inline Type* matrixOf(Type* element) {
    return new EmbeddedTypeSystem::MatrixType(element);
}
inline Type* charType(bool isSigned = true) {
    return new EmbeddedTypeSystem::CharType(8, isSigned ? 1 : 0);
}
inline Type* voidType() {
    return new EmbeddedTypeSystem::VoidType();
}
template <class T> T* qualified(T* type, bool readOnly, bool isVolatile) {
    type->setReadOnly(readOnly);
    type->setVolatile(isVolatile);
    return type;
}

// --- Host values ------------------------------------------------------------
struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

// A host value of a new type (the value keeps the type alive).
inline HostValue hostValueOf(Type* type) {
    return HostValue(hesktEmbeddedTypeToKorlan(type));
}
inline HostValue doubles(std::size_t rows, std::size_t cols, std::vector<double> columnMajor) {
    return HostValue(qvCreateArray(qvArray::doubleMatrix(rows, cols, columnMajor)));
}

// --- Options and miss lists --------------------------------------------------
inline Options widths(short intBits, short longBits = 64, short longLongBits = 64) {
    Options opts;
    opts.intBits = intBits;
    opts.longBits = longBits;
    opts.longLongBits = longLongBits;
    return opts;
}

class Misses {
public:
    Misses() = default;
    Misses(const Misses&) = delete;
    Misses& operator=(const Misses&) = delete;
    ~Misses() {
        for (MoxMissInfo* record : m_list) {
            delete record;
        }
    }
    VekArg::MissList* get() { return &m_list; }
    std::size_t size() const { return m_list.size(); }

    std::vector<MoxMissInfo::MissID> ids() const {
        std::vector<MoxMissInfo::MissID> result;
        for (const MoxMissInfo* record : m_list) {
            result.push_back(record->getID());
        }
        return result;
    }
    // "<reason>: Arg, CsoVal, EntVal" of each record.
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const MoxMissInfo* record : m_list) {
            const char* reason = MoxMissInfo::getMissIDName(record->getID());
            const char* text = record->toString();
            result.push_back(std::string(reason != nullptr ? reason : "?") + ": " +
                             (text != nullptr ? text : ""));
        }
        return result;
    }

private:
    VekArg::MissList m_list;
};

struct Traced {
    bool result = false;
    std::vector<MoxMissInfo::MissID> ids;
    std::vector<std::string> texts;
};

// Matches with tracing off, with tracing on but no list and with tracing on
// and a list; all must give the same result, and only the last may record.
inline Traced matchTraced(VekArg& entry, VekArg& actual, Options opts = Options()) {
    opts.trace = false;
    Misses untraced;
    const bool plain = entry.match(&actual, opts, untraced.get());
    EXPECT_EQ(untraced.size(), 0u) << "records while tracing is off";
    opts.trace = true;
    const bool withoutList = entry.match(&actual, opts, nullptr);
    Misses misses;
    const bool traced = entry.match(&actual, opts, misses.get());
    EXPECT_EQ(withoutList, plain) << "tracing without a list changed the result";
    EXPECT_EQ(traced, plain) << "tracing changed the result";
    return {plain, misses.ids(), misses.texts()};
}

constexpr MoxMissInfo::MissID kDataType = MoxMissInfo::MismatchedDataType;
constexpr MoxMissInfo::MissID kIOType = MoxMissInfo::MismatchedIOtype;
constexpr MoxMissInfo::MissID kArgOp = MoxMissInfo::MismatchedArgOp;

// The expected text of a record: its reason, then "Arg, CsoVal, EntVal".
inline std::string dataType(const std::string& text) {
    return "MismatchedDataType: " + text;
}
inline std::string ioType(const std::string& text) {
    return "MismatchedIOtype: " + text;
}

// --- Diagnostics, checksums, peers -------------------------------------------
struct Raised {
    std::string identifier; // empty when nothing was raised
    std::vector<std::string> arguments;
};
inline Raised raisedBy(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const tvsvIException& e) {
        Raised raised{e.identifier(), {}};
        for (const tvsvMessageArgument& argument : e.arguments()) {
            raised.arguments.push_back(argument.text());
        }
        return raised;
    }
    return {};
}

inline MD5CheckSumModEndian::Digest checksumOf(const VekArg& argument) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    argument.addCheckSum(md5);
    return md5.finish();
}

inline std::string serialized(const VekArg& argument) {
    std::string out;
    argument.serializeArg(out);
    return out;
}

inline std::string peerClassOf(const Argument& argument) {
    return argument.getCOSI() != nullptr ? argument.getCOSI()->getClass()->getName() : "";
}

// Every test leaves as many scripting instances and type interfaces alive as
// it found.
class ArgKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_interfaces = HKInterface::getLiveCount();
    }
    void TearDown() override {
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances)
            << "a scripting peer outlived its test";
        EXPECT_EQ(HKInterface::getLiveCount(), m_interfaces) << "a type outlived its test";
    }

private:
    long m_instances = 0;
    std::size_t m_interfaces = 0;
};

} // namespace argkind_test
