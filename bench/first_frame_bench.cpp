// The wait a user sees on iJO1366 (about 4,400 nodes): the sfdp layout plus the first drawn frame,
// then the time of a frame that draws the whole network again beside one taken from the cache.
#include "app/allegro_start.h"
#include "app/main_layout.h"
#include "app/vistrel.h"
#include "bench/bench_util.h"

#include <allegro5/allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// One frame as the run loop draws it: the network, the widgets, the flip.
void draw_frame(Vistrel& v) {
    al_set_target_backbuffer(v.window.display);
    al_clear_to_color(v.drawing.background_colour);
    const Canvas_rect canvas = v.canvas_rect();
    v.draw_network(canvas.x1, canvas.y1, canvas.x2, canvas.y2);
    if (v.layout) {
        v.layout->draw();
    }
    al_flip_display();
    v.redraw = false;
}

double average_frame(Vistrel& v, bool redraw, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        v.redraw = redraw;
        draw_frame(v);
    }
    return milliseconds_since(start) / frames;
}

// The load and the check print their boxes and lines; the benchmark shows only its own.
std::unique_ptr<Vistrel> open_quietly(const std::string& path) {
    std::unique_ptr<Vistrel> v;
    captured_stdout(
        [&] { v = std::make_unique<Vistrel>(path, std::set<std::string>{"-FBAonly"}, 0.9, 0.9); });
    return v;
}

} // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string path = std::string(QM_MODELS_DIR) + "/iJO1366_L2.xml";
    if (!model_present(path))
        return 0;
    if (!start_allegro()) {
        std::printf("Allegro could not be initialised: nothing to measure\n");
        return 0;
    }
    std::unique_ptr<Vistrel> v = open_quietly(path);
    if (v->window.failed || v->model->is_empty()) {
        std::printf("no window or no model: nothing to measure\n");
        return 0;
    }

    auto start = std::chrono::steady_clock::now();
    v->layout_graph();
    const double layout_ms = milliseconds_since(start);
    start = std::chrono::steady_clock::now();
    draw_frame(*v);
    const double first_frame_ms = milliseconds_since(start);

    const int frames = 10;
    const double redraw_ms = average_frame(*v, true, frames);
    const double cached_ms = average_frame(*v, false, frames);
    v->drawing.high_resolution = 0;
    const double low_ms = average_frame(*v, true, frames);

    const Canvas_rect canvas = v->canvas_rect();
    std::printf("iJO1366_L2.xml: %d elements, %zu edges, canvas %.0f x %.0f\n", v->network.node_count,
                v->network.edges.size(), canvas.width(), canvas.height());
    std::printf("layout %.1f ms + first frame %.1f ms = %.1f ms (goal: under 3000 ms)\n", layout_ms,
                first_frame_ms, layout_ms + first_frame_ms);
    std::printf("full redraw %.1f ms a frame (Low resolution %.1f ms), cached frame %.1f ms: redraw costs "
                "%.1f cached frames\n",
                redraw_ms, low_ms, cached_ms, redraw_ms / cached_ms);
    std::printf("goal %s\n", layout_ms + first_frame_ms < 3000.0 ? "met" : "missed");
    return 0;
}
