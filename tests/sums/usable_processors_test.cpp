#include "calkowanie/usable_processors.hpp"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>

using namespace calkowanie;

namespace {

// Pins the calling thread (the one that asks) to the first `count` processors
// it may use now, and puts the mask back at the end of the test.
class pinned_test : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sched_getaffinity(0, sizeof original_, &original_), 0); }
    void TearDown() override { sched_setaffinity(0, sizeof original_, &original_); }

    bool pin_to(int count)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &original_)) {
                CPU_SET(cpu, &set);
                ++taken;
            }
        }
        return taken == count && sched_setaffinity(0, sizeof set, &set) == 0;
    }

    cpu_set_t original_;
};

TEST_F(pinned_test, CountsOnlyTheProcessorsTheProcessMayUse)
{
    ASSERT_TRUE(pin_to(1));
    EXPECT_EQ(usable_processors(), 1u);
    if (!pin_to(2)) {
        GTEST_SKIP() << "one processor only";
    }
    EXPECT_EQ(usable_processors(), 2u);
}

}  // namespace
#endif
