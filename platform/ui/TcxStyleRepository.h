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
class TcxGridTableViewStyleSheet : public std::enable_shared_from_this<TcxGridTableViewStyleSheet> {
public:
    QString Name;
    QString Caption;
    void SetStyle(const QString& element, const TcxStyle* style) { styles_[element] = style; }
    // nullptr when the sheet gives the element no style.
    const TcxStyle* Style(const QString& element) const;

private:
    std::map<QString, const TcxStyle*> styles_;
};

// A view's reference to a style sheet of a repository. It reads as no sheet
// once the repository is gone, so a view that outlives its styles' owner (a
// screen freed after the data module, a view torn down after its form's
// repository) never reads a freed sheet. A sheet that no repository holds
// reads as none.
class TcxStyleSheetRef {
public:
    TcxStyleSheetRef() = default;
    TcxStyleSheetRef(const TcxGridTableViewStyleSheet* sheet) // NOLINT: set as a plain pointer is
        : sheet_(sheet ? sheet->weak_from_this() : std::weak_ptr<const TcxGridTableViewStyleSheet>()) {}

    const TcxGridTableViewStyleSheet* get() const { return sheet_.lock().get(); }
    operator const TcxGridTableViewStyleSheet*() const { return get(); }
    const TcxGridTableViewStyleSheet* operator->() const { return get(); }

private:
    std::weak_ptr<const TcxGridTableViewStyleSheet> sheet_;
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
    std::vector<std::shared_ptr<TcxGridTableViewStyleSheet>> sheets_;
};
