// The listing report built from a grid: column placement, the turn to
// landscape, right-justification, the logo, and the PDF read back.

#include "ModuleTestSupport.h"
#include "PdfReading.h"
#include "QuerySupport.h"

#include "data/U_VORTA.h"
#include "framework/U_Listagem5.h"

#include "ModalDriver.h"
#include "TDBGrid.h"
#include "TDataSource.h"
#include "TForm.h"
#include "TQRPreview.h"
#include "TcxGridBandedTableView.h"
#include "TcxGridTableView.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace {

using moduletest::AttachedModuleTest;
using namespace reporttest;
using namespace testsupport;

// A4 is about 595.3 by 841.9 points; the tests allow one point for the rounding and swap the two
// sides for landscape.
const QSizeF a4Points(595, 842);

// A listing's data: inconsistency rows give a number, a date and texts.
void insertRows(int count)
{
    // Keys start at 1001 so that key and running number cannot be confused: row 3 prints as 1003
    // ESPECIE 3 NF 3. The kind is not padded, which does no harm because the fixture's query sorts
    // by key.
    for (int i = 1; i <= count; ++i)
        execSql({QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                "VALUES (1, TO_DATE('05/03/2024', 'DD/MM/YYYY'), :chave, :especie, :doc, 'Conta sem saldo')")},
                {{QStringLiteral("chave"), double(1000 + i)},
                 {QStringLiteral("especie"), QStringLiteral("ESPECIE %1").arg(i)},
                 {QStringLiteral("doc"), QStringLiteral("NF %1").arg(i)}});
}

// Fixture that links a grid through a data source to a query over the inserted rows, and makes an
// empty report to build from that grid. A test inserts its rows, adds columns, calls CriaRelatorio
// and then examines the bands or the exported PDF.
class ListingReport : public AttachedModuleTest {
protected:
    void SetUp() override
    {
        AttachedModuleTest::SetUp();
        execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(1); END;")});
        form = std::make_unique<TForm>();
        // The query is only prepared here. It is opened later, after a test has inserted its rows.
        query = makeQuery({QStringLiteral("select CHAVE, ESPECIE, DATA, DOCUMENTO, CODIGO_EMPRESA"),
                           QStringLiteral("  from VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO order by CHAVE")});
        source = std::make_unique<vdb::TDataSource>();
        source->SetDataSet(query.get());
        // The form owns the grid, so the raw pointer is not deleted by the fixture and is valid
        // only until the form is reset.
        grid = new TDBGrid(form.get(), QStringLiteral("DBGrid1"));
        grid->SetDataSource(source.get());
        report = std::make_unique<TF_Listagem5>(nullptr);
    }
    void TearDown() override
    {
        // Users go before what they use: the report first, as it points at the query, then the
        // form with its grid, then the source, and last the query. The base tears down after them.
        report.reset();
        form.reset();
        source.reset();
        query.reset();
        AttachedModuleTest::TearDown();
    }

    // One grid column per (field, caption, width).
    struct GridColumn {
        const char* field;
        const char* caption;
        int width;
    };
    // Opens the query and adds to the columns the grid already has, so call it once per grid and
    // after insertRows.
    void showColumns(const std::vector<GridColumn>& columns)
    {
        query->Open();
        for (const GridColumn& c : columns) {
            TColumn* column = grid->AddColumn(QString::fromLatin1(c.field));
            column->SetTitleCaption(QString::fromUtf8(c.caption));
            column->SetWidth(c.width);
        }
    }

    QString exportPdf(const QString& name)
    {
        const QString path = dir.filePath(name + QStringLiteral(".pdf"));
        report->ExportToPdf(path);
        keepPictures(path, name);
        return path;
    }

    // The labels come in the order the report added them, so the result can be compared directly
    // with the expected positions of the kept columns.
    std::vector<double> headerLefts() const
    {
        std::vector<double> lefts;
        for (const TQRPrintable* label : report->ColumnHeaderBand1->Printables()) lefts.push_back(label->Left);
        return lefts;
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm> form;
    std::unique_ptr<vdb::TQuery> query;
    std::unique_ptr<vdb::TDataSource> source;
    TDBGrid* grid = nullptr;
    std::unique_ptr<TF_Listagem5> report;
};

// --- placement -----------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    // One width per column, in the order of the field list in the test, which allows for five at
    // most.
    std::vector<int> widths;
    std::vector<double> lefts;   // of the columns that were kept, in order
    bool landscape;
};

