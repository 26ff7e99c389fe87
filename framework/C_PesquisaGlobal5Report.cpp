/*
 * Shows a caller's SELECT in a grid view and returns the chosen rows' values as a list of texts.
 * The caller fills parametrosPesquisa; Open then builds the grid, runs the statement, binds its
 * fields to a fixed set of columns and shows the dialog modally, which runs a first search at
 * once. Each search rebuilds the statement from Sql before adding its condition. The parameters
 * must last until the result has been read, so closing with OK keeps them and Open resets them
 * afterwards.
 */
#include "C_PesquisaGlobal5Report.h"

#include "MessageDlg.h"
#include "TcxEditProperties.h"

#include "Errors.h"

#include <QPainter>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// The tick field that the caller's statement has to supply in multi-selection mode; ticking,
// binding and reading the result all look it up by this name.
constexpr QLatin1StringView selField{"SEL"};
// Shared by the view's palette and the cell drawing, so a selected cell looks the same through
// either.
constexpr QColor selectedText{255, 255, 255};
constexpr QColor selectedBackground{10, 36, 106};

enum class TGlyph { Tick, Untick, Invert };

// A check box drawn ticked, empty, or half and half for the inversion.
QImage tickGlyph(TGlyph kind)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 1.2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 1.5, 13, 13));
    if (kind == TGlyph::Invert) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 128));
        // The triangle fills the half of the box below the diagonal from bottom left to top right.
        painter.drawPolygon(QPolygonF{QPointF(2, 14), QPointF(14, 2), QPointF(14, 14)});
    }
    if (kind == TGlyph::Tick) {
        painter.setPen(QPen(QColor(0, 128, 0), 2.2));
        painter.drawPolyline(QPolygonF{QPointF(4, 8), QPointF(7, 11), QPointF(12, 4)});
    }
    return image;
}

TSpeedButton* tickButton(QWidget* parent, const QString& name, const QString& hint, TGlyph kind, int left)
{
    auto* button = new TSpeedButton(parent, name);
    button->setGeometry(left, 3, 25, 25);
    button->SetFlat(true);
    button->SetHint(hint);
    button->SetShowHint(true);
    button->SetGlyph(tickGlyph(kind));
    return button;
}

TCheckBox* situationBox(QWidget* parent, const QString& name, const QString& caption, int left)
{
    auto* box = new TCheckBox(parent, name);
    box->SetCaption(caption);
    box->setGeometry(left, 2, 80, 17);
    return box;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(TComponentOwner* owner)
    : TF_PesquisaPainel(owner, MatchModes5())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    SetClientSize(526, 380);
    SetPosition(poScreenCenter);

    // The ticks are edits of the cached rows only: the update object holds
    // no statements and nothing is ever applied.
    UPD_Query = new vdb::TUpdateSQL(this);
    UPD_Query->setObjectName(QStringLiteral("UPD_Query"));
    Query->CachedUpdates = true;
    Query->UpdateObject = UPD_Query;

    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnCloseQuery = [this](QObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    // Its callers may set the search box before the first call, as a
    // previous call would have left it: the tool bar and the search panel
    // are there from the start; the grid and the ticking strip below it
    // come when the dialog is first opened or shown.
    EnsureControls();
}

void TF_PesquisaGlobal5Report::setVisible(bool visible)
{
    if (visible) EnsureGrid();
    TF_PesquisaPainel::setVisible(visible);
}

void TF_PesquisaGlobal5Report::EnsureGrid()
{
    // The grid pointer doubles as the "already built" mark, so Open and setVisible can both call
    // this.
    if (cxGrid1) return;
    CreateGrid();
}

void TF_PesquisaGlobal5Report::CreateControls()
{
    // The base comes first: the search button goes on its ToolBar1 and the situation boxes into
    // its Panel1.
    TF_PesquisaPainel::CreateControls();
    B_Localiza = AddLocalizaButton();
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };

    // Taller than the base's 66 pixels, because pnlAtivo ends at 63 + 21 = 84.
    Panel1->setFixedHeight(86);
    pnlAtivo = new TPanel(Panel1, QStringLiteral("pnlAtivo"));
    pnlAtivo->SetBevelOuter(bvNone);
    pnlAtivo->setGeometry(292, 63, 180, 21);
    chkAtivos = situationBox(pnlAtivo, QStringLiteral("chkAtivos"), QStringLiteral("Ativos"), 4);
    // Ticked before OnClick is assigned, so that this cannot start a search while the controls are
    // still being built.
    chkAtivos->SetChecked(true);
    chkAtivos->OnClick = [this](QObject* sender) { chkAtivosClick(sender); };
    chkInativos = situationBox(pnlAtivo, QStringLiteral("chkInativos"), QStringLiteral("Inativos"), 88);
    chkInativos->OnClick = [this](QObject* sender) { chkInativosClick(sender); };
}

