#pragma once

// A cache folder of the test's own for the translations connections keep
// (KeptTranslations.h), so that what other tests keep never meets it.

#include "KeptTranslations.h"
#include "../common/EnvironmentGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

namespace vdb::test {

// Sets XDG_CACHE_HOME to a fresh folder while it lives.
class OwnCacheFolder {
public:
    OwnCacheFolder() { environment_.set("XDG_CACHE_HOME", QFile::encodeName(folder_.path())); }

    // Every file kept, whatever its fingerprint.
    static QFileInfoList files()
    {
        QFileInfoList all;
        for (const QFileInfo& folder :
            QDir(KeptTranslations::folder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            all += QDir(folder.absoluteFilePath()).entryInfoList(QDir::Files);
        return all;
    }
    static qsizetype filesKept() { return files().size(); }

    // True when a kept file holds `text`, as the files hold texts (UTF-16,
    // high byte first) or in UTF-8.
    static bool anyFileHolds(const QString& text)
    {
        QByteArray utf16;
        for (const QChar c : text) utf16.append(char(c.row())).append(char(c.cell()));
        for (const QFileInfo& info : files()) {
            QFile file(info.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray data = file.readAll();
            if (data.contains(utf16) || data.contains(text.toUtf8())) return true;
        }
        return false;
    }

private:
    QTemporaryDir folder_;
    testsupport::EnvironmentGuard environment_;
};

} // namespace vdb::test
