#include "TApplication.h"

#include "EAbort.h"
#include "MessageDlg.h"
#include "MessageResponder.h"
#include "ModalDriver.h"
#include "TKeyRouter.h"

#include <QApplication>
#include <cstdio>

namespace {

// The module's application object. At process exit, when Qt's application
// object is gone already, freeing widgets is no longer possible; the
// remains are left to the end of the process.
struct ApplicationHolder {
    std::unique_ptr<TApplication> app;
    ~ApplicationHolder()
    {
        if (!QCoreApplication::instance())
            (void)app.release();
    }
};

ApplicationHolder holder;
TApplication* current = nullptr;

const QString unknownFailure = QStringLiteral("Erro desconhecido.");

} // namespace

TApplication::TApplication()
{
    current = this;
    Title = QCoreApplication::applicationName();
    InstallKeyRouter();
}

TApplication::~TApplication()
{
    // Owned objects go while this object is still the module's application,
    // so that their destructors find it.
    DestroyComponents();
    window_.reset();
    keyRouter_.reset();
    if (current == this)
        current = nullptr;
}

void TApplication::HandleException(QObject* Sender, std::exception_ptr E) noexcept
{
    try {
        std::rethrow_exception(E);
    } catch (const std::exception& e) {
        HandleException(Sender, e);
    } catch (...) {
        ShowException(unknownFailure);
    }
}

void TApplication::HandleException(QObject* Sender, const std::exception& E) noexcept
{
    if (dynamic_cast<const EAbort*>(&E))
        return;
    if (!OnException) {
        ShowException(ExceptionMessage(E));
        return;
    }
    // A copy: the handler may replace OnException while it runs.
    const TExceptionEvent handler = OnException;
    try {
        handler(Sender, E);
    } catch (const EAbort&) {
    } catch (const std::exception& inner) {
        ShowException(ExceptionMessage(inner));
    } catch (...) {
        ShowException(unknownFailure);
    }
}

void TApplication::ShowException(const QString& message) noexcept
{
    try {
        // A box is shown where someone can answer it: a user, a responder,
        // or a step queued to drive the next modal loop.
        if (MessageResponder::Active() || ModalDriver::Pending() > 0 || UserCanSeeWindows())
            MessageDlg(message, mtError, mbOK);
        else
            std::fprintf(stderr, "%s: %s\n", qPrintable(Title), qPrintable(message));
    } catch (...) {
        // Nothing is left to report a failure of the report itself to.
    }
}

bool UserCanSeeWindows()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void TApplication::CreateHandle()
{
    if (window_)
        return;
    window_ = std::make_unique<QWidget>(nullptr, Qt::Tool);
    window_->setObjectName(QStringLiteral("TApplication"));
    window_->setWindowTitle(Title);
    window_->winId();
}

bool TApplication::HandleAllocated() const
{
    return window_ && window_->testAttribute(Qt::WA_WState_Created);
}

QWidget* TApplication::Handle() const
{
    return window_.get();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::InstallKeyRouter()
{
    if (keyRouter_ || !QCoreApplication::instance())
        return;
    keyRouter_ = std::make_unique<TKeyRouter>();
    QCoreApplication::instance()->installEventFilter(keyRouter_.get());
}

TApplication& Application()
{
    if (!current)
        holder.app = std::make_unique<TApplication>();
    return *current;
}

void DestroyApplication()
{
    holder.app.reset();
}

bool ApplicationExists()
{
    return current != nullptr;
}
