#pragma once

// The lookup dialog that the module's screens call: it lists the rows of a
// SELECT, lets the user narrow them by one column and re-sort them by a
// title click, and hands back a value of the chosen row. A search that
// finds exactly one row confirms it at once. A ROWID column of the caller's
// statement is neither shown nor offered for the search.

#include "PesquisaGlobalBase.h"

class TF_PesquisaGlobal5 : public TF_PesquisaGlobalBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(TComponentOwner* owner);

    TSpeedButton* B_Localiza = nullptr;

    // Shows the rows of `SQL` modally. ResultField: 1-based column whose
    // value is returned; DefaultField: 1-based column preselected for the
    // search (a ROWID column counted); DefaultOperator: 1-based match mode
    // ("Iniciado", "Finalizado", "Contendo", "=", ...); OrderField: column
    // of the initial ascending order, empty for none. Returns the value of
    // the chosen row, Null when the user cancels. A statement that cannot be
    // run raises before the dialog shows.
    vdb::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                      const QString& OrderField);

    void B_LocalizaClick(QObject* Sender);
    void QueryAfterOpen(vdb::TDataSet* DataSet);
    void FormShow(QObject* Sender);

protected:
    void CreateControls() override;
    TSpeedButton* SearchButton() const override { return B_Localiza; }
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
