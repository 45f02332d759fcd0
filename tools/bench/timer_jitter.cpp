// timer_jitter: a control for the window benchmark's longest frame.
//
//   timer_jitter SECONDS
//
// A program that does nothing but run a 10 ms precise Qt timer, as the game
// does, and measure the time between its events with the same millisecond
// tick count. Run beside the game on the same machine at the same time, its
// longest gap shows how late the scheduler lets a timer run when the program
// itself does no work at all: a frame of the game that is as long as that was
// long for reasons outside the game. Prints "LONGEST_MS OVER_20_MS EVENTS".

#include <QCoreApplication>
#include <QTimer>

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::int64_t Milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    std::int64_t last = Milliseconds();
    std::int64_t longest = 0;
    int over20 = 0;
    int events = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const std::int64_t now = Milliseconds();
        const std::int64_t gap = now - last;
        last = now;
        ++events;
        if (gap > longest)
            longest = gap;
        if (gap > 20)
            ++over20;
    });
    timer.start();
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    application.exec();
    std::printf("%lld %d %d\n", static_cast<long long>(longest), over20, events);
    return 0;
}
