#pragma once

#include "CommandIcon.h"

// What the search dialogs of the 5-series share: the search condition made
// from the search panel (column, match mode, case mode, typed value), the
// one-hit count, and the form that the two dialogs with a plain data grid
// stand on (TF_PesquisaGlobal5, TF_PesquisaGlobal2).

#include "StatementLayout.h"

#include "TCheckBox.h"
#include "TComboBox.h"
#include "TDBGrid.h"
#include "TDataSource.h"
#include "TEdit.h"
#include "TForm.h"
#include "TMenuItem.h"
#include "TPanel.h"
#include "TPopupMenu.h"
#include "TQuery.h"
#include "TScreen.h"
#include "TSpeedButton.h"
#include "TToolBar.h"
#include "Variant.h"

#include <QStringList>

// Shows `shape` as the screen cursor while it lives; the default cursor
// comes back when it goes, also when the work in between fails.
class TScreenCursor {
public:
    explicit TScreenCursor(TCursor shape = crHourGlass) { Screen().SetCursor(shape); }
    ~TScreenCursor() { Screen().SetCursor(crDefault); }
    TScreenCursor(const TScreenCursor&) = delete;
    TScreenCursor& operator=(const TScreenCursor&) = delete;
};

// pgSingle: the dialog only lists the rows; pgWordSearch: the search panel
// is shown as well.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// How the search column and the typed value are compared.
enum class TCaseMode { Maiusculas, Minusculas, Identico };

// The match modes in the order the 5-series lists them.
QStringList MatchModes5();

// The comparison for a match mode and a value: the keyword, a blank, the
// trimmed value as a string literal (quotes doubled), a blank. "Contendo",
// "Iniciado" and "Finalizado" give LIKE with the percent signs around, after
// or before the value; any other text is the operator itself.
QString PredicadoPesquisa(const QString& operador, const QString& valor);

// The column as the case mode compares it: Upper("col"), Lower("col") or
// "col".
QString CaseExpression(TCaseMode mode, const QString& column);
// The typed value as the case mode compares it: only the letters a to z
// (A to Z) change case; accented letters stay as typed.
QString CaseValue(TCaseMode mode, const QString& typed);

// "WHERE " + the column expression + " " + the comparison.
QString SearchConditionLine(const QString& column, TCaseMode mode, const QString& operador, const QString& typed);

// The case mode that the three radio buttons select (exact when neither of
// the first two is checked).
TCaseMode CheckedCaseMode(const TRadioButton* maiusculas, const TRadioButton* minusculas);

// Goes through the rows from the first, counting them, and stops at two:
// returns 0, 1 or 2. With two, the first row is current again.
int CountRowsUpToTwo(vdb::TDataSet& dataSet);

// The frame of every lookup dialog: its query, a white tool bar with "&OK"
// and "&Cancela", and the form's context menu with the search command
// (F3), OK (Enter) and Cancela (Esc). The caption is "Pesquisa ". The grid
// that shows the rows is the derived dialog's.
//
// The dialogs live from the module's start to its end but most runs open
// none of them: a dialog holds its query (and the settings of the form)
// from its creation, and builds its controls when it is first opened or
// shown, with the same initial state they would have had from the start.
// Until then the pointers to its controls are null. (The multi-selection
// dialog builds its tool bar and search panel at creation, see
// C_PesquisaGlobal5Report.)
class TF_PesquisaJanela : public TForm {
    Q_OBJECT
public:
    explicit TF_PesquisaJanela(TComponentOwner* owner);

    vdb::TQuery* Query;
    vdb::TDataSource* DataSource1;
    TPanel* Panel_ToolBar = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TSpeedButton* B_OK = nullptr;
    TSpeedButton* B_Cancela = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Pesquisar1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* OK1 = nullptr;
    TMenuItem* Cancela1 = nullptr;

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);

    // The style of the current call (1: word search), as the form's Tag.
    int Tag = 0;

    // Builds the controls unless they are built already.
    void EnsureControls();
    // Showing the dialog builds its controls first.
    void setVisible(bool visible) override;

protected:
    // Builds the controls of this level after those of its base, in the
    // order the dialog lists them.
    virtual void CreateControls();
    // The button that runs the search.
    virtual TSpeedButton* SearchButton() const = 0;
    // The control that shows the rows.
    virtual QWidget* GridControl() const = 0;

private:
    bool controlsCreated_ = false;
};

