/*
 * Checks that the texts of a form follow the language chosen in a TsiLangDispatcher. The sample
 * form registers its components and strings with a TsiLang bound to the dispatcher, and
 * SetActiveLanguage then retranslates what was registered. Tests take a snapshot with textsOf and
 * compare it with the portuguese, spanish or english table, for languages 1, 2 and 3. Later tests
 * cover the standard boxes, the names of shortcuts, and what remains when there is no dispatcher
 * or it is destroyed before the form. The expected texts have to match the translation files, so a
 * change there needs one here.
 */
#include "UiTestSupport.h"

#include "MessageDlg.h"
#include "TLabel.h"
#include "TMenuItem.h"
#include "TPopupMenu.h"
#include "TSpeedButton.h"
#include "TsiLang.h"
#include "TsiLangDispatcher.h"

#include <memory>
#include <ostream>

namespace {

using uitest::UiTest;
using uitest::flushDeferredDeletes;
using uitest::showActive;

// A form that registers its texts as the framework's forms do; its
// translations are in uitest_es.ts and uitest_en.ts.
class TF_LangSample : public TForm {
    Q_OBJECT
public:
    TF_LangSample(TComponentOwner* owner, TsiLangDispatcher* dispatcher) : TForm(owner)
    {
        setObjectName(QStringLiteral("F_LangSample"));
        SetCaption(QStringLiteral("Amostra"));
        B_Novo = new TSpeedButton(this, QStringLiteral("B_Novo"));
        B_Novo->SetCaption(QStringLiteral("&Novo"));
        B_Sair = new TSpeedButton(this, QStringLiteral("B_Sair"));
        B_Sair->SetCaption(QStringLiteral("&Sair"));
        B_Sair->SetHint(QStringLiteral("Fechar a janela"));
        B_Extra = new TSpeedButton(this, QStringLiteral("B_Extra"));
        B_Extra->SetCaption(QStringLiteral("&Extra"));
        auto* menu = new TPopupMenu(this);
        Sair1 = new TMenuItem(menu, QStringLiteral("Sair1"));
        Sair1->SetCaption(QStringLiteral("&Sair"));
        lblCodigo = new TLabel(this, QStringLiteral("lblCodigo"));
        lblCodigo->SetCaption(QStringLiteral("Código"));

        // Registration comes after the captions are set, so the Portuguese texts are in place when
        // the components are handed over.
        siLang = new TsiLang(this, dispatcher);
        // A braced list needs one element type, hence the casts to QObject*. B_Extra is registered
        // as well, though its caption is the same in all three tables.
        for (QObject* c : {static_cast<QObject*>(this), static_cast<QObject*>(B_Novo),
                           static_cast<QObject*>(B_Sair), static_cast<QObject*>(B_Extra),
                           static_cast<QObject*>(Sair1), static_cast<QObject*>(lblCodigo)})
            siLang->AddComponent(c);
        // B_Sair has two texts: the loop registers the button for its caption, and this call adds
        // its hint.
        siLang->AddComponent(B_Sair, "Hint");
        // The trailing space belongs to the Portuguese text and must stay; the Spanish and English
        // versions have none.
        siLang->AddString(QStringLiteral("IDS_0"), QStringLiteral("Listagem "));
        siLang->AddString(QStringLiteral("IDS_1"), QStringLiteral("Deseja gravar o registro?"));
    }

