// The list screen's print command: a listing of its grid in the preview
// window, titled in the module's language.

#include "ModuleTestSupport.h"
#include "PdfReading.h"
#include "QuerySupport.h"

#include "framework/U_Listagem5.h"
#include "mixcorte/U_MixCorte.h"

#include "ModalDriver.h"
#include "TQRPreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using moduletest::ModuleTest;
using namespace reporttest;
using namespace testsupport;

struct LanguageCase {
    const char* name;
    int language;
    const char* title;   // the translated "IDS_0" followed directly by the caption
};

// GoogleTest finds this by argument-dependent lookup and then names the case in failure messages
// instead of dumping its bytes. It has to stay in the namespace of LanguageCase.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class ListPrint : public ModuleTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The language is written to the host before DBSync is called, and both come before the
        // list screen opens, since the expected title depends on it.
        host->writeParameter(QStringLiteral("LANGUAGE"), GetParam().language, 1);
        DBSync(0, host->handle(), 0);
        execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(1); END;")});
    }
    QTemporaryDir dir;
};

TEST_P(ListPrint, PrintPreviewsTheGridsThreeColumnsUnderTheTranslatedTitle)
{
    Ex_F_MixCorte(0, 0);
    QCoreApplication::processEvents();
    ASSERT_NE(F_MixCorte, nullptr);
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    QString title;
    // Queued before the click, which returns only after the preview has closed. The PDF is saved
    // in here because the report is gone once the click returns.
    ModalDriver::Enqueue([&](QWidget* modal) {
        auto* preview = qobject_cast<TQRPreview*>(modal);
        ASSERT_NE(preview, nullptr);
        const QString pictures = qEnvironmentVariable("REPORT_PICTURES");
        if (!pictures.isEmpty())
            preview->grab().save(QDir(pictures).filePath(QStringLiteral("lista_%1.png").arg(GetParam().language)));
        preview->SaveAsPdf(pdf);
        preview->close();
    });

    F_MixCorte->B_Print->Click();

    EXPECT_EQ(ModalDriver::Pending(), 0);
    ASSERT_TRUE(QFile::exists(pdf));
    keepPictures(pdf, QStringLiteral("lista_%1").arg(GetParam().language));
    const QStringList lines = pdfLines(pdf);
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QString::fromUtf8(GetParam().title))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Código Descrição Pesagem"))) << all.toStdString();
    // The grid's three columns fit across a portrait page, so the listing must not turn.
    EXPECT_FALSE(pdfPages(pdf).landscape());
    // The expected mixes are read from the table, so the demo data may grow. Each is sought as
    // part of the text, because its printed line also holds the code and the weighing.
    for (const vdb::Variant& mix : selectColumn({QStringLiteral("SELECT DESCRICAO FROM VORTA_PCP.MIX_CORTE")},
                                                QStringLiteral("DESCRICAO")))
        EXPECT_TRUE(all.contains(mix.toString())) << mix.toString().toStdString();
    // The report went with the preview.
    int listings = 0;
    // A report that outlived its preview would still be found among the application's components.
    for (int i = 0; i < Application().ComponentCount(); ++i)
        if (qobject_cast<TF_Listagem5*>(Application().Components(i))) ++listings;
    EXPECT_EQ(listings, 0);
}

// Only the Portuguese title has a blank before the caption; the Spanish and English ones run
// straight into it.
INSTANTIATE_TEST_SUITE_P(Languages, ListPrint,
                         ::testing::Values(LanguageCase{"portuguese", 1, "Listagem Produto Mix"},
                                           LanguageCase{"spanish", 2, "ListadoProduto Mix"},
                                           LanguageCase{"english", 3, "ReportProduto Mix"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
