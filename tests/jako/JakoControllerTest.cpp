#include "base/imaging/alla/JakoWindow.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace base::imaging::alla;

namespace {

// 100 blocks: 10 of activity 0, 20 of 10, 30 of 50, 15 of 120, 25 of 200.
JakoController MakeController()
{
    JakoController controller;
    controller.SetSlope(6.0);
    const int bins[][2] = {{0, 10}, {10, 20}, {50, 30}, {120, 15}, {200, 25}};
    for (const auto& bin : bins)
        for (int i = 0; i < bin[1]; ++i) controller.Count(bin[0]);
    return controller;
}

struct FirstStepCase {
    int32_t threshold;
    double rate;
    double target;
    int32_t expected;
};

}  // namespace

class JakoControllerFirstStep : public ::testing::TestWithParam<FirstStepCase> {};

// First point: d = trunc((b - a) / 6 x N), wanted = N - (d + F(t)), the new
// threshold is the first level whose running count exceeds wanted.
TEST_P(JakoControllerFirstStep, ProposesTheHandComputedThreshold)
{
    const FirstStepCase& c = GetParam();
    JakoController controller = MakeController();
    EXPECT_EQ(controller.Step(c.threshold, c.rate, c.target), c.expected);
    EXPECT_EQ(controller.PointCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JakoControllerFirstStep,
    ::testing::Values(
        // d = -25, F(10) = 90: wanted 35, running 10, 30, 60 -> 50.
        FirstStepCase{10, 2.5, 1.0, 50},
        // d = -25, F(32) = 70: wanted 55 -> 50.
        FirstStepCase{32, 2.5, 1.0, 50},
        // Under budget: d = +25, wanted 5 -> level 0, raised to t + 1.
        FirstStepCase{32, 1.0, 2.5, 33},
        // d = -100: wanted 130 is never exceeded -> 256.
        FirstStepCase{32, 8.0, 2.0, 256},
        // At 256 the proposal can only be 257, outside the range.
        FirstStepCase{256, 8.0, 2.0, 257}));

TEST(JakoController, LaterPointsUseTheSlopeBetweenTheLastTwoPoints)
{
    JakoController controller = MakeController();
    ASSERT_EQ(controller.Step(10, 2.5, 1.0), 50);
    // (F(10) - F(50)) / (2.5 - 1.5) x (0.0 - 1.5) = 20 x -1.5 = -30:
    // wanted 100 - (-30 + 70) = 60, first exceeded at 120.
    EXPECT_EQ(controller.Step(50, 1.5, 0.0), 120);
    EXPECT_EQ(controller.PointCount(), 2);
}

TEST(JakoController, TwoPointsAtTheSameRateFallBackToTheFixedSlope)
{
    JakoController controller = MakeController();
    ASSERT_EQ(controller.Step(10, 2.5, 1.0), 50);
    // No slope between the points: the first-point form gives wanted 55.
    EXPECT_EQ(controller.Step(50, 2.5, 1.0), 51);
}

TEST(JakoController, WindowRecordsAnOutOfRangeProposal)
{
    JakoWindow* window = Jako_window_create(9, 9, 4, 32, 0, 1, 1, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_DOUBLE_EQ(window->Controller().Slope(), 6.0);
    EXPECT_EQ(Jako_controller_step(window, 255, 1.0, 1.0), 256);
    EXPECT_EQ(window->Error(), JAKO_OK);
    EXPECT_EQ(Jako_controller_step(window, 256, 1.0, 1.0), 257);
    EXPECT_EQ(window->Error(), JAKO_THRESHOLD_RANGE);
    Jako_window_destroy(window);
}

TEST(JakoController, NeverProposesAtOrBelowTheGivenThreshold)
{
    JakoController controller = MakeController();
    for (int32_t t : {0, 9, 10, 49, 50, 119, 199, 255}) {
        int32_t proposed = controller.Step(t, 0.5, 4.0);
        EXPECT_GT(proposed, t);
    }
}
