#include "testclasses.h"

#include <ivra/cosscript.h>

namespace {

using ivra_test::raisedIdentifier;
using ivra_test::TestPackage;

TEST(Packages, AreLoadedOnceWhateverTheNumberOfAdds) {
    ivra_test::addTestPackage();
    int const loads = TestPackage::loads;
    ivra_test::addTestPackage();
    EXPECT_EQ(TestPackage::loads, loads);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(ivra::COSPackage::hasPackage("Test"));
    EXPECT_EQ(ivra::COSPackage::getClassNames("Test"),
              (std::vector<std::string>{"Test.Counter", "Test.BigCounter"}));
}

TEST(Packages, RefuseAnotherDescriptionUnderATakenName) {
    ivra_test::addTestPackage();
    TestPackage impostor;
    EXPECT_EQ(raisedIdentifier([&] { ivra::COSPackage::addPackage(&impostor); }),
              ivra::errors::DuplicatePackage);
    ivra_test::CounterInfo otherCounter;
    EXPECT_EQ(raisedIdentifier([&] { ivra::COSPackage::addClass("Test", &otherCounter); }),
              ivra::errors::DuplicateClass);
    EXPECT_TRUE(ivra::COSPackage::addClass("Test", &TestPackage::counterInfo()));
}

TEST(Packages, DeclareMembersOnceAndOnlyWhenNeeded) {
    ivra_test::addTestPackage();
    const ivra::COSClass* cls = ivra::COSClass::getClass("Test.Counter");
    ASSERT_NE(cls, nullptr);
    cls->findProperty("Value");
    cls->findProperty("Label");
    EXPECT_EQ(ivra_test::CounterInfo::definitions, 1);
    EXPECT_STREQ(cls->getShortName(), "Counter");
    EXPECT_EQ(cls->getClassInfo(), &TestPackage::counterInfo());
}

TEST(Packages, ClassesOfAnotherPackageCanBeAddedOneByOne) {
    class Lonely : public ivra::factory::HandleClassInfo<ivra_test::Counter, 0> {
    public:
        Lonely() : HandleClassInfo("Lonely", "") {}
        void defineMembers(ivra::COSClassBuilder& builder) override {
            builder.addSuperclass("Test.Counter", true, false, true);
        }
    };
    static Lonely* lonely = new Lonely();
    EXPECT_TRUE(ivra::COSPackage::addClass("Solo", lonely));
    const ivra::COSClass* cls = ivra::COSClass::getClass("Solo.Lonely");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isA("Test.Counter"));
    EXPECT_FALSE(ivra::COSPackage::hasPackage("Solo"));
    EXPECT_EQ(ivra::COSPackage::getClassNames("Solo"), (std::vector<std::string>{"Solo.Lonely"}));
}

} // namespace

TEST(Packages, DeclaringASubclassDeclaresItsSuperclassFirst) {
    ivra_test::addTestPackage();
    const ivra::COSClass* sub = ivra::COSClass::getClass("Test.BigCounter");
    ASSERT_NE(sub, nullptr);
    int const before = ivra_test::CounterInfo::definitions;
    sub->getSuperclassNames();
    EXPECT_EQ(ivra_test::CounterInfo::definitions, before + 1);
}
