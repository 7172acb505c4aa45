#include <tv_services/tvsvstring.h>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(TvsvString, ConvertsBetweenWideAndUtf8) {
    const tvsvString fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(fromUtf8.size(), 7u); // the emoji takes two code units
    EXPECT_EQ(fromUtf8.toUTF8(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    const tvsvString fromWide(L"caf\u00e9 \U0001F600");
    EXPECT_EQ(fromWide, fromUtf8);
    EXPECT_EQ(fromWide.toWide(), L"caf\u00e9 \U0001F600");
}

TEST(TvsvString, NullTextsAreEmpty) {
    EXPECT_TRUE(tvsvString(static_cast<const char*>(nullptr)).empty());
    EXPECT_TRUE(tvsvString(static_cast<const wchar_t*>(nullptr)).empty());
    EXPECT_TRUE(tvsvString(static_cast<const char16_t*>(nullptr)).empty());
}

TEST(TvsvString, OrderIsByCodeUnit) {
    const std::set<tvsvString> ids{tvsvString("b"), tvsvString("a:2"), tvsvString("a:10"),
                                   tvsvString("B")};
    std::vector<std::string> ordered;
    for (const tvsvString& id : ids) {
        ordered.push_back(id.toUTF8());
    }
    EXPECT_EQ(ordered, (std::vector<std::string>{"B", "a:10", "a:2", "b"}));
    EXPECT_EQ((tvsvString("a") + tvsvString("b")).toUTF8(), "ab");
}

} // namespace
