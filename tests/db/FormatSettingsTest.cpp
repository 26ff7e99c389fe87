/*
 * Checks the conversions between dates held as day numbers, numbers, and the texts a user reads
 * and types. The later date cases build their expected values with encodeDateTime, so they rely on
 * the encoding tests that come first. Separators and the date pattern come from a settings object:
 * some cases take defaults(), some change fields of a fresh object, and some build one from a
 * locale. Parsing returns a bool and hands its result back through a reference, so a case has to
 * check both.
 */
#include "FormatSettings.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using vdb::FormatSettings;

namespace {

// The whole part counts days from 30 December 1899 and the fraction is the share of the day gone
// by, so 18 hours add 18/24 = 0.75. Before the zero day the fraction grows away from zero: 06:00
// on 29 December 1899 is day -1 and a quarter, written -1.25 and not -0.75.
TEST(DateTimeEncoding, CountsDaysFromTheLastDaysOf1899)
{
    EXPECT_EQ(vdb::encodeDateTime(1899, 12, 30), 0);
    EXPECT_EQ(vdb::encodeDateTime(1900, 1, 1), 2);
    EXPECT_EQ(vdb::encodeDateTime(2024, 5, 12), 45424);
    EXPECT_DOUBLE_EQ(vdb::encodeDateTime(2024, 5, 12, 18), 45424.75);
    // Before the zero day the time of day still counts forward from midnight.
    EXPECT_DOUBLE_EQ(vdb::encodeDateTime(1899, 12, 29, 6), -1.25);
}

TEST(DateTimeEncoding, DecodesWhatItEncodes)
{
    // Each sample sits on an edge: the last millisecond of a leap day, which must not round up
    // into 1 March; a time before the zero day, where the fraction runs the other way; a single
    // millisecond after midnight; and a date far ahead.
    const int samples[][7] = {{2024, 2, 29, 23, 59, 59, 999}, {1899, 12, 29, 6, 0, 0, 0},
                              {1970, 1, 1, 0, 0, 0, 1},       {2100, 12, 31, 12, 0, 0, 0}};
    for (const auto& s : samples) {
        int y, mo, d, h, mi, se, ms;
        vdb::decodeDateTime(vdb::encodeDateTime(s[0], s[1], s[2], s[3], s[4], s[5], s[6]), y, mo, d, h, mi, se, ms);
        EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, se, ms}), (std::vector<int>(s, s + 7)));
    }
}

// The slash in a pattern stands for the separator of the settings, so "dd/mm/yyyy" with '.' gives
// 05.03.2024.
struct PatternCase {
    const char* shortDateFormat;
    char separator;
    const char* text;   // how 5 March 2024 is written
};

class ShortDateFormatTest : public ::testing::TestWithParam<PatternCase> {};

// Day 5 and month 3 could each be the other, so a pattern read in the wrong order would give 3 May
// instead of failing, and the comparison with the day number catches that.
TEST_P(ShortDateFormatTest, WritesAndReadsTheDate)
{
    FormatSettings fmt;
    fmt.shortDateFormat = QString::fromLatin1(GetParam().shortDateFormat);
    fmt.dateSeparator = QChar::fromLatin1(GetParam().separator);
    const double day = vdb::encodeDateTime(2024, 3, 5);

    EXPECT_EQ(fmt.formatDate(day).toStdString(), GetParam().text);
    double read = 0;
    ASSERT_TRUE(fmt.parseDateTime(QString::fromLatin1(GetParam().text), read));
    EXPECT_EQ(read, day);
}

// The doubled letters pad with a zero and the single ones do not; the last two cases change the
// order of the parts.
INSTANTIATE_TEST_SUITE_P(FormatSettings, ShortDateFormatTest,
                         ::testing::Values(PatternCase{"dd/mm/yyyy", '/', "05/03/2024"},
                                           PatternCase{"d/m/yyyy", '/', "5/3/2024"},
                                           PatternCase{"dd/mm/yyyy", '.', "05.03.2024"},
                                           PatternCase{"yyyy/mm/dd", '-', "2024-03-05"},
                                           PatternCase{"mm/dd/yyyy", '/', "03/05/2024"}));