// The read-only plain data grid of a lookup dialog over its query, with
// bold titles and the form's context menu; a double click confirms.
TDBGrid* SearchGrid(TF_PesquisaJanela* form);

// A lookup dialog with a plain data grid over its query.
class TF_PesquisaGrade : public TF_PesquisaJanela {
    Q_OBJECT
public:
    explicit TF_PesquisaGrade(TComponentOwner* owner);

    TDBGrid* DBGrid1 = nullptr;

    void DBGrid1DblClick(QObject* Sender);

protected:
    void CreateControls() override;
    QWidget* GridControl() const override { return DBGrid1; }
};

// A flat tool button with bold navy text beside the picture of its command,
// as the dialogs' buttons are.
TSpeedButton* SearchDialogButton(QWidget* parent, const QString& name, TCommand command, const QString& caption);
// A context-menu command with its caption and shortcut (none when empty).
TMenuItem* SearchMenuItem(TPopupMenu* menu, const QString& name, const QString& caption,
                          QKeyCombination key = {});

// The search panel of the 5-series under the tool bar: the column list,
// the match modes, the search box and the case modes, with the search box's
// context menu (Enter).
class TF_PesquisaPainel : public TF_PesquisaJanela {
    Q_OBJECT
public:
    TF_PesquisaPainel(TComponentOwner* owner, const QStringList& matchModes);

    TPanel* Panel1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    TEdit* Word_Search = nullptr;
    TRadioButton* RadioMaiuscula = nullptr;
    TRadioButton* RadioMinuscula = nullptr;
    TRadioButton* RadioIdentico = nullptr;
    TPopupMenu* PopupMenu2 = nullptr;
    TMenuItem* Localizar1 = nullptr;

    // Clicks the search button, then moves the focus to the grid.
    void Localizar1Click(QObject* Sender);
    // Enter clicks the search button.
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // The search button is enabled while the box holds text.
    void Word_SearchChange(QObject* Sender);

    QString Predicado(const QString& operador, const QString& valor) const;

protected:
    void CreateControls() override;
    // The tool bar's "&Localizar" (hint "Localiza um registro", disabled
    // until the box holds text), the search command's captions of the
    // dialogs that have it, and the box's own context menu.
    TSpeedButton* AddLocalizaButton();
    // Shows or hides the search button and the panel; enables the search
    // command only with them.
    void ShowSearchPanel(bool wordSearch);
    // Puts the condition the panel describes in place of the statement's
    // filter part.
    void PutSearchCondition(QStringList& lines) const;
    // After a search: with two or more rows the first is current and the
    // command ends silently; exactly one row is confirmed at once.
    void ConfirmOneHit();
    // Word-search style: the search box takes the focus with its text
    // selected (typing replaces the previous value); otherwise the grid.
    void FocusSearchBoxOrGrid();

private:
    QStringList matchModes_;
};

// The search panel dialog with a plain data grid (TF_PesquisaGlobal5,
// TF_PesquisaGlobal2).
class TF_PesquisaGlobalBase : public TF_PesquisaPainel {
    Q_OBJECT
public:
    TF_PesquisaGlobalBase(TComponentOwner* owner, const QStringList& matchModes);

    TDBGrid* DBGrid1 = nullptr;

    void DBGrid1DblClick(QObject* Sender);
    // Re-sorts ascending by the clicked column; the search condition stays.
    void DBGrid1TitleClick(TColumn* Column);

protected:
    void CreateControls() override;
    QWidget* GridControl() const override { return DBGrid1; }
    // Closes the query and sets the wrapped statement: the caller's SELECT
    // as a subquery, the WHERE and ORDER BY markers, and the initial order
    // when one is named.
    void SetStatement(const QString& sql, const QString& orderField);
    // Word-search style: shows the search panel and the search command;
    // fills the column list with the query's fields and selects the
    // preselected column and match mode. `hideRowid` takes a ROWID entry
    // out of the column list. Single style hides them and keeps the lists.
    void PrepareSearchPanel(pgStyle Style, int DefaultField, int DefaultOperator, bool hideRowid);
    // Shows the dialog and returns the field at `ResultField` (1-based) of
    // the current row on OK, Null otherwise; then closes the query.
    vdb::Variant ShowAndRead(int ResultField);
    // The search: the condition from the search panel put in place of the
    // previous one, and the query reopened (the order stays).
    void RunSearch();
};
