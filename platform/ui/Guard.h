#pragma once

#include "TApplication.h"

#include <QAbstractButton>
#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// THE guard: every place where Qt calls into our code (a slot of a control's
// or menu's signal, a shortcut, a timer, an overridden event handler, a grid
// model's setData) runs through it. It catches everything and hands it to the
// application object, so that no exception ever reaches Qt. Returns true when
// `fn` finished without an exception.
//
// Dataset events are plain calls and are not guarded: an exception thrown by
// BeforePost travels to the code that called Post.
template <class Fn>
bool Guard(QObject* Sender, Fn&& fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        Application().HandleException(Sender, std::current_exception());
        return false;
    }
}

namespace guard_detail {

// Calls `fn` with a signal's arguments when it takes them, else with none.
template <class Fn, class... Args>
void callWithOrWithoutArguments(Fn& fn, Args&&... args)
{
    if constexpr (std::is_invocable_v<Fn&, Args&&...>)
        std::invoke(fn, std::forward<Args>(args)...);
    else
        std::invoke(fn);
}

} // namespace guard_detail

// Connects `fn` to a Qt signal of `sender` through the guard. `fn` may take
// the signal's arguments or none; the connection goes when `sender` does.
template <class Sender, class Signal, class Fn>
QMetaObject::Connection Connect(Sender* sender, Signal signal, Fn fn)
{
    return QObject::connect(sender, signal, sender, [sender, fn = std::move(fn)](auto&&... args) mutable {
        Guard(sender, [&] { guard_detail::callWithOrWithoutArguments(fn, std::forward<decltype(args)>(args)...); });
    });
}

// A plain Qt button's click through the guard.
template <class Fn>
QMetaObject::Connection OnClick(QAbstractButton* button, Fn fn)
{
    return Connect(button, &QAbstractButton::clicked, std::move(fn));
}
