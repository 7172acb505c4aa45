/*
 * Checks the mapping from keys to algorithm ids, the information objects made from a key, their
 * copies and comparison, and the limits on list indexes. Objects taken from a pool belong to it,
 * so the pool must outlive their use within a test. A bad index shows up as an exception because a
 * throwing assertion handler is in scope.
 */
#include <ondo/algorithmvekinfo.h>
#include <ondo/assert.h>
#include <ondo/mempool.h>

#include <gtest/gtest.h>

namespace {

TEST(AlgorithmVekInfo, AlgorithmIdsOfKeys) {
    struct Case {
        int intrinsic;
        int id;
    };
    // Two keys may share an id, as 5 and 66 both give 88, so an id does not lead back to one key.
    // Keys 0 and 70 have none and give -1.
    const Case cases[] = {{9, 27}, {16, 56}, {57, 73}, {146, 57}, {147, 44},
                          {5, 88}, {66, 88}, {0, -1},  {70, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CG::AlgorithmVekInfo::getVekAlgID(c.intrinsic), c.id) << c.intrinsic;
    }
}

TEST(AlgorithmVekInfo, FreshInformationHasTheKindOfTheKey) {
    MemPool pool(nullptr, "test", 1);
    CG::AlgorithmVekInfo* sine = CG::AlgorithmVekInfo::getVekAlgInfo(16, &pool);
    ASSERT_NE(CG::AlgorithmVekInfoSine::cast(sine), nullptr);
    EXPECT_EQ(sine->AlgorithmID(), 56);
    CG::AlgorithmVekInfo* add = CG::AlgorithmVekInfo::getVekAlgInfo(5, &pool);
    ASSERT_NE(CG::AlgorithmVekInfoAddMinus::cast(add), nullptr);
    EXPECT_EQ(add->AlgorithmID(), CG::AlgorithmVekInfo::addMinusAlgorithmID);
    CG::AlgorithmVekInfo* lut = CG::AlgorithmVekInfo::getVekAlgInfo(52, &pool);
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->kind(), CG::AlgorithmVekInfo::GENERIC);
    // Key 70 has the id -1, and then the result is null, not an empty object.
    EXPECT_EQ(CG::AlgorithmVekInfo::getVekAlgInfo(70, &pool), nullptr);
    // Given back early, or with the pool.
    mempool_recycle(&pool, sine, sizeof(CG::AlgorithmVekInfoSine));
}

TEST(AlgorithmVekInfo, CopiesCompareEqualAndChangesShow) {
    MemPool pool(nullptr, "test", 1);
    CG::AlgorithmVekInfoSine cordic(57, 1);
    cordic.addProperty("Algorithm", "CORDIC", true);
    CG::AlgorithmVekInfo* copy = cordic.getCopy(&pool);
    EXPECT_TRUE(*copy == cordic);
    EXPECT_EQ(CG::AlgorithmVekInfoSine::cast(copy)->selectedAlgorithm(), 1);
    copy->setOverflowMode(CG::OVERFLOW_SATURATE);
    EXPECT_TRUE(*copy != cordic);
    // The second argument is the selected algorithm, and it takes part in equality.
    EXPECT_FALSE(CG::AlgorithmVekInfoSine(57, 0) == CG::AlgorithmVekInfoSine(57, 1));
    // Kinds differ even with the same parameters.
    EXPECT_FALSE(CG::AlgorithmVekInfoVEKARG(1, 0) == CG::AlgorithmVekInfo(0));
    CG::AlgorithmVekInfoVEKARG trans(CG::AlgorithmVekInfoVEKARG::TRANSPOSE,
                                     CG::AlgorithmVekInfoVEKARG::CONJUGATE_TRANSPOSE);
    EXPECT_TRUE(*trans.clone() == trans);
    EXPECT_EQ(trans.secondArgOp(), 2);
}

TEST(AlgorithmVekInfo, IndexOutsideTheListsIsABrokenInvariant) {
    CG::ScopedThrowingAssertionHandler throwing;
    CG::AlgorithmVekInfo info(0);
    try {
        info.property(0);
        FAIL();
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.expression(), "The operand index is out of range");
    }
    EXPECT_THROW(info.parameter(0), CG::AssertionFailure);
    // Writing has a fixed limit, 8 being the last index taken, while reading fails at 0 on a fresh
    // object.
    EXPECT_THROW(info.setParameter(9, 1), CG::AssertionFailure);
    EXPECT_NO_THROW(info.setParameter(8, 1));
}

} // namespace
