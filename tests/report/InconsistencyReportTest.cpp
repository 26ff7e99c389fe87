// The accounting-inconsistency screen and its printed report, reached the
// way users reach it: a failure of the online accounting handed to the
// error dialog.

#include "ModuleTestSupport.h"
#include "PdfReading.h"
#include "QuerySupport.h"

#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"
#include "errors/U_Erro.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "Errors.h"
#include "Guard.h"
#include "ModalDriver.h"
#include "TModuleFormat.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

namespace {

using moduletest::AttachedModuleTest;
using moduletest::ErrorDialogSeen;
using moduletest::readModalErrorDialog;
using namespace reporttest;
using namespace testsupport;
using vdb::Variant;

// The closing word FIMDADESCRICAO lies well past character 250. The grid's query cuts the
// description at 250 and the printed report does not, so finding that word in the PDF shows the
// whole text was printed.
const QString longDescription = QStringLiteral(
    "Lançamento de produção recusado: a soma dos pesos dos produtos derivados não fecha com o peso de entrada, "
    "o rateio do custo entre os cortes derivados não pôde ser calculado e as contas de estoque em elaboração "
    "ficaram sem contrapartida; revise os percentuais de peso e a conta contábil de cada derivado antes de "
    "contabilizar novamente o documento FIMDADESCRICAO");

// One inconsistency as the accounting would register it. The kind is read as UTF-8 and may carry
// accents, as in TRANSFERÊNCIA; date and document are read as Latin-1, so keep those two to plain
// ASCII.
struct Inconsistency {
    const char* date;   // dd/mm/yyyy
    double key;
    const char* kind;
    const char* document;
    QString description;
};

// Registers the row for company 1 through the package. The company is a literal in the first
// position, so the bound names start at 2 to match their place in the call. A gathered row is only
// pending: it does not count in recordedRows until an accounting failure is handled.
void gather(const Inconsistency& row)
{
    execSql({QStringLiteral("BEGIN VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA("
                            "1, TO_DATE(:2, 'DD/MM/YYYY'), :3, :4, :5, :6); END;")},
            {{QStringLiteral("2"), QString::fromLatin1(row.date)},
             {QStringLiteral("3"), row.key},
             {QStringLiteral("4"), QString::fromUtf8(row.kind)},
             {QStringLiteral("5"), QString::fromLatin1(row.document)},
             {QStringLiteral("6"), row.description}});
}

// Writes straight into the table the screen lists, for tests that open the screen without a
// failure. The number in the kind is padded to four digits, so row 7 becomes ESPECIE 0007 and text
// order agrees with key order up to 9999.
void insertRecorded(int count)
{
    for (int i = 1; i <= count; ++i)
        execSql({QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES "
                                "(1, TO_DATE('05/03/2024', 'DD/MM/YYYY'), :1, :2, 'DOC', 'Conta sem saldo')")},
                {{QStringLiteral("1"), double(i)}, {QStringLiteral("2"), QStringLiteral("ESPECIE %1").arg(i, 4, 10, QLatin1Char('0'))}});
}

int recordedRows()
{
    return selectValue(QStringLiteral("select count(*) from VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO")).toInt();
}

void setCompany(double company)
{
    execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:1); END;")}, {{QStringLiteral("1"), company}});
}

// Throws inside Guard so that the message takes the same route as a failing handler. A modal
// window opened for the error runs within this call, so callbacks for it must be queued beforehand
// and their results read afterwards.
void failWith(const QString& message)
{
    Guard(nullptr, [&] { throw vdb::DatabaseError(message); });
}

// Takes the day from DataHoraServidor and not from the test machine's clock, and writes it in the
// module's own date format, so it can be compared with text on the screen and on paper.
QString today()
{
    return ModuleFormatSettings().formatDate(DataHoraServidor());
}

// Forms are freed the platform's way, their OnDestroy running first.
struct FreeForm {
    void operator()(TForm* form) const { form->Free(); }
};
using ScreenPtr = std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia, FreeForm>;

// Creates the screen without showing it modally; the returned pointer owns it. Set the company and
// insert the rows first, because tests read the header and the listing from the new form without
// any further refresh.
ScreenPtr createScreen()
{
    return ScreenPtr(CreateForm<TF_ProcessarContabilizacaoInconsistencia>(nullptr));
}