TEST_F(ListingReport, ColumnsAreSetTenPixelsApartTurningThePageOnceAndDroppingWhatDoesNotFit)
{
    // The first column starts at 10 and each next one 10 pixels after the end of the last kept:
    // widths 100, 200, 300 give 10, 120, 330. A column may end at 718 on a portrait page, so 320 +
    // 398 just fits. In the third case 630 + 200 = 830 passes 718, the page turns, and the limit
    // becomes 1046.
    const std::vector<PlacementCase> cases = {
        {"three narrow columns stay on a portrait page", {100, 200, 300}, {10, 120, 330}, false},
        {"a column ending exactly at the portrait edge fits", {300, 398}, {10, 320}, false},
        {"the first overflowing column turns the page", {300, 300, 200}, {10, 320, 630}, true},
        {"a second overflow does not turn or move again", {400, 400, 100, 100}, {10, 420, 830, 940}, true},
        {"a column too wide for landscape is dropped", {300, 300, 200, 300}, {10, 320, 630}, true},
        {"a narrower later column takes the free space", {700, 400, 200}, {10, 720}, true},
        {"a first column wider than landscape leaves room for the next", {1100, 100}, {10}, true},
    };
    const char* fields[] = {"CHAVE", "ESPECIE", "DATA", "DOCUMENTO", "CODIGO_EMPRESA"};
    // A column that passes 1046 as well is dropped and uses up no space. With widths 700, 400, 200
    // the second would end at 720 + 400 = 1120, so the third takes position 720 instead. A dropped
    // column still turns the page, as the width of 1100 in the last case shows.
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // CriaRelatorio adds to the bands and showColumns adds to the grid, so each case is given
        // a new fixture state by hand.
        TearDown();
        SetUp();
        std::vector<GridColumn> columns;
        for (size_t i = 0; i < c.widths.size(); ++i) columns.push_back({fields[i], fields[i], c.widths[i]});
        showColumns(columns);

        report->CriaRelatorio(grid);

        EXPECT_EQ(headerLefts(), c.lefts);
        // Asserted and not just expected, because the loop below indexes both bands by the
        // expected count.
        ASSERT_EQ(report->DetailBand1->Printables().size(), c.lefts.size());
        for (size_t i = 0; i < c.lefts.size(); ++i) {
            EXPECT_EQ(report->DetailBand1->Printables()[i]->Left, c.lefts[i]);
            EXPECT_EQ(report->DetailBand1->Printables()[i]->Width,
                      report->ColumnHeaderBand1->Printables()[i]->Width);
        }
        EXPECT_EQ(report->Orientation() == QPageLayout::Landscape, c.landscape);
        // The shift is the gain in band width, 1046 - 718 = 328. The footer items move right by
        // that amount and so keep their distance from the right edge.
        const double shift = c.landscape ? 328 : 0;
        EXPECT_EQ(report->QRLabel5->Left, 393 + shift);
        EXPECT_EQ(report->QRSysData1->Left, 451 + shift);
        EXPECT_EQ(report->QRLabel6->Left, 624 + shift);
        EXPECT_EQ(report->QRSysData2->Left, 672 + shift);
        EXPECT_EQ(report->DetailBand1->Width(), c.landscape ? 1046 : 718);
    }
}

TEST_F(ListingReport, PlainGridRightJustifiesNumbersOnlyAndListsHiddenColumns)
{
    insertRows(1);
    showColumns({{"CHAVE", "Chave", 60}, {"ESPECIE", "Espécie", 120}, {"DATA", "Data", 80}});
    // The hidden column is still expected in the report, since a plain grid lists its columns
    // whether visible or not.
    grid->Columns(1)->SetVisible(false);

    report->CriaRelatorio(grid);

    // Only the numeric CHAVE goes to the right; in a plain grid the date stays on the left with
    // the text.
    const std::vector<TQRAlignment> expected = {TQRAlignment::taRightJustify, TQRAlignment::taLeftJustify,
                                                TQRAlignment::taLeftJustify};
    ASSERT_EQ(report->ColumnHeaderBand1->Printables().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // The casts rely on the header band holding only labels and the detail band only database
        // texts. Matching by index with the grid works because these three narrow columns all fit
        // and none is dropped.
        const auto* label = static_cast<const TQRLabel*>(report->ColumnHeaderBand1->Printables()[i]);
        const auto* text = static_cast<const TQRDBText*>(report->DetailBand1->Printables()[i]);
        EXPECT_EQ(label->Alignment, expected[i]) << i;
        EXPECT_EQ(text->Alignment, expected[i]) << i;
        EXPECT_EQ(label->Caption, grid->Columns(int(i))->TitleCaption());
        EXPECT_TRUE(label->Font.bold());
        EXPECT_TRUE(label->Transparent);
        EXPECT_FALSE(label->AutoSize);
        EXPECT_EQ(text->DataField, grid->Columns(int(i))->FieldName());
        EXPECT_EQ(text->DataSet, query.get());
    }
}

