/*
 * Adds form behaviour to a top-level QWidget: bindable events, focus order, closing that handlers
 * can refuse, modal display and a first look at keys. ShowModal runs its own event loop until
 * modalResult_ leaves mrNone, then closeModal asks the close handlers; Close on a form that is not
 * modal asks them directly. AfterConstruction must follow once the derived form is fully built, as
 * it runs OnCreate. PreprocessKey tries the form's key handlers and the popup menus' shortcuts
 * before the control gets the key.
 */
#include "TForm.h"

#include "ControlEvents.h"
#include "Errors.h"
#include "Guard.h"
#include "ModalDriver.h"
#include "TKeyRouter.h"
#include "TMenuItem.h"
#include "TPopupMenu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <utility>

namespace {

// Runs `fn` when the scope ends, however it ends.
template <class Fn>
class Finally {
public:
    explicit Finally(Fn fn) : fn_(std::move(fn)) {}
    ~Finally() { fn_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    Fn fn_;
};

} // namespace

TForm::TForm(TComponentOwner* owner) : QWidget(nullptr, Qt::Window)
{
    setFont(DefaultFormFont());
    if (owner)
        owner->InsertComponent(this);
    Application().InstallKeyRouter();
}

// A form's font until it sets its own: MS Sans Serif, 11 pixels high (8
// points on a 96-dpi screen), what every screen of the module is drawn in.
// Set before the form's controls exist, so that none of them measures its
// text in the host's application font first.
QFont TForm::DefaultFormFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

// A ShowModal still on the stack must return, so its loop is told to quit; it then finds `self`
// null and gives mrCancel. OnDestroy runs before DestroyComponents, while its handler can still
// use the components.
TForm::~TForm()
{
    if (modalLoop_)
        modalLoop_->quit();
    BeforeDestruction();
    DestroyComponents();
}

void TForm::BeforeDestruction()
{
    if (std::exchange(destroying_, true))
        return;
    if (OnDestroy)
        Guard(this, [this] { CallEvent(OnDestroy, this); });
}

bool TForm::event(QEvent* event)
{
    // At a deferred delete the object is still whole, whereas in ~TForm the derived parts are
    // gone. destroying_ keeps OnDestroy to one run.
    if (event->type() == QEvent::DeferredDelete)
        BeforeDestruction();
    return QWidget::event(event);
}

void TForm::AfterConstruction()
{
    if (OnCreate)
        Guard(this, [this] { CallEvent(OnCreate, this); });
    if (!isVisible())
        polishWhenShown();
}

// Qt polishes every new widget at the next pass of the event loop, shown or
// not, and polishing measures captions, loading fonts that no screen on
// view may use. A form made hidden has its widgets polished when it is
// first shown (or measured) instead.
void TForm::polishWhenShown()
{
    QCoreApplication::removePostedEvents(this, QEvent::PolishRequest);
    for (QWidget* widget : findChildren<QWidget*>())
        QCoreApplication::removePostedEvents(widget, QEvent::PolishRequest);
}

void TForm::SetClientSize(int clientWidth, int clientHeight)
{
    if (borderStyle_ == bsSingle || borderStyle_ == bsDialog)
        setFixedSize(clientWidth, clientHeight);
    else
        resize(clientWidth, clientHeight);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    setWindowFlag(Qt::FramelessWindowHint, style == bsNone);
    if (style == bsSingle || style == bsDialog)
        setFixedSize(size());
    else {
        // Undoes setFixedSize, which pins the minimum and maximum to one size.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::SetBorderIcons(unsigned icons)
{
    // CustomizeWindowHint turns off the default title bar hints, so the buttons follow `icons`.
    // Changing window flags hides a window that is already shown.
    Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags.setFlag(Qt::WindowSystemMenuHint, icons & biSystemMenu);
    flags.setFlag(Qt::WindowCloseButtonHint, icons & biSystemMenu);
    flags.setFlag(Qt::WindowMinimizeButtonHint, icons & biMinimize);
    flags.setFlag(Qt::WindowMaximizeButtonHint, icons & biMaximize);
    setWindowFlags(flags);
}

void TForm::SetColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

TPopupMenu* TForm::PopupMenu() const
{
    return PopupMenuOf(this);
}

void TForm::SetPopupMenu(TPopupMenu* menu)
{
    ::SetPopupMenu(this, menu);
}

QWidget* TForm::ActiveControl() const
{
    QWidget* focus = focusWidget();
    return focus == this ? nullptr : focus;
}

void TForm::SetActiveControl(QWidget* control)
{
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool TForm::isFocusCandidate(QWidget* widget, bool checkTabStop) const
{
    // isVisibleTo looks no higher than the form, so this works before the form is shown. With
    // checkTabStop a ClickFocus widget is passed over, while StrongFocus contains the TabFocus
    // bits and counts.
    if (widget == this || !isAncestorOf(widget) || !widget->isVisibleTo(this) ||
        !widget->isEnabled() || widget->focusProxy())
        return false;
    const Qt::FocusPolicy policy = widget->focusPolicy();
    return checkTabStop ? (policy & Qt::TabFocus) == Qt::TabFocus : policy != Qt::NoFocus;
}

void TForm::SelectNext(QWidget* current, bool forward, bool checkTabStop)
{
    // Makes one round of Qt's focus chain, ending back at the start; the focus stays put when no
    // widget qualifies.
    QWidget* start = current ? current : this;
    for (QWidget* w = forward ? start->nextInFocusChain() : start->previousInFocusChain();
         w && w != start; w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isFocusCandidate(w, checkTabStop)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TForm::Show()
{
    show();
    raise();
    activateWindow();
}

void TForm::Hide()
{
    hide();
    if (IsModal() && modalResult_ == mrNone)
        SetModalResult(mrCancel);
}

int TForm::ShowModal()
{
    if (isVisible() || IsModal())
        throw vdb::Exception(QStringLiteral("Cannot make a visible window modal"));
    QPointer<TForm> self(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    // Declared after `loop`, so it runs before the loop is destroyed and modalLoop_ is not left
    // pointing to it. `self` is null if the form was deleted meanwhile.
    Finally leaveModalState([&self] {
        if (self)
            self->modalLoop_ = nullptr;
    });
    // Cleared before Show, as an OnShow handler may already choose a result.
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    Show();
    ModalDriver::ModalLoopStarting(this);
    for (;;) {
        // A quit before exec has no effect, so this test catches a result chosen during Show. When
        // closing is refused, closeModal puts mrNone back and the loop runs again.
        if (self && modalResult_ == mrNone)
            loop.exec();
        if (!self)
            return mrCancel;   // freed while it was shown
        if (modalResult_ != mrNone)
            closeModal();
        if (modalResult_ != mrNone)
            break;
    }
    hide();
    setWindowModality(Qt::NonModal);
    return modalResult_;
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (modalLoop_ && result != mrNone)
        modalLoop_->quit();
}

// Lets the result stand or resets it to mrNone, which keeps ShowModal waiting; a failing handler
// does the latter too. caFree only schedules the deletion, so ShowModal can still hide the form
// and read its result.
void TForm::closeModal()
{
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            CallEvent(OnClose, this, action);
        }
        if (action == caNone)
            modalResult_ = mrNone;
        else if (action == caFree)
            Release();
    } catch (...) {
        modalResult_ = mrNone;
        Application().HandleException(this, std::current_exception());
    }
}

void TForm::Close()
{
    if (IsModal()) {
        // ShowModal answers this result with closeModal, which runs the close handlers; asking
        // them here too would ask twice.
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    CallEvent(OnClose, this, action);
    applyCloseAction(action);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    CallEvent(OnCloseQuery, this, canClose);
    return canClose;
}

void TForm::applyCloseAction(TCloseAction action)
{
    switch (action) {
    case caNone: break;
    case caHide: Hide(); break;
    // Release waits for the event loop, so the form is hidden first.
    case caFree: Hide(); Release(); break;
    case caMinimize: showMinimized(); break;
    }
}

void TForm::Release()
{
    deleteLater();
}

void TForm::placeOnScreen()
{
    if (placed_)
        return;
    // Only the first show centres the form; later ones leave it where the user moved it.
    placed_ = true;
    if (position_ != poScreenCenter)
        return;
    if (const QScreen* s = screen()) {
        const QRect available = s->availableGeometry();
        const QSize outer = frameGeometry().size();
        // Centres the window with its frame: 400 by 300 in an available area of 1920 by 1040 at
        // (0, 0) goes to (760, 370).
        move(available.left() + (available.width() - outer.width()) / 2,
             available.top() + (available.height() - outer.height()) / 2);
    }
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, and do
    // not run OnShow.
    if (event->spontaneous())
        return;
    placeOnScreen();
    if (OnShow)
        Guard(this, [this] { CallEvent(OnShow, this); });
}

void TForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && OnHide)
        Guard(this, [this] { CallEvent(OnHide, this); });
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The close box goes through Close, whose handlers decide.
    event->ignore();
    Guard(this, [this] { Close(); });
}

void TForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // A copy: the handler may rebind the event while it runs.
    const TNotifyEvent handler = isActiveWindow() ? OnActivate : OnDeactivate;
    if (handler)
        Guard(this, [this, &handler] { handler(this); });
}

// True means the key is used up and must not reach `receiver`. The key-down preview comes first,
// so a handler that sets the key to 0 also stops the shortcut.
bool TForm::PreprocessKey(QWidget* receiver, QKeyEvent* event)
{
    const QKeyCombination key = NormalizedKey(event->modifiers(), event->key());
    if (KeyPreview && OnKeyDown && previewKeyDown(key.key(), key.keyboardModifiers()))
        return true;
    if (dispatchShortCut(receiver, key))
        return true;
    // Without key preview the form sees only the keys typed while it has the
    // focus itself.
    if ((KeyPreview || receiver == this) && OnKeyPress && DeliversCharacter(event))
        return previewKeyPress(receiver, event);
    return false;
}

bool TForm::previewKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // A failing handler uses the key up, as the key never reaches the control.
    return !Guard(this, [&] { CallEvent(OnKeyDown, this, key, modifiers); }) || key == 0;
}

bool TForm::dispatchShortCut(QWidget* from, QKeyCombination key)
{
    for (QWidget* w = from; w; w = w->parentWidget()) {
        // The innermost menu wins. A matching item without OnClick does not end the search, which
        // goes on through the parents up to the form.
        if (const TPopupMenu* menu = PopupMenuOf(w))
            if (TMenuItem* item = menu->FindShortCut(key); item && item->OnClick) {
                Guard(item, [item] { item->Click(); });
                return true;
            }
        if (w == this)
            break;
    }
    return false;
}

bool TForm::previewKeyPress(QWidget* receiver, QKeyEvent* event)
{
    const QChar original = CharacterOf(event);
    QChar key = original;
    if (!Guard(this, [&] { CallEvent(OnKeyPress, this, key); }) || key.isNull())
        return true;
    if (key == original)
        return false;
    // A changed character, say 'a' to 'A', goes to the receiver as a new event; returning true
    // keeps the original from arriving as well.
    TForwardedKeyEvent changed(QEvent::KeyPress, event->key(), event->modifiers(), QString(key));
    QCoreApplication::sendEvent(receiver, &changed);
    return true;
}
