/*
 * Checks a printf-like formatter whose rules are closer to JavaScript than to C: values have mixed
 * types, a missing one prints as "undefined", and exponents carry no leading zeros. One large
 * table pairs a format and its values with the expected text. The remaining tests cover what is
 * refused with a FormatError, and compare the rounding with snprintf on random numbers.
 */
#include "platform/format/Formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

using vx::FormatError;
using vx::Formatter;
using vx::FormatValue;

namespace {

struct Case {
    // A directive that cannot be read is no error but stays in the output: "%q", "%.s" and "%*5d"
    // come out unchanged, and so does "%5%", while a plain "%%" gives one percent sign.
    char const* format;
    // A star takes its number from this list as well. For "%*.*s" with 4, 2 and "abc" the
    // precision first cuts the text to "ab", then the width pads it to four characters.
    std::vector<FormatValue> values;
    // Compared as UTF-8 bytes, although widths and precisions count characters: "%4s" puts two
    // spaces before "日本", which is two characters but six bytes.
    char const* expected;
};

std::string run(Case const& c)
{
    return Formatter::format(c.format, c.values);
}

// An integer conversion turns it into 0, while "%f" prints its name, and zero fill still applies:
// "%08f" gives "00000NaN".
double const NaN = std::numeric_limits<double>::quiet_NaN();
// Also 0 as an integer; "%s" prints "Infinity" and "%G" the same word in capitals.
double const INF = std::numeric_limits<double>::infinity();

}

