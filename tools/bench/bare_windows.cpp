// bare_qt_window / bare_shm_window: the floor under the game's cost of
// showing frames, for the side-by-side benchmark. Both show a 500 x 700
// picture that scrolls by a row every 10 ms (so that every frame differs
// everywhere, as the game's scrolling star field does) and do nothing else:
//
//   bare_qt_window    a Qt widget repainted by a 10 ms precise timer, the
//                     picture copied into the window's buffer in paintEvent,
//                     as any Qt program shows such frames;
//   bare_shm_window   no toolkit: the picture copied into a shared memory
//                     segment and put into the window with MIT-SHM, as
//                     the lightest X11 programs do.
//
// Whatever the game does beyond that, these two cost the machine as much.

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int fieldWidth = 500;
constexpr int fieldHeight = 700;

// A picture whose neighbouring rows differ, scrolled down by `row`.
void Scrolled(const std::vector<std::uint32_t>& picture, int row, std::uint8_t* into, std::size_t stride)
{
    for (int y = 0; y < fieldHeight; ++y)
        std::memcpy(into + static_cast<std::size_t>(y) * stride,
                    picture.data() + static_cast<std::size_t>((y + fieldHeight - row) % fieldHeight) * fieldWidth, fieldWidth * 4);
}

std::vector<std::uint32_t> Picture()
{
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(fieldWidth) * fieldHeight);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    return picture;
}

}  // namespace

#ifdef BARE_QT

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Field : public QWidget {
public:
    Field() : picture(Picture()), frame(fieldWidth, fieldHeight, QImage::Format_RGB32)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle(QStringLiteral("bare Qt window"));
        setFixedSize(fieldWidth, fieldHeight);
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [this] {
            Scrolled(picture, ++row % fieldHeight, frame.bits(), static_cast<std::size_t>(frame.bytesPerLine()));
            update();
        });
        timer.start();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), frame, event->rect());
    }

private:
    std::vector<std::uint32_t> picture;
    QImage frame;
    QTimer timer;
    int row = 0;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    Field field;
    field.show();
    return application.exec();
}

#else

#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bare_shm_window: cannot open the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, fieldWidth, fieldHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "bare shared-memory window";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_intern_atom_reply_t* pidAtom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 11, "_NET_WM_PID"), nullptr);
    if (pidAtom) {
        const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pidAtom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(pidAtom);
    }
    xcb_map_window(connection, window);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, 0, nullptr);

    const std::size_t size = static_cast<std::size_t>(fieldWidth) * fieldHeight * 4;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    auto* memory = static_cast<std::uint8_t*>(shmat(id, nullptr, 0));
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_shm_attach(connection, segment, static_cast<std::uint32_t>(id), 0);
    xcb_flush(connection);
    shmctl(id, IPC_RMID, nullptr);

    const std::vector<std::uint32_t> picture = Picture();
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int row = 0;; row = (row + 1) % fieldHeight) {
        Scrolled(picture, row, memory, fieldWidth * 4);
        xcb_shm_put_image(connection, window, gc, fieldWidth, fieldHeight, 0, 0, fieldWidth, fieldHeight, 0, 0, screen->root_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        xcb_flush(connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            std::free(event);
        if (xcb_connection_has_error(connection))
            return 0;
        next.tv_nsec += 10'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}

#endif
