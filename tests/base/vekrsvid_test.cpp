#include "base/vekrsvid.h"

#include "base/impltestsupport.h"

#include <hesk/stringvector.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using impl_test::raisedBy;
using ZMK_CORE::VekRsvId;

using Owned = std::unique_ptr<qvArray, void (*)(qvArray*)>;
Owned own(qvArray* array) {
    return Owned(array, qvDestroyArray);
}

qvArray text(const char* value) {
    return qvArray::string(value);
}

qvArray textCell(const std::vector<const char*>& texts) {
    std::vector<qvArray> elements;
    for (const char* t : texts) {
        elements.push_back(text(t));
    }
    return qvArray::cellRow(std::move(elements));
}

qvArray header(const char* name, qvArray ids) {
    qvArray info = qvArray::structScalar({"HeaderName", "ReservedIds"});
    info.setField(0, "HeaderName", text(name));
    info.setField(0, "ReservedIds", std::move(ids));
    return info;
}

qvArray library(const char* name, qvArray headerInfos) {
    qvArray info = qvArray::structScalar({"LibraryName", "HeaderInfos"});
    info.setField(0, "LibraryName", text(name));
    info.setField(0, "HeaderInfos", std::move(headerInfos));
    return info;
}

qvArray libraries(std::vector<qvArray> infos) {
    return qvArray::cellRow(std::move(infos));
}

std::vector<std::string> reservedSymbols(const VekRsvId& ids) {
    StringVector symbols;
    ids.getReservedSymbols(&symbols);
    return symbols.elements();
}

std::string errorText(const std::function<void()>& statement) {
    impl_test::Raised const raised = raisedBy(statement);
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:ResvIdentInvalidInputFormat");
    return raised.arguments.empty() ? "" : raised.arguments.front();
}

class VekRsvIdTest : public impl_test::NoLeakedPeers {};

TEST_F(VekRsvIdTest, StoresEachIdentifierOnceAndReadsBackAsCellsOfStructures) {
    VekRsvId ids;
    qvArray const value = libraries(
        {library("GNU", qvArray::cellRow({header("fixpt.h", textCell({"y0", "y1", "y0"}))}))});
    ids.VekRsvIdSetFcn(&value);
    EXPECT_EQ(reservedSymbols(ids), (std::vector<std::string>{"y0", "y1"}));

    Owned const read = own(ids.VekRsvIdGetFcn());
    ASSERT_NE(read, nullptr);
    qvArray const expected =
        libraries({library("GNU", qvArray::cellRow({header("fixpt.h", textCell({"y0", "y1"}))}))});
    EXPECT_TRUE(read->isEqual(expected, false));
}

TEST_F(VekRsvIdTest, SettingWhatTheGetterGaveGivesTheSameState) {
    VekRsvId ids;
    qvArray const value = libraries({
        library("ANSI_C", qvArray::cellRow({header("math.h", textCell({"sin", "cos"}))})),
        library("my_lib", qvArray::cellRow({header("a.h", textCell({"shared"})),
                                            header("b.h", textCell({"shared", "b1"}))})),
    });
    ids.VekRsvIdSetFcn(&value);
    Owned const first = own(ids.VekRsvIdGetFcn());
    ASSERT_NE(first, nullptr);
    std::vector<std::string> const symbols = reservedSymbols(ids);
    std::string const sharedHeader = ids.getUserRsvInfos().at("shared").header;

    ids.VekRsvIdSetFcn(first.get());
    Owned const second = own(ids.VekRsvIdGetFcn());
    EXPECT_TRUE(second->isIdentical(*first));
    EXPECT_EQ(reservedSymbols(ids), symbols);
    EXPECT_EQ(ids.getUserRsvInfos().at("shared").header, sharedHeader);
    EXPECT_EQ(sharedHeader, "b.h");
    // The user library comes first in the getter's order.
    EXPECT_EQ(first->cellAt(0).field(0, "LibraryName")->toString(), "my_lib");
}

TEST_F(VekRsvIdTest, AnIdentifierOfTwoHeadersKeepsItsLaterOccurrence) {
    VekRsvId ids;
    qvArray const value =
        libraries({library("ISO_C", qvArray::cellRow({header("b.h", textCell({"x"})),
                                                      header("a.h", textCell({"x"}))}))});
    ids.VekRsvIdSetFcn(&value);
    EXPECT_EQ(reservedSymbols(ids), std::vector<std::string>{"x"});
    EXPECT_STREQ(ids.getUserRsvInfos().at("x").header, "a.h");
    EXPECT_STREQ(ids.getUserRsvInfos().at("x").library, "ISO_C");
    Owned const read = own(ids.VekRsvIdGetFcn());
    const qvArray& headers = *read->cellAt(0).field(0, "HeaderInfos");
    ASSERT_EQ(headers.numel(), 2u); // both headers keep the identifier
    EXPECT_TRUE(headers.cellAt(0).field(0, "ReservedIds")->isEqual(textCell({"x"}), false));
    EXPECT_TRUE(headers.cellAt(1).field(0, "ReservedIds")->isEqual(textCell({"x"}), false));
}

