// The demo database a new user starts with, the creation API and the
// mixcorte-createdb command.

#include "ScratchDatabase.h"

#include "Config.h"
#include "Driver.h"
#include "QuerySupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;
using mixcorte::server::Content;
using mixcorte::server::ScratchDatabase;
using vdb::Variant;

// The query names no session, so a ScratchDatabase must be alive whenever this runs: DemoData
// holds one as a member and the schema-only test builds its own. Row counts are small whole
// numbers, which a double holds exactly, so comparing them with == is sound.
double count(const QString& sql)
{
    return selectValue(sql).toFloat();
}

class DemoData : public ::testing::Test {
protected:
    // GoogleTest constructs a fixture object per test, so each test reads a freshly built demo
    // database. Most tests never mention this member, yet their queries depend on it being alive.
    ScratchDatabase db;
};

TEST_F(DemoData, HasOneMixPerWeighingModeEachWithOriginAndDerivedLines)
{
    // A mode without mixes forms no group, so three ones mean exactly three modes with one mix
    // each. A second mix of one mode would put a 2 in the list, and a fourth mode would lengthen
    // it.
    EXPECT_EQ(selectColumn({"SELECT FORMA_PESAGEM, COUNT(*) N FROM VORTA_PCP.MIX_CORTE GROUP BY FORMA_PESAGEM "
                            "ORDER BY FORMA_PESAGEM"}, "N"),
              (std::vector<Variant>{1.0, 1.0, 1.0}));
    EXPECT_EQ(selectColumn({"SELECT FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE ORDER BY FORMA_PESAGEM"}, "FORMA_PESAGEM"),
              texts({"B", "T", "V"}));
    // Counts the mixes that lack either kind of line. Zero would also come from an empty table,
    // which the two checks above have already ruled out.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE M WHERE NOT EXISTS "
                    "(SELECT 1 FROM VORTA_PCP.MIX_CORTE_ORIGEM O WHERE O.ID_MIX_CORTE = M.ID_MIX_CORTE) OR NOT EXISTS "
                    "(SELECT 1 FROM VORTA_PCP.MIX_CORTE_DERIVADO D WHERE D.ID_MIX_CORTE = M.ID_MIX_CORTE)"),
              0);
}

TEST_F(DemoData, VirtualMixesAddUpToAHundredPercent)
{
    // Every share is rounded to two decimals before the sum, so three lines of 33.333 would total
    // 99.99 and fail. A null share counts as 0, and mixes of mode B are left out.
    const auto totals = selectColumn(
        {"SELECT M.ID_MIX_CORTE, SUM(ROUND(NVL(D.PERCENTUAL_PESO_ENTRADA, 0), 2)) TOTAL",
         "FROM VORTA_PCP.MIX_CORTE M, VORTA_PCP.MIX_CORTE_DERIVADO D",
         "WHERE D.ID_MIX_CORTE = M.ID_MIX_CORTE AND M.FORMA_PESAGEM IN ('V', 'T')", "GROUP BY M.ID_MIX_CORTE"},
        "TOTAL");
    // The join drops a mix that has no derived lines. Without this check such a mix would go
    // unnoticed, and an empty result would pass the loop below.
    ASSERT_EQ(totals.size(), 2u);
    for (const Variant& total : totals) EXPECT_DOUBLE_EQ(total.toFloat(), 100.0);
}

struct RuleCase {
    const char* name;
    const char* violations;   // counts the rows that break the rule
};