// Creates the columns once for every later call; bindFields only gives them new fields, captions
// and visibility. DataSource1 and B_OK come from the base classes and must exist by the time the
// view is used.
void TF_PesquisaGlobal5Report::CreateGrid()
{
    cxGrid1 = new TcxGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->SetAlign(alClient);
    cxGrid1DBTableView1 = new TcxGridDBTableView(cxGrid1, QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->DataController().SetDataSource(DataSource1);
    cxGrid1DBTableView1->OptionsView.GroupByBox = false;
    cxGrid1DBTableView1->OptionsData.Inserting = false;
    cxGrid1DBTableView1->OptionsData.Deleting = false;
    QPalette selection = cxGrid1DBTableView1->palette();
    // Both colour groups are set so that the selection keeps its colours when the window is not
    // the active one.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        selection.setColor(group, QPalette::Highlight, selectedBackground);
        selection.setColor(group, QPalette::HighlightedText, selectedText);
    }
    cxGrid1DBTableView1->setPalette(selection);
    cxGrid1DBTableView1->OnDblClick = [this](QObject* sender) { cxGrid1DBTableView1DblClick(sender); };
    cxGrid1DBTableView1->OnCustomDrawCell = [this](TcxGridTableView* sender, TcxGridCustomDrawCell& cell) {
        cxGrid1DBTableView1CustomDrawCell(sender, cell);
    };

    grdColunSelecionado = cxGrid1DBTableView1->CreateColumn(QStringLiteral("grdColunSelecionado"));
    grdColunSelecionado->SetWidth(41);
    auto* check = new TcxCheckBoxProperties(grdColunSelecionado);
    // The same values that tickRows writes and buildResult looks for.
    check->ValueChecked = QStringLiteral("1");
    check->ValueUnchecked = QStringLiteral("0");
    // Passes a tick on as soon as it is clicked, without waiting for the user to leave the cell.
    check->ImmediatePost = true;
    // Pointers to members let one loop create the nine data columns and store each in its own
    // field.
    TcxGridDBColumn* TF_PesquisaGlobal5Report::*const dataColumns[] = {
        &TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column2, &TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column3,
        &TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column4, &TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column5,
        &TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column6, &TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column7,
        &TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column8, &TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column9,
        &TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column10};
    // The check column has the first place, so the names run from cxGrid1DBTableView1Column2 to
    // cxGrid1DBTableView1Column10.
    int number = 2;
    for (auto member : dataColumns) {
        TcxGridDBColumn* column =
            cxGrid1DBTableView1->CreateColumn(QStringLiteral("cxGrid1DBTableView1Column%1").arg(number++));
        // The check column is the one that stays editable; the user can tick rows but not change
        // their data.
        column->SetEditing(false);
        this->*member = column;
    }
    grdAtivo = cxGrid1DBTableView1->CreateColumn(QStringLiteral("grdAtivo"));
    grdAtivo->SetEditing(false);
    // Hidden but still bound: the cell drawing reads its text to find the inactive rows.
    grdAtivo->SetVisible(false);
    for (TcxGridDBColumn* column : viewColumns())
        column->SetHeaderAlignmentHorz(taCenter);
    cxGrid1Level1 = cxGrid1->CreateLevel(QStringLiteral("cxGrid1Level1"));
    cxGrid1Level1->SetGridView(cxGrid1DBTableView1);

    pnlMultiplasSelecao = new TPanel(this, QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->SetAlign(alBottom);
    pnlMultiplasSelecao->setFixedHeight(31);
    b_SelecionarTodos = tickButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                   QStringLiteral("Selecionar Todos"), TGlyph::Tick, 4);
    b_SelecionarTodos->OnClick = [this](QObject* sender) { b_SelecionarTodosClick(sender); };
    b_DesmarcarTodos = tickButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                  QStringLiteral("Desmarcar Todos"), TGlyph::Untick, 30);
    b_DesmarcarTodos->OnClick = [this](QObject* sender) { b_DesmarcarTodosClick(sender); };
    b_InverterSelecao = tickButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                   QStringLiteral("Inverter Seleção"), TGlyph::Invert, 56);
    b_InverterSelecao->OnClick = [this](QObject* sender) { b_InverterSelecaoClick(sender); };
}

