/*
 * Carries what the lookup dialogs share: the SQL text of a search, a window with OK and Cancela,
 * the search panel and the grid. TF_PesquisaJanela owns the query and builds the controls on first
 * need; TF_PesquisaPainel adds the search column, match mode and word; TF_PesquisaGlobalBase adds
 * the grid and the statement. A dialog calls EnsureControls and SetStatement, opens the query,
 * then calls PrepareSearchPanel and ShowAndRead. Searching and sorting change lines of the query's
 * statement and reopen it.
 */
#include "PesquisaGlobalBase.h"

#include "FormParts.h"

#include "data/U_Datamodule_Library.h"

#include "EAbort.h"
#include "TScreen.h"

#include <QFont>
#include <QHeaderView>
#include <QTimer>

namespace {

constexpr QLatin1StringView contendo{"Contendo"};
constexpr QLatin1StringView iniciado{"Iniciado"};
constexpr QLatin1StringView finalizado{"Finalizado"};

// Only the letters of the plain alphabet change case, as the platform's
// UpperCase and LowerCase do.
QString asciiCase(const QString& text, char16_t from, char16_t to, int shift)
{
    QString result = text;
    for (QChar& c : result)
        if (c.unicode() >= from && c.unicode() <= to)
            c = QChar(static_cast<char16_t>(c.unicode() + shift));
    return result;
}

} // namespace

TSpeedButton* SearchDialogButton(QWidget* parent, const QString& name, TCommand command, const QString& caption)
{
    auto* button = new TSpeedButton(parent, name);
    // The fixed size is a starting point: ShowCommandPicture's helper raises the fixed width if
    // the caption needs more.
    button->setFixedSize(70, 26);
    button->SetCaption(caption);
    button->SetFlat(true);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    button->SetCaptionColor(Navy);
    ShowCommandPicture(button, command);
    return button;
}

TMenuItem* SearchMenuItem(TPopupMenu* menu, const QString& name, const QString& caption, QKeyCombination key)
{
    auto* item = new TMenuItem(menu, name);
    item->SetCaption(caption);
    // The default combination means no key, as for the separator N1.
    if (key != QKeyCombination())
        item->SetShortCut(QKeySequence(key));
    return item;
}

namespace {

TRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, int top)
{
    auto* button = new TRadioButton(parent, name);
    button->SetCaption(caption);
    button->setGeometry(0, top, 100, 17);
    return button;
}

} // namespace

// Callers depend on this order, since their DefaultOperator is a position in it: 1 is "Iniciado",
// 4 is "=". The entries from "=" on are used as SQL operators as they stand, so their text must
// remain valid SQL.
QStringList MatchModes5()
{
    return {iniciado, finalizado, contendo, QStringLiteral("="), QStringLiteral("<"),
            QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
}

// Builds the part of a condition that follows the column. For the word ana, "Contendo" searches
// for %ana%, "Iniciado" for ana% and "Finalizado" for %ana. An empty word with "Contendo" gives
// %%, which matches any text but no Null.
QString PredicadoPesquisa(const QString& operador, const QString& valor)
{
    const QString value = TrimBlanks(valor);
    const QString percent = QStringLiteral("%");
    if (operador == contendo)
        return QStringLiteral("LIKE ") + QuotedString(percent + value + percent) + u' ';
    if (operador == iniciado)
        return QStringLiteral("LIKE ") + QuotedString(value + percent) + u' ';
    if (operador == finalizado)
        return QStringLiteral("LIKE ") + QuotedString(percent + value) + u' ';
    // The other modes are operators themselves; the value is passed as quoted text, even when the
    // user typed a number.
    return operador + u' ' + QuotedString(value) + u' ';
}

QString CaseExpression(TCaseMode mode, const QString& column)
{
    switch (mode) {
    case TCaseMode::Maiusculas: return QStringLiteral("Upper(") + QuotedName(column) + u')';
    case TCaseMode::Minusculas: return QStringLiteral("Lower(") + QuotedName(column) + u')';
    case TCaseMode::Identico: break;
    }
    return QuotedName(column);
}

QString CaseValue(TCaseMode mode, const QString& typed)
{
    switch (mode) {
    // 'A' - 'a' is -32, which takes a (97) to A (65); an accented letter such as ã stays as typed.
    case TCaseMode::Maiusculas: return asciiCase(typed, u'a', u'z', 'A' - 'a');
    case TCaseMode::Minusculas: return asciiCase(typed, u'A', u'Z', 'a' - 'A');
    case TCaseMode::Identico: break;
    }
    return typed;
}

QString SearchConditionLine(const QString& column, TCaseMode mode, const QString& operador, const QString& typed)
{
    // Column and typed word go through the same mode, or a lower-case word would miss an
    // upper-cased column: with Maiusculas, ana is compared as ANA with Upper of the column.
    return QStringLiteral("WHERE ") + CaseExpression(mode, column) + u' '
           + PredicadoPesquisa(operador, CaseValue(mode, typed));
}

// Idêntico is what remains when neither button is checked, so its button is not needed here.
TCaseMode CheckedCaseMode(const TRadioButton* maiusculas, const TRadioButton* minusculas)
{
    if (maiusculas->Checked()) return TCaseMode::Maiusculas;
    if (minusculas->Checked()) return TCaseMode::Minusculas;
    return TCaseMode::Identico;
}

// Tells none, one and several rows apart as 0, 1 and 2. Reading stops at the second row, so a
// large result is not walked through just to learn that it has more than one.
int CountRowsUpToTwo(vdb::TDataSet& dataSet)
{
    if (dataSet.IsEmpty()) return 0;
    dataSet.First();
    int count = 0;
    while (!dataSet.Eof()) {
        if (++count == 2) {
            // Several rows leave the user to choose, starting from the first.
            dataSet.First();
            return count;
        }
        dataSet.Next();
    }
    return count;
}

TF_PesquisaJanela::TF_PesquisaJanela(TComponentOwner* owner) : TForm(owner)
{
    SetCaption(QStringLiteral("Pesquisa "));
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);

    // The query exists from construction on, so a derived constructor can set its events before
    // any control is built.
    Query = new vdb::TQuery(this);
    Query->SetName(QStringLiteral("Query"));
    Query->DatabaseName = DataBaseAlias;
    DataSource1 = new vdb::TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query);
}

