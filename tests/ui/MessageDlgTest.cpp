/*
 * Tests both ways MessageDlg can be answered. While a MessageResponder lives, it records the call
 * and supplies the answer: a queued one, the result of its function, or what Esc would give. With
 * no responder a real QMessageBox opens and MessageDlg blocks in its modal loop, where a step
 * handed to ModalDriver::Enqueue receives the box, inspects it and closes it. Steps therefore have
 * to be queued before the call that opens the box, and a step that left it open would keep that
 * call from returning.
 */
#include "UiTestSupport.h"

#include "Errors.h"
#include "Guard.h"
#include "MessageDlg.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest/QTest>
#include <functional>

#include <ostream>

namespace {

using uitest::UiTest;
using uitest::flushDeferredDeletes;
using uitest::showActive;

using MessageDlgTest = UiTest;

TEST_F(MessageDlgTest, ResponderRecordsEveryCall)
{
    MessageResponder responder;

    MessageDlg(QStringLiteral("Atenção! Informe a descrição."), mtWarning, mbOK);
    MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYes | mbNo);

    // The count is asserted because the lines below index into the calls. No caption was passed to
    // MessageDlg; the recorded one follows from the message type.
    ASSERT_EQ(responder.Calls().size(), 2u);
    EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("Atenção! Informe a descrição."));
    EXPECT_EQ(responder.Calls()[0].Type, mtWarning);
    EXPECT_EQ(responder.Calls()[0].Caption, QStringLiteral("Advertência"));
    EXPECT_EQ(responder.Calls()[1].Type, mtConfirmation);
    EXPECT_EQ(responder.Calls()[1].Buttons, TMsgDlgButtons(mbYes | mbNo));
    EXPECT_EQ(responder.Calls()[1].Caption, QStringLiteral("Confirmação"));
}

// Queued answers come first; without one the box answers as Esc would.
struct AnswerCase {
    const char* name;
    TMsgDlgButtons buttons;
    std::vector<int> queued;
    int expected;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// Without a queued answer Cancel is preferred, then No, then OK. In queued_yes the mrYes from the
// queue beats the mrNo that the same buttons give by default.
const AnswerCase answerCases[] = {
    {"ok_box_answers_ok", mbOK, {}, mrOk},
    {"yes_no_answers_no", mbYes | mbNo, {}, mrNo},
    {"yes_no_cancel_answers_cancel", mbYesNoCancel, {}, mrCancel},
    {"queued_yes", mbYes | mbNo, {mrYes}, mrYes},
    {"queued_cancel", mbYesNoCancel, {mrCancel}, mrCancel},
};

class AnswerTest : public UiTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, ResponderAnswers)
{
    const AnswerCase& c = GetParam();
    MessageResponder responder;
    for (int answer : c.queued)
        responder.Queue(answer);

