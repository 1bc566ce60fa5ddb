// The real program under an X server of the test's own, driven as a user drives it: a reaction found
// through "Search:", pointed at and right-clicked, its "Flux UB:" typed into and saved twice, File >
// Save as, Ctrl+Z and Ctrl+Y each followed by File > Save, a species added and saved (the save tells
// in a box that it has no compartment); then the reaction found again, pointed at, right-clicked
// twice, deleted and the model saved. Once the
// typing has ended, the picture stays under the pointer, the right click selects the reaction and
// Delete deletes it. And a value typed into "Flux UB:" with "Save reaction" clicked at once, no
// Return between: File > Save writes it.
#include "app/e2e_driver.h"
#include "model/fba_model.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

using e2e::count_of;

struct Pixel {
    int x = 0;
    int y = 0;
};

// Where the widgets are, in display pixels (the fonts are sized in pixels); the forms' from the
// right pane's left edge.
constexpr Pixel search_box{1170, 25};
constexpr Pixel first_choice{1160, 72};             // the first row of the search's drop-down
constexpr int choices_x1 = 1100, choices_x2 = 1440; // that row's width
constexpr int title_bar_y = 78;                     // a form's title bar, below its text
constexpr Pixel id_box{180, 112};                   // "*ID:", the first field of every form
constexpr Pixel flux_ub_box{204, 218};              // "Flux UB:" of the reaction forms
// The save button is the first of the form's last row, below the tables that grow with the element.
constexpr int button_x = 80, button_edge_x = 15;
// The right end of a form's text box, clear of the short texts typed here: its fill shows the
// field's state.
constexpr int box_end_x1 = 262, box_end_x2 = 295;

bool is(const std::uint8_t* p, int r, int g, int b) {
    return e2e::near_colour(p, r, g, b, 0);
}

// The share of row y from x1 to x2 (inclusive) in the colour.
double row_share(const e2e::Image& image, int y, int x1, int x2, int r, int g, int b) {
    if (y < 0 || y >= image.height || x1 < 0 || x2 >= image.width || x2 < x1) {
        return 0.0;
    }
    int n = 0;
    for (int x = x1; x <= x2; ++x) {
        n += is(image.at(x, y), r, g, b) ? 1 : 0;
    }
    return static_cast<double>(n) / (x2 - x1 + 1);
}

// The left edge of the right pane, where the canvas's dark green frame ends: found on a row below
// every form, coming from the right; -1 when none is drawn.
int pane_edge(const e2e::Image& image) {
    const int y = image.height - 12;
    for (int x = image.width - 40; x > 0 && y > 0; --x) {
        if (is(image.at(x, y), 0, 100, 0)) {
            return x + 1;
        }
    }
    return -1;
}

// A form fills the right pane: its green title bar runs along the top.
bool form_shown(const e2e::Image& image, int edge) {
    return edge > 0 && row_share(image, title_bar_y, edge + 10, edge + 400, 0, 127, 0) > 0.95;
}

// The field's box at `box` (from the pane's edge) is filled in the colour: white neutral, green
// valid, red invalid.
bool box_fill(const e2e::Image& image, int edge, Pixel box, int r, int g, int b) {
    return edge > 0 && row_share(image, box.y, edge + box_end_x1, edge + box_end_x2, r, g, b) > 0.9;
}
bool box_valid(const e2e::Image& image, int edge, Pixel box) {
    return box_fill(image, edge, box, 200, 255, 200);
}
bool box_invalid(const e2e::Image& image, int edge, Pixel box) {
    return box_fill(image, edge, box, 255, 200, 200);
}
bool box_neutral(const e2e::Image& image, int edge, Pixel box) {
    return box_fill(image, edge, box, 255, 255, 255);
}