    TSpeedButton* B_Novo;
    TSpeedButton* B_Sair;
    TSpeedButton* B_Extra;
    TMenuItem* Sair1;
    TLabel* lblCodigo;
    TsiLang* siLang;
};

// A screen derived from the sample keeps the sample's translations.
class TF_LangDerived : public TF_LangSample {
    Q_OBJECT
public:
    using TF_LangSample::TF_LangSample;
};

struct Texts {
    // Both textsOf and the three tables fill these by position. All are QString, so a changed
    // order would still compile and compare the wrong texts.
    QString caption, novo, sair, sairHint, extra, menuSair, label, ids0, ids1;
};

// The two strings are read with GetTextOrDefault, which falls back to the registered Portuguese
// text. IDS_1 in English depends on that.
Texts textsOf(const TF_LangSample& f)
{
    return {f.Caption(),           f.B_Novo->Caption(), f.B_Sair->Caption(),
            f.B_Sair->Hint(),      f.B_Extra->Caption(), f.Sair1->Caption(),
            f.lblCodigo->Caption(), f.siLang->GetTextOrDefault(QStringLiteral("IDS_0")),
            f.siLang->GetTextOrDefault(QStringLiteral("IDS_1"))};
}

// Compares text by text, so a failure names the one that differs and the rest are still checked.
void expectTexts(const Texts& actual, const Texts& expected)
{
    EXPECT_EQ(actual.caption, expected.caption);
    EXPECT_EQ(actual.novo, expected.novo);
    EXPECT_EQ(actual.sair, expected.sair);
    EXPECT_EQ(actual.sairHint, expected.sairHint);
    EXPECT_EQ(actual.extra, expected.extra);
    EXPECT_EQ(actual.menuSair, expected.menuSair);
    EXPECT_EQ(actual.label, expected.label);
    EXPECT_EQ(actual.ids0, expected.ids0);
    EXPECT_EQ(actual.ids1, expected.ids1);
}

// These literals become QStrings by decoding UTF-8, so the source file has to stay in that
// encoding for the accented letters.
const Texts portuguese{"Amostra", "&Novo", "&Sair", "Fechar a janela", "&Extra", "&Sair",
                       "Código", "Listagem ", "Deseja gravar o registro?"};
const Texts spanish{"Muestra", "&Nuevo", "&Salir", "Cerrar la ventana", "&Extra", "&Salir",
                    "Código", "Listado", "¿Desea grabar el registro?"};
// IDS_1 has no English text: the Portuguese one stays.
const Texts english{"Sample", "&New", "E&xit", "Close the window", "&Extra", "E&xit",
                    "Code", "Report", "Deseja gravar o registro?"};

class LanguageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dispatcher = std::make_unique<TsiLangDispatcher>();
        // Created after the dispatcher it is bound to, and without an owner, so the unique_ptr
        // alone frees it.
        form = std::make_unique<TF_LangSample>(nullptr, dispatcher.get());
    }

    void TearDown() override
    {
        // The form goes before its dispatcher. The test that destroys the dispatcher early still
        // works with this order, since a second reset does nothing.
        form.reset();
        dispatcher.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<TsiLangDispatcher> dispatcher;
    std::unique_ptr<TF_LangSample> form;
};

TEST_F(LanguageTest, SwitchingLanguagesRetranslatesAtOnce)
{
    // No language has been set yet, so this also fixes Portuguese as the starting language.
    expectTexts(textsOf(*form), portuguese);
    dispatcher->SetActiveLanguage(2);
    expectTexts(textsOf(*form), spanish);
    dispatcher->SetActiveLanguage(3);
    expectTexts(textsOf(*form), english);
    // Going back has to restore the first texts, so translating must not lose them.
    dispatcher->SetActiveLanguage(1);
    expectTexts(textsOf(*form), portuguese);
}

TEST_F(LanguageTest, NumberOutsideTheLanguagesChangesNothing)
{
    // Starts from Spanish, not the initial language, so that a fallback to Portuguese on a bad
    // number would be noticed.
    dispatcher->SetActiveLanguage(2);
    // Valid numbers run from 1 to 3; 0 and 4 lie just outside them.
    for (int outside : {0, 4, -1}) {
        dispatcher->SetActiveLanguage(outside);
        EXPECT_EQ(dispatcher->ActiveLanguage(), 2);
        expectTexts(textsOf(*form), spanish);
    }
}

TEST_F(LanguageTest, LanguagesHaveTheirNames)
{
    EXPECT_EQ(TsiLangDispatcher::LanguageName(1), QStringLiteral("Portuguese"));
    EXPECT_EQ(TsiLangDispatcher::LanguageName(2), QStringLiteral("Spanish"));
    EXPECT_EQ(TsiLangDispatcher::LanguageName(3), QStringLiteral("English"));
}

