// x11_helper: the two things the end-to-end tests and the window benchmark
// need from the X server that xdotool cannot do.
//
//   x11_helper close WINDOW
//       Asks the window to close the way a window manager does: a
//       WM_DELETE_WINDOW client message (xdotool's windowclose destroys the
//       window instead, which skips the program's own close handling).
//
//   x11_helper first-paint TIMEOUT_MS PROGRAM [ARGS...]
//       Starts the program and waits for its top-level window named
//       "VEXOlan" to be mapped and painted, that is, until a pixel of the
//       menu's green shows in it. Prints "PID WINDOW MILLISECONDS" (the time
//       from the start of the program) and leaves the program running, its
//       output thrown away.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr char windowName[] = "VEXOlan";

int Usage()
{
    std::fprintf(stderr,
                 "usage: x11_helper close WINDOW\n"
                 "       x11_helper first-paint TIMEOUT_MS PROGRAM [ARGS...]\n");
    return 2;
}

Display* OpenDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        std::fprintf(stderr, "x11_helper: cannot open display \"%s\"\n", XDisplayName(nullptr));
    return display;
}

// Errors such as a window that vanished between two requests are expected
// while polling; they must not end the program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

int Close(Window window)
{
    Display* display = OpenDisplay();
    if (display == nullptr)
        return 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (sent == 0) {
        std::fprintf(stderr, "x11_helper: cannot send WM_DELETE_WINDOW to 0x%lx\n", window);
        return 1;
    }
    return 0;
}

bool HasName(Display* display, Window window)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return false;
    const bool same = std::strcmp(name, windowName) == 0;
    XFree(name);
    return same;
}

// A viewable top-level window (or its direct child, for reparenting setups)
// with the game's caption, or None.
Window FindGameWindow(Display* display)
{
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        if (HasName(display, children[i]))
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The menu's green, RGB(8, 228, 143), within a small tolerance, in the
// name edit and the NEW GAME button under it.
bool HasMenuGreen(Display* display, Window window)
{
    XImage* image = XGetImage(display, window, 160, 184, 193, 65, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    bool found = false;
    for (int y = 0; y < image->height && !found; ++y) {
        for (int x = 0; x < image->width && !found; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int r = static_cast<int>((pixel & image->red_mask) >> 16);
            const int g = static_cast<int>((pixel & image->green_mask) >> 8);
            const int b = static_cast<int>(pixel & image->blue_mask);
            found = std::abs(r - 8) <= 8 && std::abs(g - 228) <= 8 && std::abs(b - 143) <= 8;
        }
    }
    XDestroyImage(image);
    return found;
}

int FirstPaint(int timeoutMs, char** program)
{
    Display* display = OpenDisplay();
    if (display == nullptr)
        return 1;
    XSetErrorHandler(IgnoreErrors);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("x11_helper: fork");
        return 1;
    }
    if (pid == 0) {
        // The program outlives us; it must not hold our caller's pipes open.
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(null);
        }
        execvp(program[0], program);
        std::perror("x11_helper: exec");
        _exit(127);
    }

    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const Window window = FindGameWindow(display);
        if (window != None && HasMenuGreen(display, window)) {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
            std::printf("%d 0x%lx %.1f\n", static_cast<int>(pid), window, ms);
            XCloseDisplay(display);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fprintf(stderr, "x11_helper: no painted \"%s\" window within %d ms\n", windowName, timeoutMs);
    std::printf("%d 0 -1\n", static_cast<int>(pid));
    XCloseDisplay(display);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return Close(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    if (argc >= 4 && std::strcmp(argv[1], "first-paint") == 0)
        return FirstPaint(std::atoi(argv[2]), argv + 3);
    return Usage();
}
