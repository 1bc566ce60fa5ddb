#include "gui/menu.h"

#include "gui/allegro_fixture.h"

#include <string>
#include <vector>

namespace {

struct Owner {
    std::vector<int> calls;
    std::string reply;
    std::string colour = "010020030";
};

void record(Owner* owner, int id, std::string* reply) {
    owner->calls.push_back(id);
    *reply = owner->reply;
}

void colour(Owner* owner, int, std::string* text) {
    if (*text == "get")
        *text = owner->colour;
    else
        owner->colour = *text;
}

int send(Area& a, int code, double x, double y, int* focus) {
    int press = 0;
    return a.handle(nullptr, code, x, y, 0, focus, &press, 0, key_none);
}

class MenuTest : public Allegro_test {
  protected:
    Owner owner;
};

} // namespace

TEST_F(MenuTest, SizeFromLabelsAndLineHeight) {
    std::vector<Item_descriptor<Owner>> items{{button_entry, record, &owner, "Open", 0},
                                              {button_entry, record, &owner, "Save model as", 1},
                                              {button_entry, record, &owner, "Quit", 2}};
    Menu<Owner> menu(items, 50, 60);
    ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20);
    EXPECT_DOUBLE_EQ(menu.x2, 50 + text_width(font, "Save model as") + 40 + 46);
    al_destroy_font(font);
    EXPECT_DOUBLE_EQ(menu.y2, 60 + 3 * 43);
    ASSERT_EQ(menu.entries.size(), 3u);
    EXPECT_DOUBLE_EQ(menu.entries[2]->y1, 60 + 86);
    EXPECT_DOUBLE_EQ(menu.entries[2]->x2, menu.x2);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(MenuTest, TogglesFormOneGroup) {
    std::vector<Item_descriptor<Owner>> items{{button_toggle, record, &owner, "Show", 0},
                                              {button_toggle, record, &owner, "Hide", 1}};
    Menu<Owner> menu(items, 0, 0);
    EXPECT_TRUE(menu.entries[0]->ticked);
    EXPECT_FALSE(menu.entries[1]->ticked);
    EXPECT_EQ(owner.calls, std::vector<int>{0});
    int focus = 0;
    send(menu, input_mouse_moved, 10, 60, &focus);
    EXPECT_EQ(send(menu, input_left_up, 10, 60, &focus), handle_used);
    EXPECT_FALSE(menu.entries[0]->ticked);
    EXPECT_TRUE(menu.entries[1]->ticked);
    owner.reply = "BLOCK";
    send(menu, input_left_up, 10, 10, &focus);
    EXPECT_FALSE(menu.entries[0]->ticked);
    EXPECT_TRUE(menu.entries[1]->ticked);
    EXPECT_EQ(focus, 0); // toggles keep the bar open
}

TEST_F(MenuTest, OneBranchOpenAndHeldPicker) {
    Item_descriptor<Owner> sub(button_submenu, nullptr, nullptr, "More", -1);
    sub.children.emplace_back(button_entry, record, &owner, "Deep", 5);
    std::vector<Item_descriptor<Owner>> items{
        sub, {button_colour, colour, &owner, "Nodes", 6}, {button_entry, record, &owner, "Plain", 7}};
    Menu<Owner> menu(items, 0, 0);
    int focus = 0;
    send(menu, input_mouse_moved, 10, 10, &focus);
    EXPECT_TRUE(menu.entries[0]->active);
    send(menu, input_mouse_moved, 10, 100, &focus);
    EXPECT_FALSE(menu.entries[0]->active);
    EXPECT_TRUE(menu.entries[2]->active);
    EXPECT_EQ(send(menu, input_mouse_moved, 10, 60, &focus), handle_used); // opens the picker
    EXPECT_FALSE(menu.entries[2]->active);
    Button<Owner>* picker = menu.entries[1];
    const double sx = picker->x2 + 100, sy = picker->y1 + 100;
    send(menu, input_left_down, sx, sy, &focus);
    EXPECT_EQ(picker->picker_state, 1);
    EXPECT_EQ(send(menu, input_mouse_moved, sx + 10, sy, &focus), handle_used);
    EXPECT_EQ(menu.held_entry, 1);
    // While held, moving over another entry does not reach it.
    send(menu, input_mouse_moved, 10, 100, &focus);
    EXPECT_FALSE(menu.entries[2]->active);
    EXPECT_EQ(menu.held_entry, 1);
}