// Printed lines with their blanks taken out: labels printed close together
// come out of the PDF with or without a blank between them.
QStringList squeezed(const QStringList& lines)
{
    QStringList result;
    // Each line is taken by value because remove edits the string in place and the caller's list
    // must stay as it was.
    for (QString line : lines) result << line.remove(QLatin1Char(' '));
    return result;
}

// Expected texts go through this overload so that both sides of a comparison lose their blanks in
// the same way.
QString squeezed(QString line)
{
    return line.remove(QLatin1Char(' '));
}

// Fixture for the screen and its report. Tests start in company 1 and may switch with setCompany
// before a form is created.
class InconsistencyReport : public AttachedModuleTest {
protected:
    void SetUp() override
    {
        AttachedModuleTest::SetUp();
        setCompany(1);
    }

    // The file goes into the fixture's temporary directory, which is deleted with the fixture, so
    // the path is good only during the test. The same name is passed to keepPictures, so use a
    // different one for each report worth keeping apart.
    QString exportPdf(TF_ProcessarContabilizacaoInconsistencia* form, const QString& name)
    {
        const QString path = dir.filePath(name + QStringLiteral(".pdf"));
        form->Relatorio->ExportToPdf(path);
        keepPictures(path, name);
        return path;
    }
    QTemporaryDir dir;
};

// --- through the error dialog ----------------------------------------------------------

