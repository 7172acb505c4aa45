/*
 * Checks how packages and single classes are registered and when their members are declared.
 * Registration keeps a pointer to a description and compares later additions with it, so
 * descriptions must outlive the test that adds them. Looking a class up does not declare its
 * members; the first question about them does, once, and brings in the superclass. Since
 * registrations last for the whole process, the tests must work whether or not an earlier one has
 * already added the test package.
 */
#include "testclasses.h"

#include <ivra/cosscript.h>

#include <deque>

namespace {

using ivra_test::raisedIdentifier;
using ivra_test::TestPackage;

// The package may have been loaded by an earlier test, so the number of loads is read after the
// first add. It must be 1 in either case and stay so after another add.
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

// The address of the description decides, not its contents. A second TestPackage or CounterInfo
// object is refused under the taken name, while adding the registered one again succeeds and
// changes nothing.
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

// addClass works for a package that was never added: the class can be found and listed under Solo,
// yet hasPackage stays false.
TEST(Packages, ClassesOfAnotherPackageCanBeAddedOneByOne) {
    class Lonely : public ivra::factory::HandleClassInfo<ivra_test::Counter, 0> {
    public:
        Lonely() : HandleClassInfo("Lonely", "") {}
        void defineMembers(ivra::COSClassBuilder& builder) override {
            builder.addSuperclass("Test.Counter", true, false, true);
        }
    };
    // Never deleted, because the registered class goes on using the description after the test.
    static Lonely* lonely = new Lonely();
    EXPECT_TRUE(ivra::COSPackage::addClass("Solo", lonely));
    const ivra::COSClass* cls = ivra::COSClass::getClass("Solo.Lonely");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isA("Test.Counter"));
    EXPECT_FALSE(ivra::COSPackage::hasPackage("Solo"));
    EXPECT_EQ(ivra::COSPackage::getClassNames("Solo"), (std::vector<std::string>{"Solo.Lonely"}));
}

// A base and a subclass of a package of their own (a new one each run), so
// that no other test has declared either before: each records that its
// members were written.
class ChainClass : public ivra::factory::HandleClassInfo<ivra_test::Counter, 0> {
public:
    // The list is kept by reference, so it has to live as long as the description does.
    ChainClass(const char* name, std::string superclass, std::vector<std::string>& written)
        : HandleClassInfo(name, ""), m_name(name), m_superclass(std::move(superclass)),
          m_written(written) {}
    void defineMembers(ivra::COSClassBuilder& builder) override {
        builder.addSuperclass(m_superclass.c_str(), true, false, true);
        m_written.push_back(m_name);
    }

private:
    std::string m_name;
    std::string m_superclass;
    std::vector<std::string>& m_written;
};

TEST(Packages, DeclaringASubclassDeclaresItsSuperclassFirst) {
    // The counter gives each run in the same process a new package name. With a fixed name, a
    // repeated run would meet classes already registered and declared.
    static int runs = 0;
    const std::string package = "Chain" + std::to_string(++runs);
    static std::vector<std::string> written;
    written.clear();
    // Class descriptions stay registered for the process.
    static std::deque<ChainClass> descriptions;
    ChainClass& base = descriptions.emplace_back("Base", "handle", written);
    ChainClass& sub = descriptions.emplace_back("Sub", package + ".Base", written);
    ASSERT_TRUE(ivra::COSPackage::addClass(package.c_str(), &base));
    ASSERT_TRUE(ivra::COSPackage::addClass(package.c_str(), &sub));
    const ivra::COSClass* cls = ivra::COSClass::getClass((package + ".Sub").c_str());
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(written.empty());
    // The subclass is usable once asked: its superclass is declared with it.
    cls->getSuperclassNames();
    // Sub records its name before the members of Base are written, so addSuperclass only notes the
    // superclass and the declaration of Base follows. Both are complete when getSuperclassNames
    // returns, and asking again writes nothing more.
    EXPECT_EQ(written, (std::vector<std::string>{"Sub", "Base"}));
    EXPECT_TRUE(cls->isA((package + ".Base").c_str()));
    cls->getSuperclassNames();
    EXPECT_EQ(written.size(), 2u);
}

} // namespace
