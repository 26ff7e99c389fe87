/*
 * Looks up settings by key, first in the environment and then in an INI file, and writes them back
 * to that file alone. Both readers with stricter rules go through configValue and check its
 * result: one refuses line breaks, the other anything but a short run of capitals and digits.
 * Nothing is cached, so each call sees the environment and file as they are then. Failures are
 * raised as Exception.
 */
#include "Config.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace vdb {

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder also needs the execute bit, or its owner could not reach the files inside.
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnly | QFileDevice::ExeOwner;

QString environmentValue(const QString& key)
{
    // The key "password" reads the variable MIXCORTE_PASSWORD.
    return qEnvironmentVariable(("MIXCORTE_" + key.toUpper()).toLocal8Bit().constData());
}

QString configFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty()) return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Creates the file's folder (owner-only when it is new) and an empty file
// readable by its owner alone, so that no secret is ever written into a
// file that others may read.
void prepareFile(const QString& path)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        if (!folder.mkpath(QStringLiteral(".")))
            throw Exception(QStringLiteral("Não foi possível criar a pasta de configuração ") + folder.path());
        QFile::setPermissions(folder.path(), ownerOnlyFolder);
    }
    // An existing file keeps its content; only its permissions are set again below.
    if (!info.exists()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("Não foi possível criar o arquivo de configuração ") + path);
    }
    QFile::setPermissions(path, ownerOnly);
}

bool holdsLineBreak(const QString& value)
{
    return value.contains(u'\n') || value.contains(u'\r');
}

} // namespace

QString configFilePath()
{
    const QString explicitPath = qEnvironmentVariable("MIXCORTE_CONFIG");
    if (!explicitPath.isEmpty()) return explicitPath;
    return configFolder() + QStringLiteral("/mixcorte/mixcorte.conf");
}

QString configValue(const QString& key)
{
    const QString fromEnvironment = environmentValue(key);
    // A variable set to an empty text counts as unset, so the file's value is used.
    if (!fromEnvironment.isEmpty()) return fromEnvironment;

    const QString path = configFilePath();
    if (!QFileInfo::exists(path)) return {};
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(key.toUpper()).toString();
}

QString configParameterValue(const QString& key)
{
    const QString value = configValue(key);
    if (holdsLineBreak(value))
        throw Exception(QStringLiteral("O valor de configuração %1 contém uma quebra de linha, que o separaria em "
                                       "dois parâmetros de conexão; corrija-o.")
                            .arg(key.toUpper()));
    return value;
}

void setConfigValue(const QString& key, const QString& value)
{
    // Checked before the file is touched, so a refused value leaves nothing created or changed.
    if (holdsLineBreak(value))
        throw Exception(QStringLiteral("O valor de configuração %1 não pode conter quebras de linha.").arg(key.toUpper()));
    const QString path = configFilePath();
    prepareFile(path);
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key.toUpper(), value);
        // setValue only changes the copy in memory; writing here lets status() report a failure,
        // which the destructor could not.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo de configuração ") + path);
    }
    // Saving may have replaced the file; keep it private all the same.
    QFile::setPermissions(path, ownerOnly);
}

QString configRolePassword()
{
    const QString password = configValue(QStringLiteral("ROLE_PASSWORD"));
    // 1 to 64 capital letters and digits.
    const auto allowed = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); };
    // The emptiness test is needed because all_of is true for an empty text. A password such as
    // "AB12" passes, while "ab12" or "AB 12" raises the exception.
    if (password.isEmpty() || password.size() > 64 || !std::all_of(password.begin(), password.end(), allowed))
        throw Exception(QStringLiteral("O valor de configuração ROLE_PASSWORD está ausente ou fora do formato esperado."));
    return password;
}

} // namespace vdb
