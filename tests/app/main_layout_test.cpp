#include "gui/text_request.h"
#include "owner_window.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fields of the reaction forms tell what they were asked; their buttons switch modes the way the
// window's Reset (reload the form) and Cancel (back to the information pane) do.
std::map<int, int> queries;
std::string answer; // what a queried field holds

void count_query(Vistrel*, int id, std::string* io) {
    if (decode_text_request(id, *io).kind != Text_request_kind::query)
        return;
    ++queries[id];
    *io = answer;
}

void switch_mode(Vistrel* owner, int id, std::string*) {
    Main_layout& layout = *owner->layout;
    if (id == 10) {
        layout.set_mode(0);
    } else if (id == 0) {
        answer = "reloaded";
        layout.set_mode(layout.mode, {1, 0, 0});
    }
}

// Armed, the first field asked for its value switches the window to the Edit Species form.
bool switch_armed = false;
void switch_on_query(Vistrel* owner, int id, std::string* io) {
    if (!switch_armed || decode_text_request(id, *io).kind != Text_request_kind::query)
        return;
    switch_armed = false;
    owner->layout->set_mode(1);
}

class MainLayoutTest : public Owner_window_test {
  protected:
    void SetUp() override {
        open_owner(ALLEGRO_WINDOWED | ALLEGRO_OPENGL | ALLEGRO_RESIZABLE);
        if (!owner)
            return;
        queries.clear();
        answer = "R1";
    }

    int send(int code, double x, double y, double dz = 0.0, int key = key_none) {
        return owner->layout->handle(display, code, x, y, dz, key);
    }

    void click(double x, double y) {
        send(input_left_down, x, y);
        send(input_left_up, x, y);
    }
};

// Six forms of one "OK" button each: they fit beside the canvas at any split.
std::vector<Form_descriptor<Vistrel>> narrow_forms() {
    std::vector<Form_descriptor<Vistrel>> forms;
    for (int i = 0; i < Main_layout::form_count; ++i) {
        std::vector<Item_descriptor<Vistrel>> buttons{Item_descriptor<Vistrel>(button_push, "OK")};
        std::vector<Input_descriptor<Vistrel>> inputs;
        std::vector<std::vector<Input_descriptor<Vistrel>>> columns;
        std::vector<std::vector<double>> widths;
        std::vector<std::string> labels;
        std::vector<std::vector<std::pair<char, int>>> rows{{{'b', 0}}};
        forms.emplace_back(buttons, inputs, columns, widths, labels, rows);
    }
    return forms;
}

// What the window's widest forms take: two 300-pixel inputs with their spacing, and the scroll bar.
constexpr double widest_form = 10.0 + 300.0 + 10.0 + 300.0 + 10.0 + 32.0;

double centre_x(const Area& a) {
    return (a.x1 + a.x2) / 2.0;
}
double centre_y(const Area& a) {
    return (a.y1 + a.y2) / 2.0;
}

} // namespace

TEST_F(MainLayoutTest, ChildrenStartAtSeventyPercentWithTheStripBelow) {
    Main_layout& layout = build(narrow_forms());
    ASSERT_EQ(layout.children.size(), 10u);
    EXPECT_EQ(layout.children[0].get(), layout.menu_bar);
    EXPECT_EQ(layout.children[1].get(), layout.information);
    for (int i = 0; i < Main_layout::form_count; ++i)
        EXPECT_EQ(layout.children[2 + i].get(), layout.forms[i]);
    EXPECT_EQ(layout.children[8].get(), layout.canvas);
    EXPECT_EQ(layout.children[9].get(), layout.resize_bar);

    const double bar = layout.menu_bar->y2;
    EXPECT_GT(bar, 0.0);
    EXPECT_EQ(layout.bar_height, bar);
    double x1, y1, x2, y2;
    layout.canvas_rect(x1, y1, x2, y2);
    EXPECT_EQ(x1, 0.0);
    EXPECT_EQ(y1, bar);
    EXPECT_DOUBLE_EQ(x2, 700.0);
    EXPECT_EQ(y2, height - 4.0);
    for (int i = 1; i <= 7; ++i) {
        const Area& pane = *layout.children[i];
        EXPECT_DOUBLE_EQ(pane.x1, 700.0) << "child " << i;
        EXPECT_EQ(pane.x2, width);
        EXPECT_EQ(pane.y1, bar);
        EXPECT_EQ(pane.y2, height - 4.0);
    }
    EXPECT_DOUBLE_EQ(centre_x(*layout.resize_bar), 700.0);
    EXPECT_EQ(layout.mode, 0);
    EXPECT_EQ(layout.focus, -1);
}

