#pragma once

#include <QString>
#include <memory>

namespace vdb::sqlite {

class Database;

// The sequences of a database, kept in a file of their own (the database's
// path + "-seq") and reached through a connection of their own: a draw is
// its own transaction, never part of the caller's, and is never rolled back.
// Two processes drawing at once get distinct values. The file is opened,
// and made when missing, at the first use of a sequence.
class SequenceStore {
public:
    SequenceStore(const QString& databasePath, int busyTimeoutMs);
    ~SequenceStore();

    // Names are qualified and upper case ("VORTA_PCP.SQ_MIX_CORTE").
    void create(const QString& name, qint64 start, qint64 increment);
    void drop(const QString& name);
    // Draws the next value; raises "ORA-02289: sequence does not exist".
    qint64 next(const QString& name);

private:
    // The sequence file, opened at the first use of a sequence.
    Database& db();

    QString path_;
    int busyTimeoutMs_;
    std::shared_ptr<Database> db_;
};

} // namespace vdb::sqlite
