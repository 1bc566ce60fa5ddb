#include "edit_test_model.h"
#include "owner_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// The forms of the real layout on a display of their own, over species A, B (compartment c),
// C (compartment d) and R1: 2 A -> B.
class EditFormsWindow : public Owner_window_test {
  protected:
    void SetUp() override {
        open_owner(ALLEGRO_WINDOWED | ALLEGRO_OPENGL);
        if (!owner)
            return;
        FBA_model& m = *owner->model;
        m.compartments["c"] = Compartment{"cytosol", ""};
        m.compartments["d"] = Compartment{"", "c"};
        add_reaction(m, "R1", {{"A", 2.0}}, {{"B", 1.0}});
        add_species(m, "C");
        m.species["C"].compartment = "d";
        owner->rebuild_network();
        build();
    }

    Input_view<Vistrel>& form() { return *owner->layout->forms[owner->layout->mode - 1]; }
    Text_input<Vistrel>& input(int index) { return *form().inputs[index]; }
};

} // namespace

TEST_F(EditFormsWindow, EditSpeciesFillsItsFieldsAndSavesWhatIsTyped) {
    Vistrel& v = *owner;
    edit_element(v, "A");
    ASSERT_EQ(v.layout->mode, 1);
    EXPECT_EQ(input(0).text, "A");
    EXPECT_EQ(input(2).text, "c");
    EXPECT_EQ(input(3).text, "false");
    input(1).text = "alpha";
    input(4).text = "C6H12O6";
    EXPECT_EQ(save(v, 1), "");
    EXPECT_EQ(v.model->species.at("A").name, "alpha");
    EXPECT_EQ(v.model->species.at("A").formula, "C6H12O6");
    EXPECT_EQ(v.model->current_step, 0);

    input(0).text = "B"; // another species' id
    EXPECT_EQ(save(v, 1), refused_line());
    EXPECT_EQ(input(0).state, 2);
    EXPECT_EQ(v.model->current_step, 0);
}

TEST_F(EditFormsWindow, AddSpeciesNeedsAFreeIdAndLandsOnTheCanvas) {
    Vistrel& v = *owner;
    v.view.view_centre = {100.0, 200.0};
    v.view.view_width = 50.0;
    Vistrel::open_form(&v, 1, nullptr);
    ASSERT_EQ(v.layout->mode, 4);
    EXPECT_EQ(input(0).text, "");
    EXPECT_EQ(input(3).text, "false");
    EXPECT_EQ(save(v, 2), refused_line());
    input(0).text = "N";
    EXPECT_EQ(save(v, 2), "");
    ASSERT_EQ(v.model->species.count("N"), 1u);
    // Inside the middle 90 % of what the canvas shows.
    double x1, y1, x2, y2;
    v.layout->canvas_rect(x1, y1, x2, y2);
    const Species& n = v.model->species.at("N");
    EXPECT_LE(std::abs(n.position[0] - 100.0), 50.0 * 0.45);
    EXPECT_LE(std::abs(n.position[1] - 200.0), 50.0 * 0.45 * (y2 - y1) / (x2 - x1));
    EXPECT_EQ(n.saved_position, n.position);
    EXPECT_EQ(input(0).state, 2); // the id is taken now
    Vistrel::apply_edit(&v, 10, nullptr);
    EXPECT_EQ(v.layout->mode, 0);
}

// The upper bound Add Reaction carries over from the reaction shown before is in its field.
TEST_F(EditFormsWindow, AddReactionShowsTheUpperBoundItSaves) {
    Vistrel& v = *owner;
    v.model->reactions["R1"].upper_bound = 10.0;
    edit_element(v, "R1");
    ASSERT_EQ(input(4).label, "Flux UB:");
    EXPECT_EQ(input(4).text, "10.000000");
    Vistrel::open_form(&v, 2, nullptr);
    ASSERT_EQ(v.layout->mode, 5);
    EXPECT_EQ(input(4).text, "10.000000");
    EXPECT_EQ(input(5).text, "");
    input(0).text = "R2";
    EXPECT_EQ(save(v, 4), "");
    ASSERT_EQ(v.model->reactions.count("R2"), 1u);
    EXPECT_EQ(v.model->reactions.at("R2").upper_bound, 10.0);
    EXPECT_EQ(input(4).text, "10.000000");

    // A bound typed over it is what is saved.
    Vistrel::open_form(&v, 2, nullptr);
    input(0).text = "R3";
    input(4).text = "25";
    EXPECT_EQ(save(v, 4), "");
    EXPECT_EQ(v.model->reactions.at("R3").upper_bound, 25.0);
}

