// The object pool the host keeps its objects in where the C++ library has no
// std::pmr pool (emscripten): distinct, aligned, reused once freed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "headless/FixedPool.h"

namespace {

using headless::detail::FixedPool;

struct Object {
    double values[5];
    int64_t number;
};

TEST(FixedPool, GivesDistinctAlignedSlotsAcrossBlocks) {
    FixedPool pool;
    std::set<uintptr_t> seen;
    std::vector<Object*> made;
    for (int i = 0; i < 5000; ++i) {  // several 64 KB blocks
        auto* object = static_cast<Object*>(pool.allocate(sizeof(Object), alignof(Object)));
        const auto address = reinterpret_cast<uintptr_t>(object);
        EXPECT_EQ(address % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(seen.insert(address).second) << "slot " << i << " given twice";
        object->number = i;
        made.push_back(object);
    }
    // Each object keeps its value: no two slots overlap.
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(made[i]->number, i);
}

TEST(FixedPool, ReusesFreedSlotsBeforeTakingNewMemory) {
    FixedPool pool;
    void* a = pool.allocate(sizeof(Object), alignof(Object));
    void* b = pool.allocate(sizeof(Object), alignof(Object));
    pool.deallocate(a, sizeof(Object), alignof(Object));
    pool.deallocate(b, sizeof(Object), alignof(Object));
    EXPECT_EQ(pool.allocate(sizeof(Object), alignof(Object)), b);
    EXPECT_EQ(pool.allocate(sizeof(Object), alignof(Object)), a);
}

TEST(FixedPool, RefusesAnotherSizeOrAStricterAlignment) {
    FixedPool pool;
    (void)pool.allocate(sizeof(Object), alignof(Object));
    EXPECT_THROW((void)pool.allocate(sizeof(Object) * 4, alignof(Object)), std::bad_alloc);
    EXPECT_THROW((void)pool.allocate(8, alignof(std::max_align_t) * 2), std::bad_alloc);
}

}  // namespace
