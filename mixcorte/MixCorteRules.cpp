#include "MixCorteRules.h"

#include "MixCorteModel.h"

#include "DecimalRounding.h"
#include "TDataSet.h"
#include "Variant.h"

namespace mixcorte {

namespace {

constexpr int PercentageDecimals = 2;

// The fields of a derived row that the totals read.
struct DerivedFields {
    int label;
    int percentage;
    int palletise;
    int palletModel;
};

void addRow(DerivedTotals& totals, const vdb::Variant& labelOption, const vdb::Variant& percentage,
            const vdb::Variant& palletise, const vdb::Variant& palletModel)
{
    const int label = labelOption.isNull() ? LabelPrint : labelOption.toInt();
    const bool palletised = !palletise.isNull() && palletise.toInt() == 1;
    if (label == LabelReuse) ++totals.reuseLabel;
    if (label == LabelDoNotPrint) ++totals.doNotPrint;
    if (label == LabelDoNotPrint && !palletised) ++totals.doNotPrintUnpalletised;
    if (palletised && palletModel.isNull()) ++totals.palletisedWithoutModel;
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
    if (!derived.Active()) return totals;
    const DerivedFields f{derived.FieldByName(QStringLiteral("REUTILIZA_ETIQUETA"))->Index(),
                          derived.FieldByName(QStringLiteral("PERCENTUAL_PESO_ENTRADA"))->Index(),
                          derived.FieldByName(QStringLiteral("PALETIZAR"))->Index(),
                          derived.FieldByName(QStringLiteral("ID_MODELO_PALLET"))->Index()};
    for (int recNo = 1; recNo <= derived.RecordCount(); ++recNo)
        addRow(totals, derived.FieldValueAt(recNo, f.label), derived.FieldValueAt(recNo, f.percentage),
               derived.FieldValueAt(recNo, f.palletise), derived.FieldValueAt(recNo, f.palletModel));
    // The row being inserted is not yet among the listed rows.
    if (derived.State() == vdb::TDataSetState::dsInsert)
        addRow(totals, derived.FieldValue(f.label), derived.FieldValue(f.percentage), derived.FieldValue(f.palletise),
               derived.FieldValue(f.palletModel));
    return totals;
}

} // namespace mixcorte
