/*
 * Exercises the memory pool and the containers without any context: tests that need storage build
 * a pool of their own on the stack and pass it to what they create. Live block counts and a
 * destructor counter show what the pool still holds and what it has destroyed. Where a broken
 * invariant is expected, a scoped handler turns the failed assertion into an exception, so it must
 * be in place before the offending call.
 */
#include <ondo/array.h>
#include <ondo/ctx.h>
#include <ondo/idlinkedlist.h>
#include <ondo/idmap.h>
#include <ondo/idset.h>
#include <ondo/mempool.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The counter belongs to the test and is written by the destructor, so it must be declared outside
// the block that ends the pool.
struct Tracked {
    explicit Tracked(int* counter) : m_counter(counter) {}
    ~Tracked() { ++*m_counter; }
    int* m_counter;
};

TEST(MemPool, ObjectsAreDestroyedWithThePoolOrWhenGivenBack) {
    int destroyed = 0;
    {
        MemPool pool(nullptr, "test", 1);
        Tracked* kept = pool.make<Tracked>(&destroyed);
        Tracked* early = pool.make<Tracked>(&destroyed);
        (void)kept;
        // Giving the block back runs the destructor at once, so the counter reads 1 here; the end
        // of the pool adds the kept object and makes it 2.
        pool.recycle(early);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(pool.liveBlocks(), 1u);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(MemPool, GivingBackAForeignBlockIsABrokenInvariant) {
    CG::ScopedThrowingAssertionHandler throwing;
    MemPool pool(nullptr, "test", 1);
    int local = 0;
    EXPECT_THROW(pool.recycle(&local), CG::AssertionFailure);
    // Null is accepted quietly: the throwing handler is still installed, so a failed assertion
    // here would end the test.
    pool.recycle(nullptr);
}

// Many blocks given and given back in a mixed order: the pool knows exactly
// the live ones (each can be given back once, a freed one not again) and
// frees the rest when it ends.
TEST(MemPool, KnowsItsLiveBlocksThroughManyAllocationsAndReturns) {
    CG::ScopedThrowingAssertionHandler throwing;
    int destroyed = 0;
    int made = 0;
    {
        MemPool pool(nullptr, "test", 1);
        std::vector<void*> live;
        std::mt19937 random(7);
        for (int round = 0; round < 3000; ++round) {
            // Values 0 to 4 allocate and 5 to 7 give back, so the pool grows by about 3000 * 2 / 8
            // = 750 blocks over the run.
            const unsigned pick = random() % 8;
            if (pick < 5 || live.empty()) {
                if (pick == 0) {
                    live.push_back(pool.make<Tracked>(&destroyed));
                    ++made;
                } else {
                    live.push_back(pool.allocate(1 + random() % 64));
                }
            } else {
                const std::size_t at = random() % live.size();
                void* block = live[at];
                // The last entry fills the gap, which keeps removal cheap and mixes the order of
                // later returns.
                live[at] = live.back();
                live.pop_back();
                pool.recycle(block);
                if (pick == 7) {
                    // Nothing is allocated between the two returns, so the address cannot belong
                    // to a new live block and the second return must fail.
                    EXPECT_THROW(pool.recycle(block), CG::AssertionFailure);
                }
            }
            ASSERT_EQ(pool.liveBlocks(), live.size());
        }
        int local = 0;
        EXPECT_THROW(pool.recycle(&local), CG::AssertionFailure);
        EXPECT_EQ(pool.liveBlocks(), live.size());
    }
    // Holds only if each tracked object is destroyed exactly once, whether given back early or
    // left to the pool.
    EXPECT_EQ(destroyed, made);
}

TEST(Array, GrowsAndChecksItsIndex) {
    MemPool pool(nullptr, "test", 1);
    CG::Array<int>* values = CG::Array<int>::create(&pool);
    for (int i = 0; i < 100; ++i) {
        values->append(i);
    }
    EXPECT_EQ(values->size(), 100);
    EXPECT_EQ((*values)[99], 99);
    values->resize(120);
    // Index 110 lies in the part added by growing from 100 to 120, which reads as zero.
    EXPECT_EQ((*values)[110], 0);
    CG::Array<int> copy(*values);
    copy[0] = -1;
    EXPECT_EQ((*values)[0], 0);

    CG::ScopedThrowingAssertionHandler throwing;
    try {
        (*values)[120];
        FAIL();
    } catch (const CG::AssertionFailure& failure) {
        // Index 120 equals the size, the first one out of range; the text is compared literally,
        // so rewording the assertion breaks this test.
        EXPECT_EQ(failure.expression(), "aIndex>=0 && aIndex<fSize");
    }
    EXPECT_THROW((*values)[-1], CG::AssertionFailure);
}

TEST(Array, InitializerListAndIteration) {
    MemPool pool(nullptr, "test", 1);
    CG::Array<const char*> names(&pool, {"u1", "u2", "y1"});
    std::string joined;
    for (const char* n : names) {
        joined += n;
    }
    EXPECT_EQ(joined, "u1u2y1");
}

TEST(IdMap, KeepsInsertionOrderAndOverwrites) {
    CG::IdMap<int, std::string> map;
    map.set(3, "c");
    map.set(1, "a");
    // Setting key 3 again replaces its value but keeps its first place, hence "Cb" after key 1 is
    // erased.
    map.set(3, "C");
    map.set(2, "b");
    map.erase(1);
    std::string order;
    for (const auto& entry : map) {
        order += entry.second;
    }
    EXPECT_EQ(order, "Cb");
    EXPECT_EQ(map.find(1), nullptr);
    EXPECT_EQ(map.get(2), "b");
}

TEST(PointerSets, CreateInsertQueryDestroy) {
    MemPool pool(nullptr, "test", 1);
    CG_Set* set = cg_set_create(&pool);
    int a = 0, b = 0;
    cg_set_insert(set, &a);
    cg_set_insert(set, &a);
    EXPECT_TRUE(cg_set_is_member(set, &a));
    EXPECT_FALSE(cg_set_is_member(set, &b));
    EXPECT_EQ(set->size(), 1u);
    cg_set_destroy(&pool, set);
    EXPECT_FALSE(cg_set_is_member(nullptr, &a));
}

TEST(OneToManyPtrMap, ValuesPerKeyOnce) {
    MemPool pool(nullptr, "test", 1);
    CG::OneToManyPtrMap* map = CG::cg_prop_create_1_to_n_ptr_map(&pool, nullptr);
    int k = 0, v1 = 0, v2 = 0;
    map->add(&k, &v1);
    map->add(&k, &v2);
    map->add(&k, &v1);
    ASSERT_NE(map->values(&k), nullptr);
    EXPECT_EQ(map->values(&k)->size(), 2u);
    EXPECT_TRUE(map->contains(&k, &v2));
    // The first value was never added as a key, so asking for its values yields null, not an empty
    // set.
    EXPECT_EQ(map->values(&v1), nullptr);
}

TEST(IdLinkedList, AppendsInOrderAndRecycles) {
    MemPool pool(nullptr, "test", 1);
    {
        CG::IdLinkedList<int> list(&pool);
        list.append(1);
        list.append(2);
        int sum = 0;
        for (auto* link = list.first(); link; link = link->next) {
            // Shifting by ten makes the sum depend on order: 1 then 2 gives 12, the reverse would
            // give 21.
            sum = sum * 10 + link->value;
        }
        EXPECT_EQ(sum, 12);
    }
    EXPECT_EQ(pool.liveBlocks(), 0u);
}

} // namespace
