#include "base/vektable.h"
#include "bindings/heskpackage.h"
#include "bindings/packageclassregistry.h"
#include "bindings/peerref.h"

#include <ivra/cosclassinfo.h>
#include <ivra/coserrors.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ZMK_CORE::kPackageClassRows;
using ZMK_CORE::PackageClassRegistry;

// Records the names of the classes added to it.
class RecordingBuilder : public ivra::COSPackageBuilder {
public:
    bool addClass(ivra::COSClassInfo* info) override {
        added.push_back(info->getClassName());
        return true;
    }
    std::vector<std::string> added;
};

// Stand-ins for binding classes: each adds a description of its name.
class NamedInfo : public ivra::COSClassInfo {
public:
    explicit NamedInfo(const char* name) : m_name(name) {}
    const char* getClassName() const override { return m_name; }
    const char* getDescription() const override { return ""; }
    const char* getDetailedDescription() const override { return ""; }
    void defineMembers(ivra::COSClassBuilder&) override {}
    ivra::COSClassExtension* getClassExtension() const override { return nullptr; }
    void destroyBoundObject(void*) override {}

private:
    const char* m_name;
};

template <const char* Name, bool Result> bool addNamed(ivra::COSPackageBuilder& builder) {
    static NamedInfo info(Name);
    builder.addClass(&info);
    return Result;
}

constexpr char kArgument[] = "Argument";
constexpr char kTable[] = "VekTable";
constexpr char kMissInfo[] = "MoxMissWithMsgInfo";
constexpr char kStray[] = "Stray";

TEST(PackageClassList, HoldsTheSixtyFiveClassesInTheirFixedOrder) {
    ASSERT_EQ(std::size(kPackageClassRows), 65u);
    EXPECT_STREQ(kPackageClassRows[0].scriptingClass, "ZMK.Argument");
    EXPECT_STREQ(kPackageClassRows[20].bindingClass, "CPPImplementationCOS");
    EXPECT_STREQ(kPackageClassRows[38].scriptingClass, "ZMK.VekTable");
    EXPECT_STREQ(kPackageClassRows[60].scriptingClass, "ZMK.VekEntryTVMessagesInfo");
    EXPECT_STREQ(kPackageClassRows[64].bindingClass, "MoxMissWithMsgInfoCOS");
    for (const auto& row : kPackageClassRows) {
        // Each binding class is named after its scripting class with "COS".
        EXPECT_EQ(std::string("ZMK.") + row.bindingClass, std::string(row.scriptingClass) + "COS");
    }
}

TEST(PackageClassList, RegistersTheRowsThatHaveABindingInListOrder) {
    PackageClassRegistry registry;
    // Registered out of order; one row is missing, one names the wrong
    // scripting class, one is not in the list: only listed rows are added.
    registry.add("MoxMissWithMsgInfoCOS", "ZMK.MoxMissWithMsgInfo", &addNamed<kMissInfo, false>);
    registry.add("VekTableCOS", "ZMK.VekTable", &addNamed<kTable, true>);
    registry.add("ArgumentCOS", "ZMK.Argument", &addNamed<kArgument, true>);
    registry.add("VekArgCOS", "ZMK.NotVekArg", &addNamed<kStray, true>);
    registry.add("StrayCOS", "ZMK.Stray", &addNamed<kStray, true>);

    RecordingBuilder builder;
    EXPECT_FALSE(registry.addClasses(builder)) << "answers what the last row answered";
    EXPECT_EQ(builder.added,
              (std::vector<std::string>{"Argument", "VekTable", "MoxMissWithMsgInfo"}));
    EXPECT_TRUE(registry.isListed("VekTableCOS"));
    EXPECT_FALSE(registry.isListed("VekArgCOS"));
    EXPECT_FALSE(registry.isListed("StrayCOS"));
}

TEST(PackageClassList, WithoutBindingsRegistersNothing) {
    PackageClassRegistry const registry;
    RecordingBuilder builder;
    EXPECT_TRUE(registry.addClasses(builder));
    EXPECT_TRUE(builder.added.empty());
}