// The form's own rename leaves its id field valid, and the next save of the form goes through.
TEST_F(EditFormsWindow, ASecondSaveAfterARenameIsTaken) {
    Vistrel& v = *owner;
    edit_element(v, "A");
    input(0).text = "A2";
    EXPECT_EQ(save(v, 1), "");
    EXPECT_NE(input(0).state, 2);
    input(1).text = "beta";
    EXPECT_EQ(save(v, 1), "");
    EXPECT_EQ(v.model->species.at("A2").name, "beta");
    EXPECT_EQ(v.model->current_step, 1);
}

TEST_F(EditFormsWindow, SaveOfAnElementDeletedMeanwhileIsRefused) {
    Vistrel& v = *owner;
    edit_element(v, "B");
    v.selection.selected = element_of(v, "B");
    v.delete_selected();
    const int step = v.model->current_step;
    EXPECT_EQ(save(v, 1), refused_line());
    EXPECT_EQ(v.model->species.count("B"), 0u);
    EXPECT_EQ(v.model->current_step, step);
}

TEST_F(EditFormsWindow, UntouchedBoundsAndStoichiometriesKeepTheirValues) {
    Vistrel& v = *owner;
    v.model->reactions["R1"].objective_coefficient = 1e-7;
    v.model->reactions["R1"].reactants["A"] = 1e-9;
    edit_element(v, "R1");
    ASSERT_EQ(v.layout->mode, 2);
    EXPECT_EQ(input(3).text, "0.000000");
    EXPECT_EQ(save(v, 3), "");
    EXPECT_EQ(v.model->reactions.at("R1").objective_coefficient, 1e-7);
    EXPECT_EQ(v.model->reactions.at("R1").reactants.at("A"), 1e-9);
}

TEST_F(EditFormsWindow, RowOfADeletedSpeciesIsRefused) {
    Vistrel& v = *owner;
    edit_element(v, "R1");
    ASSERT_EQ(form().lists[1]->cells.size(), 2u);
    EXPECT_EQ(form().lists[1]->cells[0]->text, "B");
    v.model->remove_species({"B"}, true);
    v.rebuild_network();
    const int step = v.model->current_step;
    EXPECT_EQ(save(v, 3), refused_line());
    EXPECT_EQ(v.model->current_step, step);
}

TEST_F(EditFormsWindow, ResetReloadsTheFormsOwnElement) {
    Vistrel& v = *owner;
    edit_element(v, "C");
    input(1).text = "typed";
    v.selection.selected = element_of(v, "A");
    Vistrel::apply_edit(&v, 0, nullptr);
    EXPECT_EQ(v.layout->mode, 1);
    EXPECT_EQ(input(0).text, "C");
    EXPECT_EQ(input(1).text, "C");
    EXPECT_FALSE(v.forms.form_changed);
}

namespace {

// Opens a form the way the window does: 1 to 3 edit species A, reaction R1, compartment; 4 to 6 add.
void open_form_by_mode(Vistrel& v, int mode, const char* compartment) {
    switch (mode) {
    case 1:
        edit_element(v, "A");
        break;
    case 2:
        edit_element(v, "R1");
        break;
    case 3:
        edit_compartment(v, compartment);
        break;
    default:
        Vistrel::open_form(&v, mode - 3, nullptr);
    }
    ASSERT_EQ(v.layout->mode, mode);
}

// The window's size on a 1920 x 1080 monitor, where the forms would not fit beside a canvas of 70 %
// of the width; the compartments get outlines so their edit form can be opened.
class FormFitWindow : public EditFormsWindow {
  protected:
    FormFitWindow() {
        width = 1728;
        height = 972;
    }
    void SetUp() override {
        EditFormsWindow::SetUp();
        if (!owner)
            return;
        FBA_model& m = *owner->model;
        m.species["A"].position = {1.0, 1.0};
        m.species["B"].position = {3.0, 5.0};
        m.species["C"].position = {9.0, 9.0};
        owner->rebuild_network();
        owner->view.view_width = 50.0;
    }

