/*
 * Checks how a number of seconds becomes clock text, with one test run for each entry of the
 * table.
 */
#include <gtest/gtest.h>

#include "shell/screen_manager.hpp"
#include "support/case_name.hpp"

namespace game {
namespace {

struct ClockCase {
    float seconds;
    const char* text;
    // GoogleTest finds this by argument lookup and uses it to print a case as its seconds.
    friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.seconds << " s"; }
};

class ClockTextTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextTest, Reads) {
    EXPECT_EQ(ScreenManager::TimeToString(GetParam().seconds), GetParam().text) << GetParam().seconds;
}

// Rounding comes before the split into minutes: 59.6 becomes 60 and reads "01m 00s". The sign is
// checked before rounding, since -0.01 gives an empty text and not "00s". Minutes have no upper
// limit.
INSTANTIATE_TEST_SUITE_P(Cases, ClockTextTest,
                         ::testing::Values(ClockCase{5, "05s"}, ClockCase{65, "01m 05s"}, ClockCase{754, "12m 34s"},
                                           ClockCase{42.4f, "42s"}, ClockCase{42.5f, "42s"},  // half to even
                                           ClockCase{43.5f, "44s"}, ClockCase{9.5f, "10s"},
                                           ClockCase{0, "00s"}, ClockCase{0.2f, "00s"}, ClockCase{60, "01m 00s"},
                                           ClockCase{59.6f, "01m 00s"}, ClockCase{119.7f, "02m 00s"},
                                           ClockCase{600, "10m 00s"}, ClockCase{6000, "100m 00s"},
                                           ClockCase{-0.01f, ""}, ClockCase{-60, ""}),
    sprout::test::PrintedName());

}  // namespace
}  // namespace game