// A program that builds a table and entries in C++, which registers their
// classes on demand, and only then asks for the package: it ends with 0 when
// the package lists its classes in the list's order.
[[noreturn]] void buildEntriesThenAskForThePackage() {
    bool const nothingRegistered = ivra::COSPackage::getClassNames("ZMK").empty();
    {
        ZMK_CORE::PeerRef<ZMK_CORE::VekTable> table =
            ZMK_CORE::PeerRef<ZMK_CORE::VekTable>::adopt(new ZMK_CORE::VekTable());
        table->registerCFunctionEntry(100, 1, "cos", "double", "my_cos", "double", "my_cos.h",
                                      nullptr, nullptr);
        table->registerCustomizationEntry(100, 1, "sin", "double", "double", true, "ENABLE", true);
    }
    ondo_vek_getIVRA_ZMKPackage();

    std::vector<std::string> expected;
    for (const auto& row : kPackageClassRows) {
        if (PackageClassRegistry::instance().isListed(row.bindingClass)) {
            expected.push_back(row.scriptingClass);
        }
    }
    std::vector<std::string> const names = ivra::COSPackage::getClassNames("ZMK");
    if (!nothingRegistered || names != expected) {
        std::fprintf(stderr, "registered before: %s; the package lists:",
                     nothingRegistered ? "none" : "some");
        for (const std::string& name : names) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        std::exit(1);
    }
    std::exit(0);
}

TEST(PackageDeathTest, ListsItsClassesInListOrderAfterClassesRegisteredOnDemand) {
    // A new process of this program, in which nothing is registered yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(buildEntriesThenAskForThePackage(), ::testing::ExitedWithCode(0), "");
}

TEST(Package, IsNamedZMK) {
    EXPECT_STREQ(ZMK_CORE::heskpackage::getIVRA_ZMKPackageName(), "ZMK");
    EXPECT_STREQ(ZMK_CORE::heskpackage::getZMKPackageName(), "ZMK");
}

TEST(Package, IsHandedToTheClassObjectSystemOnEveryCallAsTheSameDescription) {
    ondo_vek_getIVRA_ZMKPackage();
    ondo_vek_getIVRA_ZMKPackage(); // the same description again changes nothing
    EXPECT_TRUE(ivra::COSPackage::hasPackage("ZMK"));
    // Another description of the package would be refused.
    ZMK_CORE::IVRA_zmk_core other;
    try {
        ivra::COSPackage::addPackage(&other);
        ADD_FAILURE() << "a second description was accepted";
    } catch (const tvsvIException& e) {
        EXPECT_EQ(e.identifier(), ivra::errors::DuplicatePackage);
    }
}

// Whether `text` matches `pattern`, where '9' stands for a digit, 'A' for an
// upper-case and 'a' for a lower-case letter, '_' for a blank or a digit.
bool matchesPattern(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        bool const fits = pattern[i] == '9'   ? std::isdigit(c) != 0
                          : pattern[i] == 'A' ? std::isupper(c) != 0
                          : pattern[i] == 'a' ? std::islower(c) != 0
                          : pattern[i] == '_' ? (c == ' ' || std::isdigit(c) != 0)
                                              : c == static_cast<unsigned char>(pattern[i]);
        if (!fits) {
            return false;
        }
    }
    return true;
}

TEST(Exports, GiveTheVersionAndTheBuildDate) {
    std::string const version = ondo_vek_version;
    EXPECT_EQ(version.size(), 12u);
    int dots = 0;
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (version[i] == '.') {
            ++dots;
            EXPECT_TRUE(i > 0 && i + 1 < version.size() && version[i + 1] != '.') << version;
        } else {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version[i]))) << version;
        }
    }
    EXPECT_EQ(dots, 3) << version;
    EXPECT_TRUE(matchesPattern(ondo_vek_build_date, "Aaa _9 9999")) << ondo_vek_build_date;
}

} // namespace
