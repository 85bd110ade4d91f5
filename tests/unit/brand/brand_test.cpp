/*
 * Checks that brand_text rewrites the upper-case brand word to its numbered form only where it
 * stands as a whole word and isn't followed by one of a few kept phrases. It also checks that
 * is_word_char, which decides where words end on decoded code points, counts letters, digits,
 * number signs and the underscore. Each rewrite case is run through brand_text a second time, so
 * text that is already numbered must come out unchanged.
 */
#include "brand/brand.h"

#include <gtest/gtest.h>

namespace vorna {
namespace {

struct BrandCase {
    const char* input;
    const char* output;
};

// gtest finds this overload by argument lookup, so a failing case is named by its quoted input
// instead of a dump of raw bytes.
void PrintTo(const BrandCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class BrandText : public ::testing::TestWithParam<BrandCase> {};

TEST_P(BrandText, RewritesOnlyStandAloneWords) {
    EXPECT_EQ(brand_text(GetParam().input), GetParam().output);
    // idempotent
    EXPECT_EQ(brand_text(brand_text(GetParam().input)), GetParam().output);
}

// A hyphen, dot, bracket, space, middle dot or dash next to the word counts as an edge, so
// "VORNA-2" gains "-1" while "VORNA-1" is kept. Any letter or digit on either side, ASCII or not,
// blocks the rewrite, and only the all-capitals spelling counts. "VORNA inputs" is rewritten
// although "VORNA input hooks" is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrandText,
    ::testing::Values(BrandCase{"VORNA found 3 issues", "VORNA-1 found 3 issues"},
                      BrandCase{"Open VORNA.", "Open VORNA-1."}, BrandCase{"(VORNA)", "(VORNA-1)"},
                      BrandCase{"VORNA-1 is watching", "VORNA-1 is watching"}, BrandCase{"VORNA-2", "VORNA-1-2"},
                      BrandCase{"VORNA native sensor stopped", "VORNA native sensor stopped"},
                      BrandCase{"VORNA input hooks", "VORNA input hooks"}, BrandCase{"VORNA inputs", "VORNA-1 inputs"},
                      BrandCase{"VORNA independent health monitor", "VORNA independent health monitor"},
                      BrandCase{"VORNA connectivity guard up", "VORNA connectivity guard up"},
                      BrandCase{"VORNA Vorna", "VORNA Vorna"}, BrandCase{"VORNA VORNA", "VORNA-1 VORNA-1"},
                      BrandCase{"VORNAVORNA", "VORNAVORNA"}, BrandCase{"VORNAS", "VORNAS"},
                      BrandCase{"XVORNA", "XVORNA"}, BrandCase{"VORNA_1", "VORNA_1"}, BrandCase{"VORNA7", "VORNA7"},
                      BrandCase{"\xC3\xA9VORNA", "\xC3\xA9VORNA"},          // éVORNA
                      BrandCase{"VORNA\xC2\xB2", "VORNA\xC2\xB2"},          // VORNA²
                      BrandCase{"VORNA\xE2\x85\xAB", "VORNA\xE2\x85\xAB"},  // VORNAⅫ
                      BrandCase{"\xE6\xBC\xA2VORNA", "\xE6\xBC\xA2VORNA"},  // 漢VORNA
                      BrandCase{"VORNA\xC2\xB7x", "VORNA-1\xC2\xB7x"},      // VORNA·x
                      BrandCase{"\xE2\x80\x94VORNA\xE2\x80\x94", "\xE2\x80\x94VORNA-1\xE2\x80\x94"},
                      BrandCase{"Vorna", "Vorna"}, BrandCase{"vorna", "vorna"}, BrandCase{"", ""},
                      BrandCase{"VORNA", "VORNA-1"}, BrandCase{"VORNA-", "VORNA-1-"}));

TEST(IsWordChar, FollowsAlphabeticAndNumberCategories) {
    // An absent neighbour (std::nullopt) is not a word character, so the start and end of the text
    // act as edges, as the bare "VORNA" case needs.
    EXPECT_FALSE(is_word_char(std::nullopt));
    for (char32_t c : {U'a', U'Z', U'0', U'_', U'\u00E9', U'\u6F22', U'\u00B2', U'\u216B', U'\u00BD', U'\u0663'}) {
        EXPECT_TRUE(is_word_char(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : {U' ', U'-', U'.', U'\u00B7', U'\u2014', U'$', U'\u00A0'}) {
        EXPECT_FALSE(is_word_char(c)) << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace vorna