TEST_F(VekRsvIdTest, OneUserLibraryPerSettingAndEmptyClearsIt) {
    VekRsvId ids;
    qvArray const two =
        libraries({library("lib_a", qvArray::cellRow({header("a.h", textCell({"a"}))})),
                   library("lib_b", qvArray::cellRow({header("b.h", textCell({"b"}))}))});
    EXPECT_EQ(errorText([&] { ids.VekRsvIdSetFcn(&two); }),
              "library name is not ANSI_C, ISO_C, GNU or previously entered one");
    EXPECT_EQ(reservedSymbols(ids), std::vector<std::string>{"a"});
    EXPECT_EQ(ids.getLibIndex("lib_a"), 0);

    qvArray const other =
        libraries({library("lib_b", qvArray::cellRow({header("b.h", textCell({"b"}))}))});
    ids.VekRsvIdSetFcn(&other);
    EXPECT_EQ(ids.getLibIndex("lib_b"), 0);
    EXPECT_EQ(ids.getLibIndex("lib_a"), -1);

    qvArray const empty;
    ids.VekRsvIdSetFcn(&empty);
    EXPECT_EQ(ids.VekRsvIdGetFcn(), nullptr);
    EXPECT_EQ(ids.getLibIndex("lib_b"), -1);
    EXPECT_STREQ(ids.getLibraryName(0), "");
    EXPECT_EQ(ids.getLibIndex("GNU"), 3);
}

TEST_F(VekRsvIdTest, InputErrorsNameWhatIsWrong) {
    qvArray noLibraryName = qvArray::structScalar({"HeaderInfos"});
    qvArray emptyLibraryName = library("", qvArray::cell(0, 0));
    qvArray headerInfosStruct = library("GNU", header("a.h", textCell({"a"})));
    qvArray headerInfoNumber = library("GNU", qvArray::cellRow({qvArray::doubleScalar(1)}));
    qvArray emptyHeaderName = library("GNU", qvArray::cellRow({header("", textCell({"a"}))}));
    qvArray idsText = library("GNU", qvArray::cellRow({header("a.h", text("a"))}));
    qvArray idsNumber = library(
        "GNU", qvArray::cellRow({header("a.h", qvArray::cellRow({qvArray::doubleScalar(5)}))}));
    struct Case {
        qvArray value;
        const char* text;
    } const cases[] = {
        {qvArray::structScalar({"LibraryName"}),
         "Expecting a cell array of structures, for example:\n d{1}.LibraryName = 'my_lib_name'; "
         "\nd{1}.HeaderInfos{1}.HeaderName = 'fixpt.h'; \nd{1}.HeaderInfos{1}.ReservedIds = "
         "{'y0', 'y1'}; \n"},
        {libraries({noLibraryName}), "can not find field \"LibraryName\"."},
        {libraries({text("GNU")}), "can not find field \"LibraryName\"."},
        {libraries({emptyLibraryName}), "library name is empty"},
        {libraries({headerInfosStruct}), "field \"HeaderInfos\" is not a cell."},
        {libraries({headerInfoNumber}), "a member of \"HeaderInfos\" is not a struct type."},
        {libraries({emptyHeaderName}), "field \"HeaderName\" is empty."},
        {libraries({idsText}), "field \"ReservedIds\" is not a cell."},
        {libraries({idsNumber}), "a member of \"ReservedIds\" is assigned an invalid value."},
    };
    for (const Case& c : cases) {
        VekRsvId ids;
        EXPECT_EQ(errorText([&] { ids.VekRsvIdSetFcn(&c.value); }), c.text);
    }
}

TEST_F(VekRsvIdTest, EmptyCellsAndElementsAreSkipped) {
    VekRsvId ids;
    qvArray const value = libraries(
        {qvArray(),
         library("GNU",
                 qvArray::cellRow(
                     {qvArray(), header("a.h", qvArray::cellRow({qvArray(), text("a")}))}))});
    ids.VekRsvIdSetFcn(&value);
    EXPECT_EQ(reservedSymbols(ids), std::vector<std::string>{"a"});
}

TEST_F(VekRsvIdTest, TheDerivedMapOwnsItsTexts) {
    VekRsvId ids;
    qvArray const value =
        libraries({library("GNU", qvArray::cellRow({header("g.h", textCell({"g"}))}))});
    ids.VekRsvIdSetFcn(&value);
    ids.resetDerivedRsvInfos();
    {
        std::string id = "fcn";
        std::string headerName = "fcn.h";
        ids.addRsvInfo(id.c_str(), headerName.c_str(), nullptr);
        id.assign(64, 'x'); // the caller's texts change and go
        headerName.assign(64, 'y');
    }
    ids.addRsvInfo(nullptr, "ignored.h", nullptr);
    const VekRsvId::RsvInfoMap& derived = ids.getDerivedRsvInfos();
    ASSERT_EQ(derived.size(), 2u);
    EXPECT_STREQ(derived.at("fcn").header, "fcn.h");
    EXPECT_EQ(derived.at("fcn").library, nullptr);
    EXPECT_STREQ(derived.at("g").header, "g.h");
    EXPECT_STREQ(derived.at("g").library, "GNU");

    // A copy takes the user-given identifiers only, with texts of its own.
    auto source = std::make_unique<VekRsvId>(ids);
    VekRsvId copy(*source);
    source.reset();
    EXPECT_TRUE(copy.getDerivedRsvInfos().empty());
    EXPECT_EQ(reservedSymbols(copy), std::vector<std::string>{"g"});
    EXPECT_STREQ(copy.getUserRsvInfos().at("g").header, "g.h");

    VekRsvId assigned;
    assigned = copy;
    const VekRsvId& alias = assigned;
    assigned = alias;
    EXPECT_EQ(reservedSymbols(assigned), std::vector<std::string>{"g"});
}

} // namespace
