#include "app/main_layout.h"

#include "app/vistrel.h"
#include "gui/palette.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

double width_of(ALLEGRO_DISPLAY* display) {
    return display ? al_get_display_width(display) : 0.0;
}
double height_of(ALLEGRO_DISPLAY* display) {
    return display ? al_get_display_height(display) : 0.0;
}

Form_descriptor<Vistrel> empty_form() {
    std::vector<Item_descriptor<Vistrel>> buttons;
    std::vector<Input_descriptor<Vistrel>> inputs;
    std::vector<std::vector<Input_descriptor<Vistrel>>> columns;
    std::vector<std::vector<double>> widths;
    std::vector<std::string> labels;
    std::vector<std::vector<std::pair<char, int>>> rows;
    return Form_descriptor<Vistrel>(buttons, inputs, columns, widths, labels, rows);
}

} // namespace

Main_layout::Main_layout(ALLEGRO_DISPLAY* display, std::vector<Item_descriptor<Vistrel>> menus,
                         std::vector<Input_descriptor<Vistrel>> search, std::vector<std::string> titles,
                         std::vector<Form_descriptor<Vistrel>> form_descriptors)
    : display(display), strip_colour(to_colour(palette::dark_green)), display_width(width_of(display)),
      display_height(height_of(display)) {
    // A short list would leave form pointers unset; the missing forms are built empty instead.
    if (titles.size() < form_count || form_descriptors.size() < form_count) {
        std::printf("\nError: Main_layout needs %d form titles and %d forms, got %zu and %zu!\n\n",
                    form_count, form_count, titles.size(), form_descriptors.size());
        titles.resize(form_count);
        while (form_descriptors.size() < form_count)
            form_descriptors.push_back(empty_form());
    }
    const double w = display_width;
    const double bottom = display_height - strip_height;
    const double split = canvas_fraction * w;

    auto bar = std::make_unique<Panel<Vistrel>>(0.0, 0.0, w, menus, search);
    menu_bar = bar.get();
    children.push_back(std::move(bar));
    bar_height = menu_bar->y2;

    auto pane =
        std::make_unique<Text_view<Vistrel>>(split, bar_height, w, bottom, true, std::vector<std::string>{},
                                             0.0, 0.0, to_colour(palette::black), -1.0, nullptr, nullptr, -1);
    information = pane.get();
    children.push_back(std::move(pane));

    for (int i = 0; i < form_count; ++i) {
        auto form = std::make_unique<Input_view<Vistrel>>(
            split, bar_height, w, bottom, false, std::move(titles[i]), std::move(form_descriptors[i]));
        forms[i] = form.get();
        children.push_back(std::move(form));
    }

    auto network = std::make_unique<Custom>(0.0, bar_height, split, bottom);
    network->frame_colour = to_colour(palette::dark_green);
    network->side_frame = 4.0;
    network->top_bottom_frame = 0.0;
    canvas = network.get();
    children.push_back(std::move(network));

    // The right pane's left edge and the canvas's right edge move together.
    std::vector<Area*> areas;
    std::vector<int> dims;
    for (int i = information_child; i <= canvas_child; ++i) {
        areas.push_back(children[i].get());
        dims.push_back(i == canvas_child ? 2 : 0);
    }
    auto bar_between = std::make_unique<Resize_bar>(std::move(areas), std::move(dims));
    resize_bar = bar_between.get();
    children.push_back(std::move(bar_between));

    place(form_fitting_split(w));
    set_mode(0);
}

// Children go in child order, the resize bar (which only points at its siblings) last.
Main_layout::~Main_layout() {
    for (auto& child : children)
        child.reset();
}

int Main_layout::handle(ALLEGRO_DISPLAY* target, int code, double x, double y, double dz, int key) {
    const double edge = canvas->x2;
    const int result = dispatch(target, code, x, y, dz, key);
    // Only a drag of the bar moves the edge while the widgets handle input.
    if (canvas->x2 != edge)
        split_dragged = true;
    return result;
}