void TF_PesquisaJanela::EnsureControls()
{
    if (controlsCreated_) return;
    // Set before the call, so that an EnsureControls reached from inside CreateControls does not
    // build everything twice.
    controlsCreated_ = true;
    // Runs the most derived override, which calls its base first. Called from a base class
    // constructor it would build the base's controls only, and the flag would keep the rest from
    // being built later.
    CreateControls();
}

void TF_PesquisaJanela::setVisible(bool visible)
{
    // A dialog shown without its Open still gets its controls here.
    if (visible) EnsureControls();
    TForm::setVisible(visible);
}

void TF_PesquisaJanela::CreateControls()
{
    Panel_ToolBar = new TPanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->SetBevelOuter(bvNone);
    Panel_ToolBar->SetColor(Qt::white);
    Panel_ToolBar->SetAlign(alTop);
    Panel_ToolBar->setFixedHeight(34);
    ToolBar1 = new TToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetButtonHeight(26);
    ToolBar1->SetColor(Qt::white);
    ToolBar1->setGeometry(2, 4, 400, 26);
    B_OK = SearchDialogButton(ToolBar1, QStringLiteral("B_OK"), TCommand::OK, QStringLiteral("&OK"));
    B_OK->OnClick = [this](QObject* sender) { B_OKClick(sender); };
    B_Cancela = SearchDialogButton(ToolBar1, QStringLiteral("B_Cancela"), TCommand::Cancel, QStringLiteral("&Cancela"));
    B_Cancela->OnClick = [this](QObject* sender) { B_CancelaClick(sender); };

    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    // The caption stays empty until AddLocalizaButton sets it; F3 works for the dialog's own
    // search button.
    Pesquisar1 = SearchMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QString(), Qt::Key_F3);
    Pesquisar1->OnClick = [this](QObject* sender) { Pesquisar1Click(sender); };
    N1 = SearchMenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    OK1 = SearchMenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    OK1->OnClick = [this](QObject* sender) { OK1Click(sender); };
    Cancela1 = SearchMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    Cancela1->OnClick = [this](QObject* sender) { Cancela1Click(sender); };
    SetPopupMenu(PopupMenu1);
}

void TF_PesquisaJanela::B_OKClick(QObject* /*Sender*/)
{
    SetModalResult(mrOk);
}

void TF_PesquisaJanela::B_CancelaClick(QObject* /*Sender*/)
{
    SetModalResult(mrCancel);
}

void TF_PesquisaJanela::OK1Click(QObject* /*Sender*/)
{
    // Goes through the button, so the menu entry and the button share whatever handler B_OK has.
    B_OK->Click();
}

void TF_PesquisaJanela::Cancela1Click(QObject* /*Sender*/)
{
    B_Cancela->Click();
}

void TF_PesquisaJanela::Pesquisar1Click(QObject* /*Sender*/)
{
    SearchButton()->Click();
}

