/*
 * Checks two ordered lists, StringVector for texts and Vector for untyped pointers, and the
 * conversion of text lists to and from host values. A StringVector goes out as a cell row of char
 * rows and comes back through fromKorlan, which also takes some looser host forms and raises
 * ErrorIdException for the rest. StringVectorType wraps the same conversions behind untyped
 * pointers, where each list handed out has to be released through the type again.
 */
#include "hesktestsupport.h"

#include <hesk/erroridexception.h>
#include <hesk/stringvector.h>
#include <hesk/stringvectortype.h>
#include <hesk/vector.h>

#include <stdexcept>
#include <string>
#include <vector>

using hesktest::HostValue;
using hesktest::hostValue;

namespace {

StringVector listOf(std::initializer_list<const char*> texts) {
    StringVector list;
    for (const char* text : texts) {
        list.addElement(text);
    }
    return list;
}

// Adding a null text does nothing, which is why the size is still 3 after the fourth call. Repeats
// are kept, and an index equal to the size throws.
TEST(StringVectorTest, KeepsTextsInOrderWithRepeats) {
    StringVector list = listOf({"b.h", "a.h", "b.h"});
    list.addElement(static_cast<const char*>(nullptr));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list.elementAt(0), "b.h");
    EXPECT_STREQ(list.elementAt(2), "b.h");
    list.setElementAt(1, "c.h");
    EXPECT_EQ(list.elements(), (std::vector<std::string>{"b.h", "c.h", "b.h"}));
    EXPECT_THROW(list.elementAt(3), std::out_of_range);
    list.removeAllElements();
    EXPECT_TRUE(list.isEmpty());
}

// The empty text in the middle must stay a char element. Otherwise the list would lose its type on
// the way, even though reading back might still give an empty text.
TEST(StringVectorTest, HostValueIsACellRowOfCharRowsAndReadsBack) {
    const StringVector list = listOf({"math.h", "", "my lib.h"});
    HostValue host(list.toKorlan());
    ASSERT_TRUE(host->isCell());
    EXPECT_EQ(host->rows(), 1u);
    EXPECT_EQ(host->cols(), 3u);
    EXPECT_EQ(host->cellAt(0).toString(), "math.h");
    EXPECT_TRUE(host->cellAt(1).isChar());
    EXPECT_EQ(StringVector::fromKorlan(*host), list);

    // An empty list is still a cell, just one without elements, so host code can treat long and
    // empty lists alike.
    HostValue empty(StringVector().toKorlan());
    EXPECT_TRUE(empty->isCell());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(StringVector::fromKorlan(*empty).isEmpty());
}

// A plain char row counts as a list of one text, and a column serves as well as a row. An empty
// default value means two things by its place: as the whole input it is an empty list, inside a
// cell it is one empty text.
TEST(StringVectorTest, AcceptsTheHostsOtherFormsOfTextLists) {
    EXPECT_EQ(StringVector::fromKorlan(qvArray::string("one")), listOf({"one"}));
    EXPECT_EQ(
        StringVector::fromKorlan(qvArray::cellColumn({qvArray::string("a"), qvArray::string("b")})),
        listOf({"a", "b"}));
    EXPECT_TRUE(StringVector::fromKorlan(qvArray()).isEmpty());
    EXPECT_EQ(StringVector::fromKorlan(qvArray::cellRow({qvArray::string("a"), qvArray()})),
              listOf({"a", ""}));
}

// Element numbers in the message count from one, as the host does: the number at index 1 is
// reported as "element 2". When the whole value has the wrong class, the message names the
// expected form instead. A char matrix of two rows is refused, since an element has to be a single
// row.
TEST(StringVectorTest, WrongValueRaisesTheListErrorWithItsText) {
    const struct {
        qvArray value;
        const char* textPart;
    } cases[] = {
        {qvArray::doubleScalar(3), "cell array of character vectors"},
        {qvArray::cellRow({qvArray::string("a"), qvArray::doubleScalar(1)}), "element 2"},
        {qvArray::cellRow({qvArray::cell(1, 1)}), "element 1"},
        {qvArray::cellRow({qvArray::charMatrix({"ab", "cd"})}), "element 1"},
        {qvArray::structScalar({"f"}), "cell array of character vectors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.className());
        try {
            StringVector::fromKorlan(c.value);
            // Reached only when the conversion returned normally. Without it a missing exception
            // would let the case pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const ErrorIdException& error) {
            EXPECT_EQ(error.getId(), "hesk:convert:expectedStringList");
            EXPECT_NE(error.getMessage().find(c.textPart), std::string::npos) << error.what();
            // The library reads the text of host user exceptions.
            const quor::except::IUserException& user = error;
            EXPECT_EQ(user.getMessageText(), error.getMessage());
        }
    }
}

// fromKorlan and copyValue each return a new list as an untyped pointer, so the test casts it and
// later gives it back through releaseValue. A wrong host value raises the same exception type as a
// direct StringVector conversion.
TEST(StringVectorTypeTest, ConvertsThroughNewLists) {
    const StringVectorType* type = StringVectorType::getType();
    HostValue host = hostValue(qvArray::cellRow({qvArray::string("x"), qvArray::string("y")}));
    auto* list = static_cast<StringVector*>(type->fromKorlan(host.get()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, listOf({"x", "y"}));
    HostValue back(type->toKorlan(list));
    EXPECT_TRUE(back->isEqual(*host, false));
    auto* copy = static_cast<StringVector*>(type->copyValue(list));
    EXPECT_EQ(*copy, *list);
    type->releaseValue(copy);
    type->releaseValue(list);

    const qvArray wrong = qvArray::doubleScalar(1);
    EXPECT_THROW(type->fromKorlan(&wrong), ErrorIdException);
}

// The list stores bare addresses and does not own what they point to, so locals can be put in. A
// null pointer is a real element here and keeps its place, whereas StringVector skips a null text.
TEST(VectorTest, KeepsPointersInOrder) {
    int a = 1;
    int b = 2;
    Vector list;
    list.addElement(&a);
    list.addElement(&b);
    list.addElement(&a);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.elementAt<int>(1), &b);
    list.setElementAt(1, nullptr);
    EXPECT_EQ(list.elementAt(1), nullptr);
    EXPECT_THROW(list.elementAt(3), std::out_of_range);
    EXPECT_EQ(std::vector<void*>(list.begin(), list.end()), (std::vector<void*>{&a, nullptr, &a}));
    list.removeAllElements();
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
