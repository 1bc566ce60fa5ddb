/*
 * Exercises the menu widgets through their handle and draw calls on the display from the
 * Window_test fixture. Menu_owner records each callback id so tests can check which entries ran
 * and in what order, and it can answer one chosen id with BLOCK. send forwards a synthetic event
 * to a widget together with the fixture's shared focus and kind. Tests cover sizing from label
 * widths, radio toggles, submenus opened by hover, a menu bar Panel with openers and a text field,
 * closing on outside clicks, callbacks that delete widgets during dispatch, and a colour picker
 * inside a bar menu.
 */
#include "gui/allegro_fixture.h"
#include "gui/menu.h"
#include "gui/panel.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Callback target shared by the menu tests; calls keeps ids in the order the widgets invoked them.
struct Menu_owner {
    std::vector<int> calls;
    int refuse = -1; // id whose toggle answers "BLOCK"
    std::string value;

    // Records the id before checking refuse, so a refused toggle still shows up in calls; writing
    // "BLOCK" into reply is what the toggle tests treat as a refusal.
    static void on_item(Menu_owner* owner, int id, std::string* reply) {
        owner->calls.push_back(id);
        if (id == owner->refuse)
            *reply = "BLOCK";
    }
    static void on_text(Menu_owner* owner, int id, std::string* io) {
        // Query and validate requests get no answer and leave value alone; any other request
        // stores the text it carries, which is how a committed field reaches the test.
        Text_request_kind kind = decode_text_request(id, *io).kind;
        if (kind == Text_request_kind::query || kind == Text_request_kind::validate)
            return;
        owner->value = *io;
    }
};

using Item = Item_descriptor<Menu_owner>;

// Builds a descriptor whose callback is on_item bound to owner, with its kind taken from the
// button_* constants.
Item entry(Menu_owner* owner, int kind, const std::string& label, int id) {
    return Item(kind, &Menu_owner::on_item, owner, label, id);
}

class Menu_widget : public Window_test {
  protected:
    Menu_owner owner;
    // The widgets write focus and kind through the pointers that send passes; the tests read focus
    // after events and expect -1 once nothing holds it.
    int focus = -1;
    int kind = 0;

    // own_index is what the widget writes into focus when it takes it; the bar tests pass 3 or 2
    // and then expect focus to equal that value.
    template <class W> int send(W& w, int code, double x, double y, int own_index = 0) {
        return w.handle(display, code, x, y, 0, &focus, &kind, own_index, key_none);
    }
    static double mid_x(const Area* a) { return (a->x1 + a->x2) / 2; }
    static double mid_y(const Area* a) { return (a->y1 + a->y2) / 2; }
};

// Expected sizes are measured with arial.ttf at size 20, so they agree with the widgets only while
// those use the same font and size.
double line_height_20() {
    ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20);
    double lh = line_height(font);
    al_destroy_font(font);
    return lh;
}

double label_width_20(const std::string& s) {
    ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20);
    double w = text_width(font, s);
    al_destroy_font(font);
    return w;
}

} // namespace

TEST_F(Menu_widget, SizeFromLabelWidths) {
    std::vector<Item> items{entry(&owner, button_entry, "Open", 0),
                            entry(&owner, button_entry, "Save model as", 1),
                            entry(&owner, button_entry, "Quit", 2)};
    Menu<Menu_owner> menu(items, 50, 60);
    double lh = line_height_20();
    double widest = label_width_20("Save model as");
    // Width is the widest label plus 40 plus two line heights. If lh were 23, each entry would be
    // 20 + 23 = 43 tall, the menu 129 tall, and entry 1 would start at 60 + 43 = 103.
    EXPECT_DOUBLE_EQ(menu.x2 - menu.x1, widest + 40 + 2 * lh);
    EXPECT_DOUBLE_EQ(menu.y2 - menu.y1, 3 * (20 + lh));
    ASSERT_EQ(menu.entries.size(), 3u);
    EXPECT_DOUBLE_EQ(menu.entries[1]->y1, 60 + 20 + lh);
    EXPECT_DOUBLE_EQ(menu.entries[2]->y2, menu.y2);

    // An empty menu keeps the fixed horizontal padding but has zero height.
    Menu<Menu_owner> empty(std::vector<Item>{}, 0, 0);
    EXPECT_DOUBLE_EQ(empty.x2 - empty.x1, 40 + 2 * lh);
    EXPECT_DOUBLE_EQ(empty.y2 - empty.y1, 0);
}

