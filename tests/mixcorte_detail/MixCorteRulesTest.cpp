// The rules of the cut-mix detail screen over real derived lists: how the
// percentages of a mix add up, what the label options count, when a label
// option fits the row's palletising.

#include "ScratchDatabase.h"

#include "mixcorte/MixCorteModel.h"
#include "mixcorte/MixCorteRules.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "QuerySupport.h"
#include "TUpdateSQL.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using namespace testsupport;
using namespace mixcorte;
using vdb::Variant;

// --- one percentage -------------------------------------------------------------

struct ShownCase {
    const char* name;
    Variant percentage;
    qint64 hundredths;
};

// GoogleTest finds this overload by argument lookup and uses it when it describes the parameter,
// so a failure shows the case name instead of a raw byte dump of the struct.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class PercentageAsShown : public ::testing::TestWithParam<ShownCase> {};

// Each case is checked twice: against the expected number written in the table, and against the
// text that the grid format produces. Rounding in the calculation and rounding in the display
// therefore cannot drift apart unnoticed.
TEST_P(PercentageAsShown, CountsTheHundredthsTheGridShows)
{
    const ShownCase& c = GetParam();
    EXPECT_EQ(percentageInHundredths(c.percentage), c.hundredths);
    // What is counted is what the percentage column shows.
    if (!c.percentage.isNull()) {
        // The format has one section for positive and one for negative numbers, both with two
        // decimals. Dropping the separators leaves the hundredths as a whole number: 1234.567
        // shows as 1,234.57 and becomes 123457, and -0.005 shows as -0.01, whose digits -001 read
        // as -1.
        QString shown = vdb::FormatSettings::defaults().formatFloat(QStringLiteral(",0.00;-,0.00"),
                                                                         c.percentage.toFloat());
        // The remove calls change the string in place, which is why it is not const. The failure
        // message therefore prints the text already stripped of its separators.
        EXPECT_EQ(shown.remove(u',').remove(u'.').toLongLong(), c.hundredths) << shown.toStdString();
    }
}

// The lambda turns the case name into part of the test name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentageAsShown,
    ::testing::Values(ShownCase{"null_counts_nothing", Variant(), 0}, ShownCase{"whole", 50.0, 5000},
                      ShownCase{"two_decimals", 14.29, 1429}, ShownCase{"third_decimal_below_half", 33.333, 3333},
                      // 33.335 and 1.005 lie just below their decimal text in binary; the text rounds up.
                      ShownCase{"third_decimal_half", 33.335, 3334}, ShownCase{"half_of_a_hundredth", 1.005, 101},
                      ShownCase{"rounds_up_to_the_whole", 99.995, 10000},
                      ShownCase{"negative_half_away_from_zero", -0.005, -1}, ShownCase{"zero", 0.0, 0},
                      ShownCase{"thousands", 1234.567, 123457}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PercentageAsShownLimits, ANumberBeyondCountingIsAConversionError)
{
    // None of these three values has a hundredths count that fits a qint64. They must raise an
    // error, because a cast would give a meaningless total.
    EXPECT_THROW(percentageInHundredths(1e300), vdb::ConversionError);
    EXPECT_THROW(percentageInHundredths(std::numeric_limits<double>::infinity()), vdb::ConversionError);
    EXPECT_THROW(percentageInHundredths(std::numeric_limits<double>::quiet_NaN()), vdb::ConversionError);
}

// --- mode and label option rules --------------------------------------------------

TEST(WeighingRules, OnlyTheTwoVirtualModesAreVirtual)
{
    // The expectation is derived from the mode code of the same position, so the two functions
    // must agree on each position from -1 to 2.
    for (int position = -1; position <= 2; ++position)
        EXPECT_EQ(isVirtualWeighing(position), weighingModeCode(position) == u"V" || weighingModeCode(position) == u"T")
            << "position " << position;
}

TEST(LabelRules, DoNotPrintNeedsAPalletisedRowTheOthersFitAnyRow)
{
    struct Case {
        int label, palletise;
        bool fits;
    };
    // The palletise value 2 shows that the rule for not printing asks for exactly 1, not just for
    // something other than zero.
    for (const Case c : {Case{LabelDoNotPrint, 1, true}, Case{LabelDoNotPrint, 0, false},
                         Case{LabelDoNotPrint, 2, false}, Case{LabelReuse, 0, true}, Case{LabelReuse, 1, true},
                         Case{LabelPrint, 0, true}, Case{LabelPrint, 1, true}})
        EXPECT_EQ(labelOptionFitsPalletising(c.label, c.palletise), c.fits)
            << "label " << c.label << " palletise " << c.palletise;
}

// --- totals over a mix's derived list ------------------------------------------------

constexpr double NewMix = 50;

// GoogleTest builds a new fixture for each test, so the scratch database member is new too and the
// fixed keys 50 and 500 onwards can be inserted again.
class DerivedList : public ::testing::Test {
protected:
    void SetUp() override
    {
        execSql(mixInsertSql(), {{"ID_MIX_CORTE", NewMix}, {"DESCRICAO", "TESTE"}, {"FORMA_PESAGEM", "V"}});
    }

