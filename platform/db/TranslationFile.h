#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace vdb {

// Translations kept between processes, so that a program started again does
// not translate its statements again. A driver names what its translations
// depend on (its catalogue, the declared columns of the tables) with a
// fingerprint; the file of that fingerprint keeps the stored form of each
// statement text's translation. The engine's own build is part of every
// fingerprint, so a rebuilt engine never reads what an older one wrote.
//
// The files live in the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache, then vdb/translations), readable by their owner alone. Each is a
// log of records that processes append to; a record that does not read back
// whole and intact ends the reading, so a missing, torn or foreign file is
// as good as an empty one. A file that cannot be written only costs the
// next process its translating. Callers never keep what holds a secret.
class TranslationFile {
public:
    explicit TranslationFile(const QByteArray& fingerprint);

    // The stored form kept for `sql`; the file is read at the first call.
    std::optional<QByteArray> find(const QString& sql);
    // Keeps `storedForm` for `sql`, for this process and the next ones.
    void keep(const QString& sql, const QByteArray& storedForm);

    static QString folder();

private:
    void read();
    void startFile();

    QString path_;
    bool read_ = false;
    QHash<QString, QByteArray> kept_;
};

} // namespace vdb