// Reads B_OK and PopupMenu1 of the form, so TF_PesquisaJanela::CreateControls must have run
// before. The double click set here is a default that the callers in this hierarchy replace with
// their own handler.
TDBGrid* SearchGrid(TF_PesquisaJanela* form)
{
    auto* grid = new TDBGrid(form, QStringLiteral("DBGrid1"));
    grid->SetAlign(alClient);
    grid->SetReadOnly(true);
    grid->SetDataSource(form->DataSource1);
    QFont boldTitles = grid->horizontalHeader()->font();
    boldTitles.setBold(true);
    grid->horizontalHeader()->setFont(boldTitles);
    grid->OnDblClick = [ok = form->B_OK](QObject* /*Sender*/) { ok->Click(); };
    ::SetPopupMenu(grid, form->PopupMenu1);
    return grid;
}

TF_PesquisaGrade::TF_PesquisaGrade(TComponentOwner* owner) : TF_PesquisaJanela(owner) {}

void TF_PesquisaGrade::CreateControls()
{
    TF_PesquisaJanela::CreateControls();
    DBGrid1 = SearchGrid(this);
    DBGrid1->OnDblClick = [this](QObject* sender) { DBGrid1DblClick(sender); };
}

void TF_PesquisaGrade::DBGrid1DblClick(QObject* /*Sender*/)
{
    B_OK->Click();
}

TF_PesquisaPainel::TF_PesquisaPainel(TComponentOwner* owner, const QStringList& matchModes)
    : TF_PesquisaJanela(owner), matchModes_(matchModes)
{
}

void TF_PesquisaPainel::CreateControls()
{
    TF_PesquisaJanela::CreateControls();
    Panel1 = new TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(alTop);
    Panel1->setFixedHeight(66);
    ComboBox1 = new TComboBox(Panel1, QStringLiteral("ComboBox1"), csDropDownList);
    ComboBox1->setGeometry(8, 8, 170, 22);
    ComboBox2 = new TComboBox(Panel1, QStringLiteral("ComboBox2"), csDropDownList);
    ComboBox2->setGeometry(184, 8, 100, 22);
    ComboBox2->ItemsSet(matchModes_);
    Word_Search = new TEdit(Panel1, QStringLiteral("Word_Search"));
    Word_Search->setGeometry(8, 36, 276, 22);
    auto* caseModes = new QWidget(Panel1);
    caseModes->setGeometry(296, 5, 110, 58);
    RadioMaiuscula = radio(caseModes, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), 0);
    // The default makes a search ignore the case of plain letters, as column and word are both
    // turned to upper case.
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = radio(caseModes, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), 19);
    RadioIdentico = radio(caseModes, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), 38);
    Word_Search->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        Word_SearchKeyDown(sender, key, shift);
    };

    PopupMenu2 = new TPopupMenu(this, QStringLiteral("PopupMenu2"));
    Localizar1 = SearchMenuItem(PopupMenu2, QStringLiteral("Localizar1"), QString(), Qt::Key_Return);
    Localizar1->OnClick = [this](QObject* sender) { Localizar1Click(sender); };
}

void TF_PesquisaPainel::Localizar1Click(QObject* /*Sender*/)
{
    SearchButton()->Click();
    // In dialogs that use ConfirmOneHit, several hits abort the click and the focus does not move
    // to the grid.
    SetActiveControl(GridControl());
}

void TF_PesquisaPainel::Word_SearchKeyDown(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers /*Shift*/)
{
    if (Key == Qt::Key_Return) SearchButton()->Click();
}

void TF_PesquisaPainel::Word_SearchChange(QObject* /*Sender*/)
{
    // Follows every change of the text, so emptying the box disables the button again.
    SearchButton()->SetEnabled(!Word_Search->Text().isEmpty());
}

QString TF_PesquisaPainel::Predicado(const QString& operador, const QString& valor) const
{
    return PredicadoPesquisa(operador, valor);
}

TSpeedButton* TF_PesquisaPainel::AddLocalizaButton()
{
    auto* button = SearchDialogButton(ToolBar1, QStringLiteral("B_Localiza"), TCommand::Search, QStringLiteral("&Localizar"));
    button->SetHint(QStringLiteral("Localiza um registro"));
    button->SetShowHint(true);
    // Matches the search box, which starts out empty; the first typed character enables the
    // button.
    button->SetEnabled(false);

    // Both menu entries were created without a caption.
    Pesquisar1->SetCaption(QStringLiteral("&Localizar"));
    Localizar1->SetCaption(QStringLiteral("Localizar"));
    ::SetPopupMenu(Word_Search, PopupMenu2);
    Word_Search->OnChange = [this](QObject* sender) { Word_SearchChange(sender); };
    return button;
}

// Button, panel and F3 entry change together, so the key cannot start a search whose panel is
// hidden.
void TF_PesquisaPainel::ShowSearchPanel(bool wordSearch)
{
    SearchButton()->SetVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->SetEnabled(wordSearch);
}

