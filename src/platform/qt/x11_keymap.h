#pragma once

// The keyboard as the X server sees it: which keys are down at this moment,
// whichever window has the focus. Key events reach only the focused
// window, so the keyboard filter asks the server when the application
// becomes active (a key may have gone down or up meanwhile) and while it is
// inactive (a held Ctrl still fires). Only an application running on X11
// has one; elsewhere (Wayland) keys held outside the window cannot be known.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

// The virtual-key code of an X keysym, or 0 for a key the game has no code for.
int VirtualKeyOfKeysym(std::uint32_t keysym);

class X11Keymap {
public:
    // The X server this application runs on, or none when it runs elsewhere.
    static std::unique_ptr<X11Keymap> OfApplication();

    // Reads the layout at once; the connection is not owned.
    explicit X11Keymap(xcb_connection_t* connection);

    // Reads which key sends which symbol again: the layout may have been
    // switched while another window had the focus.
    void ReadLayout();

    // The keys down now, by virtual-key code; one round trip to the server.
    // None when the server does not answer.
    std::bitset<256> HeldKeys() const;

private:
    xcb_connection_t* connection;
    std::array<std::uint8_t, 256> virtualKeyOfKeycode{};
};
