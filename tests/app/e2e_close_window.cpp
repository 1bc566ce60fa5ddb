/*
 * Sends a window the WM_DELETE_WINDOW request a window manager would send, and turns key repeat
 * off. Each call uses its own short-lived display connection.
 */
#include <X11/Xlib.h>

namespace e2e {

bool request_close(unsigned long window) {
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    // True only means the event was sent, not that the window closed.
    return sent != 0;
}

bool key_repeat_off() {
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        return false;
    }
    XAutoRepeatOff(x);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

} // namespace e2e