int Main_layout::dispatch(ALLEGRO_DISPLAY* target, int code, double x, double y, double dz, int key) {
    if (code == input_mouse_left)
        return handle_unused;
    const int count = static_cast<int>(children.size());
    if (focus >= count)
        focus = -1;
    // Callbacks run inside a child may switch the mode: a child shown by this very event does not
    // receive it, and once a child took the focus the event is its own.
    std::vector<bool> shown(count);
    for (int i = 0; i < count; ++i)
        shown[i] = children[i]->visible;
    if (focus >= 0) {
        const Text_input<Vistrel>* typed = typed_input();
        const bool press = code == input_left_down || code == input_right_down;
        const bool ends_typing = typed != nullptr && press && !typed->owns_press(x, y);
        const int result = children[focus]->handle(target, code, x, y, dz, &focus, &press_kind, focus, key);
        // The field has taken its text in by now. The press that ended the typing also acts where
        // it was made, as with no field typed into, unless a widget of the same child took it.
        if (!ends_typing || focus != -1)
            return result;
    }
    for (int i = count - 1; i >= 0; --i) {
        if (!shown[i] || !children[i]->visible)
            continue;
        const int result = children[i]->handle(target, code, x, y, dz, &focus, &press_kind, i, key);
        if (result != handle_unused)
            return result;
        if (focus != -1)
            return handle_unused;
    }
    return handle_unused;
}

void Main_layout::draw() {
    if (!target_back_buffer(display))
        return;
    for (std::size_t i = information_child; i < children.size(); ++i)
        if (children[i]->visible)
            children[i]->draw(display);
    // Open menus lie on top of everything else.
    menu_bar->draw(display);
    target_back_buffer(display);
    al_draw_filled_rectangle(0.0, display_height - strip_height, display_width, display_height, strip_colour);
}

void Main_layout::resize(ALLEGRO_DISPLAY* resized) {
    const double share = display_width > 0.0 ? canvas->x2 / display_width : canvas_fraction;
    display_width = width_of(resized);
    display_height = height_of(resized);
    // A split the user dragged keeps its share of the width; one the layout placed makes room for
    // the forms again at the new width.
    place(split_dragged ? display_width * share : form_fitting_split(display_width));
    menu_bar->set_rect(0.0, 0.0, display_width, bar_height);
}

void Main_layout::place(double edge) {
    const double bottom = display_height - strip_height;
    for (int i = information_child; i < first_form_child + form_count; ++i)
        children[i]->set_rect(edge, bar_height, display_width, bottom);
    canvas->set_rect(0.0, bar_height, edge, bottom);
    resize_bar->fit();
}

// Showing a form never moves the split, so the split leaves room for the widest form from the
// start: what the canvas shows stays under the pointer whichever pane is shown.
double Main_layout::form_fitting_split(double width) const {
    double widest = 0.0;
    for (const Input_view<Vistrel>* form : forms)
        widest = std::max(widest, form->content_width());
    return std::min(canvas_fraction * width, std::max(width - widest, width / 2.0));
}

void Main_layout::set_mode(int new_mode, std::vector<int> row_counts) {
    if (new_mode < 0 || new_mode > form_count) {
        std::printf("\nError: Main_layout has no mode %d!\n\n", new_mode);
        return;
    }
    // A field nobody can see is never typed into: a form hidden while one of its fields or cells has
    // the keys lets go of them, so the next click and key go where the user sees them go.
    const int form_child = focus - first_form_child;
    if (form_child >= 0 && form_child < form_count && form_child != new_mode - 1 &&
        forms[form_child]->typing()) {
        forms[form_child]->stop_typing();
        focus = -1;
    }
    if (mode >= 1)
        forms[mode - 1]->clear();
    for (int i = information_child; i < first_form_child + form_count; ++i)
        children[i]->visible = false;
    mode = new_mode;
    if (mode == 0) {
        information->visible = true;
        return;
    }
    forms[mode - 1]->visible = true;
    forms[mode - 1]->set_list_rows(row_counts);
}

bool Main_layout::validate_current() {
    if (mode < 1)
        return false;
    return forms[mode - 1]->validate_all();
}

bool Main_layout::text_input_focused() const {
    return typed_input() != nullptr;
}

const Text_input<Vistrel>* Main_layout::typed_input() const {
    if (focus < 0 || focus >= static_cast<int>(children.size()) || !children[focus]->visible)
        return nullptr;
    if (focus == menu_bar_child)
        return menu_bar->typed_input();
    const int form_child = focus - first_form_child;
    return form_child >= 0 && form_child < form_count ? forms[form_child]->typed_input() : nullptr;
}

void Main_layout::canvas_rect(double& x1, double& y1, double& x2, double& y2) const {
    x1 = canvas->x1;
    y1 = canvas->y1;
    x2 = canvas->x2;
    y2 = canvas->y2;
}
