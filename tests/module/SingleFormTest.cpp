#include "ScratchDatabase.h"
#include "UiTestSupport.h"

#include "framework/C_Form5.h"

#include "TDBGrid.h"
#include "TDataSource.h"
#include "TEdit.h"
#include "TMemo.h"
#include "TQuery.h"

#include <QSignalSpy>
#include <QtTest/QTest>
#include <memory>
#include <vector>

namespace {

using uitest::showActive;

// A screen of the framework: two edits, a memo and a grid on the demo
// database's cut mixes. Its own handler on B_Sair runs before the base one.
class TF_SingleSample : public TF_Single_Form5 {
public:
    explicit TF_SingleSample(TComponentOwner* owner) : TF_Single_Form5(owner)
    {
        SetClientSize(500, 400);
        edtDescricao = new TEdit(this, QStringLiteral("edtDescricao"));
        edtDescricao->setGeometry(8, 48, 200, 21);
        edtCodigo = new TEdit(this, QStringLiteral("edtCodigo"));
        edtCodigo->setGeometry(8, 76, 80, 21);
        txtObservacao = new TMemo(this, QStringLiteral("txtObservacao"));
        txtObservacao->setGeometry(8, 104, 200, 60);

        Q_Mix = new vdb::TQuery(this);
        Q_Mix->DatabaseName = QStringLiteral("Data_Base");
        Q_Mix->SetSQL(QStringLiteral("select ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM from VORTA_PCP.MIX_CORTE "
                                     "order by ID_MIX_CORTE"));
        DS_Mix = new vdb::TDataSource(this);
        DS_Mix->SetDataSet(Q_Mix);
        grd_Mix = new TDBGrid(this, QStringLiteral("grd_Mix"));
        grd_Mix->setGeometry(8, 172, 480, 200);
        grd_Mix->SetDataSource(DS_Mix);
        grd_Mix->OnKeyPress = [this](QObject*, QChar& key) { gridKeys.push_back(key); };
        Q_Mix->Open();

        B_Sair->OnClick = [this](QObject* sender) {
            ++exitsByButton;
            B_SairClick(sender);
        };
    }

    TEdit* edtDescricao;
    TEdit* edtCodigo;
    TMemo* txtObservacao;
    vdb::TQuery* Q_Mix;
    vdb::TDataSource* DS_Mix;
    TDBGrid* grd_Mix;

    int exitsByButton = 0;
    std::vector<QChar> gridKeys;
};

class SingleForm : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        database = std::make_unique<mixcorte::server::ScratchDatabase>();
        form = CreateForm<TF_SingleSample>(&Application());
        showActive(form);
    }

    void TearDown() override
    {
        UiTest::TearDown();
        database.reset();
    }

    std::unique_ptr<mixcorte::server::ScratchDatabase> database;
    TF_SingleSample* form = nullptr;
};

TEST_F(SingleForm, EnterInAnEditMovesToTheNextFieldAndNeverReachesTheEdit)
{
    QSignalSpy returns(form->edtDescricao, &QLineEdit::returnPressed);
    form->edtDescricao->setFocus();

    QTest::keyClick(form->edtDescricao, Qt::Key_Return);

    EXPECT_EQ(QApplication::focusWidget(), form->edtCodigo);
    EXPECT_EQ(returns.count(), 0);
}

TEST_F(SingleForm, EnterInTheMemoStartsANewLine)
{
    form->txtObservacao->setFocus();
    QTest::keyClicks(form->txtObservacao, QStringLiteral("peca"));

    QTest::keyClick(form->txtObservacao, Qt::Key_Return);
    QTest::keyClicks(form->txtObservacao, QStringLiteral("inteira"));

    EXPECT_EQ(QApplication::focusWidget(), form->txtObservacao);
    EXPECT_EQ(form->txtObservacao->Lines(), (QStringList{"peca", "inteira"}));
}

struct GridEnterCase {
    const char* name;
    int from;
    int to;
};

void PrintTo(const GridEnterCase& c, std::ostream* os) { *os << c.name; }

class EnterInTheGrid : public SingleForm, public ::testing::WithParamInterface<GridEnterCase> {};

TEST_P(EnterInTheGrid, MovesTheSelectedColumnAndReachesTheGrid)
{
    ASSERT_EQ(form->grd_Mix->ColumnCount(), 3);
    form->grd_Mix->setFocus();
    form->grd_Mix->SetSelectedIndex(GetParam().from);

    QTest::keyClick(form->grd_Mix, Qt::Key_Return);

    EXPECT_EQ(form->grd_Mix->SelectedIndex(), GetParam().to);
    EXPECT_EQ(QApplication::focusWidget(), form->grd_Mix);
    EXPECT_EQ(form->gridKeys, std::vector<QChar>{QChar(u'\r')});
}

INSTANTIATE_TEST_SUITE_P(SingleForm, EnterInTheGrid,
                         ::testing::Values(GridEnterCase{"first_to_second", 0, 1},
                                           GridEnterCase{"second_to_last", 1, 2},
                                           GridEnterCase{"last_back_to_first", 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EscCase {
    const char* name;
    QWidget* (*focused)(const TF_SingleSample& form);
};

void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EscAnywhere : public SingleForm, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscAnywhere, ClosesTheScreenThroughItsLeaveButton)
{
    QWidget* focused = GetParam().focused(*form);
    focused->setFocus();

    QTest::keyClick(focused, Qt::Key_Escape);

    EXPECT_EQ(form->exitsByButton, 1);
    EXPECT_FALSE(form->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    SingleForm, EscAnywhere,
    ::testing::Values(EscCase{"edit", [](const TF_SingleSample& f) -> QWidget* { return f.edtCodigo; }},
                      EscCase{"memo", [](const TF_SingleSample& f) -> QWidget* { return f.txtObservacao; }},
                      EscCase{"grid", [](const TF_SingleSample& f) -> QWidget* { return f.grd_Mix; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleForm, EscEndsAModalScreenThroughItsLeaveButton)
{
    form->Hide();
    ModalDriver::Enqueue([this](QWidget*) {
        QTest::keyClick(form->edtDescricao, Qt::Key_Escape);
        if (form->ModalResult() == mrNone) form->SetModalResult(mrOk);   // never leave the test hanging
    });

    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(form->exitsByButton, 1);
}

} // namespace