TEST_F(LanguageTest, NewFormStartsInTheActiveLanguage)
{
    dispatcher->SetActiveLanguage(3);

    // The constructor assigns Portuguese captions, and the language is not set again afterwards,
    // so joining the dispatcher alone has to translate them.
    TF_LangSample later(nullptr, dispatcher.get());

    expectTexts(textsOf(later), english);
}

TEST_F(LanguageTest, DerivedFormKeepsTheContextOfItsBase)
{
    TF_LangDerived derived(nullptr, dispatcher.get());
    dispatcher->SetActiveLanguage(2);

    // The object is a TF_LangDerived, but its texts are looked up under the base's name, so a
    // derived screen needs no copy of them.
    EXPECT_EQ(derived.siLang->Context(), QStringLiteral("TF_LangSample"));
    expectTexts(textsOf(derived), spanish);
}

TEST_F(LanguageTest, StringsByIdFollowTheActiveLanguage)
{
    dispatcher->SetActiveLanguage(3);

    EXPECT_EQ(form->siLang->GetText(QStringLiteral("IDS_0")), QStringLiteral("Report"));
    // IDS_1 is registered but has no English text: GetText returns an empty string here, where
    // GetTextOrDefault would give the Portuguese one. IDS_9 was not registered, so even the
    // default is empty.
    EXPECT_EQ(form->siLang->GetText(QStringLiteral("IDS_1")), QString());
    EXPECT_EQ(form->siLang->GetTextOrDefault(QStringLiteral("IDS_9")), QString());
}

TEST_F(LanguageTest, HostLanguageIsLeftAlone)
{
    dispatcher->SetActiveLanguage(2);

    // The application-wide lookup returns its source text when no installed translator knows it,
    // which shows that the switch to Spanish stayed within the dispatcher.
    EXPECT_EQ(QCoreApplication::translate("TF_LangSample", "&Novo", "B_Novo"), QStringLiteral("&Novo"));
}

// Titles and buttons of the standard boxes come from the dispatcher when it
// has them, else stay Portuguese.
struct DialogTextCase {
    int language;
    const char* warning;
    // The same "Erro" in all three rows, so this column exercises the fallback to Portuguese.
    const char* error;
    const char* yes;
};

void PrintTo(const DialogTextCase& c, std::ostream* os) { *os << "language " << c.language; }

class DialogTextTest : public LanguageTest, public ::testing::WithParamInterface<DialogTextCase> {};

TEST_P(DialogTextTest, StandardBoxTextsInTheActiveLanguage)
{
    const DialogTextCase& c = GetParam();
    dispatcher->SetActiveLanguage(c.language);
    // Has to exist before MessageDlg is called, because it records that call.
    MessageResponder responder;

    MessageDlg(QStringLiteral("Atenção!"), mtWarning, mbOK);

    ASSERT_EQ(responder.Calls().size(), 1u);
    // Caption is the title chosen from mtWarning, not the message passed to MessageDlg.
    EXPECT_EQ(responder.Calls()[0].Caption, QString::fromUtf8(c.warning));
    EXPECT_EQ(MsgDlgCaption(mtError), QString::fromUtf8(c.error));
    EXPECT_EQ(MsgDlgButtonCaption(mbYes), QString::fromUtf8(c.yes));
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogTextTest,
                         ::testing::Values(DialogTextCase{1, "Advertência", "Erro", "&Sim"},
                                           DialogTextCase{2, "Advertencia", "Erro", "&Sí"},
                                           DialogTextCase{3, "Warning", "Erro", "&Yes"}),
                         [](const auto& info) { return "language_" + std::to_string(info.param.language); });

// Menus name their shortcuts as the platform's menus do ("Enter", not Qt's
// "Return"), each name in the active language where a translation has it,
// and follow the language each time they open.
struct ShortCutTextCase {
    const char* name;
    QKeySequence key;
    const char* portuguese;
    const char* spanish;
};

void PrintTo(const ShortCutTextCase& c, std::ostream* os) { *os << c.name; }

class ShortCutTextTest : public LanguageTest, public ::testing::WithParamInterface<ShortCutTextCase> {};

