// Tests that need a real X server: each run starts a private Xvfb, points
// the toolkit at it and stops it at the end. Listing the tests needs none.

#include <QApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t xvfb = 0;

// Starts Xvfb on the first free display and returns its name, or "" when it cannot.
std::string StartXvfb()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    xvfb = fork();
    if (xvfb == 0) {
        close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    return number.empty() ? std::string() : ":" + number;
}

void StopXvfb()
{
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        xvfb = 0;
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        const std::string display = StartXvfb();
        if (display.empty()) {
            std::fprintf(stderr, "cannot start Xvfb\n");
            return 1;
        }
        std::atexit(StopXvfb);
        qputenv("DISPLAY", display.c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
    }
    int result = 0;
    {
        QApplication application(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    StopXvfb();
    return result;
}
