/*
 * Keeps the stored forms of translated statements on disk, one file per statement. The folder's
 * name is a digest of the translator library's build and a fingerprint, so a change in either
 * leads to another folder and old entries are no longer found. find checks a file's header,
 * checksum and statement text and returns nothing when one of them does not fit; keep gives up
 * silently when it cannot write.
 */
#include "KeptTranslations.h"

#include "SiblingLibrary.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>

#include <cstdio>

namespace vdb {

namespace {

// A file: this header, the payload's checksum (2 bytes, little-endian), then
// the payload: the statement text and its stored form.
const QByteArray fileHeader = QByteArrayLiteral("VDB translation 1\n");
constexpr qsizetype checksumSize = 2;
constexpr qsizetype foldersKept = 64; // past it, the fingerprints changed longest ago go

// What tells one build of a library from any other: its file, the file's
// size and its time of change.
QByteArray buildOf(const void* codeInTheLibrary)
{
    const QFileInfo library(pathOfBinaryHolding(codeInTheLibrary));
    return (library.absoluteFilePath() + u'|' + QString::number(library.size()) + u'|'
            + QString::number(library.lastModified().toMSecsSinceEpoch()))
        .toUtf8();
}

// Gives 64 hexadecimal digits, a valid file name whatever characters the statement holds.
QString digestName(QByteArrayView first, QByteArrayView second = {})
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(first);
    hash.addData(second);
    return QString::fromLatin1(hash.result().toHex());
}

QByteArray fileContents(const QString& sql, const QByteArray& storedForm)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        // Reader and writer must set the same stream version, or a program running on a newer Qt
        // could lay out the data differently.
        out.setVersion(QDataStream::Qt_6_0);
        out << sql << storedForm;
    }
    QByteArray checksum(checksumSize, Qt::Uninitialized);
    qToLittleEndian<quint16>(qChecksum(payload), checksum.data());
    return fileHeader + checksum + payload;
}

// The stored form that `contents` holds for `sql`, if it reads back whole.
std::optional<QByteArray> storedFormIn(const QByteArray& contents, const QString& sql)
{
    if (!contents.startsWith(fileHeader) || contents.size() < fileHeader.size() + checksumSize) return std::nullopt;
    const QByteArray payload = contents.mid(fileHeader.size() + checksumSize);
    if (qChecksum(payload) != qFromLittleEndian<quint16>(contents.constData() + fileHeader.size())) return std::nullopt;
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    QString keptSql;
    QByteArray storedForm;
    in >> keptSql >> storedForm;
    // Comparing the whole statement keeps a digest shared by two texts from returning the wrong
    // translation; leftover bytes are refused too.
    if (in.status() != QDataStream::Ok || !in.atEnd() || keptSql != sql) return std::nullopt;
    return storedForm;
}

bool makeOwnersFolder(const QString& path)
{
    return QDir().mkpath(path)
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void removeOldestFolders(const QString& folder)
{
    // QDir::Time puts the latest change first, so the folders from index 64 on are the oldest.
    const QFileInfoList folders = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
    for (qsizetype i = foldersKept; i < folders.size(); ++i) QDir(folders[i].absoluteFilePath()).removeRecursively();
}

} // namespace

QString KeptTranslations::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vdb/translations");
}

KeptTranslations::KeptTranslations(const void* translatorCode, const QByteArray& fingerprint)
    : folder_(folder() + u'/' + digestName(buildOf(translatorCode), fingerprint))
{
}

QString KeptTranslations::fileOf(const QString& sql) const
{
    return folder_ + u'/' + digestName(sql.toUtf8());
}

std::optional<QByteArray> KeptTranslations::find(const QString& sql) const
{
    QFile file(fileOf(sql));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return storedFormIn(file.readAll(), sql);
}

// A file appears whole or not at all: it is written beside, then renamed.
void KeptTranslations::keep(const QString& sql, const QByteArray& storedForm)
{
    if (!folderMade_) {
        // Must be asked before the folder is made. The clean-up then runs only for a new folder,
        // which as the latest change is not among those removed.
        const bool isNew = !QFileInfo::exists(folder_);
        if (!makeOwnersFolder(folder()) || !makeOwnersFolder(folder_)) return;
        if (isNew) removeOldestFolders(folder());
        // Set only after success, so a failed attempt is repeated at the next keep.
        folderMade_ = true;
    }
    // Made in the destination folder because a rename replaces a file in one step only within one
    // file system. Until the rename succeeds, leaving the method removes the temporary file.
    QTemporaryFile file(folder_ + QStringLiteral("/keeping-XXXXXX"));
    const QByteArray contents = fileContents(sql, storedForm);
    if (!file.open() || file.write(contents) != contents.size() || !file.flush()) return;
    // The contents were flushed above, so the final name never shows a partly written file. After
    // the rename the temporary name is gone and there is nothing left to remove.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(fileOf(sql)).constData()) == 0)
        file.setAutoRemove(false);
}

} // namespace vdb