// bindFields relies on these positions: index 0 is the check column, 1 to 9 are the ones it shows
// or hides, 10 is the situation column. The entries are null until CreateGrid has made the
// columns.
std::array<TcxGridDBColumn*, 11> TF_PesquisaGlobal5Report::viewColumns() const
{
    return {grdColunSelecionado,        cxGrid1DBTableView1Column2, cxGrid1DBTableView1Column3,
            cxGrid1DBTableView1Column4, cxGrid1DBTableView1Column5, cxGrid1DBTableView1Column6,
            cxGrid1DBTableView1Column7, cxGrid1DBTableView1Column8, cxGrid1DBTableView1Column9,
            cxGrid1DBTableView1Column10, grdAtivo};
}

void TF_PesquisaGlobal5Report::LimpaParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal5Report::MontaConsulta()
{
    Query->Close();
    Query->ClearSQL();
    // Wrapping Sql as T lets a condition name its result columns, whatever the inner SELECT
    // contains. The marker lines keep the places for the condition and the order.
    Query->SetSQL(QStringList{QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                              WhereMarker.toString(), OrderByMarker.toString()});
    Query->Open();
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::unique_ptr<QStringList> result;
    TParametrosPesquisa& p = parametrosPesquisa;
    EnsureGrid();
    try {
        pnlMultiplasSelecao->setVisible(p.utilizaMultiplasSelecao);
        grdColunSelecionado->SetVisible(p.utilizaMultiplasSelecao);
        // Without a name from the caller, the situation filter turns on when the statement's text
        // contains ATIVO in any letter case.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1StringView("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        // The columns outlive a call, so the previous statement's bindings are cleared before the
        // new one opens.
        for (TcxGridDBColumn* column : viewColumns())
            column->SetFieldName(QString());
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        // bindFields may bind the same field to a data column by position as well; this binding by
        // name is the one the cell drawing reads.
        if (!p.nomeCampoAtivo.isEmpty()) grdAtivo->SetFieldName(p.nomeCampoAtivo);
        // Has to run before bindFields, which takes the field names from the open query.
        MontaConsulta();
        ShowSearchPanel(true);
        bindFields();
        // The caller counts from 1, the list from 0: the default 3 selects index 2, "Contendo".
        ComboBox2->SetItemIndex(p.DefaultOperator.toInt() - 1);
        // Makes FocusSearchBoxOrGrid choose the search box.
        Tag = 1;
        if (ShowModal() == mrOk) {
            result = std::make_unique<QStringList>();
            // Reads the rows while the query is still open and the parameters are still set; both
            // are gone after the next steps.
            buildResult(*result);
            LimpaParametros();
        }
        Query->Close();
    } catch (...) {
        // A call that fails shows nothing more: the caller gets no list, or
        // the list as far as it was built.
        LimpaParametros();
        Query->Close();
    }
    return result;
}

