#pragma once

#include "TComponentOwner.h"
#include "UiTypes.h"

#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

class QEventLoop;
class TPopupMenu;

enum TPosition { poDesigned, poScreenCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIcon : unsigned { biSystemMenu = 1u, biMinimize = 2u, biMaximize = 4u };

// A form: a top-level window that owns its components. Its owner (the
// application object, another form, or none) frees it; the owner is not its
// Qt parent.
//
// Keys. Every key press meant for a control of the form goes, in order:
// (1) with KeyPreview, to OnKeyDown (setting the key to 0 swallows it);
// (2) to the popup menus: the menu of the focused control, then of the
// controls that contain it, up to the form's own; the nearest menu with an
// item for the key that has a click handler takes it (a disabled item does
// nothing and ends the search); (3) for a character, with KeyPreview or while the form itself
// has the focus, to OnKeyPress (0 swallows it, another character replaces
// it); (4) to the control.
//
// Creation. Build the components in the constructor and bind OnCreate there;
// create the form with CreateForm<T>(...) so that OnCreate runs once the
// form is fully constructed.
class TForm : public QWidget, public TComponentOwner {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TForm(TComponentOwner* owner = nullptr);
    ~TForm() override;

    // The font a form starts with (MS Sans Serif 8, 11 pixels high); a
    // screen that wants another sets it.
    static QFont DefaultFormFont();

    // Runs OnCreate (through the guard, as the platform reports a failure of
    // it and keeps the form). A hidden form's widgets are polished when it is
    // first shown, not at the next pass of the event loop.
    void AfterConstruction();
    // Runs OnDestroy, once (see TComponentOwner).
    void BeforeDestruction() override;

    TComponentOwner* Owner() const { return OwnerOf(this); }

    // --- look ---------------------------------------------------------------
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientSize(int clientWidth, int clientHeight);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    void SetBorderIcons(unsigned icons);
    void SetColor(const QColor& color);

    // --- keys ---------------------------------------------------------------
    bool KeyPreview = false;
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* menu);

    // --- focus --------------------------------------------------------------
    // The control that has (or gets, when the form becomes active) the
    // focus; nullptr when the form itself holds it.
    QWidget* ActiveControl() const;
    // nullptr takes the focus away from every control (to the form).
    void SetActiveControl(QWidget* control);
    // Moves the focus from `current` to the next (or previous) control in the
    // tab order, as Tab does.
    void SelectNext(QWidget* current, bool forward = true, bool checkTabStop = true);

    // --- showing and closing ------------------------------------------------
    void Show();
    void Hide();
    bool Visible() const { return isVisible(); }
    // Shows the form modally in a nested event loop and returns its modal
    // result. Raises when the form is visible already.
    int ShowModal();
    bool IsModal() const { return modalLoop_ != nullptr; }
    int ModalResult() const { return modalResult_; }
    // On a modal form a result other than mrNone closes it (through the close
    // query and OnClose, which may keep it open).
    void SetModalResult(int result);
    // A modal form: ModalResult becomes mrCancel. Otherwise: OnCloseQuery,
    // then OnClose with caHide, then the action OnClose left. Exceptions of
    // the handlers reach the caller.
    void Close();
    // OnCloseQuery's answer (true without one).
    bool CloseQuery();
    // Frees the form once the event that is being handled is done (OnDestroy
    // runs first).
    void Release();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyDown;

    // Called by the key router for a key press meant for `receiver`, a widget
    // of this form. True when the key was used up.
    bool PreprocessKey(QWidget* receiver, QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool previewKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool dispatchShortCut(QWidget* from, QKeyCombination key);
    bool previewKeyPress(QWidget* receiver, QKeyEvent* event);
    bool isFocusCandidate(QWidget* widget, bool checkTabStop) const;
    void applyCloseAction(TCloseAction action);
    void closeModal();
    void placeOnScreen();
    void polishWhenShown();

    TPosition position_ = poDesigned;
    TFormBorderStyle borderStyle_ = bsSizeable;
    int modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
    bool placed_ = false;
    bool destroying_ = false;
};

// Creates a form and runs its OnCreate. The form's owner (usually the first
// argument) frees it; a form without an owner is freed by its creator.
template <class T, class... Args>
T* CreateForm(Args&&... args)
{
    auto* form = new T(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}
