#pragma once

// The cut mix as data: the codes of its weighing modes and label options, the
// sequences its keys come from, and every statement by which the list and
// detail screens read and write VORTA_PCP.MIX_CORTE, MIX_CORTE_ORIGEM and
// MIX_CORTE_DERIVADO. The screens send these texts unchanged.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace mixcorte {

// --- weighing modes (MIX_CORTE.FORMA_PESAGEM) ----------------------------------

inline constexpr QStringView WeighingScale = u"B";
inline constexpr QStringView WeighingVirtualAtExit = u"V";
inline constexpr QStringView WeighingTotallyVirtual = u"T";

struct WeighingMode {
    QStringView code;
    QStringView text;
};

// In the order of the detail screen's options: an option's position is its
// index here, and a new mix starts with the first.
inline constexpr std::array<WeighingMode, 3> WeighingModes = {{
    {WeighingScale, u"Balança"},
    {WeighingVirtualAtExit, u"Virtual na Saída"},
    {WeighingTotallyVirtual, u"Totalmente Virtual"},
}};

// Position of the option that a stored code selects; -1 for any other value,
// an empty or null code included (no option selected).
int weighingModePosition(QStringView code);
// Code of the option at a position; empty when the position selects none.
QString weighingModeCode(int position);
// Text the list shows for a stored code; empty for any other value.
QString weighingModeText(QStringView code);

// --- label options (MIX_CORTE_DERIVADO.REUTILIZA_ETIQUETA) ---------------------

inline constexpr int LabelPrint = 0;       // a label is printed; a new derived row starts here
inline constexpr int LabelReuse = 1;       // the derived product reuses the label
inline constexpr int LabelDoNotPrint = 2;  // no label; only on a palletised row of a "V" or "T" mix

struct LabelOption {
    int code;
    QStringView text;
};

// In the order in which the detail screen lists them.
inline constexpr std::array<LabelOption, 3> LabelOptions = {{
    {LabelReuse, u"Reutilizar"},
    {LabelPrint, u"Imprimir"},
    {LabelDoNotPrint, u"Não Imprimir"},
}};

// Text of a label option; empty for any other code.
QString labelOptionText(int code);

// --- key sequences, drawn with ProximoSequencial when a row is created ---------

inline constexpr QLatin1StringView SequenceMix{"VORTA_PCP.SQ_MIX_CORTE"};
inline constexpr QLatin1StringView SequenceOrigin{"VORTA_PCP.SQ_MIX_CORTE_ORIGEM"};
inline constexpr QLatin1StringView SequenceDerived{"VORTA_PCP.SQ_MIX_CORTE_DERIVADO"};

// --- statements ------------------------------------------------------------------
// Parameters prefixed OLD_ carry the key the row had when it was read.

// MIX_CORTE rows, written through the list screen's dataset.
QStringList mixInsertSql();
QStringList mixModifySql();
QStringList mixDeleteSql();
// Whether the mix :id_mix_corte is stored: one row when it is, none when not.
QStringList mixStoredSql();

// The list screen's main statement: every mix by code with the text of its
// weighing mode, wrapped as TMP so that filter and order lines can follow.
QStringList mixListSql();

// Origin rows of the mix in the parameter id_mix_corte, by product code.
QStringList originReadSql();
QStringList originInsertSql();
QStringList originModifySql();
QStringList originDeleteSql();

// Derived rows of the mix in the parameter id_mix_corte, by product code, a
// null label option or palletising read as 0, with the pallet model's
// description when the row names one.
QStringList derivedReadSql();
QStringList derivedInsertSql();
QStringList derivedModifySql();
QStringList derivedDeleteSql();

// A blank entry, then every active pallet model.
QStringList palletModelListSql();

// The label options for the weighing mode in the parameter forma_pesagem:
// "Não Imprimir" only when it differs from "B".
QStringList labelOptionListSql();

// The detail screen's product searches for a mix: "CCO" products not yet
// among its origin products, and any product not yet among its derived
// products. The statement carries the mix's ID_MIX_CORTE as text; the
// builder takes the key as a number and writes it itself, so that nothing
// but a number reaches the statement (a key that is no finite number raises
// vdb::Exception).
QString originProductSearchSql(double mixKey);
QString derivedProductSearchSql(double mixKey);

} // namespace mixcorte
