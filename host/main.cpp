// mixcorte-host: a host program as the ERP runs one. It opens the database
// (the embedded demo database unless told otherwise), prepares its session
// and writes the module's parameters while it loads libmixcorte.so, then
// calls the module's exports in the order the module expects and unloads it.
//
// --exit-when-painted is for timing the start: the process ends as soon as
// the list screen has been shown and painted (see FirstPaint.h), so that
// the time of the whole run is the time from start to the painted list.

#include "DemoDatabase.h"
#include "Driver.h"
#include "FirstPaint.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "LoadedModule.h"
#include "MixCorteExports.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <optional>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "mixcorte-host: %s\n", qPrintable(message));
    return 1;
}

// The database asked for (it must exist), else the configured or the
// per-user demo database, created with demo data on first use (a database
// server's is made with mixcorte-createdb).
QString databasePath(const HostOptions& options)
{
    const QString path = mixcorte::server::databaseToUse(options.databasePath);
    if (options.databasePath.isEmpty() && !vdb::isServerConnectionText(path) && !QFileInfo::exists(path))
        mixcorte::server::createDatabase(path, mixcorte::server::Content::DemoData);
    return path;
}

QString modulePath(const HostOptions& options)
{
    if (!options.modulePath.isEmpty()) return options.modulePath;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libmixcorte.so");
}

bool anyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}

// Looks at the windows every `interval` while the module runs (also inside
// its modal loops): closes each shown one and names it, for automated runs.
void closeWindowsWhenShown(int interval)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowTitle().isEmpty()) continue;
            std::printf("shown: %s\n", qPrintable(window->windowTitle()));
            std::fflush(stdout);
            window->close();
        }
    });
    timer->start(interval);
}

// Screens of the module hide when they close: the host's own loop ends when
// none is shown any more.
void quitWhenNoWindowShown()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (!anyWindowShown()) QCoreApplication::quit();
    });
    timer->start(200);
}

// The module is released before it is unloaded, also when the host fails
// before it ran.
void releaseModule(LoadedModule& module)
{
    if (const auto libExit = module.resolve<LibExitProc>("LibExit")) libExit();
}

// Runs the module's life: DBSync once, the list screen, LibExit.
int runModule(const HostOptions& options, HostSession& session, LoadedModule& module)
{
    const auto dbSync = module.resolve<DBSyncProc>("DBSync");
    const auto libExit = module.resolve<LibExitProc>("LibExit");
    const auto openList = module.resolve<Ex_F_MixCorteProc>("Ex_F_MixCorte");
    if (!dbSync) return fail(QStringLiteral("the module does not export DBSync."));
    if (!libExit) return fail(QStringLiteral("the module does not export LibExit."));

    try {
        dbSync(0, session.handle(), 0);
        if (options.closeWhenShown) closeWindowsWhenShown(100);
        if (openList) {
            openList(0, options.modal ? 1 : 0);
            if (!options.modal && anyWindowShown()) {
                quitWhenNoWindowShown();
                QApplication::exec();
            }
        }
    } catch (...) {
        libExit();   // the module is released before it is unloaded, also after a failure
        throw;
    }
    libExit();
    return 0;
}

// The host's session, opened and prepared on a thread of its own while the
// main thread gets Qt's font database ready and loads the module: the two
// share nothing until DBSync hands the session's connection to the module,
// so the start waits for the longer of them rather than for both, which on
// a server is most of the connection's time. The thread starts first of
// all and waits for the database to open: a thread's start is itself a
// wait of a millisecond or more, spent while Qt starts. A server's driver
// is loaded first and the module only after it: loading a library waits
// while another thread loads one, and the module's loading lasts as long
// as its start.
class SessionOpening {
public:
    struct Request {
        QString path;
        int company = 0;
        int language = 0;
    };

    SessionOpening()
        : driver_(driverLoaded_.get_future().share())
    {
        session_ = std::async(std::launch::async, [this, request = request_.get_future()]() mutable {
            return openSession(request.get());
        });
    }
    // A session never asked for is not opened.
    ~SessionOpening()
    {
        if (!requested_) request_.set_value(std::nullopt);
    }
    SessionOpening(const SessionOpening&) = delete;
    SessionOpening& operator=(const SessionOpening&) = delete;

