/*
 * Turns the columns of a grid into a printed listing: a bold caption in the header band and a
 * data-bound text under it in the detail band. The constructor adapts the inherited report and
 * adds the two bands; a CriaRelatorio overload then takes the data set from the grid, picks
 * columns and alignment, and has AdicionaColuna place them in grid order. AdicionaColuna also
 * checks the fit and may turn the page, so the orientation one column causes holds for those after
 * it.
 */
#include "U_Listagem5.h"

#include "TDBGrid.h"
#include "TcxGridBandedTableView.h"
#include "TcxGridTableView.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"

namespace {

// How far the footer items move when the page turns to landscape.
const double landscapeShift = 328;

vdb::TDataSet* dataSetOf(vdb::TDataSource* source)
{
    return source ? source->DataSet() : nullptr;
}

} // namespace

// The base constructor has already created the inherited bands and items, so here they only get a
// new layout.
TF_Listagem5::TF_Listagem5(TComponentOwner* owner) : TF_Relatorio_Default5(owner)
{
    QRBand2->Height = 66;
    QRImage1->Height = 61;
    QRLabel1->Top = 40;
    QRShape2->Enabled = false;

    QRBand4->FrameTop = true;
    ShapeRodape->Enabled = false;
    for (TQRPrintable* item : {static_cast<TQRPrintable*>(QRLabel4), static_cast<TQRPrintable*>(QRLabel5),
                               static_cast<TQRPrintable*>(QRSysData1), static_cast<TQRPrintable*>(QRLabel6),
                               static_cast<TQRPrintable*>(QRSysData2)})
        item->Top = 4;
    QRLabel5->Left = 393;
    QRSysData1->Left = 451;

    ColumnHeaderBand1 = AddBand(TQRBandType::rbColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->Height = 20;
    ColumnHeaderBand1->Color = QColor(0xC0, 0xC0, 0xC0);

    DetailBand1 = AddBand(TQRBandType::rbDetail, QStringLiteral("DetailBand1"));
    DetailBand1->Height = 17;
    DetailBand1->Color = Qt::white;
}

void TF_Listagem5::CriaRelatorio(TDBGrid* Grid)
{
    // Set before the loop because AdicionaColuna binds each text to this member.
    DataSet = dataSetOf(Grid->DataSource());
    if (!DataSet) return;
    for (int index = 0; index < Grid->ColumnCount(); ++index) {
        const TColumn* column = Grid->Columns(index);
        vdb::TField* field = column->Field();
        if (!field) continue;
        // Only ftFloat fields are right-justified here; a field of another type stays left.
        AdicionaColuna({field, column->TitleCaption(), column->Width()},
                       field->DataType() == vdb::TFieldType::ftFloat);
    }
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView* cxGridTV)
{
    AdicionaColunasDaVisao(cxGridTV, false);
}

void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV)
{
    AdicionaColunasDaVisao(cxGridBDTV, true);
}

// The grid views right-justify texts and dates as well as numbers.
void TF_Listagem5::AdicionaColunasDaVisao(TcxGridTableView* view, bool somenteVisiveis)
{
    DataSet = dataSetOf(view->DataController().DataSource());
    if (!DataSet) return;
    for (int index = 0; index < view->ColumnCount(); ++index) {
        const TcxGridColumn* column = view->Columns(index);
        if (somenteVisiveis && !column->Visible()) continue;
        vdb::TField* field = column->Field();
        if (!field) continue;
        const vdb::TFieldType type = field->DataType();
        AdicionaColuna({field, column->Caption(), column->Width()},
                       type == vdb::TFieldType::ftFloat || type == vdb::TFieldType::ftString
                           || type == vdb::TFieldType::ftDateTime);
    }
}

void TF_Listagem5::AdicionaColuna(const Coluna& coluna, bool alinharDireita)
{
    const TQRAlignment alignment = alinharDireita ? TQRAlignment::taRightJustify : TQRAlignment::taLeftJustify;

    auto* label = ColumnHeaderBand1->AddPrintable<TQRLabel>(QString());
    label->AutoSize = false;
    label->Caption = coluna.caption;
    label->Width = coluna.width;
    label->Font.setBold(true);
    label->Alignment = alignment;
    label->Transparent = true;
    label->Top = 2;
    label->Height = 16;

    auto* text = new TQRDBText(DetailBand1, QString());
    text->AutoSize = false;
    text->DataSet = DataSet;
    text->DataField = coluna.field->FieldName();
    // Position and width come from the label, so the values print exactly under their caption.
    text->Left = label->Left;
    text->Width = label->Width;
    text->Top = 1;
    text->Height = 15;
    text->Alignment = alignment;

    // The portrait test keeps the turn to one, since each turn would shift the footer items again.
    // The fit is then tested afresh, so the column that caused the turn stays if the wider page
    // holds it.
    if (text->Right() > DetailBand1->Width() && Orientation() == QPageLayout::Portrait) ViraPaisagem();
    if (text->Right() > DetailBand1->Width()) {
        // Both parts go together, or a caption would stand without values; the caller's loop still
        // tries the columns that follow.
        ColumnHeaderBand1->RemovePrintable(label);
        DetailBand1->RemovePrintable(text);
    }
}

void TF_Listagem5::ViraPaisagem()
{
    SetOrientation(QPageLayout::Landscape);
    // QRLabel4 is not in the list and keeps its place; from the constructor's positions, QRLabel5
    // moves from 393 to 721 and QRSysData1 from 451 to 779.
    for (TQRPrintable* item : {static_cast<TQRPrintable*>(QRLabel5), static_cast<TQRPrintable*>(QRSysData1),
                               static_cast<TQRPrintable*>(QRLabel6), static_cast<TQRPrintable*>(QRSysData2)})
        item->Left += landscapeShift;
}
