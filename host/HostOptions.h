#pragma once

#include <QString>
#include <QStringList>

// What the command line of mixcorte-host asks for.
struct HostOptions {
    QString databasePath;      // empty: the configured or the per-user demo database
    int language = 1;          // 1 Portuguese, 2 Spanish, 3 English
    int company = 1;
    bool modal = true;
    QString modulePath;        // empty: libmixcorte.so next to the host
    bool closeWhenShown = false;   // automated runs: close each window once shown
    bool exitWhenPainted = false;  // timed runs: end the process once the first window is painted
};

// Parses the arguments (the program name first). Returns false and fills
// `error` when they are not understood.
bool parseHostOptions(const QStringList& arguments, HostOptions& options, QString& error);
