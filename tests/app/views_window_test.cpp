/*
 * Runs Vistrel views inside a real Allegro window through the Owner_window_test fixture, giving
 * each test an owner with a layout and a one-reaction model R1 turning A into B. The tests check
 * that pane text reaches the layout's information widget, that highlight and hover drawing run in
 * every neighbour mode, and that hovering a label too wide for any texture still completes.
 */
#include "analysis/network_builder.h"
#include "owner_window.h"

#include <allegro5/allegro_font.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ViewsWindowTest : public Owner_window_test {
  protected:
    void SetUp() override {
        open_owner(ALLEGRO_WINDOWED | ALLEGRO_OPENGL | ALLEGRO_RESIZABLE);
        // When open_owner leaves owner null, SetUp returns before build, so the model steps never
        // dereference it.
        if (!owner) {
            return;
        }
        build();
        add_reaction(*owner->model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
        owner->model->compartments["c"] = Compartment{"cytosol", ""};
        owner->rebuild_network();
    }
};

} // namespace

TEST_F(ViewsWindowTest, PaneShowsTheLinesAndComesBackFromAForm) {
    Main_layout& layout = *owner->layout;
    Vistrel::set_neighbour_view(owner.get(), neighbour_ego_centric, nullptr);
    layout.set_mode(1);
    owner->show_element_info(0, true);
    // show_element_info switches the layout from mode 1 back to mode 0, which brings the pane back
    // from the form.
    EXPECT_EQ(layout.mode, 0);
    const std::vector<std::string> lines{"$tR1 [R1]",       "${255;0;0}Reactants:", "\t",
                                         "A [A] (cytosol)", "${0;0;255}Products:",  "\t",
                                         "B [B] (cytosol)"};
    EXPECT_EQ(owner->views.pane_lines, lines);
    // The same lines are copied into the information widget's text.
    EXPECT_EQ(layout.information->content->text, lines);

    owner->show_element_info(-1, true);
    EXPECT_TRUE(layout.information->content->text.empty());
}

TEST_F(ViewsWindowTest, HighlightsAndHoverDrawWithoutAWindowOwner) {
    // The owner has a layout but no view of its own window: drawing stays safe.
    al_set_target_backbuffer(display);
    // Each neighbour mode from 0 to 4 selects R1 and then runs highlight and hover drawing.
    for (int mode = 0; mode <= 4; ++mode) {
        Vistrel::set_neighbour_view(owner.get(), mode, nullptr);
        owner->selection.selected = 0;
        owner->show_element_info(0, false);
        owner->update_hover(true);
    }
    SUCCEED();
}

TEST_F(ViewsWindowTest, LabelOfANameWiderThanAnyTextureIsClipped) {
    ALLEGRO_FONT* font = al_load_font("arial.ttf", 22, 0);
    if (font == nullptr) {
        GTEST_SKIP() << "arial.ttf not found";
    }
    owner->window.label_font = font;
    // A 200000-character name makes a label far wider than any texture can hold.
    owner->model->reactions["R1"].name = std::string(200000, 'W');
    owner->rebuild_network();
    owner->redraw = true;
    al_set_target_backbuffer(display);
    // Every node sits at 0,0, the centre of the view: the mouse there hovers R1.
    const Canvas_rect canvas = owner->canvas_rect();
    owner->view.mouse = Point{(canvas.x1 + canvas.x2) / 2.0, (canvas.y1 + canvas.y2) / 2.0};
    int under = -1;
    ASSERT_TRUE(owner->find_element_at(under));
    EXPECT_EQ(under, 0);
    owner->update_hover(true);
    owner->selection.selected = 0;
    owner->update_hover(true);
    // label_font is cleared before the font is destroyed, so the owner keeps no pointer to freed
    // memory.
    owner->window.label_font = nullptr;
    al_destroy_font(font);
}
