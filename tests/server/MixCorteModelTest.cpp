// The code lookups of the cut-mix model: which option a stored weighing mode
// selects and what the list shows for it, the code an option writes back, and
// the text of a label option.

#include "mixcorte/MixCorteModel.h"

#include "QuerySupport.h"

#include <gtest/gtest.h>

namespace {

using namespace mixcorte;

// Table-driven checks of the mix model's lookups, with no database involved. Each case struct
// holds an input and its expected answers, a parameterized suite feeds the rows to one test body,
// and PrintTo and the name lambdas make a failing row readable. Stored weighing codes go to a
// position and a text; positions go to a code and back again, so the two directions are held to
// agree; label codes go to their text.
struct StoredModeCase {
    const char* name;
    const char* code;   // nullptr: a null value
    int position;       // -1: no option selected
    const char* text;   // what the list shows
};

void PrintTo(const StoredModeCase& c, std::ostream* os) { *os << c.name; }

class StoredWeighingMode : public ::testing::TestWithParam<StoredModeCase> {
protected:
    // A null pointer gives a null QString, which keeps the "null" case distinct from the "empty"
    // one.
    static QString stored() { return GetParam().code ? QString::fromUtf8(GetParam().code) : QString(); }
};

// An unknown code must give both position -1 and an empty text. QString treats null and empty as
// equal, so either passes.
TEST_P(StoredWeighingMode, SelectsItsOptionAndShowsItsText)
{
    EXPECT_EQ(weighingModePosition(stored()), GetParam().position);
    EXPECT_EQ(weighingModeText(stored()), QString::fromUtf8(GetParam().text));
}

// Only the exact single letter selects: "v", "B " and "BV" all give -1, so nothing is trimmed,
// case-folded or cut to its first character.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredWeighingMode,
    ::testing::Values(StoredModeCase{"scale", "B", 0, "Balança"},
                      StoredModeCase{"virtual_at_exit", "V", 1, "Virtual na Saída"},
                      StoredModeCase{"totally_virtual", "T", 2, "Totalmente Virtual"},
                      StoredModeCase{"other_letter", "X", -1, ""},
                      StoredModeCase{"lower_case", "v", -1, ""},
                      StoredModeCase{"padded_with_a_blank", "B ", -1, ""},
                      StoredModeCase{"two_codes", "BV", -1, ""},
                      StoredModeCase{"empty", "", -1, ""},
                      StoredModeCase{"null", nullptr, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct OptionCase {
    int position;
    const char* code;   // what the option writes into FORMA_PESAGEM
    int reselected;     // the position that code selects when read back
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << "position " << c.position; }

class WeighingOption : public ::testing::TestWithParam<OptionCase> {};

// The code is fed back into the position lookup: position 1 writes "V", which selects 1. Positions
// outside 0 to 2 write an empty code, which selects -1, not the position given.
TEST_P(WeighingOption, WritesItsCodeWhichSelectsItAgain)
{
    const QString code = weighingModeCode(GetParam().position);

    EXPECT_EQ(code, QString::fromUtf8(GetParam().code));
    EXPECT_EQ(weighingModePosition(code), GetParam().reselected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeighingOption,
                         ::testing::Values(OptionCase{0, "B", 0}, OptionCase{1, "V", 1}, OptionCase{2, "T", 2},
                                           OptionCase{-1, "", -1}, OptionCase{3, "", -1}, OptionCase{-2, "", -1}),
                         [](const auto& info) {
                             // Test names may not hold a minus sign, so -2 becomes "minus_2".
                             const int p = info.param.position;
                             return p < 0 ? "minus_" + std::to_string(-p) : std::to_string(p);
                         });

struct LabelCase {
    int code;
    const char* text;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << "code " << c.code; }

class LabelOptionText : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelOptionText, NamesTheOptionOfTheStoredCode)
{
    EXPECT_EQ(labelOptionText(GetParam().code), QString::fromUtf8(GetParam().text));
}

// Codes outside 0 to 2 give an empty text.
INSTANTIATE_TEST_SUITE_P(Cases, LabelOptionText,
                         ::testing::Values(LabelCase{1, "Reutilizar"}, LabelCase{0, "Imprimir"},
                                           LabelCase{2, "Não Imprimir"}, LabelCase{3, ""}, LabelCase{-1, ""}),
                         [](const auto& info) {
                             const int c = info.param.code;
                             return c < 0 ? "minus_" + std::to_string(-c) : std::to_string(c);
                         });

} // namespace
