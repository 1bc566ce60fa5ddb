/*
 * Shows a "Please wait" disc while a job runs on its own thread. Job_thread starts the job when it
 * is built and sets a done flag under a mutex however the job ends. Loading_animation's
 * constructor blocks, drawing frames on timer ticks until the flag is seen, then joins and frees
 * its Allegro objects. Random_walk_trail is a chain of dots whose head takes random turns inside
 * the disc; each frame advances it several steps.
 */
#include "app/loading_animation.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

namespace {

constexpr double pi = 3.14159265358979323846;

// Literal colours: al_map_rgb gives zeros before Allegro is initialised.
ALLEGRO_COLOR rgba(int r, int g, int b, int a) {
    // Components are scaled from 0..255 to 0..1; for example, an alpha of 60 gives about 0.235.
    return ALLEGRO_COLOR{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

double sign_of(double v) {
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// A head boxed in by a bad radius would turn forever: give up the step after this many tries.
constexpr int max_turns = 100000;

} // namespace

Job_thread::Job_thread(std::function<void()> job)
    : job_(std::move(job)), thread_(body, this, std::cref(job_)) {}

Job_thread::~Job_thread() {
    join();
}

void Job_thread::body(Job_thread* self, const std::function<void()>& job) {
    // Exceptions are caught and printed so a failing job still reaches the done flag below.
    bool threw = false;
    try {
        if (job) {
            job();
        }
    } catch (const std::exception& e) {
        threw = true;
        std::fprintf(stderr, "\nError: the job stopped: %s\n", e.what());
    } catch (...) {
        threw = true;
        std::fprintf(stderr, "\nError: the job stopped\n");
    }
    // The owner waits for this flag: it is set however the job ended.
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->threw_ = threw;
    self->done_ = true;
}

bool Job_thread::try_done() {
    // try_to_lock keeps the drawing loop from blocking. A held mutex simply reads as not done yet.
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    return lock.owns_lock() && done_;
}

void Job_thread::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

Random_walk_trail::Random_walk_trail(double centre_x, double centre_y, double radius, double rate)
    : colour(rgba(75, 75, 75, 255)), rate(rate), centre_x(centre_x), centre_y(centre_y), radius(radius) {
    generator.seed(5489u);
    generator.seed(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // The trail spans 2*length_factor*dot_size and is split into last_index gaps. steps_per_frame
    // works out to last_index*speed/rate, truncated; for example 20*3/60 gives 1.
    dot_size = dot_fraction * radius;
    const double span = 2.0 * length_factor * dot_size;
    spacing = span / last_index;
    if (spacing > 0.0 && rate > 0.0) {
        steps_per_frame = static_cast<int>((span * speed / rate) / spacing);
    }
    dots.resize(last_index + 1);
    for (int i = 0; i <= last_index; ++i) {
        // Dots start on a horizontal line through the centre, evenly spaced from tail to head.
        dots[i] = {centre_x - length_factor * dot_size + (static_cast<double>(i) / last_index) * span,
                   centre_y};
    }
}

void Random_walk_trail::one_step() {
    const auto head = dots[last_index];
    const auto previous = dots[last_index - 1];
    // The heading of the last segment is recovered from its cosine and the sign of its rise. The
    // clamp keeps rounding from pushing acos outside -1..1.
    const double c = std::clamp((head.first - previous.first) / spacing, -1.0, 1.0);
    double heading = std::acos(c) * sign_of(head.second - previous.second);
    // Each dot moves one place toward the tail. The old head stays in the last slot until a new
    // position replaces it.
    for (int j = 0; j < last_index; ++j) {
        dots[j] = dots[j + 1];
    }
    std::normal_distribution<double> change(0.0, heading_spread);
    const double limit = radius - dot_size;
    for (int turn = 0; turn < max_turns; ++turn) {
        double g = change(generator);
        // Turns outside -pi..pi are redrawn.
        while (g < -pi || g > pi) {
            g = change(generator);
        }
        // Turns add up over rejected tries, so a head pointing at the edge keeps turning until a
        // point fits.
        heading += g;
        const double x = head.first + spacing * std::cos(heading);
        const double y = head.second + spacing * std::sin(heading);
        // The head must stay within radius - dot_size so its full circle stays inside the disc.
        if (std::hypot(x - centre_x, y - centre_y) <= limit) {
            dots[last_index] = {x, y};
            return;
        }
    }
}

void Random_walk_trail::step() {
    if (!(spacing > 0.0) || last_index < 1) {
        return;
    }
    for (int s = 0; s < steps_per_frame; ++s) {
        one_step();
    }
}

void Random_walk_trail::draw() const {
    for (int j = 0; j <= last_index; ++j) {
        // Dot radii grow from 0 at the tail to dot_size at the head.
        const double r = (static_cast<double>(j) / last_index) * dot_size;
        al_draw_filled_circle(dots[j].first, dots[j].second, r, colour);
    }
}

void Random_walk_trail::step_and_draw() {
    step();
    draw();
}

Loading_animation::Loading_animation(ALLEGRO_DISPLAY* display, ALLEGRO_BITMAP* backdrop, double radius,
                                     double centre_x, double centre_y, std::function<void()> job)
    : disc_colour(rgba(0, 0, 255, 60)), ring_colour(rgba(0, 0, 0, 100)),
      text_colour(rgba(255, 255, 255, 255)) {
    // A font is loaded only when there is a display to draw on. A missing font just leaves out the
    // text.
    ALLEGRO_FONT* font =
        display ? al_load_font(font_file.c_str(), static_cast<int>(font_fraction * radius), 0) : nullptr;
    // The job starts here, before any setup that might fail.
    Job_thread worker(std::move(job));
    if (display == nullptr) {
        return; // the worker is joined on the way out
    }
    // The trail is confined to the inner disc, inside the ring.
    Random_walk_trail trail(centre_x, centre_y, radius - ring_fraction * radius, animation_rate);

    ALLEGRO_TIMER* timer = al_create_timer(1.0 / animation_rate);
    if (timer == nullptr) {
        std::fprintf(stderr, "\nLoading animation class failed to create timer!\n");
    }
    ALLEGRO_EVENT_QUEUE* queue = al_create_event_queue();
    if (queue == nullptr) {
        std::fprintf(stderr, "\nLoading animation class failed to create event queue!\n");
    }
    // Without its timer nothing would wake the queue: then the job is only waited for.
    if (timer != nullptr && queue != nullptr) {
        al_set_target_backbuffer(display);
        al_register_event_source(queue, al_get_timer_event_source(timer));
        al_start_timer(timer);
        bool redraw = true;
        while (!worker.try_done()) {
            ALLEGRO_EVENT event;
            al_wait_for_event(queue, &event);
            if (event.type == ALLEGRO_EVENT_TIMER) {
                redraw = true;
            } else if (!redraw) {
                continue;
            }
            if (!al_is_event_queue_empty(queue)) {
                continue;
            }
            if (backdrop != nullptr && al_get_bitmap_width(backdrop) > 0 &&
                al_get_bitmap_height(backdrop) > 0) {
                al_draw_bitmap(backdrop, 0.0f, 0.0f, 0);
            }
            al_draw_filled_circle(centre_x, centre_y, radius - ring_fraction * radius, disc_colour);
            // The ring is drawn centred half a ring width inside the radius, with a thickness of
            // one ring width. It covers the band from the disc's edge out to the full radius.
            al_draw_circle(centre_x, centre_y, radius - ring_fraction * radius / 2.0, ring_colour,
                           ring_fraction * radius);
            if (font != nullptr) {
                al_draw_text(font, text_colour, centre_x, centre_y - font_fraction * 0.73 * radius,
                             ALLEGRO_ALIGN_CENTRE, "Please wait");
            }
            trail.step_and_draw();
            al_flip_display();
            redraw = false;
            ++frames_drawn;
        }
        al_stop_timer(timer);
    }
    // The loop ends on the done flag, but the thread may still be returning, so it is joined
    // before the Allegro objects are destroyed.
    worker.join();
    if (timer != nullptr) {
        al_destroy_timer(timer);
    }
    if (queue != nullptr) {
        al_destroy_event_queue(queue);
    }
    if (font != nullptr) {
        al_destroy_font(font);
    }
}
