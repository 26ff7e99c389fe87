#pragma once

#include "TDataSource.h"
#include "UiTypes.h"

#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

// A set of navigator buttons: bit (1 << button) for each one shown.
using TNavButtonSet = unsigned;

inline constexpr TNavButtonSet NavButton(TNavigateBtn button)
{
    return 1u << unsigned(button);
}

inline constexpr TNavButtonSet AllNavButtons = (1u << (unsigned(nbRefresh) + 1)) - 1;

// A row of buttons that move through and edit the dataset behind a data
// source: first, prior, next, last, insert, delete, edit, post, cancel,
// refresh. Only the buttons of VisibleButtons are shown; they share the
// width equally. A button is enabled when its operation makes sense in the
// dataset's state. The buttons never take the focus, so a control that is
// being edited keeps it (and writes its edit when the dataset moves).
class TDBNavigator : public QWidget, private vdb::TDataLink {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent, const QString& name = {});

    vdb::TDataSource* DataSource() const { return vdb::TDataLink::DataSource(); }
    void SetDataSource(vdb::TDataSource* source);

    TNavButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TNavButtonSet buttons);
    // Whether Delete asks "Delete record?" first (on by default).
    bool ConfirmDelete = true;

    QToolButton* Button(TNavigateBtn button) const { return buttons_[size_t(button)]; }

    // Runs a button's operation as a click does (the guard is the click's;
    // exceptions reach the caller here).
    void BtnClick(TNavigateBtn button);

    // After a button's operation, with the button.
    std::function<void(QObject* Sender, TNavigateBtn Button)> OnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // vdb::TDataLink
    void ActiveChanged() override { updateButtons(); }
    void DataSetChanged() override { updateButtons(); }
    void DataSetScrolled() override { updateButtons(); }
    void EditingChanged() override { updateButtons(); }

    void updateButtons();
    void placeButtons();

    std::array<QToolButton*, nbRefresh + 1> buttons_{};
    TNavButtonSet visible_ = AllNavButtons;
};
