/*
 * Checks the text form of a placement, comma-separated numbers for left, top, right, bottom and
 * state, in both directions. A table of cases drives the parser, and a separate test formats
 * placements and parses them again. Text without a usable rectangle still yields a size of 700 by
 * 494, so the size is compared in every case and the position only in usable ones.
 */
#include "app/settings/StoredPlacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using State = StoredPlacement::State;

struct PlacementCase {
    const char *name;
    std::string text;
    bool usable;
    // Width and height are differences, not fields of the text: 710 - 10 = 700 and 514 - 20 = 494.
    int32_t left, top, width, height;
    State state;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const PlacementCase &c, std::ostream *os) { *os << c.name; }

class SettingsSizeRem : public testing::TestWithParam<PlacementCase> { };

TEST_P(SettingsSizeRem, ParsesPlacement)
{
    const PlacementCase &c = GetParam();
    const StoredPlacement p = ParseSizeRem(c.text);
    EXPECT_EQ(p.usable, c.usable);
    EXPECT_EQ(p.Width(), c.width);
    EXPECT_EQ(p.Height(), c.height);
    // The state counts even without a usable rectangle: "10,20,710,19,1" has the height 19 - 20 =
    // -1 and still reads as maximised.
    EXPECT_EQ(p.state, c.state);
    if (c.usable) {
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
    }
}

// The largest int32_t. From -1 to 2147483646 the span is exactly this; from -2 it is one more, and
// the rectangle is unusable.
constexpr int32_t Max = 2147483647;

// Each number may have blanks and a sign before it and ends at the first other character, so
// "100px" is 100. In that row the width is 100 - -5 = 105 and the height 207 - 7 = 200.
INSTANTIATE_TEST_SUITE_P(Table, SettingsSizeRem,
    testing::Values(PlacementCase { "normal", "10,20,710,514,0", true, 10, 20, 700, 494, State::Normal },
        PlacementCase { "maximised", "10,20,710,514,1", true, 10, 20, 700, 494, State::Maximised },
        PlacementCase { "minimised", "10,20,710,514,-1", true, 10, 20, 700, 494, State::Minimised },
        PlacementCase { "other_state_is_normal", "10,20,710,514,2", true, 10, 20, 700, 494, State::Normal },
        PlacementCase { "four_fields", "10,20,710,514", true, 10, 20, 700, 494, State::Normal },
        PlacementCase {
            "atoi_fields", " -5, +7 ,100px,207 ,  1 junk", true, -5, 7, 105, 200, State::Maximised },
        PlacementCase { "more_commas_after_state", "0,0,1,1,1,9", true, 0, 0, 1, 1, State::Maximised },
        PlacementCase { "zero_width", "10,20,10,514,0", false, 0, 0, 700, 494, State::Normal },
        PlacementCase { "negative_height", "10,20,710,19,1", false, 0, 0, 700, 494, State::Maximised },
        PlacementCase { "empty", "", false, 0, 0, 700, 494, State::Normal },
        PlacementCase { "three_fields", "10,20,710", false, 0, 0, 700, 494, State::Normal },
        PlacementCase { "junk", "wide,tall", false, 0, 0, 700, 494, State::Normal },
        PlacementCase { "junk_in_four_fields", "a,b,c,d", false, 0, 0, 700, 494, State::Normal },
        PlacementCase {
            "largest_span", "-1,-1,2147483646,2147483646", true, -1, -1, Max, Max, State::Normal },
        // Wider than an int can say: right - left would overflow in the caller.
        PlacementCase { "span_beyond_int", "-2,0,2147483646,10", false, 0, 0, 700, 494, State::Normal },
        PlacementCase { "number_beyond_int", "0,0,2147483648,10", false, 0, 0, 700, 494, State::Normal },
        PlacementCase {
            "number_beyond_int64", "0,0,99999999999999999999999,10", false, 0, 0, 700, 494, State::Normal }),
    [](const testing::TestParamInfo<PlacementCase> &p) { return std::string(p.param.name); });

TEST(SettingsSizeRem, FormatsWhatParseReadsBack)
{
    for (const State state : { State::Normal, State::Maximised, State::Minimised }) {
        StoredPlacement p;
        // Negative edges are fine while right lies beyond left: -1220 - -1920 = 700.
        p.left = -1920;
        p.top = 20;
        p.right = -1220;
        p.bottom = 514;
        p.state = state;
        p.usable = true;
        const std::string text = FormatSizeRem(p);
        EXPECT_EQ(ParseSizeRem(text), p) << text;
    }
    // Pins the exact text, since matching mistakes in both functions could cancel out in the round
    // trip.
    StoredPlacement p { 10, 20, 710, 514, State::Minimised, true };
    EXPECT_EQ(FormatSizeRem(p), "10,20,710,514,-1");
}

} // namespace