TEST_F(Menu_widget, FirstToggleTickedAndCalledOnce) {
    std::vector<Item> items{entry(&owner, button_entry, "Open", 0), entry(&owner, button_toggle, "Show", 1),
                            entry(&owner, button_toggle, "Hide", 2)};
    Menu<Menu_owner> menu(items, 0, 0);
    // Building the menu is expected to call the first toggle's callback once and tick it; the
    // plain entry with id 0 is not called.
    EXPECT_EQ(owner.calls, (std::vector<int>{1}));
    EXPECT_TRUE(menu.entries[1]->ticked);
    EXPECT_FALSE(menu.entries[2]->ticked);
}

TEST_F(Menu_widget, TogglesAreRadio) {
    std::vector<Item> items{entry(&owner, button_toggle, "Show", 1), entry(&owner, button_toggle, "Hide", 2)};
    Menu<Menu_owner> menu(items, 0, 0);
    Button<Menu_owner>* show = menu.entries[0];
    Button<Menu_owner>* hide = menu.entries[1];
    EXPECT_EQ(send(menu, input_left_up, mid_x(hide), mid_y(hide)), handle_used);
    EXPECT_TRUE(hide->ticked);
    EXPECT_FALSE(show->ticked);
    EXPECT_EQ(owner.calls, (std::vector<int>{1, 2}));

    // Refused: the tick stays where it was.
    owner.refuse = 1;
    send(menu, input_left_up, mid_x(show), mid_y(show));
    EXPECT_FALSE(show->ticked);
    EXPECT_TRUE(hide->ticked);
}

TEST_F(Menu_widget, SubmenuOpensAndClosesOnHover) {
    // A submenu opener is built without a callback; its children become a second Menu whose left
    // edge matches the opener's right edge.
    Item more(button_submenu, "More");
    more.children.push_back(entry(&owner, button_entry, "Deep", 9));
    std::vector<Item> items{entry(&owner, button_entry, "Open", 0), more};
    Menu<Menu_owner> menu(items, 0, 100);
    Button<Menu_owner>* opener = menu.entries[1];
    ASSERT_NE(opener->menu, nullptr);
    Button<Menu_owner>* deep = opener->menu->entries[0];
    EXPECT_DOUBLE_EQ(opener->menu->x1, opener->x2); // opens to the right

    send(menu, input_mouse_moved, mid_x(opener), mid_y(opener));
    EXPECT_TRUE(opener->active);
    send(menu, input_mouse_moved, mid_x(deep), mid_y(deep));
    EXPECT_TRUE(opener->active);
    EXPECT_TRUE(deep->active);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    menu.draw(display);
    // Sampled 5 pixels inside the deep entry's right edge: the active colour while the submenu is
    // open, and the black background once it has closed and is no longer drawn.
    EXPECT_EQ(back_buffer_pixel(display, static_cast<int>(deep->x2) - 5, static_cast<int>(mid_y(deep))),
              (Rgb{0, 100, 0}));

    // Releasing on the deep entry runs its callback.
    send(menu, input_left_up, mid_x(deep), mid_y(deep));
    EXPECT_EQ(owner.calls, (std::vector<int>{9}));

    // Hovering a sibling closes the submenu.
    Button<Menu_owner>* open = menu.entries[0];
    send(menu, input_mouse_moved, mid_x(open), mid_y(open));
    EXPECT_TRUE(open->active);
    EXPECT_FALSE(opener->active);
    EXPECT_FALSE(deep->active);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    menu.draw(display);
    EXPECT_EQ(back_buffer_pixel(display, static_cast<int>(deep->x2) - 5, static_cast<int>(mid_y(deep))),
              (Rgb{0, 0, 0}));
}

namespace {

// File holds one plain entry and two toggles, and Edit holds one plain entry. Building a bar from
// these ticks Fast and calls id 2, which is why later tests clear calls first.
std::vector<Item> bar_menus(Menu_owner* owner) {
    Item file(button_bar_opener, "File");
    file.children.push_back(entry(owner, button_entry, "Open", 1));
    file.children.push_back(entry(owner, button_toggle, "Fast", 2));
    file.children.push_back(entry(owner, button_toggle, "Slow", 3));
    Item edit(button_bar_opener, "Edit");
    edit.children.push_back(entry(owner, button_entry, "Undo", 4));
    return {file, edit};
}

} // namespace