// Zeros go between the sign and the digits, so "%05d" turns -42 into "-0042", and a minus flag
// overrides them. Unlike in C, a precision does not switch the zero flag off: "%08.3d" makes "005"
// of 5 and then fills up to eight digits. A fill character given after a quote works for "%s", but
// "%d" pads with spaces.
TEST(Formatter, DirectivesFlagsWidthsAndConversions)
{
    // Integers are read as 32 bits: 2147483648 is 2^31 and wraps to -2147483648. Halves round away
    // from zero, judged on the stored binary value: "%.0f" of 2.5 gives 3, but "%.2f" of 1.005
    // gives 1.00, because the double lies just below 1.005. With "%.3g" the number 123456 needs
    // more than three digits before the point and becomes 1.23e+5. "%.2g" of 99.5 rounds up to 100
    // first, which gives 1.0e+2.
    std::vector<Case> const cases {
        // Worked examples of the formatter's contract.
        { "%05d", { -42 }, "-0042" },
        { "%.3d", { 5 }, "005" },
        { "%-6s|", { "ab" }, "ab    |" },
        { "%#x", { 255 }, "0xff" },
        { "%#X", { 255 }, "0XFF" },
        { "%x", { -1 }, "ffffffff" },
        { "%08.3f", { -3.14159 }, "-003.142" },
        { "%2$s %1$s", { "a", "b" }, "b a" },
        { "%5%", {}, "%5%" },
        { "%s coins%s%s / 10", { 100, "\n", 2 }, "100 coins\n2 / 10" },
        { "%s and %s", { "x" }, "x and undefined" },
        { "%d %d", { "12", "abc" }, "12 0" },
        { "%u", { -1 }, "4294967295" },
        { "%'#8s", { "ab" }, "######ab" },
        { "%F", { 1.5 }, "1.500000" },

        // Text that is not a directive stays; replaced text is not scanned again.
        { "100%", {}, "100%" },
        { "%%d %q %", { 1 }, "%d %q %" },
        { "%.s", { "a" }, "%.s" },
        { "%*5d", { 3 }, "%*5d" },
        { "%s", { "%s" }, "%s" },
        { "%%%s%%", { "x" }, "%x%" },
        { "日本%s語", { "・" }, "日本・語" },

        // Ordinary text forms.
        { "%s|%s|%s|%s|%s", { nullptr, FormatValue(), true, false, 1.5 }, "null|undefined|true|false|1.5" },
        { "%s %s %s %s", { 1e21, 1e-7, 123456789012.0, 0.000001 }, "1e+21 1e-7 123456789012 0.000001" },
        { "%s %s %s", { -0.0, NaN, -INF }, "0 NaN -Infinity" },

        // Value indexes do not move the running position; out of range is undefined.
        { "%1$s %s %s", { "a", "b" }, "a a b" },
        { "%3$s|%0$s", { "a" }, "undefined|undefined" },

        // Flags.
        { "%+d %+d % d % d", { 5, -5, 5, -5 }, "+5 -5  5 -5" },
        { "%+ d|% +d", { 5, 5 }, " 5|+5" },
        { "%-05d|", { 42 }, "42   |" },
        { "%05s|%-5s|", { "ab", "ab" }, "000ab|ab   |" },
        { "%'-6s|%''6s|%'6s", { "ab", "ab", "ab" }, "ab----|''''ab|    ab" },
        { "%'#8d", { 7 }, "       7" },
        { "%+s %+u %+x", { "a", 5, 5 }, "a 5 5" },
        { "%#o %#b %#x %#o", { 8, 5, 0, 0 }, "010 0b101 0 0" },
        { "%#u", { 8 }, "8" },
        { "%#08x|%#08X", { 255, 255 }, "0x0000ff|0X0000FF" },
        { "%+08.2f|%-+8.2f|", { 3.14159, 3.14159 }, "+0003.14|+3.14   |" },

        // Widths: digits, *, *N$; a negative one left-justifies; a fraction is cut.
        { "%*d|", { 5, 42 }, "   42|" },
        { "%*d|", { -5, 42 }, "42   |" },
        { "%*2$d|", { 42, 4 }, "  42|" },
        { "%*s|", { "3", "a" }, "  a|" },
        { "%*s|", { 2.9, "a" }, " a|" },
        { "%1s|%0s|", { "abc", "abc" }, "abc|abc|" },

        // Precisions: digits, *, *N$; width * comes before precision *, then the value.
        { "%.2s|%.0s|%.9s", { "abc", "abc", "abc" }, "ab||abc" },
        { "%.*s", { 1, "abc" }, "a" },
        { "%*.*s|", { 4, 2, "abc" }, "  ab|" },
        { "%.*2$s", { "abcd", 3 }, "abc" },
        { "%.*s", { -1, "abc" }, "abc" },
        { "%.2s", { "日本語" }, "日本" },
        { "%4s|", { "日本" }, "  日本|" },
        { "%.5d|%.5i|%.2x|%.4u", { -42, 42, 10, 7 }, "-00042|00042|0a|0007" },
        { "%8.3d|%-8.3d|%08.3d", { 5, 5, 5 }, "     005|005     |00000005" },

        // Integer readings: cut toward zero, wrapped modulo 2^32, non-numbers give 0.
        { "%d %i %d %d", { 3.9, -3.9, 4294967296.0 + 7, 2147483648.0 }, "3 -3 7 -2147483648" },
        { "%d %d %d %d %d", { NaN, INF, nullptr, true, FormatValue() }, "0 0 0 1 0" },
        { "%d %d %d", { " 12 ", "0x1F", "" }, "12 31 0" },
        { "%u %x %o %b", { -2, 4294967295.0, 8, 10 }, "4294967294 ffffffff 10 1010" },
        { "%X %X", { 48879, "abc" }, "BEEF 0" },

        // Characters.
        { "%c%c%c", { 65, "66", 26085 }, "AB日" },
        { "%3c|%-3c|%03c|%.0c|", { 65, 65, 65, 65 }, "  A|A  |00A||" },
        { "%c", { -1 }, "\xEF\xBF\xBD" },

        // Fixed, exponential and significant-digit forms.
        { "%f %.2f %.0f %.0f %.0f", { 0, 1.005, 0.5, 2.5, 1.5 }, "0.000000 1.00 1 3 2" },
        { "%.1f %.3f %f", { 0.05, 0.0005, -0.0 }, "0.1 0.001 0.000000" },
        { "%.2f %.20f", { 999.999, 0.1 }, "1000.00 0.10000000000000000555" },
        { "%.0f", { 1e21 }, "1000000000000000000000" },
        { "%e %.2e %.0e %E", { 12345.678, 0, 9.99, 0.000123 }, "1.234568e+4 0.00e+0 1e+1 1.230000E-4" },
        { "%.3e %.1e", { 1.5e-300, 9.96 }, "1.500e-300 1.0e+1" },
        { "%g %g %g %G", { 0.1, 100, 1e21, 1e-7 }, "0.1 100 1e+21 1E-7" },
        { "%.3g %.3g %.3g %.3g", { 1, 123456, 0.0001234, 0.00000012345 }, "1.00 1.23e+5 0.000123 1.23e-7" },
        { "%.2g %.1g %.21g", { 99.5, 0, 0.1 }, "1.0e+2 0 0.100000000000000005551" },
        { "%.3G %+g % e", { 1e-10, 2, 3 }, "1.00E-10 +2  3.000000e+0" },
        { "%f %e %G %08f", { NaN, INF, -INF, NaN }, "NaN Infinity -INFINITY 00000NaN" },
        { "%+f %f %f %d", { NaN, "-2.5", " -Infinity", "1e3" }, "+NaN -2.500000 -Infinity 1000" },

        // z shows the magnitude and ignores all dressing; v uses up a value.
        { "%z %z %-08.2z %z", { -1.5, "3", 7, nullptr }, "1.5 3 7 0" },
        { "%v%s %5v|", { "gone", "kept", "x" }, "kept |" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(run(c), c.expected) << "format \"" << c.format << "\"";
}

TEST(Formatter, WidthThatIsNotFiniteIsRefusedWithTheFixedMessage)
{
    // A text that is no number, undefined, infinity and NaN. "%d" reads such values as 0, but a
    // width has no such fallback.
    for (FormatValue width : { FormatValue("abc"), FormatValue(), FormatValue(INF), FormatValue(NaN) }) {
        std::vector<FormatValue> values { width, "x" };
        try {
            Formatter::format("ab %*s", values);
            ADD_FAILURE() << "no error for width " << width.to_text();
        } catch (FormatError const& error) {
            EXPECT_STREQ(error.what(), "sprintf: (minimum-)width must be finite");
            // The place of the percent sign in the format: "ab " fills positions 0 to 2.
            EXPECT_EQ(error.position(), 3u);
        }
    }
}

TEST(Formatter, PrecisionOutsideTheNumberConversionsRangeIsRefused)
{
    struct Bad {
        char const* format;
        std::vector<FormatValue> values;
        char const* message;
    };
    // For f and e the number counts digits after the point, from 0 to 20; for g it counts
    // significant digits, from 1 to 21. A star precision of -1 is refused here, although "%s"
    // takes it as no limit.
    std::vector<Bad> const bad {
        { "%.21f", { 1 }, "sprintf: precision 21 of %f at offset 0 is out of range 0 to 20" },
        { "x%.25e", { 1 }, "sprintf: precision 25 of %e at offset 1 is out of range 0 to 20" },
        { "%.*E", { -1, 1 }, "sprintf: precision -1 of %E at offset 0 is out of range 0 to 20" },
        { "%.0g", { 1 }, "sprintf: precision 0 of %g at offset 0 is out of range 1 to 21" },
        { "%.22G", { 1 }, "sprintf: precision 22 of %G at offset 0 is out of range 1 to 21" },
        { "%.*g", { "abc", 1 }, "sprintf: precision NaN of %g at offset 0 is out of range 1 to 21" },
    };
    for (auto const& b : bad) {
        try {
            Formatter::format(b.format, b.values);
            ADD_FAILURE() << "no error for " << b.format;
        } catch (FormatError const& error) {
            EXPECT_STREQ(error.what(), b.message);
        }
    }
    // The edges of the range are fine, and so is any precision for the other letters.
    std::vector<FormatValue> const one { 1 };
    EXPECT_EQ(Formatter::format("%.20f", one), "1.00000000000000000000");
    EXPECT_EQ(Formatter::format("%.1g", one), "1");
    EXPECT_EQ(Formatter::format("%.40s", one), "1");
}

TEST(Formatter, HugeWidthsAndDigitCountsAreRefusedInsteadOfFillingMemory)
{
    std::vector<FormatValue> const one { 1 };
    // Twenty digits exceed even a 64-bit integer, so the width has to be refused without
    // overflowing while it is read.
    EXPECT_THROW(Formatter::format("%99999999999999999999s", one), FormatError);
    EXPECT_THROW(Formatter::format("%.2000000d", one), FormatError);
    // A width of 2^20 is still accepted, so the limit must not be set below it.
    EXPECT_EQ(Formatter::format("%1048576s", one).size(), 1048576u);
}

TEST(Formatter, RoundingAgreesWithTheCLibraryWhereNoHalfwayTieCanOccur)
{
    // Below 2^20 a double keeps over 30 fraction bits, so no value lies exactly halfway at
    // 21 digits or fewer, and half-up and the C library's ties-to-even must agree.
    std::mt19937_64 random(7);
    // The exponent is drawn, not the number, so tiny and large sizes are equally likely. The fixed
    // seed above makes a failure repeatable.
    std::uniform_real_distribution<double> magnitude(-12, 6);
    // C writes at least two exponent digits, the formatter as few as it can. This removes the
    // zeros after the sign, so "1.5e-07" becomes "1.5e-7". When there are only zeros the last one
    // stays: "1e+00" becomes "1e+0".
    auto c_exponent = [](std::string text) {
        auto e = text.find('e');
        auto digits = text.find_first_not_of('0', e + 2);
        return text.erase(e + 2, (digits == std::string::npos ? text.size() - 1 : digits) - (e + 2));
    };
    for (int round = 0; round < 2000; ++round) {
        double number = std::pow(10.0, magnitude(random)) * (round % 2 ? -1 : 1);
        // 1048576 is 2^20, the bound on which the reasoning above rests.
        if (std::abs(number) >= 1048576)
            continue;
        // Runs through 0 to 20, the full range that f and e accept. As 21 is odd and the sign
        // alternates, each precision meets both signs.
        int precision = round % 21;
        std::vector<FormatValue> const values { precision, number };
        // Ample: the longest "%.*f" text has a sign, seven digits, a point and twenty more digits.
        char expected[128];
        std::snprintf(expected, sizeof expected, "%.*f", precision, number);
        EXPECT_EQ(Formatter::format("%.*f", values), expected) << number;
        std::snprintf(expected, sizeof expected, "%.*e", precision, number);
        EXPECT_EQ(Formatter::format("%.*e", values), c_exponent(expected)) << number;
    }
}
