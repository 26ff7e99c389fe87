/*
 * Puts panels, tool bars, labels and images on a form and compares where they land, how big they
 * get and which pixels they paint. The fixture gives each test a fresh, still hidden form of 400
 * by 300 pixels, so the expected rectangles are plain sums over those two numbers. Alignment tests
 * add their controls, show the form and then read the geometry; image tests leave the form hidden
 * and render one control into a QImage.
 */
#include "UiTestSupport.h"

#include "TBevel.h"
#include "TImage.h"
#include "TLabel.h"
#include "TPanel.h"
#include "TSpeedButton.h"
#include "TToolBar.h"
#include "TToolButton.h"

#include <QPainter>
#include <QScreen>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using uitest::UiTest;
using uitest::flushDeferredDeletes;
using uitest::showActive;

class LayoutTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<TForm>();
        form->SetClientSize(400, 300);
    }
    void TearDown() override
    {
        // The form goes first and takes its child controls with it, so none of them is still alive
        // when the base TearDown runs.
        form.reset();
        UiTest::TearDown();
    }

    // Makes a panel owned by the form, so the raw pointer stays valid until TearDown. An aligned
    // panel keeps its height for alTop and alBottom or its width for alLeft and alRight and is
    // stretched the other way, which is why callers pass a dummy 10 or 1 there.
    TPanel* panel(TAlign align, int width, int height)
    {
        auto* p = new TPanel(form.get());
        p->resize(width, height);
        p->SetAlign(align);
        return p;
    }

    std::unique_ptr<TForm> form;
};

TEST_F(LayoutTest, AlignedControlsShareTheClientArea)
{
    // The top panels stack in the order they were made and take 37 + 5 = 42 pixels, the bottom one
    // takes 20, so 300 - 42 - 20 = 238 are left for the sides. Left and right take 50 and 30 of
    // the width, which leaves the client panel 400 - 50 - 30 = 320.
    TPanel* top = panel(alTop, 10, 37);
    TPanel* secondTop = panel(alTop, 10, 5);
    TPanel* bottom = panel(alBottom, 10, 20);
    TPanel* left = panel(alLeft, 50, 10);
    TPanel* right = panel(alRight, 30, 10);
    TPanel* client = panel(alClient, 1, 1);
    auto* free = new TPanel(form.get());
    free->setGeometry(7, 8, 9, 10);

    form->show();

    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 37));
    EXPECT_EQ(secondTop->geometry(), QRect(0, 37, 400, 5));
    EXPECT_EQ(bottom->geometry(), QRect(0, 280, 400, 20));
    EXPECT_EQ(left->geometry(), QRect(0, 42, 50, 238));
    EXPECT_EQ(right->geometry(), QRect(370, 42, 30, 238));
    EXPECT_EQ(client->geometry(), QRect(50, 42, 320, 238));
    EXPECT_EQ(free->geometry(), QRect(7, 8, 9, 10));
}

TEST_F(LayoutTest, HiddenControlTakesNoRoomAndGivesItBackWhenShown)
{
    TPanel* top = panel(alTop, 10, 41);
    TPanel* client = panel(alClient, 1, 1);
    form->show();

    top->hide();
    // Events are processed before the check, so a realignment that is posted rather than done at
    // once has run by then.
    QCoreApplication::processEvents();
    EXPECT_EQ(client->geometry(), QRect(0, 0, 400, 300));

    top->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(client->geometry(), QRect(0, 41, 400, 259));
}

TEST_F(LayoutTest, NestedPanelsAlignInsideTheirParent)
{
    TPanel* toolbarPanel = panel(alTop, 10, 37);
    toolbarPanel->SetBevelOuter(bvNone);
    auto* line = new TBevel(toolbarPanel);
    line->resize(10, 3);
    line->SetShape(bsBottomLine);
    line->SetAlign(alBottom);
    auto* margin = new TPanel(toolbarPanel);
    margin->resize(10, 5);
    margin->SetAlign(alTop);

    form->show();

    // Positions are relative to the toolbar panel, not the form: its height is 37, so a 3 pixel
    // line at the bottom starts at 34.
    EXPECT_EQ(line->geometry(), QRect(0, 34, 400, 3));
    EXPECT_EQ(margin->geometry(), QRect(0, 0, 400, 5));
}

