/*
 * Shows records as a column of equal rows, with live controls only on the current one; the other
 * rows are painted through each control's PaintRecord. Mouse, wheel, keys and scroll bar each work
 * out a place, the zero-based position among the shown records, and hand it to moveTo, which moves
 * the dataset. follow works the other way: it brings top_ (the place on the first row), the scroll
 * bar and the panel in line with the dataset's current record.
 */
#include "TDBCtrlGrid.h"

#include "Guard.h"
#include "TDBControl.h"
#include "TDataSet.h"
#include "TField.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>
#include <algorithm>

using vdb::TDataSet;
using vdb::TDataSetState;

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    panel_ = new QWidget(this);
    panel_->setObjectName(name + QStringLiteral("Panel"));
    panel_->setAutoFillBackground(true);
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    Connect(scrollBar_, &QScrollBar::valueChanged, [this](int value) {
        // follow sets the bar itself, and the flag keeps that from moving the dataset in turn.
        if (!following_)
            moveTo(value);
    });
    InsertIntoParentOwner(this);
    placeChildren();
}

void TDBCtrlGrid::SetDataSource(vdb::TDataSource* source)
{
    if (LinkDataSource(*this, source))
        follow();
}

void TDBCtrlGrid::SetRowCount(int rows)
{
    rowCount_ = std::max(1, rows);
    follow();
}

void TDBCtrlGrid::SetPanelWidth(int width)
{
    panelWidth_ = std::max(1, width);
    placeChildren();
}

void TDBCtrlGrid::SetPanelHeight(int height)
{
    // Must not be zero, since mousePressEvent divides by it.
    panelHeight_ = std::max(1, height);
    placeChildren();
}

TDataSet* TDBCtrlGrid::dataSet() const
{
    const vdb::TDataSource* source = DataSource();
    return source ? source->DataSet() : nullptr;
}

int TDBCtrlGrid::shownCount() const
{
    const TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return 0;
    // A record being inserted is not in RecordCount yet but takes up a place.
    return ds->RecordCount() + (ds->State() == TDataSetState::dsInsert ? 1 : 0);
}

int TDBCtrlGrid::currentPlace() const
{
    const TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return -1;
    return ds->RecNo() - 1;
}

int TDBCtrlGrid::PanelIndex() const
{
    // Without a current record the panel stays on the first row.
    return std::max(0, currentPlace() - top_);
}

// Gives -1 for a row without a record and 0 for the record being inserted, which has no number
// yet.
int TDBCtrlGrid::RecNoOfRow(int row) const
{
    const int place = top_ + row;
    if (row < 0 || row >= rowCount_ || place >= shownCount())
        return -1;
    const TDataSet* ds = dataSet();
    if (ds->State() != TDataSetState::dsInsert)
        return place + 1;
    // Places after the new record are one ahead of the record order. With the new one at place 2,
    // places 0 and 1 are records 1 and 2, and place 3 is record 3.
    const int inserted = currentPlace();
    if (place == inserted)
        return 0;
    return place < inserted ? place + 1 : place;
}

void TDBCtrlGrid::follow()
{
    const int current = currentPlace();
    const int count = shownCount();
    // Scrolls by the least that brings the current record into view: with 3 rows and top_ at 0,
    // place 4 makes top_ 2.
    if (current >= 0) {
        if (current < top_)
            top_ = current;
        else if (current >= top_ + rowCount_)
            top_ = current - rowCount_ + 1;
    }
    // Pulls top_ back when there are fewer records, so that no row stays empty needlessly: 5
    // records on 3 rows allow 2 at most.
    top_ = std::clamp(top_, 0, std::max(0, count - rowCount_));
    // Set before setRange, which can change the bar's value too.
    following_ = true;
    // The bar's value is the current place and not the first row, so 5 records give a range of 0
    // to 4.
    scrollBar_->setRange(0, std::max(0, count - 1));
    scrollBar_->setPageStep(rowCount_);
    scrollBar_->setValue(std::max(0, current));
    scrollBar_->setEnabled(count > 1);
    following_ = false;
    placeChildren();
    update();
}

