#include "TranslationFile.h"

#include "SiblingLibrary.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <unistd.h>

namespace vdb {

namespace {

const QByteArray fileHeader = QByteArrayLiteral("VDB translations 1\n");
constexpr qsizetype largestFile = 8 * 1024 * 1024; // past it, a file starts afresh
constexpr qsizetype filesKept = 64;
// A record: the payload's length (4 bytes) and checksum (2 bytes, both
// little-endian), then the payload: the statement text and its stored form.
constexpr qsizetype recordHead = 6;

// What tells this build of the engine from any other: the file of the
// library holding this code, its size and its time of change.
QByteArray engineBuild()
{
    static const QByteArray build = [] {
        const QFileInfo library(pathOfBinaryHolding(reinterpret_cast<const void*>(&engineBuild)));
        return (library.absoluteFilePath() + u'|' + QString::number(library.size()) + u'|'
                + QString::number(library.lastModified().toMSecsSinceEpoch()))
            .toUtf8();
    }();
    return build;
}

QByteArray record(const QString& sql, const QByteArray& storedForm)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << sql << storedForm;
    }
    QByteArray head(recordHead, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(payload.size()), head.data());
    qToLittleEndian<quint16>(qChecksum(payload), head.data() + 4);
    return head + payload;
}

// Reads the records of `data` after its header into `kept` up to the first
// one that is not whole and intact.
void readRecords(const QByteArray& data, QHash<QString, QByteArray>& kept)
{
    qsizetype at = fileHeader.size();
    while (data.size() - at >= recordHead) {
        const qsizetype length = qFromLittleEndian<quint32>(data.constData() + at);
        const quint16 checksum = qFromLittleEndian<quint16>(data.constData() + at + 4);
        if (length > data.size() - at - recordHead) return;
        const QByteArrayView payload(data.constData() + at + recordHead, length);
        if (qChecksum(payload) != checksum) return;
        QDataStream in(payload.toByteArray());
        in.setVersion(QDataStream::Qt_6_0);
        QString sql;
        QByteArray storedForm;
        in >> sql >> storedForm;
        if (in.status() != QDataStream::Ok || !in.atEnd()) return;
        kept.insert(sql, storedForm);
        at += recordHead + length;
    }
}

// Past `filesKept` files in the folder, the ones changed longest ago go.
void removeOldestFiles(const QString& folder)
{
    QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
    for (qsizetype i = filesKept; i < files.size(); ++i) QFile::remove(files[i].absoluteFilePath());
}

} // namespace

QString TranslationFile::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vdb/translations");
}

TranslationFile::TranslationFile(const QByteArray& fingerprint)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(engineBuild());
    hash.addData(fingerprint);
    path_ = folder() + u'/' + QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".log");
}

std::optional<QByteArray> TranslationFile::find(const QString& sql)
{
    if (!read_) read();
    const auto found = kept_.constFind(sql);
    if (found == kept_.constEnd()) return std::nullopt;
    return *found;
}

void TranslationFile::read()
{
    read_ = true;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    if (file.size() > largestFile) {
        file.remove();
        return;
    }
    const QByteArray data = file.readAll();
    if (data.startsWith(fileHeader)) readRecords(data, kept_);
}

void TranslationFile::keep(const QString& sql, const QByteArray& storedForm)
{
    kept_.insert(sql, storedForm);
    if (!QFileInfo::exists(path_)) startFile();
    QFile file(path_);
    // One write of the whole record, appended: records of processes that
    // keep translations at the same time never mix.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
    file.write(record(sql, storedForm));
}

// The file appears with its header whole, or not at all when another process
// made it first.
void TranslationFile::startFile()
{
    const QString folder = TranslationFile::folder();
    if (!QDir().mkpath(folder)) return;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryFile started(folder + QStringLiteral("/started-XXXXXX"));
    if (!started.open() || started.write(fileHeader) != fileHeader.size() || !started.flush()) return;
    if (::link(QFile::encodeName(started.fileName()).constData(), QFile::encodeName(path_).constData()) == 0)
        removeOldestFiles(folder);
}

} // namespace vdb