TEST_F(MainLayoutTest, MenuBarTicksTheFirstToggleOfEachToggleMenu) {
    owner->redraw = false;
    Main_layout& layout = build();
    // "Reaction status", "Neighbour view", "Graphics mode" and "Compartments".
    for (int m = 5; m <= 8; ++m) {
        const auto& entries = layout.menu_bar->openers[m]->menu->entries;
        SCOPED_TRACE(layout.menu_bar->openers[m]->label);
        EXPECT_TRUE(entries[0]->ticked);
        for (std::size_t e = 1; e < entries.size(); ++e)
            EXPECT_FALSE(entries[e]->ticked);
    }
    EXPECT_EQ(layout.menu_bar->openers[7]->menu->entries[0]->label, "High resolution");
    // "Always on" told the owner: showing a status asks for a redraw.
    EXPECT_TRUE(owner->redraw);
    EXPECT_EQ(owner->shown.reaction_status, 0);
}

TEST_F(MainLayoutTest, MouseLeavingReachesNoChild) {
    Main_layout& layout = build();
    const double bar_x = centre_x(*layout.resize_bar), bar_y = centre_y(*layout.resize_bar);
    // Over the resize bar every other code is used.
    EXPECT_EQ(send(input_mouse_moved, bar_x, bar_y), resize_vertical_over);
    EXPECT_EQ(send(input_mouse_left, bar_x, bar_y), 0);
    // Not even a child holding the focus hears of it.
    EXPECT_EQ(send(input_left_down, bar_x, bar_y), resize_vertical_over);
    ASSERT_EQ(layout.focus, Main_layout::resize_bar_child);
    EXPECT_EQ(send(input_mouse_left, bar_x - 50.0, bar_y), 0);
    EXPECT_EQ(layout.focus, Main_layout::resize_bar_child);
    EXPECT_DOUBLE_EQ(layout.canvas->x2, bar_x);
}

TEST_F(MainLayoutTest, FocusedCanvasGetsEveryCode) {
    Main_layout& layout = build();
    const double y = 300.0;
    const double bar_x = centre_x(*layout.resize_bar);
    ASSERT_EQ(send(input_left_down, 100.0, y), canvas_left_press);
    ASSERT_EQ(layout.focus, Main_layout::canvas_child);
    struct Case {
        int code;
        double x;
        int key;
        int result;
    };
    // Over the resize bar, the right pane and the menu bar: the canvas answers all of them.
    const Case cases[] = {
        {input_mouse_moved, bar_x, key_none, canvas_left_drag},
        {input_mouse_moved, 850.0, key_none, canvas_left_drag},
        {input_wheel, 850.0, key_none, canvas_wheel},
        {input_key_char, 850.0, make_key(9, 'n'), canvas_tab},
        {input_right_down, 850.0, key_none, canvas_right_press},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(send(c.code, c.x, y, 1.0, c.key), c.result);
        EXPECT_EQ(layout.focus, Main_layout::canvas_child);
    }
    // The right press took over the press kind, so a left release ends nothing.
    EXPECT_EQ(send(input_left_up, 850.0, y), canvas_nothing);
    EXPECT_EQ(send(input_right_up, 850.0, y), canvas_right_release);
    EXPECT_EQ(layout.focus, -1);
    EXPECT_EQ(send(input_mouse_moved, bar_x, y), resize_vertical_over);
}

