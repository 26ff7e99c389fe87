#pragma once

// The rules the detail screen enforces on the derived products of a cut mix:
// how percentages are added, when the weighing mode is virtual and which
// label option a row may carry. The screen decides when each rule is asked;
// these functions only answer.

#include <QtGlobal>

namespace vdb {
class TDataSet;
class Variant;
} // namespace vdb

namespace mixcorte {

// A percentage as the grid shows it with two decimals, in hundredths (33.335
// counts 3334, 33.333 counts 3333); a null percentage counts 0.
qint64 percentageInHundredths(const vdb::Variant& percentage);

// The sum the percentages of a virtual mix must reach exactly: 100.00.
inline constexpr qint64 FullPercentageInHundredths = 100 * 100;

// Whether the weighing-mode option at this position is one of the virtual
// modes ("V" or "T"); no selection (-1) and "B" (0) are not.
bool isVirtualWeighing(int position);

// Whether a derived row may carry this label option with this palletising:
// "Não Imprimir" only on a palletised row, every other option on any row.
bool labelOptionFitsPalletising(int labelOption, int palletise);

// What the detail screen counts over the derived rows of a mix.
struct DerivedTotals {
    int reuseLabel = 0;            // rows with the label option "Reutilizar"
    int doNotPrint = 0;            // rows with the label option "Não Imprimir"
    qint64 percentageHundredths = 0;
};

// Totals over every row of an open list read with the derived statement
// (fields REUTILIZA_ETIQUETA and PERCENTUAL_PESO_ENTRADA), wherever the list
// stands; a row being edited or inserted counts with its current values.
// A null label option counts as "Imprimir".
DerivedTotals derivedTotals(const vdb::TDataSet& derived);

} // namespace mixcorte