void TDBCtrlGrid::placeChildren()
{
    panel_->setGeometry(0, PanelIndex() * panelHeight_, panelWidth_, panelHeight_);
    const int barWidth = std::max(width() - panelWidth_, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    scrollBar_->setGeometry(panelWidth_, 0, barWidth, rowCount_ * panelHeight_);
}

void TDBCtrlGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void TDBCtrlGrid::moveTo(int place)
{
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || place < 0 || place >= shownCount())
        return;
    const int current = currentPlace();
    if (place == current)
        return;
    if (ds->State() == TDataSetState::dsInsert) {
        // The count tells a dropped insert from a posted one. With the new record at place 2 and
        // the target at 4, dropping it leaves the wanted record at place 3.
        const int countBefore = ds->RecordCount();
        EndPendingEdit(*DataSource());
        // A new record that was never changed is dropped, and the records
        // after it move back up.
        if (ds->RecordCount() == countBefore && place > current)
            --place;
    }
    // Measured only now, because ending the edit can change the current position. It can be zero
    // when that has already led to the wanted record.
    const int distance = place + 1 - ds->RecNo();
    if (distance != 0)
        ds->MoveBy(distance);
}

void TDBCtrlGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = at.y() / panelHeight_;
    if (event->button() != Qt::LeftButton || at.x() >= panelWidth_ || RecNoOfRow(row) < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A point has the same offset in its row as on the panel, so childAt finds the live control
    // that matches the one drawn under the mouse.
    const QPoint onPanel(at.x(), at.y() - row * panelHeight_);
    Guard(this, [&] { moveTo(top_ + row); });
    QWidget* target = panel_->childAt(onPanel);
    if (target && target->focusPolicy() != Qt::NoFocus && target->isEnabled())
        target->setFocus(Qt::MouseFocusReason);
    else
        setFocus(Qt::MouseFocusReason);
}

void TDBCtrlGrid::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one notch of a common wheel. Smaller turns give 0 and are left to the
    // parent widget.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        event->ignore();
        return;
    }
    // Turning the wheel forward gives positive steps and so a lower place. Without records the
    // target becomes 0, which moveTo turns down.
    Guard(this, [&] { moveTo(std::clamp(currentPlace() - steps, 0, std::max(0, shownCount() - 1))); });
    event->accept();
}

void TDBCtrlGrid::keyPressEvent(QKeyEvent* event)
{
    const int current = std::max(0, currentPlace());
    const int last = std::max(0, shownCount() - 1);
    int target;
    switch (event->key()) {
    case Qt::Key_Up: target = current - 1; break;
    case Qt::Key_Down: target = current + 1; break;
    case Qt::Key_PageUp: target = current - rowCount_; break;
    case Qt::Key_PageDown: target = current + rowCount_; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = last; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Clamping lets a page key stop at the end of the list: Page Up from place 1 with 3 rows gives
    // -2, which becomes 0.
    Guard(this, [&] { moveTo(std::clamp(target, 0, last)); });
}

void TDBCtrlGrid::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QColor line = palette().color(QPalette::Mid);
    for (int row = 0; row < rowCount_; ++row) {
        const int recNo = RecNoOfRow(row);
        // The live panel covers the current row, and a record being inserted (0) has no number to
        // read values by.
        if (recNo > 0 && row != PanelIndex())
            paintRecord(painter, row, recNo);
        painter.setPen(line);
        const int bottom = (row + 1) * panelHeight_ - 1;
        painter.drawLine(0, bottom, panelWidth_ - 1, bottom);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = panel_->geometry().adjusted(1, 1, -1, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// A failure to read a value cannot be reported while painting (the box
// would be painted over and asked again): the control shows blank.
void TDBCtrlGrid::paintRecord(QPainter& painter, int row, int recNo) const
{
    // The search includes controls nested in containers on the panel.
    for (QWidget* widget : panel_->findChildren<QWidget*>()) {
        auto* control = dynamic_cast<TDBControl*>(widget);
        // isHidden asks for the control's own setting, whether or not the grid is on screen.
        if (!control || widget->isHidden())
            continue;
        QString text;
        try {
            // The value is asked for by record number, so painting does not have to move the
            // dataset.
            if (const vdb::TField* field = control->Field())
                text = field->DisplayTextAt(recNo);
        } catch (...) {
            text.clear();
        }
        painter.save();
        // mapTo gives the position on the panel even for a nested control, and the row's offset
        // carries it to the row being painted.
        painter.translate(widget->mapTo(panel_, QPoint(0, 0)) + QPoint(0, row * panelHeight_));
        control->PaintRecord(painter, text);
        painter.restore();
    }
}
