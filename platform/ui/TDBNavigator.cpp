/*
 * Builds a row of tool buttons that run dataset operations and mirror the dataset's state. The
 * constructor makes the buttons in TNavigateBtn order, and the name table, buttons_ and the
 * enabled flags are all indexed by that order. A click goes to BtnClick, which calls the dataset
 * and then OnClick. Link notifications lead to updateButtons, while size and visibility changes
 * lead to placeButtons.
 */
#include "TDBNavigator.h"

#include "Guard.h"
#include "MessageDlg.h"
#include "TDBControl.h"
#include "TDataSet.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int glyphSize = 16;

struct ButtonLook {
    const char* name;
    const char* hint;
};

// Indexed by TNavigateBtn, so the entries must follow the order of the enum.
constexpr ButtonLook looks[] = {
    {"First", "First record"}, {"Prior", "Prior record"},   {"Next", "Next record"},
    {"Last", "Last record"},   {"Insert", "Insert record"}, {"Delete", "Delete record"},
    {"Edit", "Edit record"},   {"Post", "Post edit"},       {"Cancel", "Cancel edit"},
    {"Refresh", "Refresh data"}};

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

// The button's picture, drawn rather than loaded so the layer needs no
// image files.
QIcon glyph(TNavigateBtn button)
{
    QPixmap pixmap(glyphSize, glyphSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    p.setPen(QPen(ink, 2));
    p.setBrush(ink);
    const QPainterPath left = triangle({11, 3}, {11, 13}, {5, 8});
    const QPainterPath right = triangle({5, 3}, {5, 13}, {11, 8});
    switch (button) {
    case nbFirst:
        // The bar covers x 3 to 5 and the triangle, shifted by one, 6 to 12, which leaves a gap of
        // one pixel between them. The last-record picture mirrors this.
        p.fillRect(QRectF(3, 3, 2, 10), ink);
        p.fillPath(left.translated(1, 0), ink);
        break;
    case nbPrior: p.fillPath(left, ink); break;
    case nbNext: p.fillPath(right, ink); break;
    case nbLast:
        p.fillPath(right.translated(-1, 0), ink);
        p.fillRect(QRectF(11, 3, 2, 10), ink);
        break;
    case nbInsert:
        p.fillRect(QRectF(7, 3, 2, 10), ink);
        p.fillRect(QRectF(3, 7, 10, 2), ink);
        break;
    case nbDelete: p.fillRect(QRectF(3, 7, 10, 2), ink); break;
    case nbEdit: p.fillPath(triangle({3, 11}, {13, 11}, {8, 5}), ink); break;
    case nbPost:
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{3, 8}, {7, 12}, {13, 4}}));
        break;
    case nbCancel:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case nbRefresh:
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at the top and runs 270 degrees
        // counterclockwise to the right side. The triangle puts an arrowhead on its upper end.
        p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
        p.fillPath(triangle({8, 0}, {8, 6}, {12, 3}), ink);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        const auto which = TNavigateBtn(i);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(looks[i].name));
        button->setToolTip(QString::fromLatin1(looks[i].hint));
        button->setIcon(glyph(which));
        // A click must not pull the focus out of a control being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        ::OnClick(button, [this, which] { BtnClick(which); });
        buttons_[size_t(i)] = button;
    }
    // Both calls go through the whole of buttons_, so they have to wait until the loop has filled
    // it.
    placeButtons();
    updateButtons();
}

void TDBNavigator::SetDataSource(vdb::TDataSource* source)
{
    if (LinkDataSource(*this, source))
        updateButtons();
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet buttons)
{
    visible_ = buttons;
    placeButtons();
}

// Without a dataset nothing happens and OnClick is not called. An exception from the dataset also
// skips OnClick.
void TDBNavigator::BtnClick(TNavigateBtn button)
{
    vdb::TDataSet* dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!dataSet)
        return;
    switch (button) {
    case nbFirst: dataSet->First(); break;
    case nbPrior: dataSet->Prior(); break;
    case nbNext: dataSet->Next(); break;
    case nbLast: dataSet->Last(); break;
    case nbInsert: dataSet->Insert(); break;
    case nbDelete:
        // With ConfirmDelete off the question is never asked. After a Cancel the record stays, but
        // OnClick below still runs.
        if (!ConfirmDelete || MessageDlg(QStringLiteral("Delete record?"), mtConfirmation, mbOKCancel) != mrCancel)
            dataSet->Delete();
        break;
    case nbEdit: dataSet->Edit(); break;
    case nbPost: dataSet->Post(); break;
    case nbCancel: dataSet->Cancel(); break;
    case nbRefresh:
        // A pending edit has to be ended while the dataset is still open, before Close and Open
        // fetch the data anew.
        EndPendingEdit(*DataSource());
        dataSet->Close();
        dataSet->Open();
        break;
    }
    if (OnClick)
        OnClick(this, button);
}

void TDBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void TDBNavigator::placeButtons()
{
    int shown = 0;
    for (int i = nbFirst; i <= nbRefresh; ++i)
        shown += (visible_ & NavButton(TNavigateBtn(i))) ? 1 : 0;
    int x = 0;
    int placed = 0;
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        QToolButton* button = buttons_[size_t(i)];
        const bool visible = visible_ & NavButton(TNavigateBtn(i));
        button->setVisible(visible);
        if (!visible)
            continue;
        ++placed;
        // Each right edge is computed from the full width, so rounding does not add up: 100 pixels
        // for 3 buttons give edges 33, 66 and 100, and the last button takes the spare pixel. With
        // no button shown the loop never gets here, so there is no division by zero.
        const int right = width() * placed / shown;
        button->setGeometry(x, 0, right - x, height());
        x = right;
    }
}

void TDBNavigator::updateButtons()
{
    const vdb::TDataSet* dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
    const bool active = dataSet && dataSet->Active();
    const bool editing = active && (dataSet->State() == vdb::TDataSetState::dsEdit ||
                                    dataSet->State() == vdb::TDataSetState::dsInsert);
    // A closed or missing dataset counts as record 0 of 0, which turns off all movement.
    const int recNo = active ? dataSet->RecNo() : 0;
    const int count = active ? dataSet->RecordCount() : 0;
    const bool canGoBack = active && recNo > 1;
    const bool canGoOn = active && recNo < count;
    const bool hasRecord = active && !dataSet->IsEmpty();
    // In TNavigateBtn order. On record 1 of 5, first and prior are off, next and last on. Post and
    // cancel need an edit or insert in progress; edit and refresh need an open dataset without
    // one.
    const bool enabled[] = {canGoBack, canGoBack, canGoOn, canGoOn, active, hasRecord,
                            active && !editing, editing, editing, active && !editing};
    for (int i = nbFirst; i <= nbRefresh; ++i)
        buttons_[size_t(i)]->setEnabled(enabled[i]);
}