// GoogleTest finds this by argument lookup and shows the rule's name in its output in place of the
// struct's raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class DemoRule : public DemoData, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(DemoRule, DemoMixesKeepTheCutMixRules)
{
    // Zero is the expected answer for every case, so a new rule has to be phrased as a query that
    // returns 0 when the rule holds.
    EXPECT_EQ(count(QString::fromUtf8(GetParam().violations)), 0);
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores. NVL matters where a flag may be null: null <> 1 is not true in SQL, so such a
// row would escape the count. The last case counts no offending rows: it subtracts the number of
// distinct ATIVO values from 2, giving 0 when two values occur and 1 when all models share one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoRule,
    ::testing::Values(
        RuleCase{"at_most_one_reused_label_per_mix",
                 "SELECT COUNT(*) FROM (SELECT ID_MIX_CORTE FROM VORTA_PCP.MIX_CORTE_DERIVADO "
                 "WHERE REUTILIZA_ETIQUETA = 1 GROUP BY ID_MIX_CORTE HAVING COUNT(*) > 1)"},
        RuleCase{"no_label_only_on_palletised_rows",
                 "SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_DERIVADO WHERE REUTILIZA_ETIQUETA = 2 AND NVL(PALETIZAR, 0) <> 1"},
        RuleCase{"no_label_only_in_virtual_mixes",
                 "SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_DERIVADO D, VORTA_PCP.MIX_CORTE M "
                 "WHERE M.ID_MIX_CORTE = D.ID_MIX_CORTE AND D.REUTILIZA_ETIQUETA = 2 AND M.FORMA_PESAGEM = 'B'"},
        RuleCase{"palletised_rows_of_virtual_mixes_name_a_model",
                 "SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_DERIVADO D, VORTA_PCP.MIX_CORTE M "
                 "WHERE M.ID_MIX_CORTE = D.ID_MIX_CORTE AND M.FORMA_PESAGEM IN ('V', 'T') "
                 "AND D.PALETIZAR = 1 AND D.ID_MODELO_PALLET IS NULL"},
        RuleCase{"rows_not_palletised_name_no_model",
                 "SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_DERIVADO WHERE NVL(PALETIZAR, 0) = 0 "
                 "AND ID_MODELO_PALLET IS NOT NULL"},
        RuleCase{"origin_products_are_cco",
                 "SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_ORIGEM O, VORTA_VEN.PRODUTO P "
                 "WHERE P.SEQUENCIAL_PRODUTO = O.SEQUENCIAL_PRODUTO AND NVL(P.TIPO_CLASSIFICACAO, '-') <> 'CCO'"},
        RuleCase{"every_virtual_mix_has_a_palletised_row_with_a_model",
                 "SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE M WHERE M.FORMA_PESAGEM IN ('V', 'T') AND NOT EXISTS "
                 "(SELECT 1 FROM VORTA_PCP.MIX_CORTE_DERIVADO D WHERE D.ID_MIX_CORTE = M.ID_MIX_CORTE "
                 "AND D.PALETIZAR = 1 AND D.ID_MODELO_PALLET IS NOT NULL)"},
        RuleCase{"active_and_inactive_pallet_models",
                 "SELECT 2 - COUNT(DISTINCT ATIVO) FROM VORTA_PCP.MODELO_PALLET"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoData, CuttingRoomProductsIncludeOriginAndDerivedCuts)
{
    EXPECT_GE(count("SELECT COUNT(*) FROM VORTA_VEN.PRODUTO"), 24);
    for (const char* cut : {"TRASEIRO BOI", "DIANTEIRO BOI", "PONTA DE AGULHA BOI"}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(selectValue("SELECT TIPO_CLASSIFICACAO FROM VORTA_VEN.PRODUTO WHERE DESCRICAO = :D", {{"D", cut}}),
                  Variant("CCO"));
    }
    for (const char* cut : {"PICANHA", "ALCATRA", "CONTRA FILÉ", "FRALDINHA"}) {
        SCOPED_TRACE(cut);
        const Variant kind =
            selectValue("SELECT TIPO_CLASSIFICACAO FROM VORTA_VEN.PRODUTO WHERE DESCRICAO = :D", {{"D", cut}});
        // A null also differs from CCO, so without this check a product with no classification
        // would pass the next line.
        EXPECT_FALSE(kind.isNull());
        EXPECT_NE(kind, Variant("CCO"));
    }
}

TEST_F(DemoData, CompanyLogoIsAWindowsBitmap)
{
    const QByteArray logo =
        selectValue("SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").toBytes();

    ASSERT_TRUE(logo.startsWith("BM"));
    // Naming the format makes Qt use its BMP reader, so the data has to decode as a bitmap and not
    // merely as some image.
    const QImage image = QImage::fromData(logo, "BMP");
    // Must stop the test here, since a null image has no pixels for the checks below to read.
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), image.height());
    // A drawing, not a blank: more than one colour.
    EXPECT_NE(image.pixel(0, 0), image.pixel(image.width() / 2, image.height() / 2));
}