TEST_F(Menu_widget, BarHeightAndOpenerRow) {
    Panel<Menu_owner> bar(0, 0, 1024, bar_menus(&owner), {});
    double lh = line_height_20();
    // Bar height is expected to be lh + 20 + 8.
    EXPECT_DOUBLE_EQ(bar.y2 - bar.y1, lh + 20 + 8);
    EXPECT_DOUBLE_EQ(bar.needed_height(), lh + 20 + 8);
    ASSERT_EQ(bar.openers.size(), 2u);
    // Openers start 4 in from the left and sit edge to edge; needed_width is 8 plus both label
    // widths plus 40.
    EXPECT_DOUBLE_EQ(bar.openers[0]->x1, 4);
    EXPECT_DOUBLE_EQ(bar.openers[1]->x1, bar.openers[0]->x2);
    EXPECT_DOUBLE_EQ(bar.needed_width(), 8 + label_width_20("File") + label_width_20("Edit") + 40);
    bar.draw(display);
    // One sample at the left margin and one at x = 900, right of both openers, each expected in
    // its own bar colour.
    EXPECT_EQ(back_buffer_pixel(display, 1, 10), (Rgb{0, 100, 0}));
    EXPECT_EQ(back_buffer_pixel(display, 900, 20), (Rgb{0, 127, 0}));
}

TEST_F(Menu_widget, BarOpensChoosesAndCloses) {
    Panel<Menu_owner> bar(0, 0, 1024, bar_menus(&owner), {});
    owner.calls.clear();
    Button<Menu_owner>* file = bar.openers[0];
    // The press opens the bar, activates File and makes the bar take focus with own_index 3.
    EXPECT_EQ(send(bar, input_left_down, mid_x(file), mid_y(file), 3), handle_used);
    EXPECT_TRUE(bar.bar_open);
    EXPECT_EQ(focus, 3);
    EXPECT_TRUE(file->active);
    // Releasing on the opener leaves the bar open.
    send(bar, input_left_up, mid_x(file), mid_y(file), 3);
    EXPECT_TRUE(bar.bar_open);
    // A toggle keeps it open.
    Button<Menu_owner>* slow = file->menu->entries[2];
    send(bar, input_mouse_moved, mid_x(slow), mid_y(slow), 3);
    send(bar, input_left_up, mid_x(slow), mid_y(slow), 3);
    EXPECT_TRUE(bar.bar_open);
    EXPECT_TRUE(slow->ticked);
    EXPECT_FALSE(file->menu->entries[1]->ticked);
    // A plain entry runs and closes the bar.
    Button<Menu_owner>* open = file->menu->entries[0];
    send(bar, input_mouse_moved, mid_x(open), mid_y(open), 3);
    send(bar, input_left_up, mid_x(open), mid_y(open), 3);
    // Fast was ticked before calls was cleared, so only Slow (3) and Open (1) appear, in that
    // order.
    EXPECT_EQ(owner.calls, (std::vector<int>{3, 1}));
    EXPECT_FALSE(bar.bar_open);
    EXPECT_EQ(focus, -1);
    EXPECT_FALSE(file->active);
}

// Press, drag and release in one gesture: the bar opens on the press, and the release on Open runs
// it and closes the bar.
TEST_F(Menu_widget, PressDownTheMenuAndReleaseOnAnEntry) {
    Panel<Menu_owner> bar(0, 0, 1024, bar_menus(&owner), {});
    owner.calls.clear();
    Button<Menu_owner>* file = bar.openers[0];
    send(bar, input_left_down, mid_x(file), mid_y(file), 0);
    Button<Menu_owner>* open = file->menu->entries[0];
    send(bar, input_mouse_moved, mid_x(open), mid_y(open), 0);
    send(bar, input_left_up, mid_x(open), mid_y(open), 0);
    EXPECT_EQ(owner.calls, (std::vector<int>{1}));
    EXPECT_FALSE(bar.bar_open);
}

