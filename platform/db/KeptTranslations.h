#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vdb {

// Translations kept between processes, so that a program started again does
// not translate its statements again. A driver names what its translations
// depend on (its catalogue, the declared columns of the tables) with a
// fingerprint; under it each statement text's translation is kept in its
// stored form. The engine's own build is part of every fingerprint, so a
// rebuilt engine never reads what an older one kept.
//
// They live in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache,
// then vdb/translations): a folder per fingerprint, a file per statement
// named by a digest of its text, readable by its owner alone. A file holds
// its statement's text and a checksum: one that does not read back whole,
// intact and of that very text is as good as none, so a torn, foreign or
// colliding file costs nothing but the translating, and so does a file that
// cannot be written. Finding one costs the same however many are kept.
// Callers never keep what holds a secret.
class KeptTranslations {
public:
    KeptTranslations(const void* translatorCode, const QByteArray& fingerprint);

    // The stored form kept for `sql`, by this process or one before.
    std::optional<QByteArray> find(const QString& sql) const;
    // Keeps `storedForm` for `sql`, for the next processes.
    void keep(const QString& sql, const QByteArray& storedForm);

    // Where the folders of the fingerprints are; the one of this fingerprint.
    static QString folder();
    QString fingerprintFolder() const { return folder_; }

private:
    QString fileOf(const QString& sql) const;

    QString folder_;
    bool folderMade_ = false;
};

} // namespace vdb