TEST_F(DemoData, ListingNamesEveryMixWithItsLinesAndEveryPalletModel)
{
    auto session = db.openSession();
    const QString listing = mixcorte::server::describeDatabase(*session);

    EXPECT_TRUE(listing.contains(QStringLiteral("FRIGORÍFICO VALE DO BOI LTDA")));
    // Column 0 is the mix and column 1 a product of it, first from the derived lines and then from
    // the origin lines. Rows are read by position because both columns are called DESCRICAO.
    const auto lines = rowsOf(*openQuery(
        {"SELECT M.DESCRICAO, P.DESCRICAO FROM VORTA_PCP.MIX_CORTE M, VORTA_PCP.MIX_CORTE_DERIVADO D, VORTA_VEN.PRODUTO P",
         "WHERE D.ID_MIX_CORTE = M.ID_MIX_CORTE AND P.SEQUENCIAL_PRODUTO = D.SEQUENCIAL_PRODUTO",
         "UNION ALL",
         "SELECT M.DESCRICAO, P.DESCRICAO FROM VORTA_PCP.MIX_CORTE M, VORTA_PCP.MIX_CORTE_ORIGEM O, VORTA_VEN.PRODUTO P",
         "WHERE O.ID_MIX_CORTE = M.ID_MIX_CORTE AND P.SEQUENCIAL_PRODUTO = O.SEQUENCIAL_PRODUTO"}));
    ASSERT_FALSE(lines.empty());
    for (const Row& line : lines) {
        // The product shows among the lines that follow its mix's heading.
        const qsizetype mixAt = listing.indexOf(line[0].toString());
        // indexOf returns -1 for a missing text, and Qt counts a negative start from the end of
        // the string, so the search on the next line needs a real position.
        ASSERT_GE(mixAt, 0) << line[0].toString().toStdString();
        EXPECT_GE(listing.indexOf(line[1].toString(), mixAt), 0) << line[1].toString().toStdString();
    }
    for (const Variant& model : selectColumn({"SELECT DESCRICAO FROM VORTA_PCP.MODELO_PALLET"}, "DESCRICAO"))
        EXPECT_TRUE(listing.contains(model.toString())) << model.toString().toStdString();
}

TEST(EmptyDatabase, SchemaOnlyHoldsNoRowsButEveryObject)
{
    ScratchDatabase db(Content::SchemaOnly);
    for (const char* table : {"VORTA_FIS.EMPRESA", "VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO", "VORTA_VEN.PRODUTO",
                              "VORTA_PCP.MODELO_PALLET", "VORTA_PCP.MIX_CORTE", "VORTA_PCP.MIX_CORTE_ORIGEM",
                              "VORTA_PCP.MIX_CORTE_DERIVADO", "vorta.vorta_session"}) {
        SCOPED_TRACE(table);
        // Zero proves two things at once: the table exists, or the query could not run, and it
        // holds no rows.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 0);
    }
    // Shows that the message function works with no business rows loaded. Only the first line of
    // the answer is compared, so further lines may follow it.
    EXPECT_EQ(selectValue("select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual",
                          {{"1", "NOT NULL constraint failed: X"}})
                  .toString()
                  .section(u'\n', 0, 0),
              QStringLiteral("Campo obrigatório não informado."));
}

