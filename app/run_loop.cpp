/*
 * Runs the main window's event loop. run waits on the Allegro event queue and hands each event to
 * run_turn, which applies the route chosen by route_event: close, resize, mouse movement and key
 * commands. draw_frame replays queued input through the layout, draws the network and widgets,
 * keeps a copy of the frame, flips, and on the very first frame lays out a non-empty model.
 * Run_state carries data between turns: the first-frame flag, queued input and mouse, whether
 * anything happened, the file name in the title and the FPS counters.
 */
#include "app/file_menu.h"
#include "app/main_layout.h"
#include "app/run_loop_rules.h"
#include "app/startup.h"
#include "app/vistrel.h"

#include <allegro5/allegro_primitives.h>

#include <cstdio>

namespace {

// Without a layout, every event yields 0. Mouse and wheel come from `view`, so callers set them
// before calling.
int layout_handle(Vistrel& v, int code, int key) {
    if (v.layout == nullptr) {
        return 0;
    }
    return v.layout->handle(v.window.display, code, v.view.mouse.first, v.view.mouse.second, v.view.wheel,
                            key);
}

void layout_draw(Vistrel& v) {
    if (v.layout != nullptr) {
        v.layout->draw();
    }
}

void layout_resize(Vistrel& v) {
    if (v.layout != nullptr) {
        v.layout->resize(v.window.display);
    }
}

// A double arrow at the mouse: 1 left-right, 2 up-down.
void draw_resize_indicator(const Window_state& w, int kind, double mx, double my) {
    const double l = w.indicator_length / 2.0;
    const double t = w.indicator_thickness / 2.0;
    const double a = w.indicator_head_length;
    const double h = w.indicator_head_width / 2.0;
    const ALLEGRO_COLOR c = w.indicator_colour;
    // Kind 1 draws a horizontal bar with heads beyond both ends. For example, length 20 and head
    // length 6 put the bar from mx-10 to mx+10 and the tips at mx±16. Kind 2 is the same
    // vertically, and any other kind draws nothing.
    if (kind == 1) {
        al_draw_filled_rectangle(mx - l, my - t, mx + l, my + t, c);
        al_draw_filled_triangle(mx + l, my - h, mx + l, my + h, mx + l + a, my, c);
        al_draw_filled_triangle(mx - l, my - h, mx - l, my + h, mx - l - a, my, c);
    } else if (kind == 2) {
        al_draw_filled_rectangle(mx - t, my - l, mx + t, my + l, c);
        al_draw_filled_triangle(mx - h, my + l, mx + h, my + l, mx, my + l + a, c);
        al_draw_filled_triangle(mx - h, my - l, mx + h, my - l, mx, my - l - a, c);
    }
}

} // namespace

void Vistrel::on_display_resize() {
    redraw = true;
    // The resize is acknowledged first so that the layout and the recreated bitmaps see the
    // display's new size.
    al_acknowledge_resize(window.display);
    layout_resize(*this);
    remake_last_frame(window);
    remake_canvas_caches(window, bitmaps, view.low_res_scale, canvas_rect(), "failed to recreate canvas!\n");
}

void Vistrel::run_key_command(int command) {
    switch (static_cast<Key_command>(command)) {
    // The selected node's id is removed when the index is in range. The selection is cleared and
    // the network rebuilt in every case.
    case Key_command::remove_species: {
        const int selected = selection.selected;
        if (selected >= 0 && static_cast<std::size_t>(selected) < network.node_ids.size()) {
            model->remove_species({network.node_ids[selected]}, true);
        }
        selection.selected = -1;
        redraw = true;
        rebuild_network();
        break;
    }
    case Key_command::delete_selected:
        delete_selected();
        break;
    case Key_command::undo:
        // Undo and redo change the model, so the network is rebuilt from it.
        model->undo();
        rebuild_network();
        redraw = true;
        break;
    case Key_command::redo:
        model->redo();
        rebuild_network();
        redraw = true;
        break;
    // Unknown commands, including "none", return without requesting a redraw.
    default:
        return;
    }
}

