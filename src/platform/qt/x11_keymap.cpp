#include "platform/qt/x11_keymap.h"

#include "platform/services.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Keysyms of the keys that have virtual-key codes, as the X protocol numbers them.
enum : std::uint32_t {
    XK_BackSpace = 0xff08,
    XK_Tab = 0xff09,
    XK_Return = 0xff0d,
    XK_Escape = 0xff1b,
    XK_Left = 0xff51,
    XK_Up = 0xff52,
    XK_Right = 0xff53,
    XK_Down = 0xff54,
    XK_KP_Enter = 0xff8d,
    XK_KP_Left = 0xff96,
    XK_KP_Up = 0xff97,
    XK_KP_Right = 0xff98,
    XK_KP_Down = 0xff99,
    XK_Shift_L = 0xffe1,
    XK_Shift_R = 0xffe2,
    XK_Control_L = 0xffe3,
    XK_Control_R = 0xffe4,
    XK_Alt_L = 0xffe9,
    XK_Alt_R = 0xffea,
};

template <class Reply>
struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

}  // namespace

int VirtualKeyOfKeysym(std::uint32_t keysym)
{
    // Letters and digits are their Latin-1 codes; a letter key's first
    // symbol is the small letter, its virtual key the capital.
    if (keysym >= 'a' && keysym <= 'z')
        return static_cast<int>(keysym - 'a' + 'A');
    if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9'))
        return static_cast<int>(keysym);
    switch (keysym) {
    // The keypad's arrows are arrows while Num Lock is off, as the toolkit reports them.
    case XK_Left:
    case XK_KP_Left: return VK_LEFT;
    case XK_Up:
    case XK_KP_Up: return VK_UP;
    case XK_Right:
    case XK_KP_Right: return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down: return VK_DOWN;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Shift_L:
    case XK_Shift_R: return 16;
    case XK_Alt_L:
    case XK_Alt_R: return 18;
    case XK_BackSpace: return 8;
    case XK_Tab: return 9;
    case XK_Return:
    case XK_KP_Enter: return 13;
    case XK_Escape: return 27;
    case ' ': return 32;
    default: return 0;
    }
}

std::unique_ptr<X11Keymap> X11Keymap::OfApplication()
{
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t* connection = x11->connection())
            return std::make_unique<X11Keymap>(connection);
    }
#endif
    return nullptr;
}

X11Keymap::X11Keymap(xcb_connection_t* connection) : connection(connection) { ReadLayout(); }

void X11Keymap::ReadLayout()
{
    virtualKeyOfKeycode.fill(0);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup == nullptr || setup->max_keycode < setup->min_keycode)
        return;
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    const ReplyPtr<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, static_cast<xcb_keycode_t>(first), static_cast<std::uint8_t>(count)),
        nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return;
    const int perKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int i = 0; i < count && (i + 1) * perKeycode <= length; ++i) {
        // The key's symbol without modifiers in the first layout; a key
        // that has none there is named by its shifted one.
        std::uint32_t symbol = symbols[i * perKeycode];
        if (symbol == 0 && perKeycode > 1)
            symbol = symbols[i * perKeycode + 1];
        virtualKeyOfKeycode[static_cast<std::size_t>(first + i)] = static_cast<std::uint8_t>(VirtualKeyOfKeysym(symbol));
    }
}

std::bitset<256> X11Keymap::HeldKeys() const
{
    std::bitset<256> held;
    const ReplyPtr<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
    if (!keymap)
        return held;
    // One bit per keycode, the lowest keycode in the lowest bit of the first byte.
    for (std::size_t keycode = 0; keycode < 256; ++keycode) {
        if ((keymap->keys[keycode / 8] >> (keycode % 8)) & 1) {
            if (const int vk = virtualKeyOfKeycode[keycode])
                held.set(static_cast<std::size_t>(vk));
        }
    }
    return held;
}
