#pragma once

// A plain listing of a grid, built at run time: one column per grid column,
// with the grid's captions and widths, one detail line per row of the
// grid's data set. Columns are placed left to right 10 pixels apart; the
// first column that does not fit the portrait page turns the page to
// landscape (once), and a column that does not fit even then is left out.

#include "U_Relatorio_Default5.h"

class TDBGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
class TcxGridTableView;
namespace vdb {
class TField;
}

class TF_Listagem5 : public TF_Relatorio_Default5 {
    Q_OBJECT
public:
    explicit TF_Listagem5(TComponentOwner* owner);

    TQRBand* ColumnHeaderBand1;
    TQRBand* DetailBand1;

    // Builds the columns from a plain data grid: every column, number
    // columns right-justified. A grid without a data set adds nothing.
    void CriaRelatorio(TDBGrid* Grid);
    // Builds the columns from a grid table view: every column; number,
    // text and date columns right-justified.
    void CriaRelatorio(TcxGridDBTableView* cxGridTV);
    // The same from a banded table view, leaving out its hidden columns.
    void CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV);

private:
    struct Coluna {
        vdb::TField* field;
        QString caption;
        int width;
    };
    void AdicionaColuna(const Coluna& coluna, bool alinharDireita);
    void AdicionaColunasDaVisao(TcxGridTableView* view, bool somenteVisiveis);
    void ViraPaisagem();
};