TEST_F(Menu_widget, ClickOutsideClosesWithoutReachingWidgetsBelow) {
    Panel<Menu_owner> bar(0, 0, 1024, bar_menus(&owner), {});
    owner.calls.clear();
    Item push(button_push, &Menu_owner::on_item, &owner, "Below", 77);
    Button<Menu_owner> below(600, 500, 14, "arial.ttf", push, 2, 5, 3, al_map_rgb(1, 1, 1),
                             al_map_rgb(2, 2, 2), al_map_rgb(3, 3, 3), al_map_rgb(4, 4, 4),
                             al_map_rgb(5, 5, 5), al_map_rgb(6, 6, 6));
    std::vector<Area*> children{&bar, &below};
    // Routes events through dispatch_to_children with the bar ahead of the button; the bar holds
    // focus index 0 while it is open.
    auto window = [&](int code, double x, double y) {
        return dispatch_to_children(children, true, display, code, x, y, 0, &focus, &kind, key_none);
    };
    Button<Menu_owner>* file = bar.openers[0];
    window(input_left_down, mid_x(file), mid_y(file));
    window(input_left_up, mid_x(file), mid_y(file));
    EXPECT_TRUE(bar.bar_open);
    EXPECT_EQ(focus, 0);
    // While the bar is open, the outside press and release both return 0: together they close the
    // bar and are not passed on to the button below, so id 77 is not called.
    EXPECT_EQ(window(input_left_down, mid_x(&below), mid_y(&below)), 0);
    EXPECT_EQ(window(input_left_up, mid_x(&below), mid_y(&below)), 0);
    EXPECT_FALSE(bar.bar_open);
    EXPECT_EQ(focus, -1);
    EXPECT_TRUE(owner.calls.empty());
    // With the bar closed the button below works.
    window(input_left_down, mid_x(&below), mid_y(&below));
    // handle_clicked here, against 0 above, shows that only the open bar was swallowing the click.
    EXPECT_EQ(window(input_left_up, mid_x(&below), mid_y(&below)), handle_clicked);
    EXPECT_EQ(owner.calls, (std::vector<int>{77}));
}

TEST_F(Menu_widget, MovingAlongTheBarSwitchesMenus) {
    Panel<Menu_owner> bar(0, 0, 1024, bar_menus(&owner), {});
    Button<Menu_owner>* file = bar.openers[0];
    Button<Menu_owner>* edit = bar.openers[1];
    send(bar, input_left_down, mid_x(file), mid_y(file), 0);
    send(bar, input_mouse_moved, mid_x(edit), mid_y(edit), 0);
    EXPECT_TRUE(edit->active);
    EXPECT_FALSE(file->active);
    // current_opener follows the pointer from File (0) to Edit (1) while the bar stays open.
    EXPECT_EQ(bar.current_opener, 1);
    EXPECT_TRUE(bar.bar_open);
    // Outside the bar and every menu: nothing changes until a release.
    send(bar, input_mouse_moved, 900, 700, 0);
    EXPECT_TRUE(edit->active);
    send(bar, input_left_up, 900, 700, 0);
    EXPECT_FALSE(bar.bar_open);
    EXPECT_FALSE(edit->active);
}

TEST_F(Menu_widget, TextInputInTheBar) {
    std::vector<Input_descriptor<Menu_owner>> fields{
        Input_descriptor<Menu_owner>(&Menu_owner::on_text, &owner, "Search:", 1)};
    Panel<Menu_owner> bar(0, 0, 1024, bar_menus(&owner), fields);
    ASSERT_EQ(bar.inputs.size(), 1u);
    Text_input<Menu_owner>* input = bar.inputs[0];
    EXPECT_DOUBLE_EQ(input->x1, bar.openers[1]->x2);
    // The field sits right after the last opener, and its width is 150 + 30 plus the label width.
    EXPECT_DOUBLE_EQ(input->x2 - input->x1, 150 + 30 + label_width_20("Search:"));
    // Bar height takes the taller of the field and an opener, plus 8.
    EXPECT_DOUBLE_EQ(bar.y2 - bar.y1,
                     std::max(input->y2 - input->y1, bar.openers[0]->y2 - bar.openers[0]->y1) + 8);
    EXPECT_TRUE(input->needs_focus);
    EXPECT_TRUE(input->keep_text);

    double bx = (input->box_x1 + input->box_x2) / 2, by = (input->box_y1 + input->box_y2) / 2;
    // Pressing inside the text box activates the field and gives it focus with own_index 2.
    EXPECT_EQ(send(bar, input_left_down, bx, by, 2), handle_used);
    EXPECT_TRUE(bar.input_active);
    EXPECT_EQ(focus, 2);
    for (char c : std::string("pyr"))
        bar.handle(display, input_key_char, bx, by, 0, &focus, &kind, 2, make_key(c, 'n'));
    // Carriage return commits: on_text receives "pyr", keep_text leaves it in the box, and the
    // field gives up both its active state and focus.
    bar.handle(display, input_key_char, bx, by, 0, &focus, &kind, 2, make_key('\r', 'n'));
    EXPECT_EQ(owner.value, "pyr");
    EXPECT_EQ(input->text, "pyr");
    EXPECT_FALSE(bar.input_active);
    EXPECT_EQ(focus, -1);
    bar.draw(display);
}

