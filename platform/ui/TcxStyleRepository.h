#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A look for one element of a grid: background, text colour, font. A colour
// or font left unset keeps the view's own.
struct TcxStyle {
    QString Name;
    std::optional<QColor> Color;
    std::optional<QColor> TextColor;
    std::optional<QFont> Font;
};

// Which style each element of a table view takes (Content, ContentEven,
// ContentOdd, Inactive, Selection, Footer, Group, GroupByBox, Header,
// Indicator, Preview, and BandHeader for banded views).
class TcxGridTableViewStyleSheet {
public:
    QString Name;
    QString Caption;
    void SetStyle(const QString& element, const TcxStyle* style) { styles_[element] = style; }
    // nullptr when the sheet gives the element no style.
    const TcxStyle* Style(const QString& element) const;

private:
    std::map<QString, const TcxStyle*> styles_;
};

// Holds styles and style sheets by name; grids refer to them.
class TcxStyleRepository : public QObject {
    Q_OBJECT
public:
    explicit TcxStyleRepository(QObject* owner = nullptr, const QString& name = {});

    TcxStyle* CreateStyle(const QString& name);
    TcxGridTableViewStyleSheet* CreateStyleSheet(const QString& name);

    TcxStyle* Style(const QString& name) const;
    TcxGridTableViewStyleSheet* StyleSheet(const QString& name) const;

private:
    std::vector<std::unique_ptr<TcxStyle>> styles_;
    std::vector<std::unique_ptr<TcxGridTableViewStyleSheet>> sheets_;
};