TEST_F(InconsistencyReport, AccountingFailureListsTheInconsistenciesModallyThenEmptiesTheTable)
{
    // The rows are gathered in reverse of the expected listing. The screen should sort by date and
    // then kind: COMPRA and TRANSFERÊNCIA of 05/03, then VENDA of 06/03.
    gather({"06/03/2024", 30, "VENDA", "NF 30", QStringLiteral("Conta de receita inativa")});
    gather({"05/03/2024", 20, "TRANSFERÊNCIA", "TR 20", longDescription});
    gather({"05/03/2024", 10, "COMPRA", "NF 10", QStringLiteral("Centro de custo sem conta")});
    ErrorDialogSeen errorDialog;
    bool listed = false;
    // Queued before the failure, since failWith does not return until the screen is closed. A
    // failed ASSERT in here leaves only the callback, so the listed flag is checked again outside.
    ModalDriver::Enqueue([&](QWidget* modal) {
        auto* form = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
        ASSERT_NE(form, nullptr);
        listed = true;
        EXPECT_EQ(form, F_ProcessarContabilizacaoInconsistencia);
        EXPECT_EQ(form->Caption(), QStringLiteral("Inconsistências Contábeis"));
        EXPECT_EQ(columnValues(*form->Q_Inconsistencia, QStringLiteral("ESPECIE")),
                  texts({"COMPRA", "TRANSFERÊNCIA", "VENDA"}));
        // Index 1 is the TRANSFERÊNCIA row, the one holding the long description.
        EXPECT_EQ(columnValues(*form->Q_Inconsistencia, QStringLiteral("DESCRICAO"))[1],
                  Variant(longDescription.left(250)));
        EXPECT_EQ(form->cxGrid1DBTableView1->FooterText(form->cxGrid1DBTableView1CODIGO_EMPRESA),
                  QStringLiteral("Total:3"));
        EXPECT_EQ(form->sEmpresaContabil, NomeEmpresa(1));
        // The period runs from today to today, whatever the dates of the listed rows, which here
        // are from March 2024.
        EXPECT_EQ(form->sPeriodoContabil, today() + QStringLiteral(" a ") + today());

        const QString pdf = exportPdf(form, QStringLiteral("inconsistencias"));
        const QStringList lines = pdfLines(pdf);
        const QString all = lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("Relação Inconsistências Contabilização"))) << all.toStdString();
        const QStringList tight = squeezed(lines);
        EXPECT_TRUE(tight.contains(squeezed(QStringLiteral("Empresa:") + NomeEmpresa(1)))) << all.toStdString();
        EXPECT_TRUE(tight.contains(squeezed(QStringLiteral("Período:") + form->sPeriodoContabil))) << all.toStdString();
        EXPECT_TRUE(tight.contains(QStringLiteral("EmpresaDataChaveEspécieDocumentoDescrição"))) << all.toStdString();
        // The whole description prints, past the 250 characters of the grid.
        EXPECT_TRUE(all.contains(QStringLiteral("FIMDADESCRICAO"))) << all.toStdString();
        // Position in the extracted text stands for print order, which must agree with the order
        // of the grid.
        EXPECT_LT(all.indexOf(QStringLiteral("COMPRA")), all.indexOf(QStringLiteral("TRANSFERÊNCIA")));
        EXPECT_LT(all.indexOf(QStringLiteral("TRANSFERÊNCIA")), all.indexOf(QStringLiteral("VENDA")));
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Vorta - Sistemas Corporativos - RB Emissão: ") + today()))
            << lines.last().toStdString();
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Pag.: 1"))) << lines.last().toStdString();
        // The three rows are in the table while the screen is open, put there by the handling of
        // the failure. The count after failWith returns shows that they are removed once the
        // screen has closed.
        EXPECT_EQ(recordedRows(), 3);

        const QString pictures = qEnvironmentVariable("REPORT_PICTURES");
        if (!pictures.isEmpty()) form->grab().save(QDir(pictures).filePath(QStringLiteral("inconsistencias.png")));
        // Closing the screen ends its modal loop and lets failWith return to the test.
        form->B_Sair->Click();
    });

    // The upper-case CTB_ONLINE: in the message, together with gathered rows, is what brings up
    // this screen in place of the error dialog.
    failWith(QStringLiteral("ORA-20100: CTB_ONLINE: contabilização recusada"));

    EXPECT_TRUE(listed);
    EXPECT_EQ(errorDialog.times, 0);
    EXPECT_FALSE(F_Erro->Visible());
    EXPECT_EQ(recordedRows(), 0);
    // The closed form is destroyed by a deferred delete, so the global pointer is tested only
    // after those have been run.
    uitest::flushDeferredDeletes();
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(InconsistencyReport, MarkerWithNothingToListOrInLowerCaseShowsTheErrorDialog)
{
    struct Case {
        const char* name;
        const char* message;
        int pendingLeft;   // gathered rows the branch did not record
    };
    setCompany(2);   // no demo inconsistencies there
    // Each case lacks one of the two conditions for the listing. The first has the marker but no
    // rows; the second has a row but a lower-case marker, which shows that the match is
    // case-sensitive. That row stays pending, so 1 is expected there and 0 recorded.
    for (const Case& c : {Case{"marker, nothing gathered", "ORA-20100: CTB_ONLINE: sem detalhes", 0},
                          Case{"marker in lower case", "ORA-20100: ctb_online: conta", 1}}) {
        SCOPED_TRACE(c.name);
        if (c.pendingLeft) gather({"05/03/2024", 1, "VENDA", "NF 1", QStringLiteral("Conta")});
        MessageResponder responder;
        ErrorDialogSeen dialog;
        // Armed before the failure because the error dialog is modal and has to be read and closed
        // while failWith is still running.
        readModalErrorDialog(dialog);

        failWith(QString::fromUtf8(c.message));

        EXPECT_EQ(dialog.times, 1);
        EXPECT_EQ(dialog.text, QString::fromUtf8(c.message));
        EXPECT_EQ(recordedRows(), 0);
        EXPECT_EQ(selectValue(QStringLiteral("select count(*) from VORTA_FIS.INCONSISTENCIA_PENDENTE")).toInt(),
                  c.pendingLeft);
        uitest::flushDeferredDeletes();
        EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
        // The second case leaves its gathered row behind; this call keeps it from reaching
        // whatever runs next.
        execSql({QStringLiteral("BEGIN VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; END;")});
    }
}

// --- the demo database's online accounting ---------------------------------------------

// A mix saved under a name the demo accounting refuses, inside a transaction
// that is rolled back, as a screen saves it.
void saveRefusedMix()
{
    vdb::TDatabase* database = DataModule_Library->Database1;
    database->StartTransaction();
    try {
        execSql({QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) "
                                "VALUES (900, 'CONTABILIZAR DESOSSA', 'B')")});
        database->Commit();
    } catch (...) {
        // The rollback comes before the exception reaches Guard, so the screen opens after the mix
        // has been undone. The inconsistencies are still listed then, so they must not depend on
        // the transaction that is rolled back.
        database->Rollback();
        // Rethrows the same exception, so Guard still receives the message with the marker.
        throw;
    }
}