TEST_F(Menu_widget, BarMovesItsChildren) {
    std::vector<Input_descriptor<Menu_owner>> fields{
        Input_descriptor<Menu_owner>(&Menu_owner::on_text, &owner, "Search:", 1)};
    Panel<Menu_owner> bar(0, 0, 1024, bar_menus(&owner), fields);
    double opener_y = bar.openers[0]->y1, input_x = bar.inputs[0]->x1;
    double menu_y = bar.openers[0]->menu->y1;
    // Moving the rectangle by (10, 20) is expected to shift the openers, their menus and the field
    // by the same offsets.
    bar.set_rect(10, 20, 1000, bar.y2 + 20);
    EXPECT_DOUBLE_EQ(bar.openers[0]->y1, opener_y + 20);
    EXPECT_DOUBLE_EQ(bar.openers[0]->menu->y1, menu_y + 20);
    EXPECT_DOUBLE_EQ(bar.inputs[0]->x1, input_x + 10);
}

namespace {

// An owner whose command removes widgets of the bar that called it, as a rebuild would.
struct Rebuilding_owner {
    Panel<Rebuilding_owner>* bar = nullptr;
    Menu<Rebuilding_owner>* menu = nullptr;
    int calls = 0;

    // Deletes every opener or entry except the first from inside the callback, so the widget
    // dispatching the release sees its child vector shrink under it; only the first item, the one
    // clicked, survives.
    static void on_item(Rebuilding_owner* owner, int id, std::string*) {
        ++owner->calls;
        if (owner->bar) {
            while (owner->bar->openers.size() > 1) {
                delete owner->bar->openers.back();
                owner->bar->openers.pop_back();
            }
        }
        if (owner->menu) {
            while (owner->menu->entries.size() > 1) {
                delete owner->menu->entries.back();
                owner->menu->entries.pop_back();
            }
        }
    }
};

} // namespace

TEST_F(Menu_widget, CallbackMayShrinkTheBar) {
    Rebuilding_owner owner;
    using R = Item_descriptor<Rebuilding_owner>;
    std::vector<R> menus;
    for (const char* name : {"File", "Edit", "View"}) {
        R opener(button_bar_opener, name);
        opener.children.push_back(R(button_entry, &Rebuilding_owner::on_item, &owner, "Go", 1));
        menus.push_back(opener);
    }
    Panel<Rebuilding_owner> bar(0, 0, 1024, menus, {});
    owner.bar = &bar;
    Button<Rebuilding_owner>* file = bar.openers[0];
    Button<Rebuilding_owner>* go = file->menu->entries[0];
    // Opens File, moves onto Go and releases there; the callback then deletes Edit and View while
    // the bar is still handling that release.
    bar.handle(display, input_left_down, mid_x(file), mid_y(file), 0, &focus, &kind, 0, key_none);
    bar.handle(display, input_mouse_moved, mid_x(go), mid_y(go), 0, &focus, &kind, 0, key_none);
    bar.handle(display, input_left_up, mid_x(go), mid_y(go), 0, &focus, &kind, 0, key_none);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(bar.openers.size(), 1u);
    // Despite the shrink, the bar is expected to close and release focus.
    EXPECT_FALSE(bar.bar_open);
    EXPECT_EQ(focus, -1);
}

