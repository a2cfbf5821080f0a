#include "shell/quit_signal.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelo {

namespace {

// A signal handler can reach nothing but process-wide values; these two are written once
// when the handler is installed and only read by the handler.
int gSignalFd[2] = {-1, -1};
volatile sig_atomic_t gSignale = 0;

void beiSigterm(int)
{
    if (gSignale > 0) _exit(BeendenSignal::kSofortCode);
    gSignale = 1;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalFd[0], &c, 1);
}

}  // namespace

BeendenSignal::BeendenSignal(std::function<void()> beenden, QObject* parent)
    : QObject(parent), beenden_(std::move(beenden))
{
    if (gSignalFd[0] >= 0) return;  // one receiver per process
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalFd) != 0) return;
    ::fcntl(gSignalFd[0], F_SETFL, O_NONBLOCK);
    ::fcntl(gSignalFd[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(gSignalFd[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char c;
        while (::read(gSignalFd[1], &c, 1) == 1) {
        }
        if (beenden_) beenden_();
    });
    struct sigaction sa {};
    sa.sa_handler = beiSigterm;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
}

BeendenSignal::~BeendenSignal()
{
    if (!notifier_) return;
    ::signal(SIGTERM, SIG_DFL);
}

}  // namespace zelo
