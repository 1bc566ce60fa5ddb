#include "analysis/network_builder.h"
#include "app/main_layout.h"
#include "app/main_window_descriptors.h"
#include "app/vistrel.h"
#include "gui/allegro_fixture.h"

#include <allegro5/allegro_font.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int width = 1000;
constexpr int height = 700;

// A windowless owner whose layout lives on a display of its own.
class ViewsWindowTest : public ::testing::Test {
  protected:
    ALLEGRO_DISPLAY* display = nullptr;
    std::unique_ptr<Vistrel> owner;

    void SetUp() override {
        const Allegro_harness& h = allegro_harness();
        if (!h.ready || !h.display) {
            GTEST_SKIP() << "no display available";
        }
        al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_OPENGL | ALLEGRO_RESIZABLE);
        display = al_create_display(width, height);
        if (!display) {
            GTEST_SKIP() << "no second display";
        }
        owner = std::make_unique<Vistrel>();
        owner->layout = std::make_unique<Main_layout>(display, describe_menus(owner.get()),
                                                      describe_search(owner.get(), height), form_titles(),
                                                      describe_forms(owner.get(), height));
        add_reaction(*owner->model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
        owner->model->compartments["c"] = Compartment{"cytosol", ""};
        owner->rebuild_network();
    }

    void TearDown() override {
        owner.reset();
        if (display) {
            al_destroy_display(display);
        }
        if (allegro_harness().display) {
            al_set_target_backbuffer(allegro_harness().display);
        }
    }
};

} // namespace

TEST_F(ViewsWindowTest, PaneShowsTheLinesAndComesBackFromAForm) {
    Main_layout& layout = *owner->layout;
    Vistrel::set_neighbour_view(owner.get(), neighbour_ego_centric, nullptr);
    layout.set_mode(1);
    owner->show_element_info(0, true);
    EXPECT_EQ(layout.mode, 0);
    const std::vector<std::string> lines{"$tR1 [R1]",       "${255;0;0}Reactants:", "\t",
                                         "A [A] (cytosol)", "${0;0;255}Products:",  "\t",
                                         "B [B] (cytosol)"};
    EXPECT_EQ(owner->views.pane_lines, lines);
    EXPECT_EQ(layout.information->content->text, lines);

    owner->show_element_info(-1, true);
    EXPECT_TRUE(layout.information->content->text.empty());
}

TEST_F(ViewsWindowTest, HighlightsAndHoverDrawWithoutAWindowOwner) {
    // The owner has a layout but no view of its own window: drawing stays safe.
    al_set_target_backbuffer(display);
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
    owner->window.label_font = nullptr;
    al_destroy_font(font);
}