// Number, text and date columns, the text one hidden, shown by each kind of
// grid: which are listed and how they are justified.
TEST_F(ListingReport, JustificationAndHiddenColumnsFollowTheKindOfGrid)
{
    insertRows(1);
    // Opened here because this test adds its columns itself, without showColumns.
    query->Open();
    const std::vector<GridColumn> columns = {{"CHAVE", "Chave", 60}, {"ESPECIE", "Espécie", 120}, {"DATA", "Data", 80}};
    const auto right = TQRAlignment::taRightJustify;
    const auto left = TQRAlignment::taLeftJustify;
    struct KindCase {
        const char* name;
        std::function<void(TF_Listagem5&)> build;
        std::vector<QString> captions;
        std::vector<TQRAlignment> alignments;
    };
    // A generic lambda serves both view classes, which share these calls but are different types.
    // The new view is given to the form, which frees it, and is returned so that it can be passed
    // straight on to CriaRelatorio.
    const auto addColumns = [&](auto* view) {
        view->DataController().SetDataSource(source.get());
        for (const GridColumn& c : columns) {
            auto* column = view->CreateColumn();
            column->SetFieldName(QString::fromLatin1(c.field));
            column->SetCaption(QString::fromUtf8(c.caption));
            column->SetWidth(c.width);
        }
        view->Columns(1)->SetVisible(false);
        return view;
    };
    // The three kinds differ on two points. The plain grid and the table view list the hidden
    // column, the banded view leaves it out. The plain grid moves only numbers to the right, while
    // both views right-justify everything, text and dates included.
    const std::vector<KindCase> cases = {
        {"plain data grid",
         [&](TF_Listagem5& r) {
             for (const GridColumn& c : columns) {
                 TColumn* column = grid->AddColumn(QString::fromLatin1(c.field));
                 column->SetTitleCaption(QString::fromUtf8(c.caption));
                 column->SetWidth(c.width);
             }
             grid->Columns(1)->SetVisible(false);
             r.CriaRelatorio(grid);
         },
         {"Chave", "Espécie", "Data"},
         {right, left, left}},
        {"table view",
         [&](TF_Listagem5& r) { r.CriaRelatorio(addColumns(new TcxGridDBTableView(form.get(), QStringLiteral("tv")))); },
         {"Chave", "Espécie", "Data"},
         {right, right, right}},
        {"banded table view",
         [&](TF_Listagem5& r) {
             r.CriaRelatorio(addColumns(new TcxGridDBBandedTableView(form.get(), QStringLiteral("btv"))));
         },
         {"Chave", "Data"},
         {right, right}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new report for each kind, or the columns of the previous one would still be in its
        // bands.
        report = std::make_unique<TF_Listagem5>(nullptr);
        c.build(*report);
        std::vector<QString> captions;
        std::vector<TQRAlignment> alignments;
        for (const TQRPrintable* label : report->ColumnHeaderBand1->Printables()) {
            captions.push_back(static_cast<const TQRLabel*>(label)->Caption);
            alignments.push_back(label->Alignment);
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(alignments, c.alignments);
        ASSERT_EQ(report->DetailBand1->Printables().size(), c.captions.size());
        for (size_t i = 0; i < c.alignments.size(); ++i)
            EXPECT_EQ(report->DetailBand1->Printables()[i]->Alignment, c.alignments[i]);
        EXPECT_EQ(report->DataSet, query.get());
    }
}

TEST_F(ListingReport, GridWithoutDataSetAddsNoColumnsAndStillPrintsThePage)
{
    // Lives on the stack and has no data source. It is destroyed at the end of the test, before
    // TearDown frees the form it belongs to.
    TDBGrid unbound(form.get(), QStringLiteral("DBGrid2"));

    report->CriaRelatorio(&unbound);

    EXPECT_EQ(report->DataSet, nullptr);
    EXPECT_TRUE(report->ColumnHeaderBand1->Printables().empty());
    // With a null DataSet the report still prints a single page with its footer, and does not fail
    // or come out empty.
    const QString pdf = exportPdf(QStringLiteral("empty"));
    EXPECT_EQ(pdfPages(pdf).count, 1);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("VORTA - Sistemas Corporativos")));
}

