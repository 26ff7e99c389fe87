/*
 * Reduces the derived rows of a mix to two counts and an integer sum, with derivedTotals walking
 * the rows and addRow adding each one, and answers yes-or-no questions about weighing positions
 * and label options.
 */
#include "MixCorteRules.h"

#include "MixCorteModel.h"

#include "DecimalRounding.h"
#include "TDataSet.h"
#include "Variant.h"

namespace mixcorte {

namespace {

constexpr int PercentageDecimals = 2;

void addRow(DerivedTotals& totals, const vdb::Variant& labelOption, const vdb::Variant& percentage)
{
    const int label = labelOption.isNull() ? LabelPrint : labelOption.toInt();
    if (label == LabelReuse) ++totals.reuseLabel;
    if (label == LabelDoNotPrint) ++totals.doNotPrint;
    // Each percentage is rounded before it is added, so the integer sum gathers no floating-point
    // drift: 33.33, 33.33 and 33.34 give 3333 + 3333 + 3334 = 10000.
    totals.percentageHundredths += percentageInHundredths(percentage);
}

} // namespace

qint64 percentageInHundredths(const vdb::Variant& percentage)
{
    if (percentage.isNull()) return 0;
    return vdb::roundedScaled(percentage.toFloat(), PercentageDecimals);
}

bool isVirtualWeighing(int position)
{
    return position > 0;
}

bool labelOptionFitsPalletising(int labelOption, int palletise)
{
    return labelOption != LabelDoNotPrint || palletise == 1;
}

DerivedTotals derivedTotals(const vdb::TDataSet& derived)
{
    DerivedTotals totals;
    // A closed list gives zero totals, before any field is looked up.
    if (!derived.Active()) return totals;
    // The field indexes are fetched once, so the loop reads by index and not by name.
    const int label = derived.FieldByName(QStringLiteral("REUTILIZA_ETIQUETA"))->Index();
    const int percentage = derived.FieldByName(QStringLiteral("PERCENTUAL_PESO_ENTRADA"))->Index();
    for (int recNo = 1; recNo <= derived.RecordCount(); ++recNo)
        addRow(totals, derived.FieldValueAt(recNo, label), derived.FieldValueAt(recNo, percentage));
    // The row being inserted is not yet among the listed rows.
    if (derived.State() == vdb::TDataSetState::dsInsert)
        addRow(totals, derived.FieldValue(label), derived.FieldValue(percentage));
    return totals;
}

} // namespace mixcorte
