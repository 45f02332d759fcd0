// map_probe: a preload library for measuring a program's start.
//
//   LD_PRELOAD=libmap_probe.so PROGRAM
//
// When the program first asks the X server to map a window (xcb_map_window),
// it prints to standard error "map_probe: PID mapped after MS ms wall, CPU_MS ms
// CPU", counted from the start of the process, CPU of all its threads; and
// "map_probe: PID painted after ..." when it first sends a picture through
// shared memory (xcb_shm_put_image, how Qt shows a painted window). With
// MAP_PROBE_EXIT=mapped or MAP_PROBE_EXIT=painted the program ends right there (exit
// status 0), so that a run under valgrind counts exactly the work done from
// exec to that moment.

#include <dlfcn.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double SecondsSinceStart(double* cpu)
{
    char line[2048];
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat)
        return -1;
    const std::size_t length = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    line[length] = '\0';
    const char* rest = std::strrchr(line, ')');
    if (!rest)
        return -1;
    unsigned long long utime = 0, stime = 0, start = 0;
    // Fields after the command: state(3) ... utime(14) stime(15) ... starttime(22).
    if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %*d %*d %*d %*d %*d %*d %llu",
               &utime, &stime, &start) != 3)
        return -1;
    const auto ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    *cpu = static_cast<double>(utime + stime) / ticks;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - static_cast<double>(start) / ticks;
}

}  // namespace

namespace {

void Report(const char* what)
{
    double cpu = 0;
    const double wall = SecondsSinceStart(&cpu);
    std::fprintf(stderr, "map_probe: %d %s after %.1f ms wall, %.1f ms CPU\n", static_cast<int>(getpid()), what,
                 wall * 1000, cpu * 1000);
    const char* leave = std::getenv("MAP_PROBE_EXIT");
    if (leave && std::strcmp(leave, what) == 0)
        _exit(0);
}

}  // namespace

extern "C" xcb_void_cookie_t xcb_map_window(xcb_connection_t* connection, xcb_window_t window)
{
    using MapWindow = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t);
    static bool reported = false;
    const auto real = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "xcb_map_window"));
    if (!reported) {
        reported = true;
        Report("mapped");
    }
    return real(connection, window);
}

extern "C" xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* connection, xcb_drawable_t drawable,
                                               xcb_gcontext_t gc, uint16_t totalWidth, uint16_t totalHeight,
                                               uint16_t srcX, uint16_t srcY, uint16_t srcWidth, uint16_t srcHeight,
                                               int16_t dstX, int16_t dstY, uint8_t depth, uint8_t format,
                                               uint8_t sendEvent, xcb_shm_seg_t shmseg, uint32_t offset)
{
    using PutImage = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t,
                                           uint16_t, uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t,
                                           uint8_t, xcb_shm_seg_t, uint32_t);
    static bool reported = false;
    const auto real = reinterpret_cast<PutImage>(dlsym(RTLD_NEXT, "xcb_shm_put_image"));
    if (!reported) {
        reported = true;
        Report("painted");
    }
    return real(connection, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX, dstY, depth,
                format, sendEvent, shmseg, offset);
}