TEST_F(InconsistencyReport, DemoAccountingRefusesAMixAndListsItsInconsistenciesOverSeveralPages)
{
    setCompany(1);
    // The expected count is read from the demo table instead of being fixed, so the demo data may
    // change. It must be above zero, or there would be nothing to list.
    const int demoRows =
        selectValue(QStringLiteral("select count(*) from VORTA_FIS.INCONSISTENCIA_DEMO where CODIGO_EMPRESA = 1"))
            .toInt();
    ASSERT_GT(demoRows, 0);
    // Starting at -1 separates a callback that never ran from a screen that opened with no rows.
    int listed = -1;
    int pages = 0;
    ModalDriver::Enqueue([&](QWidget* modal) {
        auto* form = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
        ASSERT_NE(form, nullptr);
        // Count and pages are taken while the form is open, since its query and report go away
        // with it.
        listed = form->Q_Inconsistencia->RecordCount();
        pages = pdfPages(exportPdf(form, QStringLiteral("demo"))).count;
        form->Close();
    });

    Guard(nullptr, saveRefusedMix);

    EXPECT_EQ(listed, demoRows);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(recordedRows(), 0);
    // The refused mix must leave no row 900 behind, which shows that the rollback took effect.
    EXPECT_EQ(selectValue(QStringLiteral("select count(*) from VORTA_PCP.MIX_CORTE where ID_MIX_CORTE = 900")).toInt(), 0);
}

// --- the screen and the report on their own ---------------------------------------------

TEST_F(InconsistencyReport, HeaderNamesTheCurrentCompanyOrAllCompanies)
{
    struct Case {
        double company;
        QString expected;
    };
    // Company 0 stands for all companies and prints as <Todas>. A new screen is made for each
    // case, after the company has been set.
    for (const Case& c : {Case{1, NomeEmpresa(1)}, Case{0, QStringLiteral("<Todas>")}}) {
        setCompany(c.company);
        ScreenPtr form = createScreen();
        EXPECT_EQ(form->sEmpresaContabil, c.expected);
        const QString pdf = exportPdf(form.get(), QStringLiteral("empresa"));
        EXPECT_TRUE(squeezed(pdfLines(pdf)).contains(squeezed(QStringLiteral("Empresa:") + c.expected)));
    }
}

TEST_F(InconsistencyReport, ManyRowsRunOverNumberedPagesWithTheHeaderOnEach)
{
    insertRecorded(150);
    ScreenPtr form = createScreen();

    const QString pdf = exportPdf(form.get(), QStringLiteral("muitas"));

    const PdfPages pages = pdfPages(pdf);
    ASSERT_GE(pages.count, 2);
    // The page size is given in millimetres and converted to points: 210.079 / 25.4 * 72 is about
    // 595.5, and 296.863 gives about 841.5. One point of difference is allowed.
    EXPECT_NEAR(pages.sizePoints.width(), 210.079 / 25.4 * 72, 1);
    EXPECT_NEAR(pages.sizePoints.height(), 296.863 / 25.4 * 72, 1);
    int listed = 0;
    for (int page = 1; page <= pages.count; ++page) {
        const QStringList lines = pdfLines(pdf, page);
        EXPECT_TRUE(lines.contains(QStringLiteral("Relação Inconsistências Contabilização"))) << page;
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Pag.: %1").arg(page))) << lines.last().toStdString();
        // The upper-case ESPECIE occurs in data rows but not in the header, which reads Espécie.
        // Adding up over the pages shows a row lost or repeated at a page break.
        for (const QString& line : lines)
            if (line.contains(QStringLiteral("ESPECIE"))) ++listed;
    }
    EXPECT_EQ(listed, 150);
}

// What the screen's grid shows in one column, row by row.
QStringList shownColumn(const TF_ProcessarContabilizacaoInconsistencia& form, const TcxGridDBColumn* column)
{
    // Reads the text through the view and not from the query, so the result has the order and
    // format the user sees.
    QStringList shown;
    for (int row = 0; row < form.cxGrid1DBTableView1->model()->rowCount(); ++row)
        shown << form.cxGrid1DBTableView1->DisplayText(row, column);
    return shown;
}

