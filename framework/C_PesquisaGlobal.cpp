/*
 * Runs a modal lookup on a query whose statement the caller has loaded beforehand, and re-sorts
 * query-backed grids by rewriting their statement. Showing the dialog opens the query; a search
 * sets the WordSearch parameter and reopens it; on OK the current row is copied out before the
 * query is closed. Sorting takes the statement apart, puts it together with a new order and runs
 * it with the old parameter values, going back to the previous text when that fails.
 */
#include "C_PesquisaGlobal.h"

#include "data/U_Datamodule_Library.h"

#include "EAbort.h"
#include "Errors.h"
#include "MessageDlg.h"
#include "TScreen.h"


TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

TRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, const QString& hint, int left)
{
    auto* button = new TRadioButton(parent, name);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->setGeometry(left, 6, 100, 17);
    return button;
}

// The pieces hold no keywords: cond and ord start after "where" and "order by", so whoever joins
// them again has to write the keywords back. A missing clause leaves its piece empty.
struct TStatementParts {
    QString head;
    QString cond;
    QString ord;
};

// Splits a statement at its first "where" and its first "order by" (sought
// without regard to case); the text ends with a line break, which the last
// part leaves out.
TStatementParts splitStatement(const QString& t)
{
    const QString lower = t.toLower();
    // The search runs on a lower-cased copy, but the pieces are cut from the original text, so the
    // case of names and literals is kept.
    const qsizetype w = lower.indexOf(QLatin1StringView("where"));
    const qsizetype o = lower.indexOf(QLatin1StringView("order by"));
    const auto part = [&t](qsizetype from, qsizetype to) { return to > from ? t.mid(from, to - from) : QString(); };
    // Drops the closing "\r\n" that the caller adds after each line. For "select * from T where
    // A=1 order by B\r\n" (38 characters) w is 16, o is 26 and end is 36, which gives head "select
    // * from T ", cond "A=1 " and ord "B".
    const qsizetype end = t.size() - 2;
    TStatementParts parts;
    if (w >= 0 && o < 0) {
        parts.head = t.left(w);
        // The 6 skips "where" and the one character after it; the 9 used for the order skips
        // "order by" and one character likewise.
        parts.cond = part(w + 6, end);
    } else if (w < 0 && o >= 0) {
        parts.head = t.left(o);
        parts.ord = part(o + 9, end);
    } else if (w >= 0 && o >= 0) {
        parts.head = t.left(w);
        parts.cond = part(w + 6, o);
        parts.ord = part(o + 9, end);
    } else {
        parts.head = t;
    }
    return parts;
}

struct TKeptParam {
    QString name;
    vdb::Variant value;
};

// Copies names and values, not pointers to the parameters, so the copy can still be used after the
// query has been given another statement.
std::vector<TKeptParam> keepParams(vdb::TQuery& query)
{
    std::vector<TKeptParam> kept;
    for (int i = 0; i < query.ParamCount(); ++i)
        kept.push_back({query.Params(i).Name(), query.Params(i).Value()});
    return kept;
}

void restoreParams(vdb::TQuery& query, const std::vector<TKeptParam>& kept)
{
    // Matching is by name, not by position; a kept name that the new statement does not have is
    // skipped.
    for (const TKeptParam& param : kept)
        if (vdb::TParam* p = query.FindParam(param.name)) p->SetValue(param.value);
}

// The values go in after SetSQL, so that they land on the parameters of the new text, and before
// Open, which runs with them. An error in opening is left to the caller.
void runStatement(vdb::TQuery& query, const QStringList& lines, const std::vector<TKeptParam>& params)
{
    query.SetSQL(lines);
    restoreParams(query, params);
    query.Close();
    query.Open();
}

} // namespace