TEST_F(LayoutTest, ToolBarPlacesVisibleButtonsInARow)
{
    auto* bar = new TToolBar(form.get());
    bar->setGeometry(0, 5, 400, 30);
    bar->SetButtonHeight(26);
    auto* gap = new TToolButton(bar, QStringLiteral("Template_Separator1"), tbsSeparator, 5);
    auto* novo = new TSpeedButton(bar, QStringLiteral("B_Novo"));
    novo->resize(65, 26);
    auto* hidden = new TSpeedButton(bar, QStringLiteral("B_Pesquisa_Principal"));
    hidden->resize(65, 26);
    hidden->SetVisible(false);
    auto* divider = new TToolButton(bar, QStringLiteral("Template_Separator2"), tbsDivider, 8);
    auto* sair = new TSpeedButton(bar, QStringLiteral("B_Sair"));
    sair->resize(65, 26);

    form->show();

    // Each control starts where the visible one before it ends: 5, then 5 + 65 = 70, then 70 + 8 =
    // 78. The hidden button leaves no gap, although it was made between novo and divider.
    EXPECT_EQ(gap->geometry(), QRect(0, 0, 5, 26));
    EXPECT_EQ(novo->geometry(), QRect(5, 0, 65, 26));
    EXPECT_EQ(divider->geometry(), QRect(70, 0, 8, 26));
    EXPECT_EQ(sair->geometry(), QRect(78, 0, 65, 26));

    hidden->SetVisible(true);
    QCoreApplication::processEvents();
    // Once visible, the button takes the place its creation order gives it and pushes divider to
    // 135 and sair to 143.
    EXPECT_EQ(hidden->geometry(), QRect(70, 0, 65, 26));
    EXPECT_EQ(sair->geometry(), QRect(143, 0, 65, 26));
}

TEST_F(LayoutTest, ScreenCentredFormOpensInTheMiddleOfTheScreen)
{
    form->SetPosition(poScreenCenter);

    form->Show();

    // The available area leaves out space the desktop reserves, such as a task bar, and the
    // frame's centre counts title bar and borders.
    const QPoint middle = form->screen()->availableGeometry().center();
    EXPECT_EQ(form->frameGeometry().center(), middle);
}

TEST_F(LayoutTest, LabelHidesTheAcceleratorMarkWithoutAFocusControl)
{
    auto* label = new TLabel(form.get());
    // A single & marks the accelerator and is dropped from the shown text, while && stands for one
    // literal &. Caption still returns the string as it was set.
    label->SetCaption(QStringLiteral("&Código && nome"));

    EXPECT_EQ(label->Caption(), QStringLiteral("&Código && nome"));
    EXPECT_EQ(label->text(), QStringLiteral("Código & nome"));
}

// How a label is captioned while its form is still hidden, and the size
// it should have once the form is shown.
struct HiddenLabelCase {
    const char* name;
    std::function<void(TLabel&)> build;
    // A function and not a fixed size, because sizeHint depends on the font and is asked of the
    // label after the form is shown.
    std::function<QSize(const TLabel&)> shownSize;
};