class Creation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Creating a database stores its settings and passwords in the configuration file.
        // Pointing the variable into the temporary folder before any creation keeps the tester's
        // own configuration untouched.
        qputenv("MIXCORTE_CONFIG", folder.filePath("mixcorte.conf").toLocal8Bit());
        path = folder.filePath("criado.db");
    }
    // Runs before the folder member is destroyed, so the variable never names a folder that has
    // been removed.
    void TearDown() override { qunsetenv("MIXCORTE_CONFIG"); }

    // Opens its own session and releases it on return, so no handle of the test's stays on the
    // file when createDatabase replaces it next.
    double mixesIn(const QString& file)
    {
        auto session = vdb::openConnection(QStringLiteral("SQLITE"), mixcorte::server::connectionParams(file));
        auto cursor = session->open(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE"), {});
        // The result is not checked because COUNT without GROUP BY always yields one row.
        cursor->next();
        return cursor->value(0).toFloat();
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(Creation, AnExistingDatabaseIsReplacedOnlyWhenAsked)
{
    mixcorte::server::createDatabase(path, Content::DemoData);
    ASSERT_GT(mixesIn(path), 0);

    // Asks for the schema only, so a replacement made despite the exception would show as zero
    // mixes on the next line.
    EXPECT_THROW(mixcorte::server::createDatabase(path, Content::SchemaOnly), vdb::Exception);
    EXPECT_GT(mixesIn(path), 0);

    mixcorte::server::createDatabase(path, Content::SchemaOnly, true);
    EXPECT_EQ(mixesIn(path), 0);
}

TEST_F(Creation, ReplacingStartsTheSequencesAfresh)
{
    mixcorte::server::createDatabase(path, Content::SchemaOnly);
    // Each draw uses a new session, so the number comes from what the database file keeps and not
    // from state held by an earlier connection.
    const auto draw = [&] {
        auto session = vdb::openConnection(QStringLiteral("SQLITE"), mixcorte::server::connectionParams(path));
        auto cursor = session->open(QStringLiteral("SELECT VORTA_PCP.SQ_MIX_CORTE.NEXTVAL FROM DUAL"), {});
        cursor->next();
        return cursor->value(0).toFloat();
    };
    // Two draws move the sequence past its start. Were it to survive the replacement, the last
    // draw would give 3 and not 1.
    draw();
    draw();

    mixcorte::server::createDatabase(path, Content::SchemaOnly, true);

    EXPECT_EQ(draw(), 1);
}

// --- the command ------------------------------------------------------------------

class CreateDbCommand : public Creation {
protected:
    struct Result {
        int exitCode;
        QString out;
        QString err;
    };

    // Runs the real executable and waits for it, so its files and configuration are complete when
    // the caller inspects them.
    Result run(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MIXCORTE_CONFIG", folder.filePath("mixcorte.conf"));
        // Takes these out of the inherited environment so that settings from the tester's shell
        // cannot reach the command.
        for (const char* key : {"MIXCORTE_SERVER_NAME", "MIXCORTE_USER_NAME", "MIXCORTE_PASSWORD", "MIXCORTE_ROLE_PASSWORD"})
            environment.remove(key);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MIXCORTE_CREATEDB), arguments);
        // Waits without a time limit; the exit code means something only once the process has
        // ended.
        process.waitForFinished(-1);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
};

TEST_F(CreateDbCommand, CreatesPrintsAndKeepsTheSecretsToTheConfiguration)
{
    const Result result = run({"--database", path, "--print"});

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("DESOSSA TRASEIRO BOI")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("PICANHA")));
    // The test process reads the same configuration file as the command, through the variable set
    // in SetUp.
    const QString password = vdb::configValue(QStringLiteral("PASSWORD"));
    const QString rolePassword = vdb::configValue(QStringLiteral("ROLE_PASSWORD"));
    // Every string contains the empty one, so the searches below say something only when both
    // passwords have text.
    ASSERT_FALSE(password.isEmpty());
    ASSERT_FALSE(rolePassword.isEmpty());
    EXPECT_FALSE(result.out.contains(password) || result.err.contains(password));
    EXPECT_FALSE(result.out.contains(rolePassword) || result.err.contains(rolePassword));
    // The command stores the absolute path, so the setting does not depend on the directory it was
    // started from.
    EXPECT_EQ(vdb::configValue(QStringLiteral("SERVER_NAME")), QFileInfo(path).absoluteFilePath());
    EXPECT_GT(mixesIn(path), 0);
}

TEST_F(CreateDbCommand, RefusesToOverwriteWithoutForce)
{
    ASSERT_EQ(run({"--database", path}).exitCode, 0);

    const Result again = run({"--database", path});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains(path)) << again.err.toStdString();

    // With --print alone an existing database is listed and not refused, and the demo mix in the
    // output shows that the refused run left the data in place.
    const Result listing = run({"--database", path, "--print"});
    EXPECT_EQ(listing.exitCode, 0);
    EXPECT_TRUE(listing.out.contains(QStringLiteral("DESOSSA DIANTEIRO BOI")));

    // --force together with --schema-only swaps the demo data for empty tables, so no mix name may
    // remain in the listing or the file.
    const Result replaced = run({"--database", path, "--force", "--schema-only", "--print"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_FALSE(replaced.out.contains(QStringLiteral("DESOSSA")));
    EXPECT_EQ(mixesIn(path), 0);
}

} // namespace
