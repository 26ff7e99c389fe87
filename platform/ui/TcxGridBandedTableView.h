#pragma once

#include "TcxGridTableView.h"

#include <QString>
#include <vector>

class TcxGridBandHeader;

// A band of a banded table view: a caption over the columns placed in it.
struct TcxGridBand {
    QString Caption;
    bool Visible = true;
};

// A column of a banded view, placed in a band (Position.BandIndex; -1
// places it in no band).
class TcxGridBandedColumn : public TcxGridColumn {
    Q_OBJECT
public:
    struct TPosition {
        int BandIndex = 0;
        int ColIndex = 0;
        int RowIndex = 0;
    } Position;

protected:
    friend class TcxGridTableView;
    using TcxGridColumn::TcxGridColumn;
};

// A table view whose column header carries a row of bands above it: each
// band's caption spans the columns placed in it.
class TcxGridBandedTableView : public TcxGridTableView {
    Q_OBJECT
public:
    explicit TcxGridBandedTableView(QWidget* parent, const QString& name = {});

    int BandCount() const { return static_cast<int>(bands_.size()); }
    TcxGridBand& Bands(int index) { return bands_.at(static_cast<size_t>(index)); }
    const TcxGridBand& Bands(int index) const { return bands_.at(static_cast<size_t>(index)); }
    TcxGridBand& AddBand(const QString& caption);

    // The band's place in the view's coordinates (empty when none of its
    // columns shows).
    QRect BandRect(int index) const;

protected:
    int TopBandHeight() const override;
    void PlaceTopBand(const QRect& area) override;

private:
    std::vector<TcxGridBand> bands_;
    TcxGridBandHeader* bandHeader_;
};

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
    Q_OBJECT
protected:
    friend class TcxGridTableView;
    using TcxGridBandedColumn::TcxGridBandedColumn;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
    Q_OBJECT
public:
    explicit TcxGridDBBandedTableView(QWidget* parent, const QString& name = {});
    TcxGridDBBandedColumn* CreateColumn(const QString& name = {}) { return AddColumn<TcxGridDBBandedColumn>(name); }
};