// An edit form holds an element (its id valid); an add form starts with an empty id.
bool edit_form_shown(const e2e::Image& image) {
    const int edge = pane_edge(image);
    return form_shown(image, edge) && box_valid(image, edge, id_box);
}
bool add_form_shown(const e2e::Image& image) {
    const int edge = pane_edge(image);
    return form_shown(image, edge) && box_neutral(image, edge, id_box);
}

// The middle of the form's lowest button, found from below in a column that its frame fills; -1
// when there is none.
int last_row_y(const e2e::Image& image, int edge) {
    const int x = edge + button_edge_x;
    if (edge <= 0 || x >= image.width) {
        return -1;
    }
    int bottom = image.height - 8;
    while (bottom > title_bar_y && is(image.at(x, bottom), 255, 255, 255)) {
        --bottom;
    }
    int top = bottom;
    while (top > title_bar_y && !is(image.at(x, top - 1), 255, 255, 255)) {
        --top;
    }
    return bottom > title_bar_y ? (top + bottom) / 2 : -1;
}

// Dark red pixels, the colour of the reactions the search offers, in the drop-down's rows from y1 to y2.
int choice_pixels(const e2e::Image& image, int y1, int y2) {
    int n = 0;
    for (int y = y1; y <= y2 && y < image.height; ++y) {
        for (int x = choices_x1; x <= choices_x2 && x < image.width; ++x) {
            n += is(image.at(x, y), 128, 0, 0) ? 1 : 0;
        }
    }
    return n;
}

// The search's drop-down offers one reaction, and nothing below it.
bool one_choice_shown(const e2e::Image& image) {
    return choice_pixels(image, first_choice.y - 15, first_choice.y + 15) >= 30 &&
           choice_pixels(image, first_choice.y + 20, first_choice.y + 300) == 0;
}

bool magenta(const e2e::Image& image, int x, int y) {
    return is(image.at(x, y), 255, 0, 255);
}

// The average of the canvas's pixels that pass the test; false when none does.
template <class Test> bool centre_of(const e2e::Image& image, Test test, Pixel& centre) {
    const int right = pane_edge(image);
    long sum_x = 0;
    long sum_y = 0;
    int n = 0;
    for (int y = 10; y + 10 < image.height; ++y) {
        for (int x = 10; x + 10 < right; ++x) {
            if (test(x, y)) {
                sum_x += x;
                sum_y += y;
                ++n;
            }
        }
    }
    if (n == 0) {
        return false;
    }
    centre = {static_cast<int>(std::lround(static_cast<double>(sum_x) / n)),
              static_cast<int>(std::lround(static_cast<double>(sum_y) / n))};
    return true;
}

// Where the searched element is drawn. A magenta ring about 6 pixels from its centre and 2 thick
// marks it: its centre has magenta at that distance in nearly every one of sixteen directions (a
// pixel ring is not quite round). While the element is lit (hovered or selected) its disc covers
// the ring's inside: then it is the lit disc (a radius of 5 in one colour, wider than any node)
// with what is left of the ring around it.
bool find_searched(const e2e::Image& image, Pixel& centre) {
    static const int around[16][2] = {{6, 0},  {6, 2},  {4, 4},  {2, 6},   {0, 6},   {-2, 6},
                                      {-4, 4}, {-6, 2}, {-6, 0}, {-6, -2}, {-4, -4}, {-2, -6},
                                      {0, -6}, {2, -6}, {4, -4}, {6, -2}};
    const auto ring_centre = [&](int x, int y) {
        if (magenta(image, x, y) || !magenta(image, x + 6, y)) {
            return false;
        }
        int on_ring = 0;
        for (const auto& d : around) {
            on_ring += magenta(image, x + d[0], y + d[1]) ? 1 : 0;
        }
        return on_ring >= 14;
    };
    const auto lit_in_ring = [&](int x, int y) {
        const std::uint8_t* own = image.at(x, y);
        if (is(own, 255, 255, 255) || magenta(image, x, y) ||
            !is(image.at(x + 5, y), own[0], own[1], own[2])) {
            return false;
        }
        int left_of_ring = 0;
        for (int dy = -9; dy <= 9; ++dy) {
            for (int dx = -9; dx <= 9; ++dx) {
                const int d2 = dx * dx + dy * dy;
                if (d2 <= 25 && !is(image.at(x + dx, y + dy), own[0], own[1], own[2])) {
                    return false;
                }
                left_of_ring += d2 > 42 && d2 < 73 && magenta(image, x + dx, y + dy) ? 1 : 0;
            }
        }
        return left_of_ring >= 4;
    };
    return centre_of(image, ring_centre, centre) || centre_of(image, lit_in_ring, centre);
}