namespace {

// The window's size on a 1920 x 1080 monitor: the search field lies on the display.
class TypingLayoutTest : public MainLayoutTest {
  protected:
    TypingLayoutTest() {
        width = 1728;
        height = 972;
    }

    // Clicks into the field and types over what it shows.
    void type_into(const Text_input<Vistrel>& field, const std::string& text) {
        const double x = field.box_x1 + 10.0, y = (field.box_y1 + field.box_y2) / 2.0;
        click(x, y);
        std::string keys(16, '\b');
        keys += text;
        for (const char ch : keys)
            send(input_key_char, x, y, 0.0, make_key(ch, 'n'));
    }
};

} // namespace

// A press that ends the typing stores what was typed first, then acts where it was made as it
// would with no field typed into; a press in the field's own box keeps the typing going.
TEST_F(TypingLayoutTest, PressThatEndsTheTypingAlsoActsWhereItWasMade) {
    enum class Field { flux_ub, gene_cell, search };
    enum class Target {
        canvas_left,
        canvas_right,
        file_opener,
        id_field,
        search_field,
        resize_bar,
        cancel,
        own_box
    };
    const struct {
        const char* name;
        Field field;
        Target target;
    } cases[] = {
        {"left on the canvas", Field::flux_ub, Target::canvas_left},
        {"right on the canvas", Field::flux_ub, Target::canvas_right},
        {"File", Field::flux_ub, Target::file_opener},
        {"an earlier field", Field::flux_ub, Target::id_field},
        {"the search field", Field::flux_ub, Target::search_field},
        {"the split bar", Field::flux_ub, Target::resize_bar},
        {"Cancel", Field::flux_ub, Target::cancel},
        {"its own box", Field::flux_ub, Target::own_box},
        {"cell, right on the canvas", Field::gene_cell, Target::canvas_right},
        {"cell, Cancel", Field::gene_cell, Target::cancel},
        {"search, File", Field::search, Target::file_opener},
        {"search, a form's field", Field::search, Target::id_field},
        {"search, left on the canvas", Field::search, Target::canvas_left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main_layout& layout = build();
        layout.set_mode(5, {0, 0, 1}); // Add Reaction with one "*Gene:" row
        Input_view<Vistrel>& form = *layout.forms[4];
        Edit_forms& buffers = owner->forms;
        buffers.edit_reaction.upper_bound = 0.0;
        buffers.gene_rows.clear();
        Text_input<Vistrel>& field = c.field == Field::flux_ub     ? *form.inputs[4]
                                     : c.field == Field::gene_cell ? *form.lists[2]->cells[0]
                                                                   : *layout.menu_bar->inputs[0];
        ASSERT_TRUE(c.field != Field::flux_ub || field.label == "Flux UB:");
        const double field_x = field.box_x1 + 10.0, field_y = (field.box_y1 + field.box_y2) / 2.0;
        type_into(field, "300");
        ASSERT_TRUE(layout.text_input_focused());
        ASSERT_EQ(field.text, "300");

        const Text_input<Vistrel>& id_field = *form.inputs[0];
        const Text_input<Vistrel>& search = *layout.menu_bar->inputs[0];
        const Area& file = *layout.menu_bar->openers[0];
        const Area& cancel = *form.buttons[1];
        ASSERT_LT(cancel.y2, form.y2);
        double x = 100.0, y = 300.0;
        int code = input_left_down;
        switch (c.target) {
        case Target::canvas_right:
            code = input_right_down;
            break;
        case Target::file_opener:
            x = centre_x(file), y = centre_y(file);
            break;
        case Target::id_field:
            x = id_field.box_x1 + 10.0, y = (id_field.box_y1 + id_field.box_y2) / 2.0;
            break;
        case Target::search_field:
            x = search.box_x1 + 10.0, y = (search.box_y1 + search.box_y2) / 2.0;
            break;
        case Target::resize_bar:
            x = centre_x(*layout.resize_bar);
            break;
        case Target::cancel:
            x = centre_x(cancel), y = centre_y(cancel);
            break;
        case Target::own_box:
            x = field_x, y = field_y;
            break;
        default:
            break;
        }
        const int result = send(code, x, y);
        if (c.target == Target::own_box) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(field.editing);
            EXPECT_TRUE(layout.text_input_focused());
            EXPECT_EQ(buffers.edit_reaction.upper_bound, 0.0); // nothing taken in yet
            send(input_key_char, x, y, 0.0, make_key('5', 'n'));
            EXPECT_EQ(field.text, "3005");
            continue;
        }
        EXPECT_FALSE(field.editing);
        // The field took its text in.
        if (c.field == Field::flux_ub) {
            EXPECT_EQ(buffers.edit_reaction.upper_bound, 300.0);
        } else if (c.field == Field::gene_cell) {
            EXPECT_EQ(buffers.gene_rows, std::vector<std::string>{"300"});
        }
        switch (c.target) {
        case Target::canvas_left:
            EXPECT_EQ(result, canvas_left_press);
            EXPECT_EQ(layout.focus, Main_layout::canvas_child);
            break;
        case Target::canvas_right:
            EXPECT_EQ(result, canvas_right_press);
            EXPECT_EQ(layout.focus, Main_layout::canvas_child);
            break;
        case Target::file_opener:
            EXPECT_TRUE(layout.menu_bar->bar_open);
            EXPECT_EQ(layout.menu_bar->current_opener, 0);
            break;
        case Target::id_field:
            EXPECT_TRUE(id_field.editing);
            EXPECT_TRUE(layout.text_input_focused());
            break;
        case Target::search_field:
            EXPECT_TRUE(search.editing);
            EXPECT_EQ(layout.focus, Main_layout::menu_bar_child);
            break;
        case Target::resize_bar:
            EXPECT_EQ(result, resize_vertical_over);
            EXPECT_EQ(layout.focus, Main_layout::resize_bar_child);
            break;
        case Target::cancel:
            EXPECT_EQ(layout.mode, 5);
            send(input_left_up, x, y);
            EXPECT_EQ(layout.mode, 0); // the button's callback ran
            break;
        default:
            break;
        }
    }
}

