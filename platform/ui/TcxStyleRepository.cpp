/*
 * Creates named styles and style sheets, owns them, and hands out plain pointers that callers must
 * not delete.
 */
#include "TcxStyleRepository.h"

#include <algorithm>

const TcxStyle* TcxGridTableViewStyleSheet::Style(const QString& element) const
{
    const auto found = styles_.find(element);
    return found == styles_.end() ? nullptr : found->second;
}

TcxStyleRepository::TcxStyleRepository(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
}

TcxStyle* TcxStyleRepository::CreateStyle(const QString& name)
{
    // Each style is its own heap object, so pointers handed out earlier stay valid when the vector
    // grows.
    styles_.push_back(std::make_unique<TcxStyle>());
    styles_.back()->Name = name;
    return styles_.back().get();
}

TcxGridTableViewStyleSheet* TcxStyleRepository::CreateStyleSheet(const QString& name)
{
    // Held by shared_ptr because TcxStyleSheetRef relies on weak_from_this, which is empty for a
    // sheet no shared_ptr owns.
    sheets_.push_back(std::make_shared<TcxGridTableViewStyleSheet>());
    sheets_.back()->Name = name;
    return sheets_.back().get();
}

namespace {

// Ignores case; among items of equal name the first created wins.
template <class Items>
auto findByName(const Items& items, const QString& name) -> decltype(items.front().get())
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) {
        return item->Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == items.end() ? nullptr : found->get();
}

} // namespace

TcxStyle* TcxStyleRepository::Style(const QString& name) const
{
    return findByName(styles_, name);
}

TcxGridTableViewStyleSheet* TcxStyleRepository::StyleSheet(const QString& name) const
{
    return findByName(sheets_, name);
}
