#pragma once

#include <QWidget>
#include <functional>

// Test seam: a test queues steps; each time a form or a message box enters
// its modal loop, the next step runs inside that loop with the modal window
// (to press keys, click buttons, close the form). Without a queued step the
// loop just runs. Production code only announces its modal loops.
class ModalDriver {
public:
    using TStep = std::function<void(QWidget* Modal)>;

    static void Enqueue(TStep step);
    static int Pending();
    static void Clear();

    // Called by every modal loop right before it starts: the next step, if
    // any, is posted so that it runs once the loop is running (after the
    // loop has delivered what was already waiting, such as the activation
    // of the window).
    static void ModalLoopStarting(QWidget* modal);
};
