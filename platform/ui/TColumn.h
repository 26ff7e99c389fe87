#pragma once

#include <QString>

class TDBGrid;
namespace vdb {
class TField;
}

// A column of a TDBGrid: the field it shows, its title and width.
class TColumn {
public:
    TColumn(TDBGrid* grid, const QString& fieldName);

    TDBGrid* Grid() const { return grid_; }
    int Index() const;

    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& fieldName);
    // The field of the grid's dataset that the column shows; nullptr when
    // the dataset is closed or has no such field.
    vdb::TField* Field() const;

    QString TitleCaption() const { return titleCaption_; }
    void SetTitleCaption(const QString& caption);
    int Width() const { return width_; }
    void SetWidth(int width);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

private:
    TDBGrid* grid_;
    QString fieldName_;
    QString titleCaption_;
    int width_ = 64;
    bool visible_ = true;
    bool readOnly_ = false;
};
