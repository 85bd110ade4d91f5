/*
 * Checks the 32×32 RGBA status icon that render_status_icon draws. Its alpha mask is pinned by
 * pixel counts, a checksum, sample rows and the mirror symmetries of a square. Every level must
 * share that mask and differ only in its colour. The mask is measured on the grey and green
 * renders, and the third test ties every level's alpha to the grey one, so any change to the shape
 * must update the figures here.
 */
#include "watcher/status_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace vorna {
namespace {

// Pixels are stored row by row at four bytes each, with alpha last; row 1, column 2 reads byte (1
// × 32 + 2) × 4 + 3 = 139.
int alpha(const RgbaPicture& icon, int row, int column) { return icon.rgba[(row * 32 + column) * 4 + 3]; }

TEST(StatusIcon, MatchesTheReferenceFigures) {
    auto icon = render_status_icon(StatusLevel::grey);
    ASSERT_EQ(icon.width, 32u);
    ASSERT_EQ(icon.height, 32u);
    // 32 × 32 pixels × 4 bytes = 4096.
    ASSERT_EQ(icon.rgba.size(), 4096u);

    int opaque = 0, partial = 0, clear = 0, sum = 0;
    std::set<int> partial_values;
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            int a = alpha(icon, row, column);
            sum += a;
            if (a == 255)
                ++opaque;
            else if (a == 0)
                ++clear;
            else
                ++partial, partial_values.insert(a);
        }
    }
    // The three counts add up to all 1024 pixels. The sum also weighs the partial pixels, so a
    // shift in edge smoothing shows even when the counts hold.
    EXPECT_EQ(opaque, 484);
    EXPECT_EQ(partial, 76);
    EXPECT_EQ(clear, 464);
    EXPECT_EQ(sum, 135228);
    EXPECT_EQ(partial_values, (std::set<int>{16, 54, 73, 132, 152, 191, 232, 252}));
}

TEST(StatusIcon, MatchesTheReferenceRows) {
    auto icon = render_status_icon(StatusLevel::green);
    auto row_of = [&](int row) {
        std::array<int, 32> out{};
        for (int column = 0; column < 32; ++column) out[column] = alpha(icon, row, column);
        return out;
    };
    std::array<int, 32> row3{}, row8{}, row15{};
    int rim[] = {54, 132, 191, 232, 252, 252, 232, 191, 132, 54};
    // The ten partial values at columns 11 to 20 of row 3 form the smoothed top rim; rows 0 to 2
    // stay clear.
    for (int i = 0; i < 10; ++i) row3[11 + i] = rim[i];
    row8[5] = row8[26] = 152;
    for (int c = 6; c <= 25; ++c) row8[c] = 255;
    row15[3] = row15[28] = 252;
    for (int c = 4; c <= 27; ++c) row15[c] = 255;
    EXPECT_EQ(row_of(3), row3);
    EXPECT_EQ(row_of(8), row8);
    EXPECT_EQ(row_of(15), row15);
    // Row 16 is the mirror of row 15 (31 − 15 = 16), so the two widest rows match.
    EXPECT_EQ(row_of(16), row15);
    for (int edge : {0, 1, 2, 29, 30, 31}) {
        for (int k = 0; k < 32; ++k) {
            EXPECT_EQ(alpha(icon, edge, k), 0);
            EXPECT_EQ(alpha(icon, k, edge), 0);
        }
    }
    // Each pixel must equal its left–right mirror, its top–bottom mirror and its transpose.
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            int a = alpha(icon, row, column);
            EXPECT_EQ(a, alpha(icon, row, 31 - column));
            EXPECT_EQ(a, alpha(icon, 31 - row, column));
            EXPECT_EQ(a, alpha(icon, column, row));
        }
    }
}

TEST(StatusIcon, CarriesTheLevelColourOnEveryPixel) {
    struct Case {
        StatusLevel level;
        std::array<int, 3> rgb;
    };
    auto grey = render_status_icon(StatusLevel::grey);
    for (auto [level, rgb] : {Case{StatusLevel::grey, {100, 116, 139}}, Case{StatusLevel::green, {34, 197, 94}},
                              Case{StatusLevel::amber, {245, 158, 11}}, Case{StatusLevel::red, {239, 68, 68}}}) {
        auto icon = render_status_icon(level);
        for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
            ASSERT_EQ(icon.rgba[i], rgb[0]);
            ASSERT_EQ(icon.rgba[i + 1], rgb[1]);
            ASSERT_EQ(icon.rgba[i + 2], rgb[2]);
            // Alpha must match the grey render byte for byte, so levels differ only in their
            // constant RGB.
            ASSERT_EQ(icon.rgba[i + 3], grey.rgba[i + 3]);
        }
    }
    EXPECT_EQ(alpha(grey, 15, 15), 255);
    EXPECT_EQ(alpha(grey, 0, 0), 0);
}

}  // namespace
}  // namespace vorna