// The search's open drop-down, its surround included, lies over the form: a press on it away from
// its choices ends the typing and reaches nothing beneath.
TEST_F(TypingLayoutTest, PressOnTheSearchListReachesNothingBeneath) {
    Main_layout& layout = build();
    layout.set_mode(5);
    Input_view<Vistrel>& form = *layout.forms[4];
    Text_input<Vistrel>& search = *layout.menu_bar->inputs[0];
    const Text_view<Text_input<Vistrel>>& list = *search.drop_down;
    // As many choices as put the surround's foot, below the list's rows, over a field of the form.
    const Text_input<Vistrel>* beneath = nullptr;
    double x = 0.0, y = 0.0;
    for (int n = 0; n < 20 && beneath == nullptr; ++n) {
        owner->model->reactions["R_" + std::to_string(n)] = Reaction();
        type_into(search, "R_");
        ASSERT_TRUE(search.list_open);
        y = list.y2 + search.list_gap / 2.0;
        for (const auto& input : form.inputs) {
            x = std::max(input->box_x1, list.x1) + 5.0;
            if (input->box_y1 < y && y < input->box_y2 && x < std::min(input->box_x2, list.x2)) {
                beneath = input.get();
                break;
            }
        }
    }
    ASSERT_NE(beneath, nullptr);
    ASSERT_TRUE(search.owns_press(x, y));
    click(x, y);
    EXPECT_FALSE(search.editing);
    EXPECT_FALSE(search.list_open);
    EXPECT_FALSE(beneath->editing);
    EXPECT_FALSE(layout.text_input_focused());
    EXPECT_EQ(layout.focus, -1);
}

