#pragma once

#include "TDataSet.h"

#include <QObject>
#include <QStringList>

namespace vdb {

// The insert, modify and delete statements that send a cached change to the
// database. Parameters are named after the fields (the new values) or after
// the fields with the prefix OLD_ (the values as read), in any case. A
// statement made only of comments changes nothing.
class TUpdateSQL : public QObject {
    Q_OBJECT
public:
    explicit TUpdateSQL(QObject* owner = nullptr);

    QStringList InsertSQL;
    QStringList ModifySQL;
    QStringList DeleteSQL;

    const QStringList& SQL(TUpdateKind kind) const;

    // Runs the statement of `kind` for the dataset's current cached row on
    // the dataset's connection. A modify or delete that changes other than
    // exactly one row raises a DatabaseError beginning "Update failed", and
    // what it changed stays for the caller's rollback.
    void Apply(TDataSet* dataSet, TUpdateKind kind, const std::vector<Variant>& newValues,
               const std::vector<Variant>& oldValues);
};

} // namespace vdb
