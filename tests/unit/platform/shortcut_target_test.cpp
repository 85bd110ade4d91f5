/*
 * Checks the normalised form used to compare shortcut targets. Every letter is lowered by full
 * Unicode case mapping, forward slashes become backslashes, and trailing separators are dropped.
 * Each byte that is not UTF-8 is replaced, and so is a cut-off sequence. Fullwidth letters are
 * lowered but not narrowed.
 */
#include "platform/shortcut_target.h"

#include <gtest/gtest.h>

namespace vorna {
namespace {

TEST(ShortcutTarget, Normalises) {
    struct Case {
        const char* path;
        const char* normalised;
    };
    const Case cases[] = {
        {"C:\\Program Files\\VORNA-1\\vorna-desktop.exe", "c:\\program files\\vorna-1\\vorna-desktop.exe"},
        {"C:/Program Files/VORNA-1/vorna-desktop.exe", "c:\\program files\\vorna-1\\vorna-desktop.exe"},
        {"C:\\Apps\\VORNA\\\\", "c:\\apps\\vorna"},
        {"C:\\Apps\\VORNA//", "c:\\apps\\vorna"},
        {"\\", ""},
        {"", ""},
        {"C:\\\xC3\x84RGER\\\xC3\x96L.exe", "c:\\\xC3\xA4rger\\\xC3\xB6l.exe"},    // Ä, Ö
        {"C:\\\xC4\xB0\\a.exe", "c:\\i\xCC\x87\\a.exe"},                           // İ lowers to two code points
        {"C:\\\xE2\x84\xA6\\\xEF\xBC\xA1.exe", "c:\\\xCF\x89\\\xEF\xBD\x81.exe"},  // Ohm sign, fullwidth A
        {"C:\\\xFF\\A.exe", "c:\\\xEF\xBF\xBD\\a.exe"},                            // not UTF-8
        {"C:\\\xC3", "c:\\\xEF\xBF\xBD"},                                          // cut-off sequence
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_shortcut_target(c.path), c.normalised) << c.path;
}

// Case and separator spellings of one path compare equal, but accents do not fold away: ë and e
// stay distinct.
TEST(ShortcutTarget, SpellingsOfOnePathCompareEqual) {
    const auto reference = normalize_shortcut_target("C:\\Users\\Zoë\\VORNA\\vorna-desktop.exe");
    EXPECT_EQ(normalize_shortcut_target("c:/users/ZOË/vorna/VORNA-DESKTOP.EXE/"), reference);
    EXPECT_NE(normalize_shortcut_target("C:\\Users\\Zoe\\VORNA\\vorna-desktop.exe"), reference);
}

}  // namespace
}  // namespace vorna