// --- the printed pages ---------------------------------------------------------------

TEST_F(ListingReport, PortraitPdfShowsTitleColumnsRowsAndFooter)
{
    insertRows(3);
    showColumns({{"CHAVE", "Chave", 70}, {"ESPECIE", "Espécie", 150}, {"DOCUMENTO", "Documento", 120}});
    report->CriaRelatorio(grid);
    report->QRLabel1->Caption = QStringLiteral("Listagem Produto Mix");

    const QString pdf = exportPdf(QStringLiteral("portrait"));

    const PdfPages pages = pdfPages(pdf);
    EXPECT_EQ(pages.count, 1);
    EXPECT_NEAR(pages.sizePoints.width(), a4Points.width(), 1);
    EXPECT_NEAR(pages.sizePoints.height(), a4Points.height(), 1);
    const QStringList lines = pdfLines(pdf);
    EXPECT_TRUE(lines.contains(QStringLiteral("Listagem Produto Mix"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Chave Espécie Documento"))) << lines.join('\n').toStdString();
    // The second placeholder appears twice and one arg call fills both, so row 2 is expected as
    // 1002 ESPECIE 2 NF 2.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(lines.contains(QStringLiteral("%1 ESPECIE %2 NF %2").arg(1000 + i).arg(i)))
            << lines.join('\n').toStdString();
    const QString footer = lines.last();
    // The blank after the first colon is optional because a label and a value printed close
    // together may be read back with or without one.
    static const QRegularExpression footerLine(
        QStringLiteral("^VORTA - Sistemas Corporativos Emissão: ?(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d) Página: 1$"));
    const auto match = footerLine.match(footer);
    ASSERT_TRUE(match.hasMatch()) << footer.toStdString();
    const QDateTime printed = QDateTime::fromString(match.captured(1), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // The printed time may differ from the present by up to two minutes either way, which leaves
    // room for a slow run.
    EXPECT_LE(std::abs(printed.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(ListingReport, WideListingPrintsOnLandscapePages)
{
    insertRows(2);
    // Three columns of 300 start at 10, 320 and 630. The last ends at 930, past the portrait limit
    // of 718 but within the 1046 of landscape, so the page turns and no column is dropped.
    showColumns({{"CHAVE", "Chave", 300}, {"ESPECIE", "Espécie", 300}, {"DOCUMENTO", "Documento", 300}});
    report->CriaRelatorio(grid);

    const QString pdf = exportPdf(QStringLiteral("landscape"));

    const PdfPages pages = pdfPages(pdf);
    // Width and height are swapped against the portrait size.
    EXPECT_NEAR(pages.sizePoints.width(), a4Points.height(), 1);
    EXPECT_NEAR(pages.sizePoints.height(), a4Points.width(), 1);
    EXPECT_TRUE(pdfLines(pdf).contains(QStringLiteral("Chave Espécie Documento")));
}

TEST_F(ListingReport, ManyRowsRunOverNumberedPagesEachWithHeaderAndFooter)
{
    insertRows(120);
    showColumns({{"CHAVE", "Chave", 70}, {"ESPECIE", "Espécie", 150}});
    report->CriaRelatorio(grid);
    report->QRLabel1->Caption = QStringLiteral("Listagem longa");

    const QString pdf = exportPdf(QStringLiteral("pages"));

    const int count = pdfPages(pdf).count;
    ASSERT_GE(count, 2);
    QStringList listed;
    for (int page = 1; page <= count; ++page) {
        const QStringList lines = pdfLines(pdf, page);
        EXPECT_TRUE(lines.contains(QStringLiteral("Listagem longa"))) << page;
        EXPECT_TRUE(lines.contains(QStringLiteral("Chave Espécie"))) << page;
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Página: %1").arg(page))) << lines.last().toStdString();
        // Data rows are known by the upper-case ESPECIE, which the header's Espécie does not
        // match. They are collected across pages to check their order as one list.
        for (const QString& line : lines)
            if (line.contains(QStringLiteral("ESPECIE"))) listed << line;
    }
    // The size is asserted first because the loop indexes up to 119. Comparing each line with its
    // own number then shows that no row was skipped, repeated or moved at a page break.
    ASSERT_EQ(listed.size(), 120);
    for (int i = 1; i <= 120; ++i) EXPECT_EQ(listed[i - 1], QStringLiteral("%1 ESPECIE %2").arg(1000 + i).arg(i));
}

// --- the logo --------------------------------------------------------------------------

TEST_F(ListingReport, LogoIsTheCurrentCompanysLoadedOnceAndEmptyWithoutOne)
{
    // Company 2 is added without a logo; company 1 comes with the demo data and has one.
    execSql({QStringLiteral("INSERT INTO VORTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'SEM LOGO')")});
    struct LogoCase {
        const char* name;
        int company;
        bool hasLogo;
    };
    for (const LogoCase& c : {LogoCase{"demo company", 1, true}, LogoCase{"company without a logo", 2, false}}) {
        SCOPED_TRACE(c.name);
        execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:1); END;")}, {{QStringLiteral("1"), c.company}});
        // The logo is taken once per report, so each company needs a new one.
        report = std::make_unique<TF_Listagem5>(nullptr);
        ASSERT_FALSE(report->QRImage1->Picture.isNull());   // the design-time picture

        const QString pdf = exportPdf(QStringLiteral("logo%1").arg(c.company));

        EXPECT_EQ(report->QRImage1->Picture.isNull(), !c.hasLogo);
        // Read while the case's company is still the current one, before the switch further down.
        const std::unique_ptr<QImage> logo = LogotipoEmpresa();
        if (c.hasLogo) {
            ASSERT_TRUE(logo);
            EXPECT_EQ(report->QRImage1->Picture, *logo);
        }
        // The Tag is 1 after the export whether or not a logo was found, so an empty picture also
        // counts as loaded.
        EXPECT_EQ(report->QRImage1->Tag, 1);
        EXPECT_EQ(pdfPages(pdf).count, 1);

        // Loaded once per report: a later company change is not seen.
        execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:1); END;")}, {{QStringLiteral("1"), 3 - c.company}});
        // This copy keeps the old image even if the report were to replace its own. With 3 -
        // company the current company has gone from 1 to 2 or from 2 to 1, so a second load would
        // show as a difference.
        const QImage before = report->QRImage1->Picture;
        report->ExportToPdf(dir.filePath(QStringLiteral("again.pdf")));
        EXPECT_EQ(report->QRImage1->Picture, before);
    }
}

// --- the preview -----------------------------------------------------------------------

TEST_F(ListingReport, PreviewIsAMaximisedWindowThatSavesPdfAndReturnsWhenClosed)
{
    insertRows(5);
    showColumns({{"CHAVE", "Chave", 70}, {"ESPECIE", "Espécie", 150}, {"DATA", "Data", 90}});
    report->CriaRelatorio(grid);
    report->QRLabel1->Caption = QStringLiteral("Listagem de conferência");
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    bool seen = false;
    // Queued before Preview, which blocks until the window is closed. The flag set inside proves
    // afterwards that the window really appeared.
    ModalDriver::Enqueue([&](QWidget* modal) {
        auto* preview = qobject_cast<TQRPreview*>(modal);
        ASSERT_NE(preview, nullptr);
        seen = true;
        EXPECT_TRUE(preview->isVisible());
        // The window state is a set of flags, so the maximised bit is masked out and not compared
        // with the whole value.
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(preview->SavePdfAction()->isEnabled());
        const QString pictures = qEnvironmentVariable("REPORT_PICTURES");
        if (!pictures.isEmpty()) preview->grab().save(QDir(pictures).filePath(QStringLiteral("preview.png")));
        preview->SaveAsPdf(saved);
        preview->close();
    });

    report->Preview();

    EXPECT_TRUE(seen);
    EXPECT_EQ(ModalDriver::Pending(), 0);
    ASSERT_TRUE(QFile::exists(saved));
    const QStringList lines = pdfLines(saved);
    EXPECT_TRUE(lines.contains(QStringLiteral("Listagem de conferência")));
    // The first row shows that the saved file holds the data and that the date is printed as day,
    // month and four-digit year.
    EXPECT_TRUE(lines.contains(QStringLiteral("1001 ESPECIE 1 05/03/2024"))) << lines.join('\n').toStdString();
}

} // namespace
