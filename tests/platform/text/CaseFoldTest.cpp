/*
 * Checks search without regard to case and the folding to one common form, across Latin, Greek,
 * Cyrillic, full-width, Han and Thai text.
 */
#include "platform/text/CaseFold.h"

#include <gtest/gtest.h>

namespace {

using vx::CaseFold;

TEST(CaseFold, MatchesWithoutRegardToCaseInEveryScript)
{
    struct Case {
        char const* text;
        char const* part;
        bool found;
    };
    // Folding may change the length: ß becomes ss, so "Straße" contains "STRASSE". An empty part
    // is found, and a malformed byte matches itself.
    Case const cases[] = {
        { "Aki Sato", "", true },
        { "Aki Sato", "SATO", true },
        { "Aki Sato", "kis", false },
        { "Σωκράτης Παππάς", "σωκ", true },
        { "ΟΔΥΣΣΕΑΣ", "οδυσσεας", true },
        { "Одиссея", "ОДИС", true },
        { "ДМИТРИЙ", "дмитрий", true },
        { "Straße", "STRASSE", true },
        { "Ａｋｉ", "ａＫＩ", true },
        { "山田太郎", "太郎", true },
        { "สมชาย ใจดี", "ใจดี", true },
        { "สมชาย", "สมศรี", false },
        // Signs are taken as they are, not as a pattern.
        { "Dr. (Ken)", "r. (k", true },
        { "Dr Ken", ".", false },
        { "a*b", "*", true },
        { "ab", "a*b", false },
        { "bad \xFF byte", "\xFF", true },
    };
    for (auto const& c : cases)
        EXPECT_EQ(CaseFold::contains(c.text, c.part), c.found) << c.text << " / " << c.part;
}

TEST(CaseFold, FoldsToOneFormForUpperAndLowerCase)
{
    EXPECT_EQ(CaseFold::fold("ΆΝΝΑ"), CaseFold::fold("άννα"));
    EXPECT_EQ(CaseFold::fold("ΣΟΦΟΣ"), CaseFold::fold("σοφος"));
    // Final ς and inner σ fold to one letter, so a match does not depend on where a word ends.
    EXPECT_EQ(CaseFold::fold("σοφος"), CaseFold::fold("σοφοσ"));
    // The comparisons above would accept any common form; this one pins it to lower case.
    EXPECT_EQ(CaseFold::fold("Ёлка"), "ёлка");
}

}