// The time is written only when the value has one, so midnight shows as the date alone; formatDate
// drops the time even when there is one.
TEST(FormatSettings, DateTimeTextLeavesOutMidnight)
{
    const FormatSettings& fmt = FormatSettings::defaults();
    EXPECT_EQ(fmt.formatDateTime(vdb::encodeDateTime(2024, 3, 5)), QStringLiteral("05/03/2024"));
    EXPECT_EQ(fmt.formatDateTime(vdb::encodeDateTime(2024, 3, 5, 7, 8, 9)), QStringLiteral("05/03/2024 07:08:09"));
    EXPECT_EQ(fmt.formatDate(vdb::encodeDateTime(2024, 3, 5, 7, 8, 9)), QStringLiteral("05/03/2024"));
}

TEST(FormatSettings, ReadsAnOptionalTime)
{
    const FormatSettings& fmt = FormatSettings::defaults();
    double v = 0;
    // Blanks around the text are ignored, and the seconds may be left out and then count as zero.
    ASSERT_TRUE(fmt.parseDateTime(QStringLiteral(" 05/03/2024 14:30 "), v));
    EXPECT_DOUBLE_EQ(v, vdb::encodeDateTime(2024, 3, 5, 14, 30));
    ASSERT_TRUE(fmt.parseDateTime(QStringLiteral("05/03/2024 14:30:15"), v));
    EXPECT_DOUBLE_EQ(v, vdb::encodeDateTime(2024, 3, 5, 14, 30, 15));
}

// The default order is day first, and "05/13/2024" is refused for its month 13 rather than read
// with day and month swapped. An hour without minutes, a fourth date part and trailing characters
// are refused too.
TEST(FormatSettings, RefusesWhatIsNoDate)
{
    const FormatSettings& fmt = FormatSettings::defaults();
    for (const char* bad : {"", "abc", "31/02/2024", "05/13/2024", "05/03", "05/03/2024x", "05/03/2024 25:00",
                            "05/03/2024 10", "1/2/3/4"}) {
        // The start value shows that a refused text leaves the caller's variable untouched.
        double v = -7;
        EXPECT_FALSE(fmt.parseDateTime(QString::fromLatin1(bad), v)) << bad;
        EXPECT_EQ(v, -7) << bad;
    }
}

struct ExactDateCase {
    const char* text;
    bool read;   // as 5 March 2024
};

class ExactDateTest : public ::testing::TestWithParam<ExactDateCase> {};

// Stricter than parseDateTime: no time, no surrounding blanks and no separator but the one set. A
// leading zero may be missing, as in "5/3/2024", but three digits for the day, or two or five for
// the year, are refused.
TEST_P(ExactDateTest, TakesOnlyTheShortDateFormatWithAFourDigitYear)
{
    const ExactDateCase& c = GetParam();
    FormatSettings fmt;
    double v = -7;
    EXPECT_EQ(fmt.parseDateExactly(QString::fromLatin1(c.text), v), c.read);
    EXPECT_EQ(v, c.read ? vdb::encodeDateTime(2024, 3, 5) : -7);
}

INSTANTIATE_TEST_SUITE_P(FormatSettings, ExactDateTest,
                         ::testing::Values(ExactDateCase{"05/03/2024", true}, ExactDateCase{"5/3/2024", true},
                                           ExactDateCase{"05/03/2024 10:00", false}, ExactDateCase{"05-03-2024", false},
                                           ExactDateCase{"05.03.2024", false}, ExactDateCase{"05/03/24", false},
                                           ExactDateCase{"05/03/02024", false}, ExactDateCase{"005/03/2024", false},
                                           ExactDateCase{" 05/03/2024", false}, ExactDateCase{"05/03/2024x", false},
                                           ExactDateCase{"31/02/2024", false}, ExactDateCase{"", false}));

struct LocaleNumberCase {
    const char* locale;
    const char* shown;    // 1234.5 with ",0.00"
    const char* typed;    // 1234.5 as a user of the locale types it
};

class LocaleNumberTest : public ::testing::TestWithParam<LocaleNumberCase> {};