    // The first request is the one opened.
    void open(const QString& path, const HostOptions& options)
    {
        if (requested_) return;
        requested_ = true;
        request_.set_value(Request{path, options.company, options.language});
    }
    // Waits until the driver is loaded; raises what stopped its loading.
    void waitForTheDriver() const { driver_.get(); }
    // Whether the session is prepared (or failed) and take() would not wait.
    bool ready() const { return session_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    // Waits for the prepared session; raises what stopped it.
    std::unique_ptr<HostSession> take() { return session_.get(); }

private:
    std::unique_ptr<HostSession> openSession(const std::optional<Request>& request)
    {
        if (!request) return nullptr;
        try {
            vdb::loadDriverFor(request->path);
            driverLoaded_.set_value();
        } catch (...) {
            driverLoaded_.set_exception(std::current_exception());
            throw;
        }
        auto session = std::make_unique<HostSession>(request->path);
        session->prepare(request->company);
        session->writeModuleParameters(request->language, request->company);
        return session;
    }

    bool requested_ = false;
    std::promise<std::optional<Request>> request_;
    std::promise<void> driverLoaded_;
    std::shared_future<void> driver_;
    std::future<std::unique_ptr<HostSession>> session_;
};

// A server that the arguments name starts opening before Qt starts when
// they parse without any of Qt's own options: a server's connection is
// most of such a start. A database file, which the host may have to make
// first, and a server named by the configuration wait for Qt.
void openANamedServerBeforeQt(SessionOpening& opening, int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    HostOptions options;
    QString error;
    if (!parseHostOptions(arguments, options, error) || !vdb::isServerConnectionText(options.databasePath)) return;
    // The driver loads here while the session's thread starts, which takes
    // a millisecond or more; that thread loads it too (the second time at
    // no cost) and reports what stops the loading.
    bool loaded = true;
    try {
        vdb::loadDriverFor(options.databasePath);
    } catch (const std::exception&) {
        loaded = false;
    }
    opening.open(options.databasePath, options);
    // While that thread connects, this one starts the driver's client
    // library, which the connection needs once the server has answered.
    if (loaded) vdb::prepareClientFor(options.databasePath);
}

// Qt builds its font database (the system's font configuration, the font
// list) at the first text a widget measures: a fifth of the start. It is
// built while something else is waited for: on a thread of its own while
// the module loads and starts (the database is thread-safe, and the first
// text measured waits for it), or by the main thread while a server's
// session connects or its driver loads, as the main thread then has nothing
// else to do and a thread of its own would compete with the driver's
// loading for the process's memory maps. The future, when there is one, is
// waited for as it goes.
std::future<void> prepareTheFontDatabase(bool whileTheSessionConnects)
{
    if (!whileTheSessionConnects) return std::async(std::launch::async, [] { QFontDatabase::families(); });
    QFontDatabase::families();
    return {};
}

// The ERP draws its windows in MS Sans Serif 8 (11 pixels high), as the
// module's screens are; a widget that measures its text before it knows its
// form's font then measures it in the font it will be shown in.
void useTheErpsFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

// While a server's session is still being prepared, which is most of such
// a start, the main thread has nothing to do: it draws the ERP's font, plain
// and bold, once into an image nobody sees, so that the screens find the
// font's engines loaded and its glyphs made. Each drawing comes only while
// the session is still not ready: a session prepared in time (a database
// file's) costs the start nothing.
void drawTheErpsFontWhileTheSessionPrepares(const SessionOpening& opening)
{
    static const QString glyphs = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 "
        "ÁÂÃÇÉÊÍÓÔÕÚ áâãçéêíóôõú &.,:;-_()/%<>");
    for (const bool bold : {false, true}) {
        if (opening.ready()) return;
        QFont font = QApplication::font();
        font.setBold(bold);
        QImage image(1000, 16, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(0, 12, glyphs);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt takes the first thread that uses it for its main thread: this one
    // uses it before the session's thread starts.
    QThread::currentThread();
    SessionOpening opening;
    openANamedServerBeforeQt(opening, argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mixcorte-host"));
    useTheErpsFont();

    HostOptions options;
    QString error;
    if (!parseHostOptions(QApplication::arguments(), options, error)) return fail(error);
    if (options.exitWhenPainted) exitOnFirstPaint();

    try {
        const QString path = databasePath(options);
        opening.open(path, options);
        std::unique_ptr<HostSession> session;   // outlives the module, whose database uses its connection
        const std::future<void> fonts = prepareTheFontDatabase(vdb::isServerConnectionText(path));
        opening.waitForTheDriver();
        LoadedModule module(modulePath(options));
        drawTheErpsFontWhileTheSessionPrepares(opening);
        try {
            session = opening.take();
        } catch (...) {
            releaseModule(module);
            throw;
        }
        // The module's own connection finds the database the host opened.
        mixcorte::server::configureDatabase(path);
        const int result = runModule(options, *session, module);
        module.unload();
        return result;
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