    // Writes derived rows of products 7, 8, ... with these percentages and
    // label options, then opens the mix's derived list as the screen does.
    std::unique_ptr<vdb::TQuery> listWith(const std::vector<Variant>& percentages,
                                          const std::vector<Variant>& labels = {})
    {
        // The labels may be shorter than the percentages; rows without one get option 0. A null
        // Variant in the percentages is passed on as a null column value.
        for (std::size_t i = 0; i < percentages.size(); ++i)
            execSql(derivedInsertSql(), {{"id_mix_corte_derivado", 500.0 + double(i)},
                                         {"id_mix_corte", NewMix},
                                         {"sequencial_produto", 7.0 + double(i)},
                                         {"reutiliza_etiqueta", i < labels.size() ? labels[i] : Variant(0.0)},
                                         {"percentual_peso_entrada", percentages[i]},
                                         {"paletizar", 1.0},
                                         {"id_modelo_pallet", 1.0}});
        // Editable as the screen's list is: changes cached, sent by the update object.
        auto list = makeQuery(derivedReadSql(), {{"id_mix_corte", NewMix}});
        update_.InsertSQL = derivedInsertSql();
        update_.ModifySQL = derivedModifySql();
        update_.DeleteSQL = derivedDeleteSql();
        list->CachedUpdates = true;
        // The list only points at the fixture's member, so it must not outlive the fixture. The
        // tests keep it in a local variable, which is destroyed first.
        list->UpdateObject = &update_;
        list->Open();
        return list;
    }

    mixcorte::server::ScratchDatabase db;
    vdb::TUpdateSQL update_;
};

struct SumCase {
    const char* name;
    std::vector<Variant> percentages;
    bool full;   // adds up to exactly 100.00
};

void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }

// DerivedList already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PercentageSum : public DerivedList, public ::testing::WithParamInterface<SumCase> {};

TEST_P(PercentageSum, AddsWhatTheGridShowsExactly)
{
    auto list = listWith(GetParam().percentages);
    // Stops the test if rows are missing, since a case expecting a sum other than 100.00 could
    // otherwise pass for the wrong reason. A row with a null percentage still counts as a row.
    ASSERT_EQ(list->RecordCount(), int(GetParam().percentages.size()));

    EXPECT_EQ(derivedTotals(*list).percentageHundredths == FullPercentageInHundredths, GetParam().full);
}

// Rows are rounded first and added afterwards. Three times 33.333 gives 3 x 3333 = 9999, which is
// not full, while 33.335, 33.325 and 33.33 give 3334 + 3333 + 3333 = 10000, although the raw
// values add up to only 99.99.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentageSum,
    ::testing::Values(
        SumCase{"two_halves", {50.0, 50.0}, true},
        SumCase{"thirds_with_the_rest_on_the_last", {33.33, 33.33, 33.34}, true},
        SumCase{"sevenths", {14.29, 14.29, 14.29, 14.29, 14.29, 14.29, 14.26}, true},
        SumCase{"thirds_with_a_third_decimal", {33.333, 33.333, 33.333}, false},
        SumCase{"whole_and_an_empty_row", {100.0, Variant()}, true},
        SumCase{"tenths_that_binary_floats_miss", {0.1, 0.2, 99.7}, true},
        SumCase{"just_short", {50.0, 49.99}, false},
        SumCase{"just_over", {50.0, 50.01}, false},
        SumCase{"third_decimals_rounded_half_up", {33.335, 33.325, 33.33}, true},
        SumCase{"no_rows", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DerivedList, CountsLabelOptionsOverEveryRowWhereverTheListStands)
{
    auto list = listWith({10.0, 20.0, 30.0, 40.0}, {1.0, 2.0, 2.0, 0.0});
    list->Last();

    const DerivedTotals totals = derivedTotals(*list);

    EXPECT_EQ(totals.reuseLabel, 1);
    EXPECT_EQ(totals.doNotPrint, 2);
    EXPECT_EQ(totals.percentageHundredths, 10000);
    // Counting has to visit all four rows, yet the list must still stand on the last one
    // afterwards, or the user's selected row would jump.
    EXPECT_EQ(list->RecNo(), 4);
}

TEST_F(DerivedList, ARowBeingEditedCountsWithItsNewValues)
{
    auto list = listWith({60.0, 40.0}, {1.0, 0.0});
    list->Last();
    list->Edit();
    // There is no Post after these changes, so the new values exist only in the row's edit state.
    // The expected 6000 is the untouched row's 60.00 plus nothing for the percentage just cleared.
    list->FieldByName("REUTILIZA_ETIQUETA")->SetValue(1.0);
    list->FieldByName("PERCENTUAL_PESO_ENTRADA")->SetValue(Variant());

    const DerivedTotals totals = derivedTotals(*list);

    EXPECT_EQ(totals.reuseLabel, 2);
    EXPECT_EQ(totals.percentageHundredths, 6000);
}

TEST_F(DerivedList, ARowBeingInsertedCountsWithItsValues)
{
    auto list = listWith({60.0}, {1.0});
    // The new row is likewise not posted. It has to be added to the existing one: 6000 + 4000
    // reaches the full 10000, and both rows carry label option 1.
    list->Insert();
    list->FieldByName("REUTILIZA_ETIQUETA")->SetValue(1.0);
    list->FieldByName("PERCENTUAL_PESO_ENTRADA")->SetValue(40.0);

    const DerivedTotals totals = derivedTotals(*list);

    EXPECT_EQ(totals.reuseLabel, 2);
    EXPECT_EQ(totals.percentageHundredths, FullPercentageInHundredths);
}

TEST_F(DerivedList, AClosedListCountsNothing)
{
    auto list = listWith({100.0}, {1.0});
    // The inserted row has a percentage and a label option, so zeros can only come from the list
    // being closed, not from an empty mix.
    list->Close();

    const DerivedTotals totals = derivedTotals(*list);

    EXPECT_EQ(totals.reuseLabel, 0);
    EXPECT_EQ(totals.percentageHundredths, 0);
}

} // namespace