    EXPECT_EQ(MessageDlg(QStringLiteral("?"), mtConfirmation, c.buttons), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest, ::testing::ValuesIn(answerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageDlgTest, AnswerFunctionSeesTheCall)
{
    MessageResponder responder([](const TMessageCall& call) {
        return call.Text.contains(QStringLiteral("gravar")) ? mrYes : mrNo;
    });

    EXPECT_EQ(MessageDlg(QStringLiteral("Deseja gravar?"), mtConfirmation, mbYes | mbNo), mrYes);
    EXPECT_EQ(MessageDlg(QStringLiteral("Deseja sair?"), mtConfirmation, mbYes | mbNo), mrNo);
}

TEST_F(MessageDlgTest, InnerResponderAnswersWhileItLives)
{
    MessageResponder outer{mrNo};
    {
        // The newest responder takes over, and the outer one does not even record the call. When
        // inner leaves its scope, outer answers again and counts its first call.
        MessageResponder inner{mrYes};
        EXPECT_EQ(MessageDlg(QStringLiteral("a"), mtConfirmation, mbYes | mbNo), mrYes);
        EXPECT_EQ(outer.Calls().size(), 0u);
    }
    EXPECT_EQ(MessageDlg(QStringLiteral("b"), mtConfirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(outer.Calls().size(), 1u);
}

// A real box, driven inside its modal loop.
struct BoxCase {
    const char* name;
    TMsgDlgButtons buttons;
    std::function<void(QMessageBox*)> act;
    int expected;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

// Finds the button by object name, not by its translated caption. ASSERT_NE needs a function
// returning void, so a missing button is reported here and not through a result.
void clickButton(QMessageBox* box, const char* name)
{
    auto* button = box->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Esc gives the same answers as a responder with an empty queue: Cancel if there is one, otherwise
// No. Enter presses Yes, the first button.
const BoxCase boxCases[] = {
    {"click_no", mbYesNoCancel, [](QMessageBox* box) { clickButton(box, "mbNo"); }, mrNo},
    {"click_yes", mbYes | mbNo, [](QMessageBox* box) { clickButton(box, "mbYes"); }, mrYes},
    {"esc_cancels", mbYesNoCancel, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, mrCancel},
    {"esc_without_cancel_says_no", mbYes | mbNo,
     [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, mrNo},
    {"enter_takes_first_button", mbYes | mbNo,
     [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, mrYes},
    {"ok", mbOK, [](QMessageBox* box) { clickButton(box, "mbOK"); }, mrOk},
};

class BoxTest : public UiTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxTest, RealBoxAnswersWhatWasPressed)
{
    const BoxCase& c = GetParam();
    QString title;
    QString text;
    // The step copies title and text before it acts, while the box is still open. Capturing by
    // reference works because the step runs inside the MessageDlg call below, within the life of
    // these locals.
    ModalDriver::Enqueue([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        c.act(box);
    });

    const int result = MessageDlg(QStringLiteral("Deseja gravar?"), mtConfirmation, c.buttons);

    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(title, QStringLiteral("Confirmação"));
    EXPECT_EQ(text, QStringLiteral("Deseja gravar?"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxTest, ::testing::ValuesIn(boxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageDlgTest, RealBoxShowsPortugueseButtons)
{
    QStringList captions;
    ModalDriver::Enqueue([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        for (const char* name : {"mbYes", "mbNo", "mbCancel"})
            captions << box->findChild<QAbstractButton*>(QString::fromLatin1(name))->text();
        clickButton(box, "mbCancel");
    });

    MessageDlg(QStringLiteral("?"), mtConfirmation, mbYesNoCancel);

    EXPECT_EQ(captions, (QStringList{"&Sim", "&Não", "Cancela"}));
}

TEST_F(MessageDlgTest, ErrorWithoutHandlerShowsARealErrorBox)
{
    QString shown;
    ModalDriver::Enqueue([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        shown = box->windowTitle() + QLatin1Char('|') + box->text();
        clickButton(box, "mbOK");
    });

    // Guard catches the error and returns only once its box is closed, so shown is filled by the
    // time it is compared.
    Guard(nullptr, [] { throw vdb::DatabaseError(QStringLiteral("ORA-02292")); });

    EXPECT_EQ(shown, QStringLiteral("Erro|ORA-02292"));
}

TEST_F(MessageDlgTest, StepsRunInNestedModalLoopsInOrder)
{
    std::vector<int> results;
    // The outer box starts this step, which opens the inner box and blocks; that box's loop runs
    // the second step, which clicks Yes. So mrYes is stored first, then OK closes the outer box
    // and mrOk follows.
    ModalDriver::Enqueue([&](QWidget* modal) {
        results.push_back(MessageDlg(QStringLiteral("inner"), mtConfirmation, mbYes | mbNo));
        clickButton(qobject_cast<QMessageBox*>(modal), "mbOK");
    });
    ModalDriver::Enqueue([](QWidget* modal) { clickButton(qobject_cast<QMessageBox*>(modal), "mbYes"); });

    results.push_back(MessageDlg(QStringLiteral("outer"), mtInformation, mbOK));

    EXPECT_EQ(results, (std::vector<int>{mrYes, mrOk}));
    EXPECT_EQ(ModalDriver::Pending(), 0);
}

} // namespace
