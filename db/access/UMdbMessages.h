#pragma once

// libmdb writes its warnings and errors straight to the standard streams
// ("offset ... is beyond EOF", "Unrecognized format.", ...) and has no switch
// to turn them off. Those texts mean nothing to a user, who is told of a
// damaged file once, in this program's words: what libmdb writes is kept
// instead and handed to the debug log.
//
// The program's own definitions of the stdio functions libmdb writes with
// take its calls (an executable's definitions come before the C
// library's for every shared library it loads). A call made from inside
// libmdb, to the standard output or error stream, is kept; every other call
// goes on to the C library unchanged. Nothing touches the streams' file
// descriptors, so other threads writing meanwhile are not affected.

#include <QStringList>

#include <cstdint>

namespace tarnwick {

/// Finds libmdb's code in memory, once; calls made before this are passed on.
/// The engine calls it before its first use of libmdb.
void RouteMdbMessages();

/// Writes the messages libmdb wrote since the last call to the debug log, on
/// the calling thread (the log is not for writing from several threads, and
/// libmdb may be called on a reading thread), and answers them.
QStringList FlushMdbMessages();

/// Messages libmdb wrote since the program started.
std::uint64_t MdbMessageCount();

} // namespace tarnwick