// The pattern is written the same way for every locale: its comma asks for grouping and its point
// marks the decimals, while the characters put out come from the settings. So ",0.00" gives
// 1.234,50 for pt_BR and 1,234.50 for C.
TEST_P(LocaleNumberTest, WritesAndReadsNumbersWithTheLocalesSeparators)
{
    const LocaleNumberCase& c = GetParam();
    const FormatSettings fmt = FormatSettings::fromLocale(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(fmt.formatFloat(QStringLiteral(",0.00"), 1234.5).toStdString(), c.shown);
    double v = 0;
    ASSERT_TRUE(fmt.parseFloat(QString::fromLatin1(c.typed), v));
    EXPECT_EQ(v, 1234.5);
    // Grouped numbers are refused on input in each locale, so both "1.234,5" and "1,234.5" are
    // wrong in all three cases.
    for (const char* bad : {"", "abc", "1.234,5", "1,234.5", "12 5", "1e"}) EXPECT_FALSE(fmt.parseFloat(QString::fromLatin1(bad), v)) << bad;
}

INSTANTIATE_TEST_SUITE_P(FormatSettings, LocaleNumberTest,
                         ::testing::Values(LocaleNumberCase{"pt_BR", "1.234,50", "1234,5"},
                                           LocaleNumberCase{"C", "1,234.50", "1234.5"},
                                           LocaleNumberCase{"de_DE", "1.234,50", "1234,5"}));

// The window moves with the calendar, so the years are worked out from today. In 2030, going back
// 50 gives 1980, written "01/06/80", which must read as 1980 and not 2080. Both ends of the window
// belong to it.
TEST(FormatSettings, TwoDigitYearsFallWithinFiftyYearsBeforeNow)
{
    FormatSettings fmt;
    fmt.shortDateFormat = QStringLiteral("dd/mm/yy");
    const int thisYear = QDate::currentDate().year();
    for (int back : {0, 10, 49, 50}) {
        const int year = thisYear - back;
        const QString text = QStringLiteral("01/06/%1").arg(year % 100, 2, 10, QLatin1Char('0'));
        double v = 0;
        ASSERT_TRUE(fmt.parseDateTime(text, v)) << text.toStdString();
        EXPECT_EQ(v, vdb::encodeDateTime(year, 6, 1)) << text.toStdString();
    }
    EXPECT_EQ(fmt.formatDate(vdb::encodeDateTime(2007, 6, 1)), QStringLiteral("01/06/07"));
}

// "mm" means the month in a date but the minutes after "hh", hence 07:08 and not 07:03; "nn" is
// the minutes as well. Text between single quotes is copied as it stands.
TEST(FormatSettings, PatternsForDisplay)
{
    const FormatSettings& fmt = FormatSettings::defaults();
    const double when = vdb::encodeDateTime(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(fmt.formatDateTimeAs(QStringLiteral("d/m/yy hh:mm"), when), QStringLiteral("5/3/24 07:08"));
    EXPECT_EQ(fmt.formatDateTimeAs(QStringLiteral("yyyy-mm-dd'T'hh:nn:ss"), when),
              QStringLiteral("2024-03-05T07:08:09"));
}

struct FloatPatternCase {
    const char* pattern;
    double value;
    const char* text;
};

class FloatPatternTest : public ::testing::TestWithParam<FloatPatternCase> {};

TEST_P(FloatPatternTest, Formats)
{
    const FloatPatternCase& c = GetParam();
    EXPECT_EQ(FormatSettings::defaults().formatFloat(QString::fromLatin1(c.pattern), c.value).toStdString(), c.text);
}

// Sections split by ';' serve positive, negative and zero values; with one section a negative
// number gets a plain minus. The double nearest 1.005 lies just below it, so rounding the binary
// value would give 1.00 where 1.01 is expected. A value that rounds to zero loses its sign, '#'
// drops a needless digit, and the percent sign is only text: 12.5 is not multiplied.
INSTANTIATE_TEST_SUITE_P(
    FormatSettings, FloatPatternTest,
    ::testing::Values(FloatPatternCase{",0.00", 1234.5, "1,234.50"}, FloatPatternCase{",0.00", 0, "0.00"},
                      FloatPatternCase{",0.00", 1234567.891, "1,234,567.89"},
                      FloatPatternCase{",0.00;-,0.00", -1234.567, "-1,234.57"},
                      FloatPatternCase{",0.00", -5, "-5.00"},
                      // Half away from zero on the decimal digits as written.
                      FloatPatternCase{"0.00", 1.005, "1.01"}, FloatPatternCase{"0.00", 2.675, "2.68"},
                      FloatPatternCase{"0.00", -0.125, "-0.13"}, FloatPatternCase{"0.00", 99.995, "100.00"},
                      FloatPatternCase{"0.00", -0.001, "0.00"},
                      FloatPatternCase{"Total:,0", 12345, "Total:12,345"},
                      FloatPatternCase{"0.##", 2.5, "2.5"}, FloatPatternCase{"0.##", 2, "2"},
                      FloatPatternCase{"000", 7, "007"}, FloatPatternCase{"0.00 %", 12.5, "12.50 %"},
                      FloatPatternCase{"0;(0);zero", -3, "(3)"}, FloatPatternCase{"0;(0);zero", 0, "zero"}));

} // namespace