// The element drawn at the pixel is lit, as the hovered and the selected element are: its disc,
// radius 4, grows to 6.4 in its own colour.
bool lit_at(const e2e::Image& image, Pixel at) {
    if (at.x < 8 || at.y < 8 || at.x + 8 >= image.width || at.y + 8 >= image.height) {
        return false;
    }
    const std::uint8_t* own = image.at(at.x, at.y);
    if (is(own, 255, 255, 255)) {
        return false; // empty canvas
    }
    int n = 0;
    for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
            const int d2 = dx * dx + dy * dy;
            const std::uint8_t* p = image.at(at.x + dx, at.y + dy);
            n += d2 > 21 && d2 < 35 && p[0] == own[0] && p[1] == own[1] && p[2] == own[2] ? 1 : 0;
        }
    }
    return n >= 25;
}

bool copy_file(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in.good() && out.good();
}

// The model a save wrote, read back by the program's own reader.
FBA_model saved_model(const std::string& path) {
    FBA_model model;
    testing::internal::CaptureStdout();
    const int result = model.load(path);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0) << path;
    return model;
}

// The reaction's upper bound in the saved file; NaN when the file has no such reaction.
double upper_bound_in(const std::string& path, const std::string& reaction) {
    const FBA_model model = saved_model(path);
    const auto found = model.reactions.find(reaction);
    return found != model.reactions.end() ? found->second.upper_bound : std::nan("");
}

// What the user does through the window, each step waiting for what the user would wait to see.
class User {
  public:
    unsigned long window = 0;
    e2e::Process program;
    std::string shot; // scratch file of the screenshots
    int width = 0;
    int height = 0;

    e2e::Image wait_for(bool (*shows)(const e2e::Image&)) {
        return e2e::wait_for_image(window, shot, shows, e2e::patience);
    }

    int saves() const { return count_of(program.out(), "Saved Model:"); }

    void keys(const std::string& keys) { e2e::send_keys(window, keys); }

    // Empties the field that has the keys and types the text.
    void retype(const std::string& text) {
        std::string backspaces;
        for (int i = 0; i < 24; ++i) {
            backspaces += " BackSpace";
        }
        keys(backspaces);
        e2e::type_text(window, text);
    }

    // "Search:" the reaction and choose it: the ring marks it on the canvas.
    void search(const std::string& reaction, Pixel& ring) {
        e2e::click(window, search_box.x, search_box.y);
        retype(reaction);
        ASSERT_TRUE(one_choice_shown(wait_for(one_choice_shown)))
            << "the search did not offer " << reaction << " alone";
        e2e::click(window, first_choice.x, first_choice.y);
        const e2e::Image marked = e2e::wait_for_image(
            window, shot, [&](const e2e::Image& image) { return find_searched(image, ring); }, e2e::patience);
        ASSERT_TRUE(find_searched(marked, ring)) << "no ring marks the searched reaction";
    }

    // Points at the ring: the element under the pointer lights up and stays under it.
    void point_at(Pixel ring) {
        e2e::move_pointer(window, ring.x, ring.y);
        const auto lit = [&](const e2e::Image& image) { return lit_at(image, ring); };
        EXPECT_TRUE(lit(e2e::wait_for_image(window, shot, lit, e2e::patience)))
            << "nothing lit under the pointer at " << ring.x << ", " << ring.y;
    }

