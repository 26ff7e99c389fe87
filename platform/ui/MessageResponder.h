#pragma once

#include "MessageDlg.h"

#include <QString>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

// One MessageDlg call as a responder saw it.
struct TMessageCall {
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    QString Caption;
};

// Test seam: while one is installed (it installs itself on construction and
// goes on destruction; the latest one answers), every MessageDlg call is
// recorded and answered by it instead of showing a box. Answers come from
// the queue first, then from the answer function, else the Esc answer.
class MessageResponder {
public:
    using TAnswer = std::function<int(const TMessageCall&)>;

    explicit MessageResponder(TAnswer answer = {});
    MessageResponder(std::initializer_list<int> answers);
    ~MessageResponder();
    MessageResponder(const MessageResponder&) = delete;
    MessageResponder& operator=(const MessageResponder&) = delete;

    // Queues the answer of a later call.
    void Queue(int answer);

    const std::vector<TMessageCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    // Records the call and answers it.
    int Respond(const TMessageCall& call);

    // The responder that answers now, nullptr when boxes are shown.
    static MessageResponder* Active();

private:
    TAnswer answer_;
    std::deque<int> queued_;
    std::vector<TMessageCall> calls_;
    MessageResponder* previous_;
};