// Works on the search list in a fixed order, since each step counts what the list holds at that
// moment. With SEL, CODE, NAME, ATIVO in multi-selection mode, ATIVO is removed first, the two
// data columns are shown, then SEL is removed, and the user can search by CODE or NAME.
void TF_PesquisaGlobal5Report::bindFields()
{
    const TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    const auto columns = viewColumns();
    const QStringList fields = Query->FieldNames();
    // In multi-selection mode the first field, SEL, falls on the check column; otherwise the check
    // column is skipped and field 0 goes to column 1.
    const int offset = multi ? 0 : 1;
    // The limit is 11 fields in multi-selection mode and 10 otherwise, when the check column stays
    // unused.
    if (fields.size() + offset > static_cast<int>(columns.size()))
        throw vdb::Exception(QStringLiteral("The search shows at most %1 fields; the statement has %2.")
                                 .arg(static_cast<int>(columns.size()) - offset)
                                 .arg(fields.size()));

    ComboBox1->ItemsSet(fields);
    int situation = -1;
    int sel = -1;
    for (int i = 0; i < fields.size(); ++i) {
        const QString upper = fields.at(i).toUpper();
        if (upper == p.nomeCampoAtivo) situation = i;
        if (multi && upper == selField) sel = i;
        TcxGridDBColumn* column = columns.at(static_cast<size_t>(i + offset));
        column->SetFieldName(fields.at(i));
        column->SetCaption(fields.at(i));
    }
    if (situation >= 0) {
        ComboBox1->ItemsDelete(situation);
        // Removing an earlier entry moves SEL up by one place, and its index is needed for the
        // removal below.
        if (situation < sel) --sel;
    }

    // Data columns bound in this call are shown, the others hidden; a
    // situation column standing last lands in a hidden one.
    const int shown = ComboBox1->ItemsCount() - (multi ? 1 : 0);
    for (int i = 1; i <= 9; ++i)
        columns.at(static_cast<size_t>(i))->SetVisible(i <= shown);
    // The loop above captioned the check column with its field name; it is shown without a title.
    if (multi) grdColunSelecionado->SetCaption(QString());

    // SEL is still in the list and counts here: SEL with two data columns makes three and fills
    // the view's width, while a fourth entry switches to best-fit widths.
    cxGrid1DBTableView1->OptionsView.ColumnAutoWidth = ComboBox1->ItemsCount() <= 3;
    cxGrid1DBTableView1->LayoutChanged();
    if (!cxGrid1DBTableView1->OptionsView.ColumnAutoWidth) cxGrid1DBTableView1->ApplyBestFit();

    // Removed only now because the counts above include it.
    if (sel >= 0) ComboBox1->ItemsDelete(sel);
    // Counts what is left after both removals: from SEL, CODE, NAME the default 2 selects NAME.
    ComboBox1->SetItemIndex(p.DefaultField.toInt() - 1);
}

void TF_PesquisaGlobal5Report::buildResult(QStringList& result)
{
    const TParametrosPesquisa& p = parametrosPesquisa;
    const auto text = [](const vdb::TField* field) { return field->Value().toString(field->DataSet()->Format()); };
    if (!p.utilizaMultiplasSelecao) {
        // Without SEL the position counts from the first field, so 1 reads index 0.
        result << text(Query->Fields(p.ResultField.toInt() - 1));
        return;
    }
    // SEL takes index 0, so a position counted after it is already the right index: 1 reads the
    // second field.
    const vdb::TField* resultField = Query->Fields(p.ResultField.toInt());
    Query->First();
    // ConfirmOneHit presses OK on a lone row without ticking it, so the tick is not asked for
    // here.
    if (Query->RecordCount() == 1) {
        result << text(resultField);
        return;
    }
    const vdb::TField* sel = Query->FieldByName(selField.toString());
    // Both field pointers read the query's current row, so they are looked up once and serve the
    // whole walk. A Null tick counts as not ticked.
    for (; !Query->Eof(); Query->Next())
        if (!sel->IsNull() && sel->AsInteger() == 1) result << text(resultField);
}

void TF_PesquisaGlobal5Report::FormCreate(QObject* /*Sender*/)
{
    LimpaParametros();
}

