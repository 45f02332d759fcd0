#pragma once

// Another X client with a small window of its own, beside the application's
// windows. It moves the X input focus as a click would under a window
// manager: to its own window, taking it from the application, or to any
// window, giving it back.

#include <xcb/xcb.h>

#include <cstdlib>

class OtherXClient {
public:
    OtherXClient() : connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 900, 100, 120, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection, window);
        Sync();
    }
    ~OtherXClient() { xcb_disconnect(connection); }
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool Connected() const { return xcb_connection_has_error(connection) == 0; }

    bool TakeFocus() { return Focus(window); }

    // Whether the server accepted the focus change.
    bool Focus(xcb_window_t target)
    {
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME));
        std::free(error);
        return error == nullptr;
    }

private:
    // One round trip: everything sent before has been carried out.
    void Sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    xcb_connection_t* connection;
    xcb_window_t window = 0;
};