void PrintTo(const HiddenLabelCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface is added rather than TestWithParam, which would bring in ::testing::Test a
// second time beside the one from LayoutTest.
class LabelCaptionedBeforeItsFormIsShown : public LayoutTest, public ::testing::WithParamInterface<HiddenLabelCase> {};

TEST_P(LabelCaptionedBeforeItsFormIsShown, HasItsSizeWhenShown)
{
    auto* label = new TLabel(form.get());
    label->move(10, 20);
    GetParam().build(*label);

    showActive(form.get());

    EXPECT_EQ(label->pos(), QPoint(10, 20));
    EXPECT_EQ(label->size(), GetParam().shownSize(*label));
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelCaptionedBeforeItsFormIsShown,
    ::testing::Values(
        HiddenLabelCase{"FitsItsText", [](TLabel& l) { l.SetCaption(QStringLiteral("Descrição do mix")); },
                        [](const TLabel& l) { return l.sizeHint(); }},
        HiddenLabelCase{"KeepsASizeGivenAfterItsCaption",
                        [](TLabel& l) {
                            // The explicit size comes after the caption and stays. The next case
                            // swaps the two calls, and there the caption's fit replaces 150 by 40.
                            l.SetCaption(QStringLiteral("Código"));
                            l.resize(150, 40);
                        },
                        [](const TLabel&) { return QSize(150, 40); }},
        HiddenLabelCase{"FitsItsLastCaptionAfterAnEarlierResize",
                        [](TLabel& l) {
                            l.resize(150, 40);
                            l.SetCaption(QStringLiteral("Pesagem"));
                        },
                        [](const TLabel& l) { return l.sizeHint(); }},
        HiddenLabelCase{"KeepsItsSizeWithoutAutoSize",
                        [](TLabel& l) {
                            l.SetAutoSize(false);
                            l.resize(150, 40);
                            l.SetCaption(QStringLiteral("Pesagem"));
                        },
                        [](const TLabel&) { return QSize(150, 40); }},
        HiddenLabelCase{"FitsWhenAutoSizeIsTurnedBackOn",
                        [](TLabel& l) {
                            // With auto size off neither the caption nor the resize fits the
                            // label; switching it on again must do so without a new caption.
                            l.SetAutoSize(false);
                            l.SetCaption(QStringLiteral("Pesagem"));
                            l.resize(150, 40);
                            l.SetAutoSize(true);
                        },
                        [](const TLabel& l) { return l.sizeHint(); }}),
    [](const ::testing::TestParamInfo<HiddenLabelCase>& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, LabelOnAShownFormFitsANewCaptionAtOnce)
{
    auto* label = new TLabel(form.get());
    label->SetCaption(QStringLiteral("Código"));
    showActive(form.get());
    const int shortWidth = label->width();

    // No events are processed between this call and the checks, so the new size cannot wait for a
    // later layout pass.
    label->SetCaption(QStringLiteral("Código do mix de cortes"));

    EXPECT_GT(label->width(), shortWidth);
    EXPECT_EQ(label->size(), label->sizeHint());
}

TEST_F(LayoutTest, TransparentImageLetsTheBackgroundThrough)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::magenta);   // the bottom left pixel's colour is transparent
    picture.setPixel(1, 1, qRgb(0, 0, 255));
    auto* image = new TImage(form.get());
    image->setGeometry(0, 0, 4, 4);
    image->SetPicture(picture);
    image->SetTransparent(true);

    // White stands for whatever lies behind the image. DrawChildren alone leaves out
    // DrawWindowBackground, so the widget's own background does not cover the white that has to
    // show through.
    QImage rendered(4, 4, QImage::Format_ARGB32);
    rendered.fill(Qt::white);
    image->render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);

    EXPECT_EQ(rendered.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(rendered.pixel(1, 1), qRgb(0, 0, 255));
}

TEST_F(LayoutTest, StretchedImageFillsItsBox)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    auto* image = new TImage(form.get());
    image->setGeometry(0, 0, 10, 10);
    image->SetPicture(picture);
    image->SetStretch(true);

    QImage rendered(10, 10, QImage::Format_ARGB32);
    rendered.fill(Qt::white);
    image->render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);

    // The far corner is checked because a 2 by 2 picture drawn unstretched would leave it white.
    EXPECT_EQ(rendered.pixel(9, 9), qRgb(0, 128, 0));
}

// A picture given as its drawing is drawn once, when it is first painted or
// read, and a picture set afterwards replaces it undrawn.
TEST_F(LayoutTest, AnImagesDrawingIsDrawnOnceWhenFirstNeeded)
{
    int drawn = 0;
    const auto drawing = [&drawn] {
        ++drawn;
        QImage picture(3, 3, QImage::Format_RGB32);
        picture.fill(qRgb(200, 0, 0));
        return picture;
    };
    auto* painted = new TImage(form.get());
    painted->setGeometry(0, 0, 3, 3);
    painted->SetPicture(std::function<QImage()>(drawing));
    EXPECT_EQ(drawn, 0);

    QImage rendered(3, 3, QImage::Format_ARGB32);
    rendered.fill(Qt::white);
    painted->render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(rendered.pixel(2, 2), qRgb(200, 0, 0));
    EXPECT_EQ(painted->Picture().size(), QSize(3, 3));
    // Painting ran the drawing and Picture() reused that result, so the count is 1 and not 2.
    EXPECT_EQ(drawn, 1);

    auto* read = new TImage(form.get());
    read->SetPicture(std::function<QImage()>(drawing));
    EXPECT_EQ(read->Picture().pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(drawn, 2);

    auto* replaced = new TImage(form.get());
    replaced->SetPicture(std::function<QImage()>(drawing));
    // The second picture arrives before the drawing was needed, so the count stays at 2. Only the
    // size is compared, as the pixels of this QImage are never filled.
    replaced->SetPicture(QImage(5, 5, QImage::Format_RGB32));
    EXPECT_EQ(replaced->Picture().size(), QSize(5, 5));
    EXPECT_EQ(drawn, 2);
}

} // namespace