void TF_PesquisaGlobal5Report::FormShow(QObject* /*Sender*/)
{
    FocusSearchBoxOrGrid();
    chkInativos->SetChecked(false);
    chkAtivos->SetChecked(true);
    // Comes last because ConfirmOneHit ends in Abort when there are several rows, and nothing
    // after it would run.
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::FormCloseQuery(QObject* /*Sender*/, bool& CanClose)
{
    // After OK the parameters stay, since buildResult still needs ResultField and the selection
    // mode.
    if (ModalResult() != mrOk) LimpaParametros();
    CanClose = true;
}

QString TF_PesquisaGlobal5Report::situationLine() const
{
    const QString& column = parametrosPesquisa.nomeCampoAtivo;
    // The line starts with AND because PutSearchCondition has already supplied the WHERE. Both
    // boxes ticked restrict nothing and give an empty line.
    if (chkAtivos->Checked() && !chkInativos->Checked())
        return QStringLiteral(" AND ") + column + QStringLiteral(" = 1 ");
    if (chkInativos->Checked() && !chkAtivos->Checked())
        return QStringLiteral(" AND ") + column + QStringLiteral(" = 0 ");
    return QString();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject* /*Sender*/)
{
    // isHidden tells what Open set on the panel itself; isVisible would also be false while the
    // window is not yet on screen.
    const bool situationShown = !pnlAtivo->isHidden();
    // Two empty boxes would make situationLine return no condition at all, so the user is asked to
    // tick one and the rows stay as they are.
    if (situationShown && !chkAtivos->Checked() && !chkInativos->Checked()) {
        MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), mtInformation, mbOK);
        return;
    }
    // Starts again from the bare statement: the situation line is appended at the end, and without
    // the rebuild each search would add another.
    MontaConsulta();
    {
        const TScreenCursor hourglass;
        QStringList lines = Query->SQL();
        PutSearchCondition(lines);
        // The ORDER BY marker is a comment: the situation continues the
        // WHERE clause.
        if (situationShown) lines << situationLine();
        Query->SetSQL(lines);
        Query->Open();
    }
    // Stands outside the block so that the hourglass has ended before the dialog is confirmed or
    // the command aborted.
    ConfirmOneHit();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject* Sender)
{
    B_LocalizaClick(Sender);
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject* Sender)
{
    B_LocalizaClick(Sender);
}

void TF_PesquisaGlobal5Report::tickRows(int (*tick)(int sel))
{
    if (Query->IsEmpty()) return;
    // The walk moves the current row, so its place is kept here and restored at the end.
    vdb::TBookmark current = Query->GetBookmark();
    vdb::TField* sel = Query->FieldByName(selField.toString());
    auto& controller = cxGrid1DBTableView1->Controller();
    // Stepping through the view also moves the query's current row, which is the one that Edit and
    // Post change.
    for (bool more = controller.GoToFirst(); more; more = controller.GoToNext()) {
        Query->Edit();
        // Null counts as 0, so inverting a row without a value ticks it.
        sel->SetValue(tick(sel->IsNull() ? 0 : sel->AsInteger()));
        Query->Post();
    }
    Query->GotoBookmark(current);
    Query->FreeBookmark(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject* /*Sender*/)
{
    tickRows([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject* /*Sender*/)
{
    tickRows([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject* /*Sender*/)
{
    // Any value other than 0 becomes 0, so inverting twice leaves just 0 and 1.
    tickRows([](int sel) { return sel == 0 ? 1 : 0; });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject* /*Sender*/)
{
    if (Query->IsEmpty()) return;
    // With several rows buildResult returns the ticked ones, so the double-clicked row is ticked
    // before OK. Rows ticked earlier are returned along with it.
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        Query->Edit();
        Query->FieldByName(selField.toString())->SetValue(1);
        Query->Post();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(TcxGridTableView* Sender,
                                                                  TcxGridCustomDrawCell& ACell)
{
    // Selection goes first, so a selected inactive row is drawn white on blue and not in red.
    if (ACell.Selected) {
        ACell.TextColor = selectedText;
        ACell.Color = selectedBackground;
        return;
    }
    // Without the situation filter all rows count as active. With it, any text other than 1, an
    // empty one included, makes the row red.
    const bool active = pnlAtivo->isHidden() || Sender->DisplayText(ACell.Row, grdAtivo) == QLatin1StringView("1");
    ACell.TextColor = active ? QColor(Qt::black) : QColor(Qt::red);
}
