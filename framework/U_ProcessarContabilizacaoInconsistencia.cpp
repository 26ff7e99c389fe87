/*
 * Shows the rows of vorta_fis.inconsistencia_contabilizacao in a read-only grid and prints the
 * same rows as a report. The constructor creates the query, the data source and the pipeline
 * first, then the grid and the report that are bound to them, and opens the query last, so screen
 * and paper share one dataset. FormCreate works out the company and period texts, which reach the
 * header labels only when the report raises BeforePrint. The print button sends the report to the
 * printer.
 */
#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "FormParts.h"
#include "data/U_VORTA.h"

#include "TModuleFormat.h"

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

QFont arial(double pointSize, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Positions of the printed report are millimetres from the left margin and
// from the band's top.
TQRLabel* reportLabel(TQRBand* band, const QString& name, const QString& caption, double left, double top,
                      const QFont& font)
{
    auto* label = new TQRLabel(band, name);
    label->Caption = caption;
    label->Left = left;
    label->Top = top;
    // A default of 4 mm for one line of text; the title raises it to 6 on the returned label.
    label->Height = 4;
    label->Font = font;
    label->Transparent = true;
    return label;
}

// Draws a rule across the band: the shape has no height, and the pen gives it its 0.2 mm
// thickness. The band's width is read once, at the time of the call.
void reportLine(TQRBand* band, const QString& name, double top)
{
    auto* line = new TQRShape(band, name);
    line->Left = 0;
    line->Top = top;
    line->Height = 0;
    line->Width = band->Width();
    line->PenWidth = 0.2;
}

// One data column of the detail band, with its left edge and width in millimetres. The ranges must
// not overlap: DATA starts at 13.229 and is 16.933 wide, so it ends at 30.162, just before CHAVE
// at 30.956.
struct DetailField {
    const char* field;
    double left;
    double width;
    bool right;
};

// One grid column to create. The pointer to member says which public field of the form receives
// the column, so a single loop in buildScreen can fill them all.
struct GridColumnLayout {
    TcxGridDBColumn* TF_ProcessarContabilizacaoInconsistencia::*member;
    const char* name;
    const char* caption;
    const char* field;
    int width;   // 0: the rest of the view
};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponentOwner* owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    SetCaption(QStringLiteral("Inconsistências Contábeis"));
    SetClientSize(885, 560);
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);

    Q_Inconsistencia = new vdb::TQuery(this);
    Q_Inconsistencia->SetName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->DatabaseName = QStringLiteral("Data_Base");
    // The select keeps the full descricao_erro through i.* and adds its first 250 characters as
    // descricao. The grid shows the short text and the report prints the full one, so both names
    // must stay in the result.
    Q_Inconsistencia->SetSQL({QStringLiteral("select i.*,"),
                              QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                              QStringLiteral("  from vorta_fis.inconsistencia_contabilizacao i"),
                              QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"),
                              QStringLiteral(" ")});
    DS_Inconsistencia = new vdb::TDataSource(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);
    Q_Relatorio = new TDBPipeline(this, QStringLiteral("Q_Relatorio"));
    Q_Relatorio->DataSource = DS_Inconsistencia;

    buildScreen();
    buildReport();
    Q_Inconsistencia->Open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // Cleared only when it points to this form, so destroying another instance leaves the pointer
    // to the current one intact.
    if (F_ProcessarContabilizacaoInconsistencia == this) F_ProcessarContabilizacaoInconsistencia = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::buildScreen()
{
    ToolButton1 = new TToolButton(ToolBar1, QStringLiteral("ToolButton1"), tbsSeparator, 8);
    B_Imprime = ToolBarButton(ToolBar1, QStringLiteral("B_Imprime"), TCommand::Print, QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"), true);
    // The handler captures the form itself, so the button must not be clicked after the form is
    // gone.
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };

    cxGrid1 = new TcxGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->SetAlign(alClient);
    cxGrid1DBTableView1 = new TcxGridDBTableView(cxGrid1, QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->DataController().SetDataSource(DS_Inconsistencia);
    cxGrid1DBTableView1->OptionsView.Footer = true;
    cxGrid1DBTableView1->OptionsView.GroupByBox = false;
    // With editing, inserting and deleting all off, the user can only look at the rows.
    cxGrid1DBTableView1->OptionsData.Editing = false;
    cxGrid1DBTableView1->OptionsData.Inserting = false;
    cxGrid1DBTableView1->OptionsData.Deleting = false;

    // Columns are created in the order of this table. The fixed widths add up to 76 + 74 + 69 +
    // 126 + 146 = 491, which leaves Descrição at most 394 of the form's initial 885.
    const GridColumnLayout columns[] = {
        {&TF_ProcessarContabilizacaoInconsistencia::cxGrid1DBTableView1CODIGO_EMPRESA,
         "cxGrid1DBTableView1CODIGO_EMPRESA", "Empresa", "CODIGO_EMPRESA", 76},
        {&TF_ProcessarContabilizacaoInconsistencia::cxGrid1DBTableView1DATA, "cxGrid1DBTableView1DATA", "Data",
         "DATA", 74},
        {&TF_ProcessarContabilizacaoInconsistencia::cxGrid1DBTableView1CHAVE, "cxGrid1DBTableView1CHAVE", "Chave",
         "CHAVE", 69},
        {&TF_ProcessarContabilizacaoInconsistencia::cxGrid1DBTableView1ESPECIE, "cxGrid1DBTableView1ESPECIE",
         "Espécie", "ESPECIE", 126},
        {&TF_ProcessarContabilizacaoInconsistencia::cxGrid1DBTableView1DOCUMENTO, "cxGrid1DBTableView1DOCUMENTO",
         "Documento", "DOCUMENTO", 146},
        {&TF_ProcessarContabilizacaoInconsistencia::cxGrid1DBTableView1DESCRICAO, "cxGrid1DBTableView1DESCRICAO",
         "Descrição", "DESCRICAO", 0},
    };
    for (const GridColumnLayout& layout : columns) {
        // Captions hold accented letters and are read as UTF-8; component and field names are
        // plain ASCII, for which Latin-1 is enough.
        TcxGridDBColumn* column = GridColumn(cxGrid1DBTableView1, QString::fromLatin1(layout.name),
                                             QString::fromLatin1(layout.field), QString::fromUtf8(layout.caption),
                                             layout.width);
        column->SetHeaderAlignmentHorz(taCenter);
        this->*layout.member = column;
    }
    // Counts the rows under the Empresa column. It has to follow the loop, which is what sets that
    // column's pointer.
    cxGrid1DBTableView1->DataController().FooterSummaryItems.push_back(
        {cxGrid1DBTableView1CODIGO_EMPRESA, skCount, QStringLiteral("Total:,0")});

    cxGrid1Level1 = cxGrid1->CreateLevel(QStringLiteral("cxGrid1Level1"));
    cxGrid1Level1->SetGridView(cxGrid1DBTableView1);
}

void TF_ProcessarContabilizacaoInconsistencia::buildReport()
{
    Relatorio = new TQuickRep(this, QStringLiteral("Relatorio"), TQRUnits::Millimetres);
    // ExactMatch keeps these measures; a fuzzy match would take a size this close to 210 by 297 mm
    // for A4.
    Relatorio->PageSize = QPageSize(QSizeF(210.079, 296.863), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // Left, top, right, bottom. The printable width is 210.079 - 6.35 - 6.35 = 197.379 mm, and
    // every position in the bands has to stay within it.
    Relatorio->MarginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    Relatorio->ReportTitle = QStringLiteral("Relação Inconsistências Contabilização");
    Relatorio->Font = arial(8);
    Relatorio->DataPipeline = Q_Relatorio;
    Relatorio->DeviceType = TQuickRep::TDeviceType::dtScreen;
    // The handler ignores the flag it is given, so it never cancels a print.
    Relatorio->BeforePrint = [this](TQuickRep* sender, bool&) { RelatorioBeforePrint(sender); };
    buildReportHeader();
    buildReportDetail();
    buildReportFooter();
}

void TF_ProcessarContabilizacaoInconsistencia::buildReportHeader()
{
    TQRBand* header = Relatorio->AddBand(TQRBandType::rbPageHeader, QStringLiteral("ppHeaderBand1"));
    header->Height = 38.1;

    // The right-justified title ends at 99.748 + 97.102 = 196.85 mm, just inside the printable
    // width.
    TQRLabel* title = reportLabel(header, QStringLiteral("ppLabel1"),
                                  QStringLiteral("Relação Inconsistências Contabilização"), 99.748, 11.377,
                                  arial(14, true));
    title->Width = 97.102;
    title->Height = 6;
    title->Alignment = TQRAlignment::taRightJustify;
    reportLine(header, QStringLiteral("ppLine1"), 18.256);

    const QFont italic = arial(9, false, true);
    reportLabel(header, QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"), 0.794, 20.638, italic);
    // The dash is a placeholder that RelatorioBeforePrint replaces. With AutoSize off the label
    // keeps its width and ends at 128.852 mm, whatever the length of the company name.
    pplbEmpresa = reportLabel(header, QStringLiteral("pplbEmpresa"), QStringLiteral("-"), 15.61, 20.638, italic);
    pplbEmpresa->AutoSize = false;
    pplbEmpresa->Width = 113.242;
    reportLabel(header, QStringLiteral("ppLabel3"), QStringLiteral("Período:"), 2.117, 25.4, italic);
    pplbPeriodo = reportLabel(header, QStringLiteral("pplbPeriodo"), QStringLiteral("-"), 15.61, 25.4, italic);
    pplbPeriodo->AutoSize = false;
    pplbPeriodo->Width = 67.733;

    reportLine(header, QStringLiteral("ppLine2"), 32.808);
    // These positions follow the detail fields but are not all equal to them: CHAVE values are
    // right-justified and end at 30.956 + 17.463 = 48.419, so their heading starts at 40.217
    // instead of at the field's left edge. Moving a field means moving its heading too.
    const struct {
        const char* caption;
        double left;
    } headings[] = {{"Empresa", 0.794}, {"Data", 13.229},       {"Chave", 40.217},
                    {"Espécie", 49.477}, {"Documento", 86.519}, {"Descrição", 107.95}};
    // ppLabel1 to ppLabel3 are used above, so the six headings become ppLabel4 to ppLabel9 and the
    // footer goes on with ppLabel10.
    int index = 4;
    for (const auto& heading : headings)
        reportLabel(header, QStringLiteral("ppLabel%1").arg(index++), QString::fromUtf8(heading.caption),
                    heading.left, 33.338, arial(8));
    reportLine(header, QStringLiteral("ppLine3"), 37.306);
}

void TF_ProcessarContabilizacaoInconsistencia::buildReportDetail()
{
    TQRBand* detail = Relatorio->AddBand(TQRBandType::rbDetail, QStringLiteral("ppDetailBand1"));
    detail->Height = 3.704;
    // DESCRICAO_ERRO must stay the last entry: after the loop the band's last printable is taken
    // as the description and made to stretch. The cast there also relies on the band holding
    // nothing but TQRDBText objects.
    const DetailField fields[] = {{"CODIGO_EMPRESA", 0.529, 11.113, true}, {"DATA", 13.229, 16.933, false},
                                  {"CHAVE", 30.956, 17.463, true},         {"ESPECIE", 49.213, 35.983, false},
                                  {"DOCUMENTO", 86.519, 20.638, false},    {"DESCRICAO_ERRO", 107.95, 85.461, false}};
    for (const DetailField& field : fields) {
        auto* text = new TQRDBText(detail, QStringLiteral("ppDB") + QString::fromLatin1(field.field));
        text->DataField = QString::fromLatin1(field.field);
        // A fixed width gives the right-justified fields a steady right edge.
        text->AutoSize = false;
        text->Left = field.left;
        text->Width = field.width;
        text->Top = 0;
        text->Height = 3.704;
        text->Font = arial(8);
        text->Alignment = field.right ? TQRAlignment::taRightJustify : TQRAlignment::taLeftJustify;
    }
    // The whole description, broken between words, the band growing with it.
    auto* descricao = static_cast<TQRDBText*>(detail->Printables().back());
    descricao->Stretch = true;
}

void TF_ProcessarContabilizacaoInconsistencia::buildReportFooter()
{
    TQRBand* footer = Relatorio->AddBand(TQRBandType::rbPageFooter, QStringLiteral("ppFooterBand1"));
    footer->Height = 5.027;
    footer->FrameTop = true;
    const QFont font = arial(9);
    reportLabel(footer, QStringLiteral("ppLabel10"), QStringLiteral("Vorta - Sistemas Corporativos - RB"), 0, 1, font);
    reportLabel(footer, QStringLiteral("ppLabel11"), QStringLiteral("Emissão:"), 138.377, 1, font);
    auto* date = new TQRSysData(footer, QStringLiteral("ppSystemVariable1"));
    date->Data = TQRSysDataType::qrsDate;
    date->Left = 153.723;
    date->Top = 1;
    date->Height = 4;
    date->Font = font;
    date->Transparent = true;
    reportLabel(footer, QStringLiteral("ppLabel12"), QStringLiteral("Pag.:"), 178.859, 1, font);
    auto* page = new TQRSysData(footer, QStringLiteral("ppSystemVariable2"));
    page->Data = TQRSysDataType::qrsPageNumber;
    // The number is right-justified in a fixed box that ends at 186.998 + 8 = 194.998 mm, so its
    // right edge stays put as the digits grow.
    page->AutoSize = false;
    page->Left = 186.998;
    page->Width = 8;
    page->Top = 1;
    page->Height = 4;
    page->Alignment = TQRAlignment::taRightJustify;
    page->Font = font;
    page->Transparent = true;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toFloat());
    const vdb::FormatSettings& format = ModuleFormatSettings();
    // Both ends are the server's current date, so the text names a single day and is not derived
    // from the dates of the listed rows.
    sPeriodoContabil = format.formatDate(DataHoraServidor()) + QStringLiteral(" a ")
                       + format.formatDate(DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject* /*Sender*/)
{
    // buildReport leaves the device on the screen, so it has to be changed before Print is called.
    Relatorio->DeviceType = TQuickRep::TDeviceType::dtPrinter;
    Relatorio->Print();
}

// Copies the texts at print time because the labels are built in the constructor, before the form
// has them. FormCreate must have run by then; otherwise both strings are still empty and would
// replace the dashes.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject* /*Sender*/)
{
    pplbEmpresa->Caption = sEmpresaContabil;
    pplbPeriodo->Caption = sPeriodoContabil;
}