TEST_F(InconsistencyReport, RowsWithoutADateComeLastAndTheFooterCountsEveryRow)
{
    const char* rows[] = {"1, TO_DATE('06/03/2024', 'DD/MM/YYYY'), 1, 'B'", "NULL, NULL, 2, 'A'",
                          "1, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 3, 'C'",
                          "NULL, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 4, 'A'"};
    for (const char* row : rows)
        execSql({QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE) VALUES (%1)").arg(QString::fromLatin1(row))});
    ScreenPtr form = createScreen();
    uitest::showActive(form.get());

    // Keys 4 and 3 share 05/03 and are ordered by kind, A before C. Key 1 of 06/03 follows, and
    // key 2, without a date, comes last although its kind is A.
    EXPECT_EQ(shownColumn(*form, form->cxGrid1DBTableView1CHAVE), (QStringList{"4", "3", "1", "2"}));
    // Two of the four rows have no company, yet the footer under that column says 4: it counts
    // rows, not filled values.
    EXPECT_EQ(form->cxGrid1DBTableView1->FooterText(form->cxGrid1DBTableView1CODIGO_EMPRESA), QStringLiteral("Total:4"));
}

struct RegionCase {
    // Used as the test's suffix and in the screenshot's file name, so keep to letters, digits and
    // underscores.
    const char* name;
    const char* locale;
    const char* total;   // the footer under a thousand rows
};

class InconsistencyScreenInRegion : public InconsistencyReport, public ::testing::WithParamInterface<RegionCase> {
protected:
    void SetUp() override
    {
        // The locale is set before the base set-up so that the module already starts under it, and
        // TearDown restores it only after the module has been taken down.
        regional = std::make_unique<moduletest::RegionalSettings>(QLocale(QString::fromLatin1(GetParam().locale)));
        InconsistencyReport::SetUp();
    }

    void TearDown() override
    {
        InconsistencyReport::TearDown();
        regional.reset();
    }

    std::unique_ptr<moduletest::RegionalSettings> regional;
};

TEST_P(InconsistencyScreenInRegion, CountsInTheLocalFormatAndShowsTheWholeDescriptionWithoutScrollingSideways)
{
    // A thousand rows is the smallest count that needs a thousands separator in the footer, 1.000
    // or 1,000. It also overfills the grid, so the vertical scroll bar takes its share of the
    // width.
    insertRecorded(1000);
    ScreenPtr form = createScreen();
    uitest::showActive(form.get());
    TcxGridDBTableView* view = form->cxGrid1DBTableView1;
    const int description = form->cxGrid1DBTableView1DESCRICAO->Index();
    uitest::keepScreenshot(form.get(), QStringLiteral("inconsistencias_") + QString::fromLatin1(GetParam().name));

    EXPECT_EQ(view->FooterText(form->cxGrid1DBTableView1CODIGO_EMPRESA), QString::fromLatin1(GetParam().total));
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    // The description column must end exactly at the right edge of the viewport, filling what is
    // left beside the scroll bar with neither a gap nor an overflow.
    EXPECT_EQ(view->horizontalHeader()->sectionViewportPosition(description) +
                  view->horizontalHeader()->sectionSize(description),
              view->viewport()->width());
    // These columns keep their own widths, so fitting the grid to the window must not stretch or
    // shrink them.
    for (TcxGridDBColumn* column : {form->cxGrid1DBTableView1CODIGO_EMPRESA, form->cxGrid1DBTableView1DOCUMENTO})
        EXPECT_EQ(view->horizontalHeader()->sectionSize(column->Index()), column->Width());
}

INSTANTIATE_TEST_SUITE_P(Locales, InconsistencyScreenInRegion,
                         ::testing::Values(RegionCase{"pt_BR", "pt_BR", "Total:1.000"},
                                           RegionCase{"C", "C", "Total:1,000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InconsistencyReport, PrintButtonSendsTheReportToTheChosenPrinter)
{
    insertRecorded(2);
    ScreenPtr form = createScreen();
    EXPECT_EQ(form->Relatorio->DeviceType, TQuickRep::TDeviceType::dtScreen);
    const QString printed = dir.filePath(QStringLiteral("impresso.pdf"));
    bool asked = false;
    ModalDriver::Enqueue([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        asked = true;
        // Sending the output to a PDF file lets the test read the result back and needs no real
        // printer.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(printed);
        dialog->done(QDialog::Accepted);   // keeps the printer as set here
    });

    form->B_Imprime->Click();

    EXPECT_TRUE(asked);
    // The button switches the report from dtScreen to dtPrinter, and it stays so after printing.
    EXPECT_EQ(form->Relatorio->DeviceType, TQuickRep::TDeviceType::dtPrinter);
    ASSERT_TRUE(QFile::exists(printed));
    EXPECT_TRUE(pdfLines(printed).contains(QStringLiteral("Relação Inconsistências Contabilização")));
}

} // namespace