    // Right-clicks `times` at the ring, then takes the pointer off the canvas: the reaction stays lit
    // only when it is selected.
    void right_click(Pixel ring, int times) {
        for (int i = 0; i < times; ++i) {
            e2e::click(window, ring.x, ring.y, 3);
        }
        e2e::move_pointer(window, width - 200, height - 60); // the right pane's empty foot
        const auto lit = [&](const e2e::Image& image) { return lit_at(image, ring); };
        EXPECT_TRUE(lit(e2e::wait_for_image(window, shot, lit, e2e::patience)))
            << "the right click at " << ring.x << ", " << ring.y << " selected nothing there";
    }

    // Clicks the field of the form shown and types into it, Return ending the typing.
    void type_into(Pixel box, const std::string& text) {
        const int edge = pane_edge(wait_for([](const e2e::Image& image) { return pane_edge(image) > 0; }));
        e2e::click(window, edge + box.x, box.y);
        retype(text);
        keys("Return");
    }

    // Waits until the field's box shows the state.
    bool field_turns(Pixel box, bool (*state)(const e2e::Image&, int, Pixel)) {
        const auto shows = [&](const e2e::Image& image) { return state(image, pane_edge(image), box); };
        return shows(e2e::wait_for_image(window, shot, shows, e2e::patience));
    }

    // Clicks the save button of the form shown.
    void click_save() {
        const e2e::Image image =
            wait_for([](const e2e::Image& image) { return last_row_y(image, pane_edge(image)) > 0; });
        const int edge = pane_edge(image);
        e2e::click(window, edge + button_x, last_row_y(image, edge));
    }

    void file_save(int saved_before) {
        ASSERT_NO_FATAL_FAILURE(e2e::choose_menu_entry(window, e2e::file_menu, 2, shot));
        ASSERT_TRUE(e2e::wait_until([&] { return saves() > saved_before; }, e2e::patience))
            << "nothing saved";
    }

    // File > Save of a model holding a species added without a compartment: the save says so in a
    // box, which the user closes.
    void file_save_told(int saved_before, const std::string& species) {
        ASSERT_NO_FATAL_FAILURE(file_save(saved_before));
        const std::string line = "1 species has no compartment, which SBML does not allow: " + species;
        EXPECT_EQ(count_of(program.out(), "Warning! In FBA_model::save_sbml " + line + "!"), saves() - 3);
        const unsigned long box = e2e::find_window("^Warning$", e2e::patience);
        ASSERT_NE(box, 0u) << "the save showed no box";
        ASSERT_TRUE(e2e::escape_box(box, shot)) << "the box stayed open";
    }
};