void TF_PesquisaPainel::PutSearchCondition(QStringList& lines) const
{
    // The texts of both lists go into the SQL: the first must hold field names, the second match
    // modes that PredicadoPesquisa knows or plain operators.
    ReplaceCondition(lines, SearchConditionLine(ComboBox1->Text(), CheckedCaseMode(RadioMaiuscula, RadioMinuscula),
                                                ComboBox2->Text(), Word_Search->Text()));
}

void TF_PesquisaPainel::ConfirmOneHit()
{
    // Several rows: the user picks one; the command that started the search
    // ends here, so Enter in the search box leaves the focus there.
    switch (CountRowsUpToTwo(*Query)) {
    // A lone hit closes the dialog as if the user had pressed OK.
    case 1: B_OK->Click(); break;
    // Abort leaves by an exception, so this case needs no break.
    case 2: Abort();
    // No hit keeps the dialog open for another search.
    default: break;
    }
}

void TF_PesquisaPainel::FocusSearchBoxOrGrid()
{
    // A dialog's Open sets Tag before the window is shown.
    if (Tag == 1) {
        SetActiveControl(Word_Search);
        Word_Search->SelectAll();
        // The edit box drops a selection made while its window is being
        // shown; select again once the showing is done.
        QTimer::singleShot(0, Word_Search, [this] { Word_Search->SelectAll(); });
    } else {
        SetActiveControl(GridControl());
    }
}

TF_PesquisaGlobalBase::TF_PesquisaGlobalBase(TComponentOwner* owner, const QStringList& matchModes)
    : TF_PesquisaPainel(owner, matchModes)
{
}

void TF_PesquisaGlobalBase::CreateControls()
{
    TF_PesquisaPainel::CreateControls();
    DBGrid1 = SearchGrid(this);
    DBGrid1->OnDblClick = [this](QObject* sender) { DBGrid1DblClick(sender); };
    DBGrid1->OnTitleClick = [this](TColumn* column) { DBGrid1TitleClick(column); };
}

void TF_PesquisaGlobalBase::DBGrid1DblClick(QObject* /*Sender*/)
{
    B_OK->Click();
}

void TF_PesquisaGlobalBase::DBGrid1TitleClick(TColumn* Column)
{
    const TScreenCursor hourglass;
    // Starts from the present lines, so the condition of an earlier search stays in force while
    // the rows are sorted anew.
    QStringList lines = Query->SQL();
    ReplaceOrder(lines, OrderByLine(Column->FieldName()));
    Query->SetSQL(lines);
    Query->Open();
}

void TF_PesquisaGlobalBase::SetStatement(const QString& sql, const QString& orderField)
{
    Query->Close();
    // The caller's SELECT becomes a subquery, so later conditions and orders refer to its result
    // columns. The query is left closed; the dialog's Open opens it, and a statement that cannot
    // run fails there.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), WhereMarker.toString(),
                      OrderByMarker.toString()};
    if (!orderField.isEmpty())
        lines << OrderByLine(TrimBlanks(orderField));
    Query->SetSQL(lines);
}

void TF_PesquisaGlobalBase::PrepareSearchPanel(pgStyle Style, int DefaultField, int DefaultOperator, bool hideRowid)
{
    const bool wordSearch = Style == pgWordSearch;
    ShowSearchPanel(wordSearch);
    // Without a word search the lists are never shown, so they are not filled.
    if (!wordSearch) return;

    // Needs the query open, as the names come from its fields.
    ComboBox1->ItemsSet(Query->FieldNames());
    int rowid = -1;
    for (int i = 0; i < ComboBox1->ItemsCount(); ++i)
        if (ComboBox1->Items(i).toUpper() == QLatin1StringView("ROWID")) rowid = i;
    // Selected while ROWID is still in the list, because DefaultField counts it: with ROWID, CODE,
    // NAME a 2 means CODE.
    ComboBox1->SetItemIndex(DefaultField - 1);
    if (hideRowid && rowid >= 0) ComboBox1->ItemsDelete(rowid);
    ComboBox2->SetItemIndex(DefaultOperator - 1);
}

vdb::Variant TF_PesquisaGlobalBase::ShowAndRead(int ResultField)
{
    vdb::Variant result;
    // Read before the query closes, while it stands on the chosen row; ResultField 1 is field 0.
    // On cancel the result keeps its initial value.
    if (ShowModal() == mrOk)
        result = Query->Fields(ResultField - 1)->Value();
    Query->Close();
    return result;
}

// Changes only the condition of the present statement, so an order chosen by a title click is
// kept. Whether a lone hit is confirmed is left to the dialog that calls it.
void TF_PesquisaGlobalBase::RunSearch()
{
    const TScreenCursor hourglass;
    QStringList lines = Query->SQL();
    PutSearchCondition(lines);
    Query->SetSQL(lines);
    Query->Open();
}