    void open(int mode) { open_form_by_mode(*owner, mode, "d"); }

    double edge() const { return owner->layout->canvas->x2; }

    // Every item of the shown form ends left of its scroll bar.
    void expect_clear_of_the_scroll_bar() {
        const Input_view<Vistrel>& f = form();
        std::vector<const Area*> items;
        for (const auto& b : f.buttons)
            items.push_back(b.get());
        for (const auto& i : f.inputs)
            items.push_back(i.get());
        for (const auto& l : f.lists)
            items.push_back(l.get());
        ASSERT_FALSE(items.empty());
        for (const Area* item : items)
            EXPECT_LE(item->x2, f.scroll->x1);
    }

    // The panes, the canvas and the bar all meet at the edge.
    void expect_one_edge(double at) {
        const Main_layout& layout = *owner->layout;
        for (int i = Main_layout::information_child; i < Main_layout::canvas_child; ++i)
            EXPECT_DOUBLE_EQ(layout.children[i]->x1, at) << "child " << i;
        EXPECT_DOUBLE_EQ(edge(), at);
        EXPECT_DOUBLE_EQ((layout.resize_bar->x1 + layout.resize_bar->x2) / 2.0, at);
    }
};

} // namespace

// The window opens with the split where the widest form just fits; no form moves it or the picture.
TEST_F(FormFitWindow, SplitLeavesTheWidestFormItsRoomAndNoFormMovesIt) {
    Vistrel& v = *owner;
    const double start = edge();
    double widest = 0.0;
    for (const Input_view<Vistrel>* f : v.layout->forms)
        widest = std::max(widest, f->content_width());
    EXPECT_DOUBLE_EQ(start, width - widest);
    EXPECT_LT(start, 0.7 * width);
    EXPECT_GE(start, width / 2.0);
    const Point centre = v.view.view_centre;
    const double view_width = v.view.view_width;
    // Every form, a reload, the pane and a form again.
    for (int mode : {1, 2, 3, 4, 5, 6, 2}) {
        SCOPED_TRACE(mode);
        open(mode);
        expect_clear_of_the_scroll_bar();
        expect_one_edge(start);
        EXPECT_EQ(v.view.view_centre, centre);
        EXPECT_EQ(v.view.view_width, view_width);
    }
    Vistrel::apply_edit(&v, 0, nullptr); // Reset of an edit form reloads it
    open(5);
    Vistrel::apply_edit(&v, 10, nullptr); // Cancel of an add form shows the pane
    ASSERT_EQ(v.layout->mode, 0);
    expect_one_edge(start);
    EXPECT_EQ(v.view.view_centre, centre);
    EXPECT_EQ(v.view.view_width, view_width);
}

