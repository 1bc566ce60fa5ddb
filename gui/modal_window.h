#pragma once

#include <allegro5/allegro.h>

// Lets a test watch a modal window and feed it events; the program passes none.
class Modal_observer {
  public:
    virtual ~Modal_observer() = default;
    // The window, its timer and its queue exist; the event loop has not started.
    virtual void opened(ALLEGRO_DISPLAY* display, ALLEGRO_EVENT_QUEUE* queue) {}
    // A frame is on the back buffer, not yet flipped.
    virtual void drawn(ALLEGRO_DISPLAY* display, ALLEGRO_EVENT_QUEUE* queue) {}
};

// The display, timer and queue of a modal window. While it lives the caller's queue is paused;
// its end destroys all three, gives the caller back its drawing target (destroying the target's
// display leaves the thread with none) and lets the caller's queue run again.
class Modal_window {
  public:
    ALLEGRO_DISPLAY* display = nullptr;
    ALLEGRO_TIMER* timer = nullptr;
    ALLEGRO_EVENT_QUEUE* queue = nullptr;

    // Pauses and flushes the caller's queue (may be null).
    explicit Modal_window(ALLEGRO_EVENT_QUEUE* caller_queue);
    ~Modal_window();
    Modal_window(const Modal_window&) = delete;
    Modal_window& operator=(const Modal_window&) = delete;

    // A multisampled window centred on the monitor of the last video adapter; it becomes the
    // drawing target. Prints "failed to create file display!" when it cannot be made.
    void open_display(const char* title, int width, int height);
    // The timer and the queue, the display, mouse and keyboard registered, the timer started.
    void open_events(double seconds_per_tick);
    bool ready() const { return display && timer && queue; }
    // Mouse events of other windows reach the queue through the shared mouse; they are not ours.
    bool own_event(const ALLEGRO_EVENT& event) const;

  private:
    ALLEGRO_EVENT_QUEUE* caller_queue = nullptr;
    ALLEGRO_BITMAP* caller_target = nullptr;
};