// A form hidden while a field or a table cell of it is typed into (the pane or another form
// shown by the window, not by a click) lets go of the keys: the next click reaches what is shown.
TEST_F(MainLayoutTest, FormHiddenWhileTypedIntoGivesUpTheKeys) {
    Main_layout& layout = build();
    const auto rows = [](int mode) {
        return mode == 2 || mode == 5 ? std::vector<int>{1, 0, 0} : std::vector<int>{};
    };
    const struct {
        int mode;
        int next_mode;
        bool cell; // the first "*Reactant:" cell, else the "*ID:" field
    } cases[] = {{1, 0, false}, {2, 4, false}, {2, 0, true}, {5, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " to " + std::to_string(c.next_mode));
        layout.set_mode(c.mode, rows(c.mode));
        Input_view<Vistrel>& form = *layout.forms[c.mode - 1];
        const Text_input<Vistrel>& field = c.cell ? *form.lists[0]->cells[0] : *form.inputs[0];
        click(field.box_x1 + 10.0, (field.box_y1 + field.box_y2) / 2.0);
        ASSERT_TRUE(field.editing);
        ASSERT_TRUE(layout.text_input_focused());

        layout.set_mode(c.next_mode, rows(c.next_mode));
        EXPECT_FALSE(layout.text_input_focused());
        EXPECT_EQ(layout.focus, -1);
        EXPECT_EQ(form.focus, -1);
        EXPECT_EQ(send(input_right_down, 100.0, 300.0), canvas_right_press);
        EXPECT_EQ(send(input_right_up, 100.0, 300.0), canvas_right_release);
        if (!c.cell) {
            EXPECT_FALSE(field.editing); // no caret when the form is shown again
        }
    }
}

TEST_F(MainLayoutTest, MovedEdgeKeepsItsShareWhenTheDisplayWidens) {
    Main_layout& layout = build();
    const double y = 300.0;
    send(input_left_down, centre_x(*layout.resize_bar), y);
    send(input_mouse_moved, 650.0, y);
    EXPECT_EQ(send(input_left_up, 600.0, y), resize_vertical_moved);
    EXPECT_DOUBLE_EQ(layout.canvas->x2, 600.0);
    for (int i = 1; i <= 7; ++i)
        EXPECT_DOUBLE_EQ(layout.children[i]->x1, 600.0) << "child " << i;

    const double bar = layout.bar_height;
    ASSERT_TRUE(al_resize_display(display, 1200, 800));
    ASSERT_EQ(al_get_display_width(display), 1200);
    layout.resize(display);
    double x1, y1, x2, y2;
    layout.canvas_rect(x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(x2, 720.0);
    EXPECT_EQ(y1, bar);
    EXPECT_EQ(y2, 796.0);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_DOUBLE_EQ(layout.children[i]->x1, 720.0) << "child " << i;
        EXPECT_EQ(layout.children[i]->x2, 1200.0);
        EXPECT_EQ(layout.children[i]->y2, 796.0);
    }
    EXPECT_DOUBLE_EQ(centre_x(*layout.resize_bar), 720.0);
    EXPECT_EQ(layout.menu_bar->x2, 1200.0);
    EXPECT_EQ(layout.menu_bar->y2, bar);
    // The bar drags the resized areas.
    send(input_left_down, 720.0, y);
    send(input_left_up, 800.0, y);
    EXPECT_DOUBLE_EQ(layout.canvas->x2, 800.0);
    EXPECT_DOUBLE_EQ(layout.forms[4]->x1, 800.0);
}

