// vexamo-server: the local back end. Prints "listening http://HOST:PORT/" first, then serves
// until SIGINT or SIGTERM.

#include "server/BackEnd.h"
#include "server/SystemCalendar.h"

#include "platform/core/SystemClock.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    // Blocked before any thread starts, so every thread inherits the mask and sigwait gets them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Every connection is a descriptor: take all that the system allows (often 1024 of 524288).
    rlimit descriptors {};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur < descriptors.rlim_max) {
        descriptors.rlim_cur = descriptors.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descriptors);
    }

    try {
        auto options = vx::ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
        // A URL with a password is better kept off the command line, which any local user can read.
        if (char const* url = std::getenv("VX_DATABASE_URL"); url && options.database.empty())
            options.database = url;
        vx::SystemCalendar calendar;
        vx::SystemClock clock;
        vx::BackEnd backend(options, calendar, clock);
        backend.start();
        std::cout << "listening " << backend.base_url() << std::endl;
        int received = 0;
        sigwait(&signals, &received);
        backend.stop();
        std::cerr << "vexamo-server: stopped on signal " << received << std::endl;
        return 0;
    } catch (std::exception const& error) {
        std::cerr << "vexamo-server: " << error.what() << std::endl;
        return 1;
    }
}
