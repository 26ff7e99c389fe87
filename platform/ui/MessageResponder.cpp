/*
 * Keeps the installed responders as a linked stack, with `active` at the top and `previous_`
 * leading to the one installed before.
 */
#include "MessageResponder.h"

namespace {
MessageResponder* active = nullptr;
}

MessageResponder::MessageResponder(TAnswer answer) : answer_(std::move(answer)), previous_(active)
{
    active = this;
}

MessageResponder::MessageResponder(std::initializer_list<int> answers) : MessageResponder()
{
    queued_.assign(answers.begin(), answers.end());
}

MessageResponder::~MessageResponder()
{
    // Responders nest like scopes; one that goes out of order leaves the
    // chain of the others intact.
    if (active == this) {
        active = previous_;
        return;
    }
    for (MessageResponder* r = active; r; r = r->previous_)
        if (r->previous_ == this) {
            // With A, B and C installed in that order, destroying B links C to A, so C's later
            // destruction does not make a freed responder active.
            r->previous_ = previous_;
            break;
        }
}

void MessageResponder::Queue(int answer)
{
    queued_.push_back(answer);
}

int MessageResponder::Respond(const TMessageCall& call)
{
    // Recorded before answering, so the answer function already finds this call in Calls().
    calls_.push_back(call);
    if (!queued_.empty()) {
        const int answer = queued_.front();
        queued_.pop_front();
        return answer;
    }
    if (answer_)
        return answer_(call);
    return MsgDlgEscapeResult(call.Buttons);
}

MessageResponder* MessageResponder::Active()
{
    return active;
}
