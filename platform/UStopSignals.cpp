/*
 * Turns SIGINT, SIGTERM and SIGHUP into a flag the program polls. The constructor installs one
 * handler for all three and saves the previous actions, and the destructor restores them. Only one
 * instance may exist at a time.
 */
#include "platform/UStopSignals.h"

#include "core/UError.h"

#include <csignal>

namespace tarnwick {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can only reach lock-free atomics of static storage.
std::atomic<bool> g_stopRequested{false};
std::atomic<int> g_stopSignal{0};
std::atomic<bool> g_installed{false};
struct sigaction g_previous[std::size(kSignals)];

extern "C" void OnStopSignal(int signal) {
    // The signal is stored before the flag, so a reader that sees the flag also finds the signal;
    // a later signal of another kind overwrites it.
    g_stopSignal.store(signal);
    g_stopRequested.store(true);
}

} // namespace

TStopSignals::TStopSignals() {
    if (g_installed.exchange(true)) {
        throw TSetupError(QStringLiteral("TStopSignals: the signals are watched already"));
    }
    g_stopRequested.store(false);
    g_stopSignal.store(0);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the second signal of a kind finds the default action.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

TStopSignals::~TStopSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    g_installed.store(false);
}

const std::atomic<bool>& TStopSignals::Flag() const {
    return g_stopRequested;
}

QString TStopSignals::SignalName() const {
    switch (g_stopSignal.load()) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return {};
    }
}

} // namespace tarnwick
