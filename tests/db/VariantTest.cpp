/*
 * Checks how a Variant turns into text, numbers, booleans and dates, and when it refuses. Each
 * case builds a value of one kind and converts it directly. Conversions that depend on separators
 * or a date order take a FormatSettings, with a default when none is given. A value that cannot be
 * converted raises ConversionError instead of yielding a substitute, but a null converts to zero,
 * false or an empty text.
 */
#include "Errors.h"
#include "FormatSettings.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <cmath>

using vdb::DateTime;
using vdb::FormatSettings;
using vdb::Variant;

namespace {

struct FloatTextCase {
    double value;
    const char* text;
};

class FloatTextTest : public ::testing::TestWithParam<FloatTextCase> {};

// The text has just as many digits as are needed to tell the double from its neighbours: 0.1 needs
// one, while 0.1 + 0.2 needs seventeen.
TEST_P(FloatTextTest, IsShortestDecimalForm)
{
    const FloatTextCase& c = GetParam();
    EXPECT_EQ(vdb::floatToText(c.value).toStdString(), c.text);
    // The text reads back as the very same float.
    EXPECT_EQ(Variant(QString::fromLatin1(c.text)).toFloat(), c.value);
}

// Minus zero is written without its sign. Large and small values switch to an exponent with no
// plus sign or padding: the fifteen digits of 123456789012345 are written out, but 2.5E15 is not,
// and 0.0001 is plain where 1.5E-7 is not.
INSTANTIATE_TEST_SUITE_P(Variant, FloatTextTest,
                         ::testing::Values(FloatTextCase{12, "12"}, FloatTextCase{0.1, "0.1"},
                                           FloatTextCase{1.5, "1.5"}, FloatTextCase{-3.25, "-3.25"},
                                           FloatTextCase{0, "0"}, FloatTextCase{-0.0, "0"},
                                           FloatTextCase{0.1 + 0.2, "0.30000000000000004"},
                                           FloatTextCase{100000, "100000"},
                                           FloatTextCase{123456789012345.0, "123456789012345"},
                                           FloatTextCase{0.0001, "0.0001"},
                                           FloatTextCase{1e20, "1E20"}, FloatTextCase{1.5e-7, "1.5E-7"},
                                           FloatTextCase{-2.5e15, "-2.5E15"}));

TEST(Variant, TextFormsFollowTheFormat)
{
    FormatSettings fmt;
    fmt.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    fmt.dateSeparator = u'-';
    fmt.decimalSeparator = u',';
    const double noon = vdb::encodeDateTime(2024, 5, 12, 12, 30, 5);

    // QString compares a null and an empty string as equal, so this line only says that the text
    // has no characters.
    EXPECT_EQ(Variant().toString(fmt), QString());
    EXPECT_EQ(Variant(1.5).toString(fmt), QStringLiteral("1,5"));
    EXPECT_EQ(Variant(true).toString(fmt), QStringLiteral("True"));
    EXPECT_EQ(Variant(DateTime{vdb::encodeDateTime(2024, 5, 12)}).toString(fmt), QStringLiteral("2024-05-12"));
    EXPECT_EQ(Variant(DateTime{noon}).toString(fmt), QStringLiteral("2024-05-12 12:30:05"));
    EXPECT_EQ(Variant(DateTime{noon}).toString(), QStringLiteral("12/05/2024 12:30:05"));
}

// A null counts as 0 but an empty text is an error. A date gives its day number. The decimal sign
// is the point, so "1,5" is refused, and so are the words "nan" and "inf", which many number
// parsers take.
TEST(Variant, ToFloatAcceptsNumbersWithBlanksAndRefusesOtherText)
{
    EXPECT_EQ(Variant("12").toFloat(), 12);
    EXPECT_EQ(Variant("-3.5").toFloat(), -3.5);
    EXPECT_EQ(Variant(" 7 ").toFloat(), 7);
    EXPECT_EQ(Variant().toFloat(), 0);
    EXPECT_EQ(Variant(DateTime{45424.5}).toFloat(), 45424.5);
    for (const char* bad : {"", "abc", "12abc", "1,5", "nan", "inf", "- 3"}) {
        EXPECT_THROW(Variant(bad).toFloat(), vdb::ConversionError) << bad;
        EXPECT_THROW(Variant(bad).toInt(), vdb::ConversionError) << bad;
    }
    EXPECT_THROW(Variant(QByteArray("x")).toFloat(), vdb::ConversionError);
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; other fractions go to the
// nearest, so -2.6 gives -3. 1e12 is beyond a 32-bit integer and must raise an error rather than
// wrap around.
TEST(Variant, ToIntRoundsHalfToEvenAndRefusesOverflow)
{
    EXPECT_EQ(Variant(2.5).toInt(), 2);
    EXPECT_EQ(Variant(3.5).toInt(), 4);
    EXPECT_EQ(Variant(-2.6).toInt(), -3);
    EXPECT_EQ(Variant("41").toInt(), 41);
    EXPECT_EQ(Variant(true).toInt(), 1);
    EXPECT_THROW(Variant(1e12).toInt(), vdb::ConversionError);
}

struct BoolCase {
    Variant value;
    bool expected;
};

// Any number but zero is true. 0.5 shows that the value is not rounded to an integer first, which
// would make it 0 and so false. Texts are read as true or false in any case, or else as a number
// with blanks allowed.
TEST(Variant, ToBoolReadsBooleansNumbersAndTheirTexts)
{
    const BoolCase cases[] = {
        {Variant(true), true},   {Variant(false), false}, {Variant(), false},
        {Variant(0.0), false},   {Variant(-1), true},     {Variant(0.5), true},
        {Variant("True"), true}, {Variant("tRUE"), true}, {Variant("FALSE"), false},
        {Variant("0"), false},   {Variant(" 1 "), true},  {Variant("-2.5"), true},
    };
    for (const BoolCase& c : cases) EXPECT_EQ(c.value.toBool(), c.expected) << c.value.toString().toStdString();
}

TEST(Variant, ToBoolOfOtherTextRaisesThePlatformMessage)
{
    try {
        Variant("DESC").toBool();
        FAIL() << "no error";
    } catch (const vdb::ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Could not convert variant of type (String) into type (Boolean)"));
    }
    // An empty text is refused although a null is false, and bytes are refused even when they
    // spell a number.
    EXPECT_THROW(Variant("").toBool(), vdb::ConversionError);
    EXPECT_THROW(Variant(QByteArray("1")).toBool(), vdb::ConversionError);
}

TEST(Variant, ToDateTimeReadsTextThroughTheFormat)
{
    FormatSettings fmt;
    EXPECT_EQ(Variant("12/05/2024").toDateTime(fmt), (DateTime{vdb::encodeDateTime(2024, 5, 12)}));
    EXPECT_EQ(Variant(45424.25).toDateTime(fmt), DateTime{45424.25});
    EXPECT_THROW(Variant("2024-05-12").toDateTime(fmt), vdb::ConversionError);
    // Only the pattern changes and the separator stays a slash, yet the text with dashes is now
    // read: here the order of the parts decides, not the character between them.
    fmt.shortDateFormat = QStringLiteral("yyyy/mm/dd");
    EXPECT_EQ(Variant("2024-05-12").toDateTime(fmt), (DateTime{vdb::encodeDateTime(2024, 5, 12)}));
}

// A number never equals its text, and a null is not an empty text, but 2 given as an integer
// equals 2.0.
TEST(Variant, EqualityTellsKindsApart)
{
    EXPECT_NE(Variant(1.0), Variant("1"));
    EXPECT_NE(Variant(), Variant(""));
    EXPECT_EQ(Variant(2), Variant(2.0));
}

} // namespace
