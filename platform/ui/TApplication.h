#pragma once

#include "TComponentOwner.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

// The module's application object: one per module (the host owns Qt's
// QApplication). It owns the module-wide objects and decides what happens to
// an exception that leaves an event handler.
class TApplication : public QObject, public TComponentOwner {
    Q_OBJECT
public:
    using TExceptionEvent = std::function<void(QObject* Sender, const std::exception& E)>;

    TApplication();
    ~TApplication() override;

    // Receives every exception that reaches the application except the
    // silent abort. Without one, the exception's text is shown in a plain
    // error box.
    TExceptionEvent OnException;

    // Never throws: the silent abort is swallowed, other exceptions go to
    // OnException (or to the plain box), anything that is no exception to
    // the plain box. An exception thrown by OnException itself is shown in
    // the plain box.
    void HandleException(QObject* Sender, std::exception_ptr E) noexcept;
    void HandleException(QObject* Sender, const std::exception& E) noexcept;

    // The plain display used without OnException: an error box; where no
    // user can see one (no QApplication, or the offscreen and minimal
    // platforms) the message goes to standard error instead of a box that
    // would wait for an answer forever. A message responder or a queued
    // modal step still gets its box.
    void ShowException(const QString& message) noexcept;

    // The hidden application window.
    void CreateHandle();
    bool HandleAllocated() const;
    QWidget* Handle() const;

    // Lets Qt deliver the events that are waiting.
    void ProcessMessages();

    // Installs the key routing of forms (key preview, menu shortcuts) on
    // Qt's application object; done by the constructor when that object
    // exists already, and by every form otherwise. Idempotent.
    void InstallKeyRouter();

    QString Title;

private:
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<QObject> keyRouter_;
};

// This module's application object, created on first use.
TApplication& Application();

// Frees the application object and everything it still owns (module unload,
// tests). The next Application() call creates a fresh one.
void DestroyApplication();

// True while an application object exists.
bool ApplicationExists();

// Whether windows reach a user: a QApplication on a platform with a screen
// (not offscreen or minimal).
bool UserCanSeeWindows();
