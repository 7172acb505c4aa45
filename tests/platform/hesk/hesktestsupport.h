// Small helpers of the older object system's tests: host values owned by a
// unique_ptr, a type whose destructions are counted, and a fixture that
// checks that no interface outlives its test.
#pragma once

#include <hesk/hkinterface.h>

#include <kadtools/voidtype.h>

#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <memory>

namespace hesktest {

struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

inline HostValue hostValue(qvArray value) {
    return HostValue(qvCreateArray(std::move(value)));
}

// A void type that counts how often a type of its kind was destroyed.
class CountedVoidType : public EmbeddedTypeSystem::VoidType {
public:
    explicit CountedVoidType(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedVoidType() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

// Fails a test that leaves interfaces behind.
class NoLeakedInterfaces : public ::testing::Test {
protected:
    void SetUp() override { m_liveAtStart = HKInterface::getLiveCount(); }
    void TearDown() override { EXPECT_EQ(HKInterface::getLiveCount(), m_liveAtStart); }

private:
    std::size_t m_liveAtStart = 0;
};

} // namespace hesktest
