// Objects that the data model makes get one peer, of their own class, bound
// so that every binding of their chain finds the object itself; the base
// constructors make it before anything of the derived class runs.
#include "base/argument.h"
#include "base/vekargchar.h"
#include "base/vekargcomplex.h"
#include "base/vekargconstant.h"
#include "base/vekargdwork.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "base/vekargstruct.h"
#include "base/vekargvoid.h"
#include "bindings/argumentcos.h"
#include "bindings/vekargcos.h"
#include "bindings/vekcentrycos.h"
#include "bindings/vekcfunctionentrycos.h"
#include "bindings/vekentrycos.h"
#include "c/vekcentry.h"
#include "c/vekcfunctionentry.h"

#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/peerref.h>

#include <kadtools/chartype.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace ZMK_CORE;

constexpr Argument::IOType kIn = Argument::ZMK_IO_INPUT;

// The object is made by a function and not stored ready-made, so it comes into being when the loop
// reaches its row and is adopted at once. A failed assertion then leaves no later objects behind
// without an owner.
struct ArgumentCase {
    const char* cls;
    std::function<Argument*()> make;
};

TEST(DataModelPeer, AnArgumentHasOnePeerOfItsOwnClass) {
    const ArgumentCase cases[] = {
        {"ZMK.Argument", [] { return new Argument("u1", kIn); }},
        {"ZMK.VekArg", [] { return new VekArg("u1", kIn); }},
        {"ZMK.VekArgNumeric",
         [] {
             return new VekArgNumeric("u1", kIn, true, true, true, 16, 0,
                                      Argument::ZMK_TYPEMODE_SIZED);
         }},
        {"ZMK.VekArgChar",
         [] { return new VekArgChar("u1", kIn, new EmbeddedTypeSystem::CharType()); }},
        {"ZMK.VekArgComplex", [] { return new VekArgComplex("u1", kIn); }},
        {"ZMK.VekArgConstant", [] { return new VekArgConstant("u1", kIn); }},
        {"ZMK.VekArgDWork", [] { return new VekArgDWork("u1", kIn); }},
        {"ZMK.VekArgPointer", [] { return new VekArgPointer("u1", kIn); }},
        {"ZMK.VekArgStruct", [] { return new VekArgStruct("u1", kIn); }},
        {"ZMK.VekArgVoid", [] { return new VekArgVoid("u1", kIn); }},
    };
    for (const ArgumentCase& c : cases) {
        // Takes over the reference the new object starts with. The count of 1 checked below would
        // be 2 if adopting added another.
        auto const argument = PeerRef<Argument>::adopt(c.make());
        ivra::COSInterface* peer = argument->getCOSI();
        ASSERT_NE(peer, nullptr) << c.cls;
        EXPECT_STREQ(peer->getClass()->getName(), c.cls);
        EXPECT_EQ(peer->getReferenceCount(), 1) << c.cls;
        // The peer is of the derived class, yet the root binding must find the very same object
        // through it.
        EXPECT_EQ(ArgumentCOS::findBoundObject(peer), argument.get()) << c.cls;
        // For the plain Argument row the cast gives null and the check is skipped, as that object
        // has no VekArg part to find.
        if (auto* vekArg = dynamic_cast<VekArg*>(argument.get())) {
            EXPECT_EQ(VekArgCOS::findBoundObject(peer), vekArg) << c.cls;
        }
        EXPECT_STREQ(argument->getName(), "u1") << c.cls;
    }
}

TEST(DataModelPeer, AnEntryHasOnePeerOfItsOwnClass) {
    auto const plain = PeerRef<VekEntry>::adopt(new VekEntry(100, "exp"));
    auto const cEntry = PeerRef<VekCEntry>::adopt(new VekCEntry());
    auto const function = PeerRef<VekCFunctionEntry>::adopt(new VekCFunctionEntry(
        VekCEntry::FCN_IMPL_FUNCT, 100, "exp", nullptr, nullptr, false, false));
    EXPECT_STREQ(plain->getCOSI()->getClass()->getName(), "ZMK.VekEntry");
    EXPECT_STREQ(cEntry->getCOSI()->getClass()->getName(), "ZMK.VekCEntry");
    EXPECT_STREQ(function->getCOSI()->getClass()->getName(), "ZMK.VekCFunctionEntry");
    // The casts give the list's elements one common type, without which the loop could not deduce
    // it.
    for (VekEntry* entry : {plain.get(), static_cast<VekEntry*>(cEntry.get()),
                            static_cast<VekEntry*>(function.get())}) {
        EXPECT_EQ(entry->getCOSI()->getReferenceCount(), 1);
        EXPECT_EQ(VekEntryCOS::findBoundObject(entry->getCOSI()), entry);
    }
    // With the loop's check, the function entry has now been found through three levels of its
    // chain from one peer, each giving the pointer of its own type.
    EXPECT_EQ(VekCEntryCOS::findBoundObject(function->getCOSI()), function.get());
    EXPECT_EQ(VekCFunctionEntryCOS::findBoundObject(function->getCOSI()), function.get());
    // What the base constructors set up is there under the final peer.
    EXPECT_STREQ(function->getKey(), "exp");
    // Ends the test on null because the next line goes through the pointer. The implementation has
    // a peer of its own, also held by a single reference.
    ASSERT_NE(function->getImplementation(), nullptr);
    EXPECT_EQ(function->getImplementation()->getCOSI()->getReferenceCount(), 1);
}

} // namespace
