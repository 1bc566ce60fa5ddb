#pragma once

#include "gui/area.h"
#include "gui/custom.h"
#include "gui/descriptors.h"
#include "gui/input_view.h"
#include "gui/panel.h"
#include "gui/resize_bar.h"
#include "gui/text_view.h"

#include <allegro5/allegro.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class Vistrel;

// The main window's widgets: the menu bar on top, the network canvas on the left and, right of
// the resize bar, the information pane (mode 0) or one of the six forms (modes 1 to 6).
class Main_layout {
  public:
    static constexpr int form_count = 6;
    // Child indices.
    static constexpr int menu_bar_child = 0;
    static constexpr int information_child = 1;
    static constexpr int first_form_child = 2;
    static constexpr int canvas_child = 8;
    static constexpr int resize_bar_child = 9;

    int mode = 0; // 0 information pane, 1 to 6 the forms in the order of form_titles()
    ALLEGRO_DISPLAY* display = nullptr;
    ALLEGRO_COLOR strip_colour;
    double canvas_fraction = 0.7;
    double bar_height = 0.0;
    double display_width = 0.0;
    double display_height = 0.0;
    double strip_height = 4.0;
    std::vector<std::unique_ptr<Area>> children; // fixed at construction; deleted in child order
    Text_view<Vistrel>* information = nullptr;
    std::array<Input_view<Vistrel>*, form_count> forms{};
    Custom* canvas = nullptr;
    Panel<Vistrel>* menu_bar = nullptr;
    Resize_bar* resize_bar = nullptr;
    int focus = -1;
    int press_kind = 0;
    // The user has dragged the split bar: the split is theirs from then on.
    bool split_dragged = false;

    // Building the menu bar ticks the first toggle of each toggle menu and tells its owner once.
    Main_layout(ALLEGRO_DISPLAY* display, std::vector<Item_descriptor<Vistrel>> menus,
                std::vector<Input_descriptor<Vistrel>> search, std::vector<std::string> titles,
                std::vector<Form_descriptor<Vistrel>> forms);
    Main_layout(const Main_layout&) = delete;
    Main_layout& operator=(const Main_layout&) = delete;
    ~Main_layout();

    // The result code of the child that used the input, 0 when none did.
    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int key);
    void draw();
    // Fits the children to the display's new size. A split the user dragged keeps its share of the
    // width; otherwise it goes where every form fits, as at construction.
    void resize(ALLEGRO_DISPLAY* display);
    // Clears the form being left; the form of the new mode fetches its fields from the owner, its
    // tables getting row_counts[i] rows. Setting the current mode again reloads its form. The split
    // stays where it is. A form hidden while one of its fields is typed into gives the focus up.
    void set_mode(int new_mode, std::vector<int> row_counts = {});
    // False in mode 0.
    bool validate_current();
    // A text input that is shown (the search field, a form's field or table cell) holds the focus:
    // Delete is its own, and Ctrl+Z and Ctrl+Y do nothing.
    bool text_input_focused() const;
    void canvas_rect(double& x1, double& y1, double& x2, double& y2) const;

  private:
    // The shown text input that has the keys, or null.
    const Text_input<Vistrel>* typed_input() const;
    // A press that ends the typing of a text input goes on to what lies under it.
    int dispatch(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int key);
    // Puts the shared edge of the canvas and the right pane at x = edge.
    void place(double edge);
    // At canvas_fraction of the width, or further left so that the widest form fits beside the
    // canvas, but never left of the middle.
    double form_fitting_split(double width) const;
};