TEST_F(Menu_widget, CallbackMayShrinkTheMenu) {
    Rebuilding_owner owner;
    using R = Item_descriptor<Rebuilding_owner>;
    std::vector<R> items{R(button_entry, &Rebuilding_owner::on_item, &owner, "Go", 1),
                         R(button_entry, &Rebuilding_owner::on_item, &owner, "B", 2),
                         R(button_entry, &Rebuilding_owner::on_item, &owner, "C", 3)};
    Menu<Rebuilding_owner> menu(items, 0, 0);
    owner.menu = &menu;
    Button<Rebuilding_owner>* go = menu.entries[0];
    // Marking entry 2 active before the release leaves the menu holding state for an entry that
    // the callback then deletes.
    menu.entries[2]->active = true;
    EXPECT_EQ(menu.handle(display, input_left_up, mid_x(go), mid_y(go), 0, &focus, &kind, 0, key_none),
              handle_used);
    EXPECT_EQ(menu.entries.size(), 1u);
    EXPECT_EQ(owner.calls, 1);
}

namespace {

struct Colour_owner {
    std::vector<std::string> keys;
    // Answers a "get" request by writing a fixed colour string into text; every other text is
    // recorded in keys, in order.
    static void on_colour(Colour_owner* owner, int, std::string* text) {
        if (*text == "get") {
            *text = "255140000";
            return;
        }
        owner->keys.push_back(*text);
    }
};

} // namespace

TEST_F(Menu_widget, ColourPickerInTheBarKeepsTheMouse) {
    Colour_owner owner;
    using C = Item_descriptor<Colour_owner>;
    C colours(button_bar_opener, "Colours");
    colours.children.push_back(C(button_colour, &Colour_owner::on_colour, &owner, "Background", 0));
    // An entry with a null callback and owner, present only as something to drag across.
    colours.children.push_back(C(button_entry, nullptr, nullptr, "Other", 1));
    Panel<Colour_owner> bar(0, 0, 1024, {colours}, {});
    Button<Colour_owner>* opener = bar.openers[0];
    Button<Colour_owner>* picker = opener->menu->entries[0];
    Menu<Colour_owner>* menu = opener->menu;
    bar.handle(display, input_left_down, mid_x(opener), mid_y(opener), 0, &focus, &kind, 0, key_none);
    bar.handle(display, input_left_up, mid_x(opener), mid_y(opener), 0, &focus, &kind, 0, key_none);
    bar.handle(display, input_mouse_moved, mid_x(picker), mid_y(picker), 0, &focus, &kind, 0, key_none);
    ASSERT_TRUE(picker->active); // the popup is open

    // Drag in the square, out across the other entry, release there: the picker keeps the mouse.
    double p = picker->margin;
    // A point 100 pixels into the square, which lies one margin beyond the picker's right edge and
    // one margin below its top.
    double sx = picker->x2 + p + 100, sy = picker->y1 + p + 100;
    bar.handle(display, input_left_down, sx, sy, 0, &focus, &kind, 0, key_none);
    Button<Colour_owner>* other = menu->entries[1];
    bar.handle(display, input_mouse_moved, mid_x(other), mid_y(other), 0, &focus, &kind, 0, key_none);
    // held_entry stays 0 while the button is down, so the picker keeps the mouse and Other never
    // becomes active.
    EXPECT_EQ(menu->held_entry, 0);
    EXPECT_TRUE(picker->active);
    EXPECT_FALSE(other->active);
    bar.handle(display, input_left_up, mid_x(other), mid_y(other), 0, &focus, &kind, 0, key_none);
    EXPECT_TRUE(bar.bar_open);
    EXPECT_TRUE(picker->active);
    // At least two values reached on_colour during the press and drag.
    EXPECT_GE(owner.keys.size(), 2u);
    bar.draw(display);

    // A press and release away from everything cancels the change and closes the bar.
    bar.handle(display, input_left_down, 1000, 700, 0, &focus, &kind, 0, key_none);
    bar.handle(display, input_left_up, 1000, 700, 0, &focus, &kind, 0, key_none);
    // Cancelling reports the colour first answered to "get" once more, as the last value.
    EXPECT_EQ(owner.keys.back(), "255140000");
    EXPECT_FALSE(bar.bar_open);
    EXPECT_EQ(focus, -1);
}