void Vistrel::draw_frame(Run_state& run) {
    al_set_target_backbuffer(window.display);
    al_clear_to_color(drawing.background_colour);
    bool hover = false;
    bool offered = false;
    Queued_input next;
    // Each queued event is replayed with its own mouse position and wheel. The frame counts as
    // hovering if any of them reported hover or tab.
    while (run.input.pop(next)) {
        // The widgets and the canvas's actions see the mouse of the code's own event.
        view.mouse = {next.x, next.y};
        view.wheel = next.dz;
        const int result = layout_handle(*this, next.code, next.key);
        apply_canvas_action(result);
        if (result == canvas_hover || result == canvas_tab) {
            hover = true;
        }
        offered = true;
    }
    // After the replay, the mouse returns to the latest position, and the wheel is zeroed so that
    // it is used only once.
    if (offered) {
        view.mouse = {run.input.mouse_x, run.input.mouse_y};
    }
    view.wheel = 0.0;
    // Commands may have drawn elsewhere (a dialog, the loading animation).
    al_set_target_backbuffer(window.display);
    // The first frame shows only the widgets. The graph is laid out after it, and the network
    // appears from the next frame.
    if (!run.first) {
        const Canvas_rect canvas = canvas_rect();
        draw_network(canvas.x1, canvas.y1, canvas.x2, canvas.y2);
        update_hover(hover);
    }
    layout_draw(*this);
    // The indicator is cleared once drawn, so it shows only on frames where something sets it
    // again, and never with the mouse outside.
    if (!run.input.outside && view.resize_indicator != 0) {
        draw_resize_indicator(window, view.resize_indicator, view.mouse.first, view.mouse.second);
        view.resize_indicator = 0;
    }
    // The finished frame is kept in last_frame, which run_job hands to the loading animation as
    // its backdrop.
    if (window.last_frame != nullptr) {
        al_set_target_bitmap(window.last_frame);
        al_draw_bitmap(al_get_backbuffer(window.display), 0.0f, 0.0f, 0);
        al_set_target_backbuffer(window.display);
    }
    al_flip_display();
    redraw = false;
    run.happened = false;
    // The load named at the start failed before the window existed: it says why over the first frame.
    show_pending_message();

    // Layout runs once, through run_job, so it plays the loading animation over the frame just
    // shown.
    if (run.first && !model->is_empty()) {
        run_job([this] { return layout_graph(); });
    }
    run.first = false;

    if (window.print_fps) {
        const double now = al_get_time();
        // Frames are averaged over at least a second. For example, 120 frames in 2.0 seconds print
        // 60.
        if (now - run.rate_start >= 1.0) {
            std::printf("\nFPS: %f\n", run.frames / (now - run.rate_start));
            run.frames = 0;
            run.rate_start = now;
        }
        ++run.frames;
    }
}

bool Vistrel::run_turn(const ALLEGRO_EVENT& event, Run_state& run) {
    // The title is rewritten only when the model file changed since the last turn.
    if (window.model_file != run.shown_file) {
        run.shown_file = window.model_file;
        al_set_window_title(window.display, title_in_run(window.model_file, window.title).c_str());
    }
    // A click still queued may be the one that puts the focus into a text input, or takes it away.
    if (is_model_key(event) && !run.input.empty()) {
        draw_frame(run);
    }
    // Elements from reaction_count upward are species.
    const bool species_selected = selection.selected >= network.reaction_count;
    const bool typing = layout != nullptr && layout->text_input_focused();
    const Event_route route = route_event(event, species_selected, typing, run.input);
    // A close request ends the loop only when confirm_leaving agrees.
    if (route.close && confirm_leaving(*this, Leaving::quit)) {
        return false;
    }
    if (route.resize) {
        on_display_resize();
    }
    if (route.mouse_moved) {
        view.mouse = {run.input.mouse_x, run.input.mouse_y};
    }
    // `happened` accumulates across turns until draw_frame clears it.
    run.happened = run.happened || route.happened;
    run_key_command(static_cast<int>(route.key));
    // Whether to draw is left to frame_due. It gets the accumulated activity, whether more events
    // are waiting and the redraw flag.
    if (frame_due(run.happened, al_is_event_queue_empty(window.event_queue), redraw)) {
        draw_frame(run);
    }
    return true;
}

int Vistrel::run() {
    // Without a display or an event queue there is no loop. Otherwise the loop ends on window.quit
    // or a confirmed close.
    if (window.display == nullptr || window.event_queue == nullptr) {
        return 0;
    }
    Run_state run;
    run.shown_file = window.model_file;
    run.input.mouse_x = view.mouse.first;
    run.input.mouse_y = view.mouse.second;
    run.rate_start = al_get_time();
    while (!window.quit) {
        ALLEGRO_EVENT event;
        al_wait_for_event(window.event_queue, &event);
        if (!run_turn(event, run)) {
            break;
        }
    }
    return 0;
}