// Every Add entry opens its form whatever the pane showed before, and the form stays through the
// frames that follow with nothing under the mouse.
TEST_F(FormFitWindow, EveryAddEntryOpensItsFormFromEveryPane) {
    Vistrel& v = *owner;
    struct Prior {
        const char* name;
        int form; // 0 the pane
        bool selected;
        int neighbour_view;
    };
    const Prior priors[] = {
        {"empty pane", 0, false, 0},      {"information pane", 0, true, 1},
        {"Edit Species", 1, true, 0},     {"Edit Species pointed at", 1, false, 0},
        {"Edit Reaction", 2, true, 0},    {"Edit Compartment", 3, true, 0},
        {"Add Species", 4, false, 0},     {"Add Reaction", 5, false, 0},
        {"Add Compartment", 6, false, 0}, {"Add Compartment, Ego-centric", 6, false, 1},
    };
    std::string reply;
    v.view.mouse = {-100.0, -100.0}; // over nothing
    for (const Prior& prior : priors) {
        for (const int entry : {1, 2, 3}) {
            SCOPED_TRACE(std::string(prior.name) + ", Add entry " + std::to_string(entry));
            Vistrel::apply_edit(&v, 10, nullptr); // Cancel: the pane, no form
            v.selection.selected = -1;
            Vistrel::set_neighbour_view(&v, prior.neighbour_view, &reply);
            if (prior.form == 0 && prior.selected) {
                v.selection.selected = element_of(v, "A");
                v.show_element_info(v.selection.selected, true);
            } else if (prior.form != 0) {
                open(prior.form);
                if (!prior.selected) {
                    v.selection.selected = -1;
                }
            }
            Vistrel::open_form(&v, entry, nullptr);
            for (int frame = 0; frame < 3; ++frame) {
                v.redraw = true;
                v.update_hover(true);
            }
            EXPECT_EQ(v.layout->mode, 3 + entry);
            if (v.layout->mode == 3 + entry) {
                EXPECT_EQ(input(0).text, "");
            }
        }
    }
    Vistrel::set_neighbour_view(&v, 0, &reply);
}

// A form's own rename, as a change of the name alone, leaves its element selected and its form in
// the pane through the frames that follow.
TEST_F(FormFitWindow, ARenamedElementKeepsItsSelectionAndItsForm) {
    Vistrel& v = *owner;
    const auto element = [&v](const std::string& id) {
        const auto& outlines = v.network.outlines;
        const auto outline = outlines.find(id);
        return outline != outlines.end() ? -2 - static_cast<int>(std::distance(outlines.begin(), outline))
                                         : element_of(v, id);
    };
    struct Case {
        const char* kind;
        int mode;
        const char* id;
        const char* new_id;
        int save_button;
    };
    const Case cases[] = {
        {"species", 1, "A", "A2", 1},
        {"reaction", 2, "R1", "R2", 3},
        {"compartment", 3, "d", "d2", 5},
        {"name only", 2, "R2", "R2", 3},
    };
    v.view.mouse = {-100.0, -100.0}; // over nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Vistrel::apply_edit(&v, 10, nullptr); // the pane, no form
        v.selection.selected = element(c.id);
        v.show_element_info(v.selection.selected, true); // as a right click shows it
        ASSERT_EQ(v.layout->mode, c.mode);
        input(0).text = c.new_id;
        input(1).text = std::string("named ") + c.kind;
        EXPECT_EQ(save(v, c.save_button), "");
        for (int frame = 0; frame < 3; ++frame) {
            v.redraw = true;
            v.update_hover(true);
        }
        EXPECT_EQ(v.selection.selected, element(c.new_id));
        ASSERT_EQ(v.layout->mode, c.mode);
        EXPECT_EQ(input(0).text, c.new_id);
        EXPECT_EQ(input(1).text, std::string("named ") + c.kind);
    }
}

// A split the user dragged stays where they put it, left or right of where the layout had it.
TEST_F(FormFitWindow, SplitTheUserDraggedStaysWhenAFormShows) {
    Vistrel& v = *owner;
    Main_layout& layout = *v.layout;
    const double y = (layout.canvas->y1 + layout.canvas->y2) / 2.0;
    for (const double to : {900.0, 1300.0}) {
        SCOPED_TRACE(to);
        layout.handle(display, input_left_down, edge(), y, 0.0, key_none);
        layout.handle(display, input_left_up, to, y, 0.0, key_none);
        ASSERT_DOUBLE_EQ(edge(), to);
        for (int mode : {2, 1, 4, 2}) {
            open(mode);
            expect_one_edge(to);
        }
        Vistrel::apply_edit(&v, 0, nullptr);
        expect_one_edge(to);
    }
}

