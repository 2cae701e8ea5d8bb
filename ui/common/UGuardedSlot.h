#pragma once

#include "ui/common/UTarnwickApplication.h"

#include <QObject>

#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The rule of the windows: an exception never crosses Qt's frames. Qt Widgets
// is built without exception cleanups, so an exception that unwinds from one of
// our handlers through a widget's event code (a click, a key, a timer) leaves
// behind whatever those frames held: copies of events, half-finished states.
// So every handler that runs our code which may fail (the database, files,
// settings, sessions, dialogs that do work) is connected with ConnectGuarded,
// and every event handler we override that may fail runs its body in
// RunGuarded. What such a handler raises is reported on the spot, as if it had
// reached the event loop; TTarnwickApplication::notify stays the last net.
// Plain connect is for wiring from widget to widget (a toggle that shows a
// panel, a signal forwarded to Qt's own slot).

namespace tarnwick {

/// Runs `body`; an exception it raises goes to the program's handler of
/// unhandled exceptions (logged, and shown in the exception report), anything
/// that is no std::exception as "Unknown exception". Nothing leaves.
template <typename BodyT> void RunGuarded(BodyT&& body) {
    try {
        std::invoke(std::forward<BodyT>(body));
    } catch (const std::exception& error) {
        ReportUnhandled(error);
    } catch (...) {
        ReportUnhandled(QStringLiteral("Unknown exception"));
    }
}

namespace guarded_detail {

template <typename SignalT> struct TSignalArgs;

template <typename ClassT, typename... ArgsT> struct TSignalArgs<void (ClassT::*)(ArgsT...)> {
    using Type = std::tuple<ArgsT...>;
};

template <std::size_t CountT, typename TupleT, typename = std::make_index_sequence<CountT>>
struct TLeading;

template <std::size_t CountT, typename TupleT, std::size_t... IndexT>
struct TLeading<CountT, TupleT, std::index_sequence<IndexT...>> {
    using Type = std::tuple<std::tuple_element_t<IndexT, TupleT>...>;
};

template <typename CallT, typename TupleT> struct TInvocableWith;

template <typename CallT, typename... ArgsT>
struct TInvocableWith<CallT, std::tuple<ArgsT...>> : std::is_invocable<CallT&, ArgsT...> {};

/// The leading arguments of a signal that a handler takes: the most it
/// accepts, as Qt passes them to a plain connect.
template <typename CallT, typename TupleT, std::size_t CountT = std::tuple_size_v<TupleT>>
struct TTakenArgs {
    using Leading = typename TLeading<CountT, TupleT>::Type;
    using Type = std::conditional_t<TInvocableWith<CallT, Leading>::value, Leading,
                                    typename TTakenArgs<CallT, TupleT, CountT - 1>::Type>;
};

template <typename CallT, typename TupleT> struct TTakenArgs<CallT, TupleT, 0> {
    using Type = std::tuple<>;
};

/// A member slot bound to its object (the connection's context).
template <typename ObjectT, typename MemberT> struct TBoundMember {
    ObjectT* object; // not owned
    MemberT member;

    template <typename... ArgsT>
    requires std::is_invocable_v<const MemberT&, ObjectT*, ArgsT...>
    void operator()(ArgsT&&... args) const {
        std::invoke(member, object, std::forward<ArgsT>(args)...);
    }
};

/// The slot Qt calls: exactly the arguments the handler takes, run guarded.
template <typename CallT, typename TupleT> struct TGuardedSlot;

template <typename CallT, typename... ArgsT> struct TGuardedSlot<CallT, std::tuple<ArgsT...>> {
    CallT call;

    void operator()(ArgsT... args) {
        RunGuarded([&] { std::invoke(call, std::forward<ArgsT>(args)...); });
    }
};

template <typename SenderT, typename SignalT, typename CallT>
QMetaObject::Connection Connect(SenderT* sender, SignalT signal, const QObject* context,
                                CallT call) {
    using Taken = typename TTakenArgs<CallT, typename TSignalArgs<SignalT>::Type>::Type;
    static_assert(TInvocableWith<CallT, Taken>::value,
                  "The handler takes none of the ways the signal can call it.");
    return QObject::connect(sender, signal, context, TGuardedSlot<CallT, Taken>{std::move(call)});
}

} // namespace guarded_detail

/// Connects `signal` of `sender` to `handler` (a callable, or a member slot of
/// `context`) as connect does, for as long as `context` lives, with the
/// handler run in RunGuarded: what it raises is reported here and never
/// unwinds through the widget that sent the signal.
template <typename SenderT, typename SignalT, typename ContextT, typename HandlerT>
QMetaObject::Connection ConnectGuarded(SenderT* sender, SignalT signal, ContextT* context,
                                       HandlerT handler) {
    if constexpr (std::is_member_function_pointer_v<HandlerT>) {
        return guarded_detail::Connect(
            sender, signal, context,
            guarded_detail::TBoundMember<ContextT, HandlerT>{context, handler});
    } else {
        return guarded_detail::Connect(sender, signal, context, std::move(handler));
    }
}

} // namespace tarnwick