// The steps on the model (copied into the run folder), with one of its reactions and a new species id.
void repeat_the_steps(const std::string& binary, const std::string& model_file, const std::string& reaction,
                      const std::string& species) {
    const e2e::Run_folder run("e2e_typing_then_delete");
    User user;
    user.shot = run.path + "/shot.xwd";
    ASSERT_TRUE(copy_file(model_file, run.path + "/model.xml")) << model_file;
    const double first_bound = upper_bound_in(run.path + "/model.xml", reaction);
    ASSERT_FALSE(std::isnan(first_bound)) << reaction;
    ASSERT_NE(first_bound, 123.5);
    e2e::start(user.program, binary, {"model.xml"}, run.path, "typing_then_delete");
    user.window = e2e::find_window("^Quillmap 2.0 - model.xml$", e2e::patience);
    ASSERT_NE(user.window, 0u) << user.program.out() << user.program.err();
    // The network drawn: the layout after the load is done and the window listens.
    const e2e::Image drawn = e2e::wait_for_colour(user.window, user.shot, 0, 255, 0, 20, e2e::patience);
    ASSERT_GE(e2e::count_colour(drawn, 0, 255, 0), 20);
    user.width = drawn.width;
    user.height = drawn.height;
    const std::string saved = run.path + "/saved.xml";

    // Found, pointed at and right-clicked: its edit form opens, and nothing moves under the pointer.
    Pixel ring;
    ASSERT_NO_FATAL_FAILURE(user.search(reaction, ring));
    user.point_at(ring);
    ASSERT_TRUE(edit_form_shown(user.wait_for(edit_form_shown)))
        << "pointing at " << reaction << " showed no form";
    user.right_click(ring, 1);
    ASSERT_TRUE(edit_form_shown(user.wait_for(edit_form_shown)));

    // "abc" is refused, 123.5 saved.
    user.type_into(flux_ub_box, "abc");
    EXPECT_TRUE(user.field_turns(flux_ub_box, box_invalid)) << "\"abc\" was not refused";
    user.click_save();
    EXPECT_TRUE(e2e::wait_until(
        [&] {
            return count_of(user.program.out(), "CHANGE COULD NOT BE APPLIED - check for red fields!") == 1;
        },
        e2e::patience));
    user.type_into(flux_ub_box, "123.5");
    EXPECT_TRUE(user.field_turns(flux_ub_box, box_valid)) << "123.5 was not taken";
    user.click_save();

    // File > Save as names the saved file; Ctrl+Z and Ctrl+Y take the edit back and redo it.
    ASSERT_NO_FATAL_FAILURE(e2e::choose_menu_entry(user.window, e2e::file_menu, 3, user.shot));
    const unsigned long chooser = e2e::find_window("^Save model as$", e2e::patience);
    ASSERT_NE(chooser, 0u);
    ASSERT_NO_FATAL_FAILURE(e2e::type_name(chooser, "saved.xml", user.shot));
    // Retitled at the main window's next event: its queue runs again and hears the keys.
    ASSERT_NE(e2e::find_window("saved.xml - Quillmap 2.0$", e2e::patience), 0u)
        << e2e::window_title(user.window);
    ASSERT_EQ(user.saves(), 1);
    EXPECT_EQ(upper_bound_in(saved, reaction), 123.5);
    user.keys("ctrl+z");
    ASSERT_NO_FATAL_FAILURE(user.file_save(1));
    EXPECT_EQ(upper_bound_in(saved, reaction), first_bound);
    user.keys("ctrl+y");
    ASSERT_NO_FATAL_FAILURE(user.file_save(2));
    EXPECT_EQ(upper_bound_in(saved, reaction), 123.5);

    // Add > Species: an id typed, Return, "Save species" (the id is now taken: red), File > Save.
    ASSERT_NO_FATAL_FAILURE(e2e::choose_menu_entry(user.window, e2e::add_menu, 0, user.shot));
    ASSERT_TRUE(add_form_shown(user.wait_for(add_form_shown))) << "Add > Species showed no form";
    user.type_into(id_box, species);
    EXPECT_TRUE(user.field_turns(id_box, box_valid)) << species << " was not taken";
    user.click_save();
    EXPECT_TRUE(user.field_turns(id_box, box_invalid)) << species << " was not added";
    ASSERT_NO_FATAL_FAILURE(user.file_save_told(3, species));
    EXPECT_EQ(saved_model(saved).species.count(species), 1u);

    // Found again, pointed at and right-clicked twice: selected; Delete deletes it.
    ASSERT_NO_FATAL_FAILURE(user.search(reaction, ring));
    user.point_at(ring);
    user.right_click(ring, 2);
    user.keys("Delete");
    ASSERT_NO_FATAL_FAILURE(user.file_save_told(4, species));
    const FBA_model last = saved_model(saved);
    EXPECT_EQ(last.reactions.count(reaction), 0u) << reaction << " is still in the saved file";
    EXPECT_EQ(last.species.count(species), 1u);

    ASSERT_NO_FATAL_FAILURE(e2e::choose_menu_entry(user.window, e2e::file_menu, 7, user.shot));
    ASSERT_TRUE(user.program.wait_for_exit(e2e::patience)) << "the program did not end after File > Quit";
    EXPECT_TRUE(WIFEXITED(user.program.status) && WEXITSTATUS(user.program.status) == 0)
        << user.program.err();
}