TEST_P(ShortCutTextTest, MenusNameShortCutsAsThePlatformDoes)
{
    const ShortCutTextCase& c = GetParam();
    auto* menu = new TPopupMenu(form.get(), QStringLiteral("PopupMenu1"));
    auto* item = new TMenuItem(menu, QStringLiteral("Fechar1"));
    item->SetCaption(QStringLiteral("Fechar"));
    item->SetShortCut(c.key);

    EXPECT_EQ(ShortCutToText(c.key), QString::fromUtf8(c.portuguese));
    // The item's text is the caption, a tab and the name of the key. Qt menus show what follows
    // the tab in the shortcut column.
    EXPECT_EQ(item->text(), QStringLiteral("Fechar\t") + QString::fromUtf8(c.portuguese));

    dispatcher->SetActiveLanguage(2);
    // Opening the menu renews the item's text, so it has to come between the switch and the check.
    // The menu is hidden again because nobody is there to close it.
    menu->Popup(QPoint(0, 0));
    menu->hide();

    EXPECT_EQ(ShortCutToText(c.key), QString::fromUtf8(c.spanish));
    EXPECT_EQ(item->text(), QStringLiteral("Fechar\t") + QString::fromUtf8(c.spanish));
}

// Only the last row differs between the languages, in the name of the space bar. It also fixes the
// order of modifiers, with Shift before Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShortCutTextTest,
    ::testing::Values(ShortCutTextCase{"enter", QKeySequence(Qt::Key_Return), "Enter", "Enter"},
                      ShortCutTextCase{"keypad_enter", QKeySequence(Qt::Key_Enter), "Enter", "Enter"},
                      ShortCutTextCase{"esc", QKeySequence(Qt::Key_Escape), "Esc", "Esc"},
                      ShortCutTextCase{"delete", QKeySequence(Qt::Key_Delete), "Del", "Del"},
                      ShortCutTextCase{"insert", QKeySequence(Qt::Key_Insert), "Ins", "Ins"},
                      ShortCutTextCase{"page_down", QKeySequence(Qt::Key_PageDown), "PgDn", "PgDn"},
                      ShortCutTextCase{"function_key", QKeySequence(Qt::Key_F5), "F5", "F5"},
                      ShortCutTextCase{"control_letter", QKeySequence(Qt::CTRL | Qt::Key_N), "Ctrl+N", "Ctrl+N"},
                      ShortCutTextCase{"shift_control_space", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Space),
                                       "Shift+Ctrl+Space", "Shift+Ctrl+Espacio"}),
    [](const auto& info) { return std::string(info.param.name); });

using NoDispatcherTest = UiTest;

TEST_F(NoDispatcherTest, StandardBoxesArePortuguese)
{
    // Stops the test if a dispatcher is still registered from earlier, since the captions below
    // would then follow its language.
    ASSERT_EQ(TsiLangDispatcher::Module(), nullptr);

    EXPECT_EQ(MsgDlgCaption(mtWarning), QStringLiteral("Advertência"));
    EXPECT_EQ(MsgDlgCaption(mtError), QStringLiteral("Erro"));
    EXPECT_EQ(MsgDlgCaption(mtInformation), QStringLiteral("Informação"));
    EXPECT_EQ(MsgDlgCaption(mtConfirmation), QStringLiteral("Confirmação"));
    EXPECT_EQ(MsgDlgButtonCaption(mbYes), QStringLiteral("&Sim"));
    EXPECT_EQ(MsgDlgButtonCaption(mbNo), QStringLiteral("&Não"));
    EXPECT_EQ(MsgDlgButtonCaption(mbCancel), QStringLiteral("Cancela"));
    EXPECT_EQ(MsgDlgButtonCaption(mbOK), QStringLiteral("OK"));
}

TEST_F(LanguageTest, FormOutlivingItsDispatcherKeepsItsTexts)
{
    dispatcher->SetActiveLanguage(2);

    // The form must notice that its dispatcher is gone and drop the pointer. Its captions stay
    // Spanish and do not go back to the Portuguese texts.
    dispatcher.reset();

    EXPECT_EQ(form->siLang->LangDispatcher(), nullptr);
    EXPECT_EQ(form->B_Novo->Caption(), QStringLiteral("&Nuevo"));
}

} // namespace

#include "LanguageTest.moc"
