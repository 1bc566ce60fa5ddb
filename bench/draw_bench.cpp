// Full redraws of iJO1366 (about 4,400 nodes, 10,000 edges) after an sfdp layout, in High and Low
// resolution, beside the frame that only shows the cached picture. Needs a display (make bench
// runs it under Xvfb).
#include "app/vistrel.h"
#include "bench/bench_util.h"
#include "gui/shape_batch.h"
#include "view/graph_layout.h"
#include "view/network_drawing.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <cstdio>
#include <string>

namespace {

// Best time of `repeats` frames; al_get_pixel waits for the GL pipeline to finish each one.
double best_frame(Vistrel& v, ALLEGRO_DISPLAY* display, const Canvas_rect& canvas, bool redraw, int repeats) {
    return best_of(repeats, [&] {
        v.redraw = redraw;
        v.draw_network(canvas.x1, canvas.y1, canvas.x2, canvas.y2);
        al_get_pixel(al_get_backbuffer(display), 10, 10);
    });
}

} // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string path = std::string(QM_MODELS_DIR) + "/iJO1366_L2.xml";
    if (!model_present(path))
        return 0;
    if (!al_init() || !al_init_primitives_addon()) {
        std::printf("Allegro could not be initialised\n");
        return 1;
    }
    al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_OPENGL);
    ALLEGRO_DISPLAY* display = al_create_display(1728, 972);
    if (display == nullptr) {
        std::printf("no display: nothing to measure\n");
        return 0;
    }
    Vistrel v;
    if (!load_quietly(v, path)) {
        std::printf("could not load %s\n", path.c_str());
        return 1;
    }
    v.rebuild_network();
    const Network_index& n = v.network;
    const Layout_input input{n.reaction_count,  n.species_count, n.component,
                             n.component_count, n.species_index, n.edges};
    const auto start = std::chrono::steady_clock::now();
    layout_graph(*v.model, input);
    v.rebuild_network();
    const Canvas_rect canvas{0.0, 30.0, 1728.0 * 0.7, 968.0};
    fit_view(v.view, v.network.positions, canvas);
    remake_canvas_bitmaps(v.bitmaps, canvas, v.view.low_res_scale);
    best_frame(v, display, canvas, true, 1);
    const double first = milliseconds_since(start);

    const int repeats = 10;
    v.drawing.high_resolution = 1;
    const double high = best_frame(v, display, canvas, true, repeats);
    v.drawing.high_resolution = 0;
    const double low = best_frame(v, display, canvas, true, repeats);
    const double cached = best_frame(v, display, canvas, false, repeats);
    // The shapes alone, without drawing them: what the CPU spends before the GL pipeline.
    const double geometry = best_of(repeats, [&] {
        Shape_batch batch;
        const Drawing_frame frame = drawing_frame(v.view, canvas);
        draw_edges(batch, frame, v.drawing, v.view.low_res_scale, v.network, 1);
        draw_nodes_and_markers(batch, frame, v.network, v.shown, v.selection, v.drawing, v.view);
    });
    std::printf("iJO1366_L2.xml: %d elements, %zu edges\n", v.network.node_count, v.network.edges.size());
    std::printf("layout and first frame: %.0f ms (goal under 3000 ms)\n", first);
    std::printf("best of %d full redraws: High %.1f ms, Low %.1f ms (Low/High %.2f); cached frame %.2f ms "
                "(%.1f %% of a High redraw)\n",
                repeats, high, low, low / high, cached, 100.0 * cached / high);
    std::printf("shapes of a High redraw without drawing them: %.1f ms (%.1f %% of the redraw)\n", geometry,
                100.0 * geometry / high);
    destroy_canvas_bitmaps(v.bitmaps);
    al_destroy_display(display);
    return 0;
}
