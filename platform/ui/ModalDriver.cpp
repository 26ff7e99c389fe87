/*
 * Keeps one process-wide queue of steps and posts the front one to each modal loop that is about
 * to start.
 */
#include "ModalDriver.h"

#include "Guard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <deque>

namespace {

std::deque<ModalDriver::TStep>& steps()
{
    static std::deque<ModalDriver::TStep> queue;
    return queue;
}

} // namespace

void ModalDriver::Enqueue(TStep step)
{
    steps().push_back(std::move(step));
}

int ModalDriver::Pending()
{
    return static_cast<int>(steps().size());
}

void ModalDriver::Clear()
{
    steps().clear();
}

void ModalDriver::ModalLoopStarting(QWidget* modal)
{
    if (steps().empty())
        return;
    // The step leaves the queue before it runs, so a modal loop that it opens itself takes the
    // following step.
    TStep step = std::move(steps().front());
    steps().pop_front();
    QTimer::singleShot(0, modal, [modal, step = std::move(step)] {
        QCoreApplication::processEvents();
        Guard(modal, [&] { step(modal); });
    });
}
