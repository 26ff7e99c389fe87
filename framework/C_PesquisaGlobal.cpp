#include "C_PesquisaGlobal.h"

#include "PesquisaGlobalBase.h"
#include "data/U_Datamodule_Library.h"

#include "EAbort.h"
#include "Errors.h"
#include "MessageDlg.h"
#include "TScreen.h"

#include <QFont>
#include <QHeaderView>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

TSpeedButton* boldButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new TSpeedButton(parent, name);
    button->setFixedSize(70, 26);
    button->SetCaption(caption);
    button->SetFlat(true);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    button->setStyleSheet(QStringLiteral("color: navy"));
    return button;
}

TMenuItem* menuItem(TPopupMenu* menu, const QString& name, const QString& caption, QKeyCombination key = {})
{
    auto* item = new TMenuItem(menu, name);
    item->SetCaption(caption);
    if (key != QKeyCombination())
        item->SetShortCut(QKeySequence(key));
    return item;
}

TRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, const QString& hint, int left)
{
    auto* button = new TRadioButton(parent, name);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->setGeometry(left, 6, 100, 17);
    return button;
}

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
    const qsizetype w = lower.indexOf(QLatin1StringView("where"));
    const qsizetype o = lower.indexOf(QLatin1StringView("order by"));
    const auto part = [&t](qsizetype from, qsizetype to) { return to > from ? t.mid(from, to - from) : QString(); };
    const qsizetype end = t.size() - 2;
    TStatementParts parts;
    if (w >= 0 && o < 0) {
        parts.head = t.left(w);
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

std::vector<TKeptParam> keepParams(vdb::TQuery& query)
{
    std::vector<TKeptParam> kept;
    for (int i = 0; i < query.ParamCount(); ++i)
        kept.push_back({query.Params(i).Name(), query.Params(i).Value()});
    return kept;
}

void restoreParams(vdb::TQuery& query, const std::vector<TKeptParam>& kept)
{
    for (const TKeptParam& param : kept)
        if (vdb::TParam* p = query.FindParam(param.name)) p->SetValue(param.value);
}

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
    const QString direction = t.contains(QStringLiteral(" order by ") + q + ascending)
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : ascending;
    if (parts.ord != q) statement += QStringLiteral(" order by ") + q + direction;

    try {
        runStatement(*query, QStringList{statement}, params);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Erro no filtro!"), mtError, mbOK);
        runStatement(*query, previous, params);
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponentOwner* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    SetCaption(QStringLiteral("Pesquisa "));
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetClientSize(426, 336);
    SetPosition(poScreenCenter);

    Query = new vdb::TQuery(this);
    Query->SetName(QStringLiteral("Query"));
    Query->DatabaseName = DataBaseAlias;
    DataSource1 = new vdb::TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query);

    Panel_ToolBar = new TPanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->SetBevelOuter(bvNone);
    Panel_ToolBar->SetColor(Qt::white);
    Panel_ToolBar->SetAlign(alTop);
    Panel_ToolBar->setFixedHeight(34);
    ToolBar1 = new TToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetButtonHeight(26);
    ToolBar1->SetColor(Qt::white);
    ToolBar1->setGeometry(2, 4, 300, 26);
    B_OK = boldButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_OK->OnClick = [this](QObject* sender) { B_OKClick(sender); };
    B_Cancela = boldButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Cancela->OnClick = [this](QObject* sender) { B_CancelaClick(sender); };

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
    B_Pesquisa = boldButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->setFixedSize(90, 26);
    B_Pesquisa->move(316, 30);
    B_Pesquisa->OnClick = [this](QObject* sender) { B_PesquisaClick(sender); };

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DataSource1);
    QFont boldTitles = DBGrid1->horizontalHeader()->font();
    boldTitles.setBold(true);
    DBGrid1->horizontalHeader()->setFont(boldTitles);
    DBGrid1->OnDblClick = [this](QObject* sender) { DBGrid1DblClick(sender); };
    DBGrid1->OnTitleClick = [this](TColumn* column) { DBGrid1TitleClick(column); };

    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), Qt::Key_F3);
    Pesquisar1->OnClick = [this](QObject* sender) { Pesquisar1Click(sender); };
    N1 = menuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    OK1 = menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    OK1->OnClick = [this](QObject* sender) { OK1Click(sender); };
    Cancela1 = menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    Cancela1->OnClick = [this](QObject* sender) { Cancela1Click(sender); };
    ::SetPopupMenu(DBGrid1, PopupMenu1);

    PopupMenu2 = new TPopupMenu(this, QStringLiteral("PopupMenu2"));
    Pesquisar2 = menuItem(PopupMenu2, QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"), Qt::Key_Return);
    Pesquisar2->OnClick = [this](QObject* sender) { Pesquisar2Click(sender); };
    ::SetPopupMenu(Panel1, PopupMenu2);

    OnShow = [this](QObject* sender) { FormShow(sender); };
}

vdb::Variant TF_PesquisaGlobal::Open()
{
    vdb::Variant result;
    if (ShowModal() == mrOk) {
        result = Query->Fields(ResultField - 1)->Value();
        Results.resize(Query->FieldCount());
        for (int i = 0; i < Query->FieldCount(); ++i)
            Results[i] = Query->Fields(i)->Value();
    }
    Query->Close();
    return result;
}

vdb::Variant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > static_cast<int>(Results.size()))
        throw vdb::Exception(QStringLiteral("GetResults: no column %1 in the last confirmed row").arg(index));
    return Results[index - 1];
}

void TF_PesquisaGlobal::B_OKClick(QObject* /*Sender*/)
{
    SetModalResult(mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick(QObject* /*Sender*/)
{
    SetModalResult(mrCancel);
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject* /*Sender*/)
{
    B_OK->Click();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(TColumn* Column)
{
    OrdenaGridPorTitulo(DBGrid1, Column);
}

void TF_PesquisaGlobal::OK1Click(QObject* /*Sender*/)
{
    B_OK->Click();
}

void TF_PesquisaGlobal::Cancela1Click(QObject* /*Sender*/)
{
    B_Cancela->Click();
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject* /*Sender*/)
{
    B_Pesquisa->Click();
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject* /*Sender*/)
{
    B_Pesquisa->Click();
    SetActiveControl(DBGrid1);
}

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
    setSearchParameter();
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::FormShow(QObject* /*Sender*/)
{
    Pesquisar1->SetEnabled(WordSearch);
    Word_Search->SetText(QString());
    if (WordSearch) {
        Panel1->setVisible(true);
        SetActiveControl(Word_Search);
        setSearchParameter();
    } else {
        Panel1->setVisible(false);
    }
    Query->Close();
    Query->Open();
}
