#pragma once

// The module on a fresh demo database, as a host runs it: the host's own
// session opened through the engine's C interface, the module's start-up
// block, DBSync with the host's handle, LibExit at the end.

#include "MixCorte.h"
#include "ScratchDatabase.h"
#include "UiTestSupport.h"

#include "Driver.h"
#include "FormatSettings.h"
#include "Variant.h"
#include "vdb.h"

#include <QLocale>
#include <QString>
#include <memory>

namespace moduletest {

// A fresh demo database and the host's session on it. The configuration
// names the file, so that the module's connection can also open it on its
// own with its design-time parameters.
class HostDatabase {
public:
    HostDatabase();
    ~HostDatabase();
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    vdb_handle handle() const { return handle_; }
    const QString& path() const { return scratch_.path(); }

    // A connection of its own on the same file, as another workstation has.
    std::unique_ptr<vdb::Connection> otherWorkstation() const { return scratch_.openSession(); }

    // Statements on the host's own session (not the module's connection).
    void exec(const QString& sql, const vdb::ParamList& params = {}) const;
    // The first column of the first row; null when there is no row.
    vdb::Variant value(const QString& sql, const vdb::ParamList& params = {}) const;

    // A "*BDE*" row of the session table, as the host writes it before
    // DBSync; `order` is the row's place among the parameters.
    void writeParameter(const QString& name, const vdb::Variant& value, int order) const;
    int parameterRows() const;

    // The host prepares its session: role and current company.
    void prepareSession(int company) const;
    // The after-connect statement that enables the role VORTA_USER.
    void enableRole() const;

    // Closes the host's database behind the handle.
    void close();

private:
    vdb::Connection& session() const;

    mixcorte::server::ScratchDatabase scratch_;
    vdb_handle handle_ = nullptr;
};

// Each test starts with a fresh application object and the module loaded
// (the start-up block has run) on a fresh database, not yet attached; it
// ends as a host ends, with LibExit.
class ModuleTest : public uitest::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<HostDatabase> host;
};

// The same, attached to the host's session by DBSync.
class AttachedModuleTest : public ModuleTest {
protected:
    void SetUp() override;
};

// The host's regional settings while it lives: Qt's default locale and the
// process's formats, as a host sets them before it loads the module (make it
// before the module starts). The ones from before come back at its end.
class RegionalSettings {
public:
    explicit RegionalSettings(const QLocale& locale)
    {
        QLocale::setDefault(locale);
        vdb::FormatSettings::setDefaults(vdb::FormatSettings::fromLocale(locale));
    }
    ~RegionalSettings()
    {
        QLocale::setDefault(localeBefore_);
        vdb::FormatSettings::setDefaults(formatsBefore_);
    }
    RegionalSettings(const RegionalSettings&) = delete;
    RegionalSettings& operator=(const RegionalSettings&) = delete;

private:
    QLocale localeBefore_;
    vdb::FormatSettings formatsBefore_ = vdb::FormatSettings::defaults();
};

// What the error dialog showed while it was open.
struct ErrorDialogSeen {
    int times = 0;
    QString text;   // Memo1 as shown
};

// Queues a step for the next modal loop: the error dialog is read into
// `seen`; whatever form it is, it is then closed with OK.
void readModalErrorDialog(ErrorDialogSeen& seen);

// The server's wording of a raw message that matches `pattern` of the
// message table, line by line.
QStringList serverWording(const QString& pattern);

} // namespace moduletest