// Until the user drags the bar, the split leaves the widest form its room at every display width:
// at 70 % where the forms fit there, and never left of the middle.
TEST_F(MainLayoutTest, SplitNobodyDraggedMakesRoomForTheFormsAtEveryWidth) {
    struct Case {
        int width;
        double edge;
    };
    const std::vector<Case> window_forms{
        {1000, 500.0}, {1600, 1600.0 - widest_form}, {1300, 650.0}, {1000, 500.0}};
    const std::vector<Case> fitting_forms{{1000, 700.0}, {1600, 1120.0}, {1000, 700.0}};
    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "narrow forms" : "the window's forms");
        if (al_get_display_width(display) != width) {
            ASSERT_TRUE(al_resize_display(display, width, height));
        }
        Main_layout& layout = narrow ? build(narrow_forms()) : build();
        for (const Case& c : narrow ? fitting_forms : window_forms) {
            SCOPED_TRACE(c.width);
            if (c.width != al_get_display_width(display)) {
                ASSERT_TRUE(al_resize_display(display, c.width, height));
                layout.resize(display);
            }
            EXPECT_DOUBLE_EQ(layout.canvas->x2, c.edge);
            for (int i = 1; i <= 7; ++i)
                EXPECT_DOUBLE_EQ(layout.children[i]->x1, c.edge) << "child " << i;
            EXPECT_DOUBLE_EQ(centre_x(*layout.resize_bar), c.edge);
            // Showing a form moves nothing.
            for (int mode = 1; mode <= Main_layout::form_count; ++mode) {
                layout.set_mode(mode);
                EXPECT_DOUBLE_EQ(layout.canvas->x2, c.edge) << "mode " << mode;
            }
            layout.set_mode(0);
        }
    }
}

