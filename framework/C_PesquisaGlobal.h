#pragma once

// The lookup dialog whose caller loads the statement into the dialog's
// query itself. With WordSearch the statement compares its search column
// with the text parameter :WordSearch, which the dialog sets from the search
// box (upper-cased, with the percent signs of the chosen mode). It can hand
// back every column of the chosen row; a title click rewrites the whole
// statement and alternates ascending and descending order.

#include "PesquisaGlobalBase.h"
#include "TLabel.h"

#include <vector>

class TF_PesquisaGlobal : public TF_PesquisaGrade {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(TComponentOwner* owner);

    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TRadioButton* RadioButton3 = nullptr;
    TEdit* Word_Search = nullptr;
    TSpeedButton* B_Pesquisa = nullptr;
    TPopupMenu* PopupMenu2 = nullptr;
    TMenuItem* Pesquisar2 = nullptr;

    // 1-based column whose value Open returns.
    int ResultField = 1;
    // Shows the search panel and enables the search command.
    bool WordSearch = false;

    // Shows the dialog modally; the value of column ResultField of the
    // chosen row, Null when the user cancels. On OK every column of the row
    // is kept for GetResults.
    vdb::Variant Open();
    // Column `index` (1-based) of the last row confirmed; raises when there
    // is no such column or no row was confirmed yet.
    vdb::Variant GetResults(int index) const;

    void DBGrid1TitleClick(TColumn* Column);
    void Pesquisar2Click(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void FormShow(QObject* Sender);

protected:
    void CreateControls() override;
    TSpeedButton* SearchButton() const override { return B_Pesquisa; }

private:
    void setSearchParameter();
    std::vector<vdb::Variant> Results;
};

// Re-sorts the rows of a grid whose dataset is a query by the clicked
// column: the statement becomes one text with its condition after " where "
// and the order after " order by "; clicking the same title again turns
// ascending into descending and back. When the new statement fails, shows
// "Erro no filtro!" and runs the previous one again.
void OrdenaGridPorTitulo(TDBGrid* Grid, TColumn* Column);

extern TF_PesquisaGlobal* F_PesquisaGlobal;