void OrdenaGridPorTitulo(TDBGrid* Grid, TColumn* Column)
{
    const TScreenCursor hourglass;
    auto* query = Grid->DataSource() ? qobject_cast<vdb::TQuery*>(Grid->DataSource()->DataSet()) : nullptr;
    if (!query) return;

    // Kept as the original list of lines, so that a failed sort can put back exactly what was
    // there.
    const QStringList previous = query->SQL();
    QString t;
    for (const QString& line : previous)
        t += line + QStringLiteral("\r\n");
    const std::vector<TKeptParam> params = keepParams(*query);

    const TStatementParts parts = splitStatement(t);
    QString statement = parts.head;
    if (!parts.cond.isEmpty()) statement += QStringLiteral(" where ") + TrimBlanks(parts.cond);
    const QString q = QuotedName(Column->FieldName());
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    // The direction is remembered in the statement itself: the search is for the exact tail this
    // function writes. The first click on a column writes ASC, the second finds that tail and
    // writes DESC, the third no longer finds it and writes ASC again. Changing the spacing or the
    // remark in either text breaks the alternation.
    const QString direction = t.contains(QStringLiteral(" order by ") + q + ascending)
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : ascending;
    if (parts.ord != q) statement += QStringLiteral(" order by ") + q + direction;

    try {
        runStatement(*query, QStringList{statement}, params);
    } catch (const EAbort&) {
        // Stands before the general handler so that an abort passes to the caller without the
        // message and without the previous statement being run.
        throw;
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Erro no filtro!"), mtError, mbOK);
        // Runs outside the try block, so an error in reopening the previous statement reaches the
        // caller.
        runStatement(*query, previous, params);
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponentOwner* owner) : TF_PesquisaGrade(owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    SetClientSize(426, 336);
    SetPosition(poScreenCenter);
    OnShow = [this](QObject* sender) { FormShow(sender); };
}

// The base part has to come first, because DBGrid1 and Pesquisar1, which are used below, are not
// created here. The control pointers of this class stay null until this has run.
void TF_PesquisaGlobal::CreateControls()
{
    TF_PesquisaGrade::CreateControls();
    Panel1 = new TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(alTop);
    Panel1->setFixedHeight(62);
    Label1 = new TLabel(Panel1, QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Modo de Pesquisa:"));
    Label1->move(8, 7);
    RadioButton1 = radio(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                         QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"), 110);
    RadioButton1->SetChecked(true);
    RadioButton2 = radio(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                         QStringLiteral("Considera o início do campo para executar a pesquisa"), 200);
    RadioButton3 = radio(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                         QStringLiteral("Considera o final do campo para executar a pesquisa"), 305);
    Word_Search = new TEdit(Panel1, QStringLiteral("Word_Search"));
    Word_Search->setGeometry(8, 32, 300, 22);
    B_Pesquisa = SearchDialogButton(Panel1, QStringLiteral("B_Pesquisa"), TCommand::Search, QStringLiteral("&Pesquisar"));
    B_Pesquisa->setFixedSize(90, 26);
    B_Pesquisa->move(316, 30);
    B_Pesquisa->OnClick = [this](QObject* sender) { B_PesquisaClick(sender); };

    DBGrid1->OnTitleClick = [this](TColumn* column) { DBGrid1TitleClick(column); };
    Pesquisar1->SetCaption(QStringLiteral("&Pesquisar"));
    // Only the grid carries the context menu: Esc and F3 work there alone.
    SetPopupMenu(nullptr);

    // Hanging on the search panel, this menu gives Return its meaning there: search, then move to
    // the grid.
    PopupMenu2 = new TPopupMenu(this, QStringLiteral("PopupMenu2"));
    Pesquisar2 = SearchMenuItem(PopupMenu2, QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"), Qt::Key_Return);
    Pesquisar2->OnClick = [this](QObject* sender) { Pesquisar2Click(sender); };
    ::SetPopupMenu(Panel1, PopupMenu2);
}

vdb::Variant TF_PesquisaGlobal::Open()
{
    vdb::Variant result;
    if (ShowModal() == mrOk) {
        // ResultField counts from 1 and Fields from 0. The values must be read before the Close
        // below, while the chosen row is still current.
        result = Query->Fields(ResultField - 1)->Value();
        // Refilled only on OK; after a cancel GetResults still answers from the row confirmed
        // earlier.
        Results.resize(Query->FieldCount());
        for (int i = 0; i < Query->FieldCount(); ++i)
            Results[i] = Query->Fields(i)->Value();
    }
    Query->Close();
    return result;
}

vdb::Variant TF_PesquisaGlobal::GetResults(int index) const
{
    // Before the first confirmed row Results is empty, so any index raises. With three columns 1
    // to 3 pass, and 1 reads element 0.
    if (index < 1 || index > static_cast<int>(Results.size()))
        throw vdb::Exception(QStringLiteral("GetResults: no column %1 in the last confirmed row").arg(index));
    return Results[index - 1];
}

void TF_PesquisaGlobal::DBGrid1TitleClick(TColumn* Column)
{
    OrdenaGridPorTitulo(DBGrid1, Column);
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject* /*Sender*/)
{
    B_Pesquisa->Click();
    SetActiveControl(DBGrid1);
}

// Typing "silva" gives "%SILVA%" for the first mode, "SILVA%" for the second and "%SILVA" for the
// third. An empty box leaves just the percent signs, which match any text that is not null. The
// loaded statement must contain the parameter WordSearch.
void TF_PesquisaGlobal::setSearchParameter()
{
    const QString v = TrimBlanks(CaseValue(TCaseMode::Maiusculas, Word_Search->Text()));
    const QString percent = QStringLiteral("%");
    QString pattern;
    if (RadioButton1->Checked())
        pattern = percent + v + percent;
    else if (RadioButton2->Checked())
        pattern = v + percent;
    else
        pattern = percent + v;
    Query->ParamByName(QStringLiteral("WordSearch")).SetAsString(pattern);
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject* /*Sender*/)
{
    // The new pattern takes effect only when the query is opened again, so it is set before the
    // reopening.
    setSearchParameter();
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::FormShow(QObject* /*Sender*/)
{
    Pesquisar1->SetEnabled(WordSearch);
    // Cleared before setSearchParameter reads it, so the dialog opens unfiltered and not on the
    // text of the previous use. The chosen radio button is kept.
    Word_Search->SetText(QString());
    if (WordSearch) {
        Panel1->setVisible(true);
        SetActiveControl(Word_Search);
        setSearchParameter();
    } else {
        // The parameter is not touched here, since a statement used without the search panel need
        // not contain it.
        Panel1->setVisible(false);
    }
    Query->Close();
    Query->Open();
}