// The reaction found and right-clicked, 300 typed into its "Flux UB:" and "Save reaction" clicked
// at once; File > Save writes the model over its file.
void save_right_after_typing(const std::string& binary, const std::string& model_file,
                             const std::string& reaction) {
    const e2e::Run_folder run("e2e_typing_then_save");
    User user;
    user.shot = run.path + "/shot.xwd";
    const std::string copy = run.path + "/model.xml";
    ASSERT_TRUE(copy_file(model_file, copy)) << model_file;
    const double first_bound = upper_bound_in(copy, reaction);
    ASSERT_FALSE(std::isnan(first_bound)) << reaction;
    ASSERT_NE(first_bound, 300.0);
    e2e::start(user.program, binary, {"model.xml"}, run.path, "typing_then_save");
    user.window = e2e::find_window("^Quillmap 2.0 - model.xml$", e2e::patience);
    ASSERT_NE(user.window, 0u) << user.program.out() << user.program.err();
    const e2e::Image drawn = e2e::wait_for_colour(user.window, user.shot, 0, 255, 0, 20, e2e::patience);
    ASSERT_GE(e2e::count_colour(drawn, 0, 255, 0), 20);
    user.width = drawn.width;
    user.height = drawn.height;

    Pixel ring;
    ASSERT_NO_FATAL_FAILURE(user.search(reaction, ring));
    user.point_at(ring);
    user.right_click(ring, 1);
    const e2e::Image form = user.wait_for(edit_form_shown);
    ASSERT_TRUE(edit_form_shown(form)) << "the right click on " << reaction << " showed no form";
    e2e::click(user.window, pane_edge(form) + flux_ub_box.x, flux_ub_box.y);
    user.retype("300");
    user.click_save();
    EXPECT_TRUE(user.field_turns(flux_ub_box, box_valid)) << "300 was not taken";
    ASSERT_NO_FATAL_FAILURE(user.file_save(0));
    EXPECT_EQ(upper_bound_in(copy, reaction), 300.0);
    EXPECT_EQ(count_of(user.program.out(), "CHANGE COULD NOT BE APPLIED"), 0) << user.program.out();

    ASSERT_NO_FATAL_FAILURE(e2e::choose_menu_entry(user.window, e2e::file_menu, 7, user.shot));
    ASSERT_TRUE(user.program.wait_for_exit(e2e::patience)) << "the program did not end after File > Quit";
}

} // namespace

class TypingThenDeleteEndToEnd : public e2e::On_own_server {};

TEST_F(TypingThenDeleteEndToEnd, TextbookCoreModel) {
    const std::string model = std::string(QM_MODELS_DIR) + "/textbook_ecoli_core_L2.xml";
    struct stat info;
    if (stat(model.c_str(), &info) != 0) {
        GTEST_SKIP() << model << " not found";
    }
    repeat_the_steps(program, model, "R_PGK", "M_typed_c");
}

TEST_F(TypingThenDeleteEndToEnd, Example) {
    repeat_the_steps(program, std::string(QM_SOURCE_DIR) + "/examples/example_network.xml", "R_LDH",
                     "M_typed_c");
}

class TypingThenSaveEndToEnd : public e2e::On_own_server {};

TEST_F(TypingThenSaveEndToEnd, TextbookCoreModel) {
    const std::string model = std::string(QM_MODELS_DIR) + "/textbook_ecoli_core_L2.xml";
    struct stat info;
    if (stat(model.c_str(), &info) != 0) {
        GTEST_SKIP() << model << " not found";
    }
    save_right_after_typing(program, model, "R_PGK");
}

TEST_F(TypingThenSaveEndToEnd, Example) {
    save_right_after_typing(program, std::string(QM_SOURCE_DIR) + "/examples/example_network.xml", "R_LDH");
}
