/*
 * Turns SIGTERM and SIGINT into a call on the event loop by a self-pipe: the handler writes one
 * byte into a non-blocking pipe, and a QSocketNotifier on the read end drains it and runs the
 * stored callback. The pipe and notifier are made on the first call only; later calls replace the
 * callback and reinstall the handlers. On Windows only the callback is stored.
 */
#include "ShutdownSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::function<void()> &callback()
{
    static std::function<void()> f;
    return f;
}

#ifndef Q_OS_WIN
int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    // The handler saves and restores errno, since write may change it under the interrupted code.
    const int saved = errno;
    const char byte = 1;
    // The result is ignored: a full pipe already holds a pending wake-up.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void install(int signal)
{
    struct sigaction current = {};
    // Skipped when the handler is still installed, which keeps reclaimShutdownSignals cheap.
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == onSignal)
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}
#endif

} // namespace

void watchShutdownSignals(std::function<void()> onSignalCall)
{
    callback() = std::move(onSignalCall);
#ifndef Q_OS_WIN
    if (g_pipe[0] < 0) {
        // Without a pipe no handlers are installed, and the signals keep whatever handling they
        // had.
        if (::pipe(g_pipe) != 0)
            return;
        for (int fd : g_pipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char bytes[16];
            bool any = false;
            // Reads until the pipe is empty, so bytes from signals arriving together give a single
            // call.
            while (::read(g_pipe[0], bytes, sizeof bytes) > 0)
                any = true;
            if (any && callback())
                callback()();
        });
    }
    reclaimShutdownSignals();
#endif
}

void reclaimShutdownSignals()
{
#ifndef Q_OS_WIN
    if (g_pipe[0] < 0)
        return;
    install(SIGTERM);
    install(SIGINT);
#endif
}
