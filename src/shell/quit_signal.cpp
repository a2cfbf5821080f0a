#include "shell/quit_signal.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelo {

namespace {

// A signal handler can reach nothing but process-wide values: the socket pair is made once,
// the count is reset when a receiver is installed. `gEmpfaenger` is the one receiver alive
// (a later application object in the same process installs its own once it is gone).
int gSignalFd[2] = {-1, -1};
volatile sig_atomic_t gSignale = 0;
const BeendenSignal* gEmpfaenger = nullptr;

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
    if (gEmpfaenger) return;  // one receiver at a time
    if (gSignalFd[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalFd) != 0) {
            gSignalFd[0] = gSignalFd[1] = -1;
            return;
        }
        ::fcntl(gSignalFd[0], F_SETFL, O_NONBLOCK);
        ::fcntl(gSignalFd[1], F_SETFL, O_NONBLOCK);
    }
    char rest;
    while (::read(gSignalFd[1], &rest, 1) == 1) {
    }
    gSignale = 0;
    gEmpfaenger = this;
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
    gEmpfaenger = nullptr;
}

}  // namespace zelo
