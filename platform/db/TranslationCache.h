#pragma once

#include <QHash>
#include <QString>
#include <memory>

namespace vdb {

// A driver's translations of the statement texts it has run, kept so that a
// text is translated once. Past `limit` distinct texts it starts afresh.
template <typename Translation> class TranslationCache {
public:
    static constexpr int limit = 2000;

    // The kept translation of `sql`, or the one `make()` gives, kept.
    template <typename Make> std::shared_ptr<const Translation> get(const QString& sql, Make make)
    {
        const auto found = translations_.constFind(sql);
        if (found != translations_.constEnd()) return *found;
        auto made = std::make_shared<const Translation>(make());
        if (translations_.size() >= limit) translations_.clear();
        translations_.insert(sql, made);
        return made;
    }

    void clear() { translations_.clear(); }

private:
    QHash<QString, std::shared_ptr<const Translation>> translations_;
};

} // namespace vdb