TEST_F(MainLayoutTest, EachModeShowsExactlyOnePane) {
    Main_layout& layout = build();
    for (int mode : {1, 2, 3, 4, 5, 6, 0, 3, 3}) {
        SCOPED_TRACE(mode);
        layout.set_mode(mode, {});
        EXPECT_EQ(layout.mode, mode);
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(layout.children[i]->visible, i == mode + 1) << "child " << i;
        EXPECT_TRUE(layout.menu_bar->visible);
        EXPECT_TRUE(layout.canvas->visible);
        EXPECT_TRUE(layout.resize_bar->visible);
    }
    // No such mode: nothing changes.
    testing::internal::CaptureStdout();
    layout.set_mode(7);
    layout.set_mode(-1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\nError:"), std::string::npos);
    EXPECT_EQ(layout.mode, 3);
    EXPECT_TRUE(layout.forms[2]->visible);
}

TEST_F(MainLayoutTest, ValidateCurrentIsFalseWithoutAForm) {
    Main_layout& layout = build();
    EXPECT_FALSE(layout.validate_current());
    // An empty add form never validates: its "*ID:" is empty.
    layout.set_mode(4);
    EXPECT_FALSE(layout.validate_current());
}

TEST_F(MainLayoutTest, LeavingAFormEmptiesItAndComingBackFillsItAgain) {
    auto forms = describe_forms(owner.get(), height);
    for (auto& input : forms[1].inputs)
        if (input.text_callback)
            input.text_callback = &count_query;
    Main_layout& layout = build(std::move(forms));
    layout.set_mode(2, {2, 1, 3});
    EXPECT_EQ(queries[1], 1); // "*ID:"
    EXPECT_EQ(layout.forms[1]->lists[0]->cells.size(), 4u);
    EXPECT_EQ(layout.forms[1]->lists[2]->cells.size(), 3u);
    layout.set_mode(0);
    EXPECT_TRUE(layout.forms[1]->lists[0]->cells.empty());
    EXPECT_TRUE(layout.forms[1]->lists[2]->cells.empty());
    layout.set_mode(2, {1, 0, 0});
    EXPECT_EQ(queries[1], 2);
    EXPECT_EQ(layout.forms[1]->lists[0]->cells.size(), 2u);
}

// Reset and Cancel switch modes inside the form's own walk over its children.
TEST_F(MainLayoutTest, ResetAndCancelChangeTheFormWhileItHandlesTheClick) {
    auto forms = describe_forms(owner.get(), height);
    for (int f : {1, 4}) {
        for (auto& button : forms[f].buttons)
            button.callback = &switch_mode;
        for (auto& input : forms[f].inputs)
            if (input.text_callback)
                input.text_callback = &count_query;
    }
    Main_layout& layout = build(std::move(forms));

    layout.set_mode(2, {2, 1, 1});
    Input_view<Vistrel>& edit = *layout.forms[1];
    const double tall = edit.content_height;
    EXPECT_EQ(edit.inputs[0]->text, "R1");
    const Area& reset = *edit.buttons[1];
    ASSERT_LT(reset.y2, edit.y2);
    click(centre_x(reset), centre_y(reset));
    EXPECT_EQ(layout.mode, 2);
    EXPECT_EQ(layout.focus, -1);
    EXPECT_EQ(edit.lists[0]->cells.size(), 2u);
    EXPECT_TRUE(edit.lists[1]->cells.empty());
    EXPECT_LT(edit.content_height, tall);
    EXPECT_EQ(edit.inputs[0]->text, "reloaded");
    EXPECT_EQ(send(input_mouse_moved, 850.0, 300.0), 0);

    layout.set_mode(5);
    const Area& cancel = *layout.forms[4]->buttons[1];
    click(centre_x(cancel), centre_y(cancel));
    EXPECT_EQ(layout.mode, 0);
    EXPECT_EQ(layout.focus, -1);
    EXPECT_TRUE(layout.information->visible);
    EXPECT_FALSE(layout.forms[4]->visible);
    EXPECT_EQ(send(input_left_down, 100.0, 300.0), canvas_left_press);
}

TEST_F(MainLayoutTest, PaneShownDuringAnEventDoesNotReceiveIt) {
    auto forms = describe_forms(owner.get(), height);
    for (auto& input : forms[0].inputs)
        if (input.text_callback)
            input.text_callback = &count_query;
    for (auto& input : forms[3].inputs)
        if (input.text_callback)
            input.text_callback = &switch_on_query;
    Main_layout& layout = build(std::move(forms));
    layout.set_mode(4);
    switch_armed = true;
    // The Add Species fields ask for their values at their first event.
    EXPECT_EQ(send(input_mouse_moved, 850.0, 300.0), 0);
    EXPECT_FALSE(switch_armed);
    EXPECT_EQ(layout.mode, 1);
    EXPECT_TRUE(layout.forms[0]->visible);
    EXPECT_FALSE(layout.forms[3]->visible);
    // Asked once by the switch; the move that caused it stays with the form that had it.
    EXPECT_EQ(queries[1], 1);
    send(input_mouse_moved, 851.0, 300.0);
    EXPECT_EQ(queries[1], 2);
}

TEST_F(MainLayoutTest, ScreenshotOfTheInformationPaneAndTheAddReactionForm) {
    Main_layout& layout = build();
    const int bar = static_cast<int>(layout.bar_height);
    const int mid = (bar + height) / 2;
    const Rgb strip{0, 100, 0};
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    const Rgb band{0, 127, 0};
    for (int mode : {0, 5}) {
        SCOPED_TRACE(mode);
        layout.set_mode(mode);
        // The split left the forms their room from the start, half of the window here.
        const int edge = static_cast<int>(layout.canvas->x2);
        EXPECT_EQ(edge, 500);
        const int pane_x = (edge + width) / 2;
        al_set_target_backbuffer(display);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        layout.draw();
        // Menu bar: its frame over the top edge.
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 500, 1), strip));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 1, bar / 2), strip));
        // Split: the canvas's frame ends at the edge, the pane starts there.
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, edge - 2, mid), strip));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 1, mid), strip));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, edge / 2, mid), black));
        // Bottom strip, with the canvas ending above it.
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, edge / 2, height - 2), strip));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, pane_x, height - 2), strip));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, edge / 2, height - 6), black));
        // The pane: the information text's white page, or the form's title band over a bare form.
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, edge + 4, bar + 5), mode == 0 ? white : band));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, pane_x, height - 40), mode == 0 ? white : black));
    }
}