// At 1000 pixels the forms would need the canvas below half the window: the split stops there.
TEST_F(EditFormsWindow, NarrowWindowKeepsHalfForTheCanvas) {
    Vistrel& v = *owner;
    v.view.view_width = 50.0;
    EXPECT_DOUBLE_EQ(v.layout->canvas->x2, width / 2.0);
    Vistrel::open_form(&v, 2, nullptr);
    ASSERT_EQ(v.layout->mode, 5);
    EXPECT_DOUBLE_EQ(v.layout->canvas->x2, width / 2.0);
    EXPECT_DOUBLE_EQ(form().x1, width / 2.0);
    EXPECT_GT(form().content_width(), form().x2 - form().x1);
    EXPECT_EQ(v.view.view_width, 50.0);
}

namespace {

// form_ids.xml in the real layout: compartment c, species A and 2B (not an SBML id), R1: A -> 2B,
// and a function definition f_twice, a parameter p_rate, an event ev_pulse, a species reference ref_a.
class KeptIdFormsWindow : public Owner_window_test {
  protected:
    void SetUp() override {
        open_owner(ALLEGRO_WINDOWED | ALLEGRO_OPENGL);
        if (!owner)
            return;
        testing::internal::CaptureStdout();
        const int loaded = owner->load_model(std::string(QM_TEST_DATA) + "/form_ids.xml");
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(loaded, 0);
        owner->model->species.at("A").position = {1.0, 1.0};
        owner->model->species.at("2B").position = {3.0, 5.0};
        owner->rebuild_network();
        build();
    }

    Input_view<Vistrel>& form() { return *owner->layout->forms[owner->layout->mode - 1]; }
};

} // namespace

// An id a save could not write turns the "*ID:" field red, and the save refuses the whole change.
TEST_F(KeptIdFormsWindow, IdsASaveCannotWriteAreRedAndRefused) {
    Vistrel& v = *owner;
    struct Form {
        const char* name;
        int mode;
        int save_button;
    };
    const Form forms[] = {
        {"Edit Species", 1, 1}, {"Add Species", 4, 2},      {"Edit Reaction", 2, 3},
        {"Add Reaction", 5, 4}, {"Edit Compartment", 3, 5}, {"Add Compartment", 6, 6},
    };
    for (const Form& f : forms) {
        for (const char* id : {"f_twice", "p_rate", "ev_pulse", "ref_a", "a b", "1x"}) {
            SCOPED_TRACE(std::string(f.name) + " <- " + id);
            ASSERT_NO_FATAL_FAILURE(open_form_by_mode(v, f.mode, "c"));
            Text_input<Vistrel>& id_field = *form().inputs[0];
            id_field.text = id;
            form().inputs[1]->text = "typed"; // "Name:", which must not be stored either
            const int step = v.model->current_step;
            EXPECT_EQ(save(v, f.save_button), refused_line());
            EXPECT_EQ(id_field.state, input_invalid);
            EXPECT_EQ(v.model->current_step, step);
            const FBA_model& m = *v.model;
            EXPECT_EQ(m.species.count(id) + m.reactions.count(id) + m.compartments.count(id), 0u);
            EXPECT_EQ(m.species.at("A").name, "A");
            EXPECT_EQ(m.reactions.at("R1").name, "R1");
            EXPECT_EQ(m.compartments.at("c").name, "Cytosol");
        }
    }
    // An element's own id from the file stays valid in its form though it is not an SBML id; in
    // another form it is red.
    edit_element(v, "2B");
    ASSERT_EQ(v.layout->mode, 1);
    EXPECT_EQ(form().inputs[0]->text, "2B");
    form().inputs[1]->text = "beta";
    EXPECT_EQ(save(v, 1), "");
    EXPECT_NE(form().inputs[0]->state, input_invalid);
    EXPECT_EQ(v.model->species.at("2B").name, "beta");
    edit_element(v, "A");
    form().inputs[0]->text = "2B";
    EXPECT_EQ(save(v, 1), refused_line());
    EXPECT_EQ(form().inputs[0]->state, input_invalid);
}
