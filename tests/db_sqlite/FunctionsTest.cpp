// The Oracle functions the engine provides, each case an expression read
// from DUAL and the value Oracle gives for it.

#include "SqliteTestSupport.h"

namespace vdb::test {
namespace {

// An expression without its select, and the value it must give; Variant() stands for NULL.
struct ExpressionCase {
    const char* expression;
    Variant expected;
};

class FunctionsTest : public SqliteTest {
protected:
    Variant eval(const char* expression)
    {
        // The expression may hold percent signs of its own, as the LIKE patterns do. They stay as
        // they are, because arg() is called once and does not search the text it has put in.
        return scalar(db(), QStringLiteral("select %1 from dual").arg(QString::fromUtf8(expression)));
    }

    void check(std::initializer_list<ExpressionCase> cases)
    {
        // A failed case does not stop the ones after it, and the expression in the message tells
        // which one it was.
        for (const ExpressionCase& c : cases) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    }
};

TEST_F(FunctionsTest, NullHandling)
{
    // An empty text counts as null, so nvl('', 'x') gives x. Zero does not: nvl2(0, 'a', 'b')
    // takes the branch for a value that is present.
    check({
        {"nvl(null, 2)", 2},
        {"nvl(1, 2)", 1},
        {"nvl('', 'x')", "x"},
        {"nvl2(null, 'a', 'b')", "b"},
        {"nvl2(0, 'a', 'b')", "a"},
        {"coalesce(null, null, 3)", 3},
    });
}

TEST_F(FunctionsTest, Decode)
{
    // After the first argument come pairs of search and result, and a last one without a partner
    // is the default; with neither match nor default the answer is NULL. Unlike =, decode lets
    // NULL match NULL. Numbers match by value, so 1 finds 1.0 and 2 finds '2'.
    check({
        {"decode('B', 'B', 'Balança', 'V', 'Virtual')", QStringLiteral("Balança")},
        {"decode('V', 'B', 'Balança', 'V', 'Virtual')", "Virtual"},
        {"decode('T', 'B', 'Balança', 'V', 'Virtual')", Variant()},
        {"decode('T', 'B', 'Balança', 'outro')", "outro"},
        {"decode(null, null, 'nulo', 'valor')", "nulo"},
        {"decode('x', null, 'nulo', 'valor')", "valor"},
        {"decode(1, 1.0, 'um', 'outro')", "um"},
        {"decode(2, '2', 'dois', 'outro')", "dois"},
    });
}

TEST_F(FunctionsTest, PaddingAndSubstrings)
{
    // Padding also cuts: rpad('abcdef', 3) is abc, and a result stops at 32767 characters however
    // much is asked for. In substr a start of 0 counts as 1 and a negative one counts from the
    // end, so -3 with length 2 gives "de". A start of -1 makes instr search backwards, finding the
    // last "an" of banana, at 4. Positions and lengths count characters and not bytes, as the
    // accented words show.
    check({
        {"rpad(' ', 2)", "  "},
        {"rpad('ab', 5, '*')", "ab***"},
        {"rpad('ab', 6, 'xy')", "abxyxy"},
        {"rpad('abcdef', 3)", "abc"},
        {"rpad('ab', 0)", Variant()},
        {"rpad(null, 3)", Variant()},
        {"length(rpad('a', 100000, 'xy'))", 32767},
        {"lpad('7', 3, '0')", "007"},
        {"substr('abcdef', 0, 2)", "ab"},
        {"substr('abcdef', 1, 2)", "ab"},
        {"substr('abcdef', 3)", "cdef"},
        {"substr('abcdef', -3)", "def"},
        {"substr('abcdef', -3, 2)", "de"},
        {"substr('abcdef', 7)", Variant()},
        {"substr('abcdef', 2, 0)", Variant()},
        {"substr('açúcar', 2, 3)", QStringLiteral("çúc")},
        {"substr(12345, 2, 2)", "23"},
        {"instr('banana', 'an')", 2},
        {"instr('banana', 'an', 1, 2)", 4},
        {"instr('banana', 'an', -1)", 4},
        {"instr('banana', 'x')", 0},
        {"length('ação')", 4},
    });
}

TEST_F(FunctionsTest, EmptyResultsAreNull)
{
    // A function that has nothing left to return gives NULL and not an empty text: replace without
    // a third argument removes every 'a' of 'aa'. Going in, concat reads NULL as empty, and
    // replace with a null search text leaves its input alone.
    check({
        {"trim('   ')", Variant()},
        {"trim('  a  ')", "a"},
        {"ltrim('xxa', 'x')", "a"},
        {"rtrim('a  ')", "a"},
        {"replace('aa', 'a')", Variant()},
        {"replace('abc', 'b', 'XY')", "aXYc"},
        {"replace('abc', null, 'x')", "abc"},
        {"concat('a', null)", "a"},
        {"concat(null, null)", Variant()},
        {"substr('abc', 4)", Variant()},
        {"upper('')", Variant()},
    });
}

TEST_F(FunctionsTest, CaseOfEveryLetter)
{
    // SQLite's own upper and lower change ASCII letters only, so the accented cases fail if those
    // are used.
    check({
        {"upper('ação é pão')", QStringLiteral("AÇÃO É PÃO")},
        {"lower('ÁGUA ÔNIBUS')", QStringLiteral("água ônibus")},
        {"upper('abc123')", "ABC123"},
        {"upper(null)", Variant()},
    });
}

TEST_F(FunctionsTest, LikeIsCaseSensitive)
{
    // SQLite's own LIKE ignores the case of ASCII letters, which Oracle's does not. In 'xaXbX' the
    // lower-case x must not satisfy the pattern's X. The doubled backslashes are C++ spelling for
    // a single one. A null operand makes the condition unknown, so the case falls to its else and
    // gives 0.
    check({
        {"case when 'abc' like 'a%' then 1 else 0 end", 1},
        {"case when 'Abc' like 'a%' then 1 else 0 end", 0},
        {"case when 'ÁGUA' like 'água' then 1 else 0 end", 0},
        {"case when 'água' like '_gua' then 1 else 0 end", 1},
        {"case when 'abc' like 'a_c' then 1 else 0 end", 1},
        {"case when 'ab' like 'a_c' then 1 else 0 end", 0},
        {"case when 'xaXbX' like '%X%X' then 1 else 0 end", 1},
        {"case when 'abc' like '%' then 1 else 0 end", 1},
        {"case when '10%' like '10\\%' escape '\\' then 1 else 0 end", 1},
        {"case when '105' like '10\\%' escape '\\' then 1 else 0 end", 0},
        {"case when 'abc' not like 'A%' then 1 else 0 end", 1},
        {"case when null like '%' then 1 else 0 end", 0},
        {"case when 123 like '1%' then 1 else 0 end", 1},
    });
}

TEST_F(FunctionsTest, NumbersAndComparisons)
{
    // A remainder by zero gives back the first number. trunc cuts where rounding would go up:
    // 12.789 to one place is 12.7 and not 12.8. One NULL among the arguments makes greatest NULL,
    // and a half rounds up to 3.
    check({
        {"mod(7, 3)", 1},
        {"mod(7, 0)", 7},
        {"to_number('12.5')", 12.5},
        {"trunc(12.789)", 12},
        {"trunc(12.789, 1)", 12.7},
        {"greatest(3, 9, 4)", 9},
        {"least('b', 'a', 'c')", "a"},
        {"greatest(1, null)", Variant()},
        {"round(2.5)", 3},
    });
}

// 31 December 2023 is day 45291 of the platform's calendar.
constexpr double lastDayOf2023 = 45291;

TEST_F(FunctionsTest, ToDateReadsOracleFormats)
{
    // The offsets count on from 31 December: 1 February is 31 + 1 = 32 days later, 29 February 31
    // + 29 = 60, and 18:00 is 18/24 = 0.75 of a day. The separator in the text may differ from the
    // one in the format, a day or month may have a single digit, and a time the text leaves out is
    // midnight.
    const struct {
        const char* expression;
        double days;
    } cases[] = {
        {"to_date('31-12-2023', 'DD-MM-YYYY')", lastDayOf2023},
        {"to_date('31/12/2023', 'DD-MM-YYYY')", lastDayOf2023},
        {"to_date('31/12/2023', 'DD/MM/YYYY')", lastDayOf2023},
        {"to_date('2023-12-31', 'YYYY-MM-DD')", lastDayOf2023},
        {"to_date('1/2/2024', 'DD/MM/YYYY')", lastDayOf2023 + 32},
        {"to_date('31-12-2023 18:00:00', 'DD-MM-YYYY HH24:MI:SS')", lastDayOf2023 + 0.75},
        {"to_date('31-12-2023', 'DD-MM-YYYY HH24:MI:SS')", lastDayOf2023},
        {"to_date('29/02/2024', 'DD/MM/YYYY')", lastDayOf2023 + 60},
        {"trunc(to_date('31-12-2023 18:00:00', 'DD-MM-YYYY HH24:MI:SS'))", lastDayOf2023},
    };
    for (const auto& c : cases) {
        const Variant v = eval(c.expression);
        // Asserted and not just expected, since the days are only worth comparing when the value
        // is a date.
        ASSERT_EQ(v.kind(), Variant::Kind::DateTime) << c.expression;
        EXPECT_DOUBLE_EQ(v.toDateTime().days, c.days) << c.expression;
    }
    EXPECT_EQ(eval("to_date(null, 'DD/MM/YYYY')"), Variant());
    // There and back again through both functions. The output format has no seconds, so the 09 is
    // dropped and not rounded.
    EXPECT_EQ(eval("to_char(to_date('05/03/2024 07:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI')"),
        Variant("05/03/2024 07:08"));
}

TEST_F(FunctionsTest, InvalidDatesRaiseOracleErrors)
{
    // The day is checked in two ways: 32 and 00 fit no month, while 31 February and 29 February
    // 2023 are days that this month does not have, and each has its own error. Text left over once
    // the format is used up is an error as well, and so is a format element that is not known.
    const struct {
        const char* expression;
        const char* error;
    } cases[] = {
        {"to_date('32/01/2023', 'DD/MM/YYYY')", "ORA-01847: day of month must be between 1 and last day of month"},
        {"to_date('00/01/2023', 'DD/MM/YYYY')", "ORA-01847: day of month must be between 1 and last day of month"},
        {"to_date('31/02/2023', 'DD/MM/YYYY')", "ORA-01839: date not valid for month specified"},
        {"to_date('29/02/2023', 'DD/MM/YYYY')", "ORA-01839: date not valid for month specified"},
        {"to_date('01/13/2023', 'DD/MM/YYYY')", "ORA-01843: not a valid month"},
        {"to_date('abc', 'DD/MM/YYYY')", "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"to_date('%31/12/2023%', 'DD/MM/YYYY')",
            "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"to_date('31/12/2023 10:00', 'DD/MM/YYYY')",
            "ORA-01830: date format picture ends before converting entire input string"},
        {"to_date('31/12/2023 25:00:00', 'DD/MM/YYYY HH24:MI:SS')", "ORA-01850: hour must be between 0 and 23"},
        {"to_date('31/12/2023', 'QQ/MM/YYYY')", "ORA-01821: date format not recognized"},
    };
    // The error must already come when the query is opened. The percent signs in '%31/12/2023%'
    // are passed through untouched by the single arg() call.
    for (const auto& c : cases)
        EXPECT_EQ(openErrorOf(db(), QStringLiteral("select %1 from dual").arg(QLatin1String(c.expression))),
            QString::fromUtf8(c.error))
            << c.expression;
}

TEST_F(FunctionsTest, SysdateIsADateOfTheSecond)
{
    const Variant now = eval("sysdate");
    ASSERT_EQ(now.kind(), Variant::Kind::DateTime);
    // A day has 86400 seconds, so a time without a fraction of a second comes out whole. The
    // comparison allows for rounding, because most seconds are not exact as a fraction of a day.
    const double seconds = now.toDateTime().days * 86400.0;
    EXPECT_DOUBLE_EQ(seconds, std::round(seconds));
    EXPECT_EQ(eval("case when sysdate > to_date('01/01/2024', 'DD/MM/YYYY') then 1 else 0 end"), Variant(1));
}

} // namespace
} // namespace vdb::test
