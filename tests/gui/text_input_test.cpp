/*
 * Checks Text_input in text and list modes against owners that answer its requests. The widget
 * calls the owner's static callback with an id and a string or item list; decode_text_request
 * turns that into a query, validation, commit, completion, removal, filter or choice, and the
 * owner writes its reply back through the same pointer. The fixture drives the widget as a window
 * would, passing its focus and kind fields with id 1 on every event, so a press on the box takes
 * the focus and later keys reach the field. In these tests state reads 0 for neutral, 1 for valid
 * and 2 for invalid.
 */
#include "gui/allegro_fixture.h"
#include "gui/text_input.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Owner of a text-mode input: accepts digits only, remembers the committed value.
struct Field_owner {
    bool has_value = false;
    std::string value;
    std::vector<std::string> calls; // what each call carried in, with a '-' before a negated id

    // Records each call before decoding, so tests can compare the raw requests: a query arrives as
    // \r, a validation as \b and the text, a commit as the bare text, a removal as \n, and Tab's
    // completion under a negated id.
    static void on_text(Field_owner* owner, int id, std::string* io) {
        owner->calls.push_back((id < 0 ? "-" : "") + *io);
        Text_request request = decode_text_request(id, *io);
        switch (request.kind) {
        case Text_request_kind::query:
            // With no value, io is left as it came, and the field starts empty.
            if (owner->has_value)
                *io = owner->value;
            break;
        case Text_request_kind::validate: {
            const std::string& t = request.text;
            // Only a non-empty run of ASCII digits is valid.
            bool digits = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
            *io = digits ? reply_valid : reply_invalid;
            break;
        }
        case Text_request_kind::remove:
            owner->has_value = false;
            break;
        case Text_request_kind::complete:
            *io += "0";
            break;
        default:
            owner->value = *io;
            owner->has_value = true;
            break;
        }
    }
};

// Owner of a list-mode input: choices are the names that start with the typed text.
struct List_owner {
    std::vector<std::string> names{"alpha", "beta", "betty"};
    std::vector<std::string> shown;
    std::string value;
    std::vector<int> requests;

    // item is what the tests record: -2 for the first query, -1 for a filter, -3 on removal and
    // the chosen index for a choice.
    static void on_list(List_owner* owner, int id, std::vector<std::string>* items, int item, bool* replace) {
        owner->requests.push_back(item);
        Text_request request = decode_text_request(id, *items, item);
        if (request.kind == Text_request_kind::filter) {
            const std::string& typed = request.text;
            items->clear();
            owner->shown.clear();
            for (const std::string& n : owner->names) {
                // Comparing the first typed.size() characters keeps names that start with the
                // typed text; an empty text keeps all of them.
                if (n.compare(0, typed.size(), typed) != 0)
                    continue;
                // A tab entry between names makes each one its own item, so shown stays parallel
                // to the indices a choice reports.
                if (!items->empty())
                    items->push_back("\t");
                items->push_back("${0;0;0}" + n);
                owner->shown.push_back(n);
            }
        } else if (request.kind == Text_request_kind::query) {
            if (!owner->value.empty())
                items->push_back(owner->value);
        } else if (request.kind == Text_request_kind::remove) {
            owner->value.clear();
        } else if (request.kind == Text_request_kind::choose) {
            owner->value = owner->shown[request.item];
            items->push_back(owner->value);
        }
    }
};

// Fixed sizes let the geometry test derive its edges: margin 10 and borders of 3 around a 20-pixel
// font.
Input_style test_style() {
    Input_style s;
    s.frame_width = 3.0;
    s.frame_radius = 10.0;
    s.box_border = 3.0;
    s.box_radius = 10.0;
    s.margin = 10.0;
    s.font_size = 20.0;
    s.frame_fill = al_map_rgb(127, 127, 127);
    s.frame_fill_editing = al_map_rgb(100, 100, 100);
    s.frame_colour = al_map_rgb(160, 160, 160);
    s.frame_colour_editing = al_map_rgb(160, 160, 160);
    s.box_fill = al_map_rgb(255, 255, 255);
    s.label_colour = al_map_rgb(220, 220, 220);
    s.label_colour_editing = al_map_rgb(255, 255, 255);
    s.text_colour = al_map_rgb(0, 0, 0);
    s.caret_colour = al_map_rgb(15, 15, 15);
    return s;
}

class Text_input_widget : public Window_test {
  protected:
    int focus = -1;
    int kind = 0;

    // Returns what the press did; the release that follows completes the click as a real mouse
    // would.
    template <class T> int press(Text_input<T>& in, double x, double y) {
        int r = in.handle(display, input_left_down, x, y, 0, &focus, &kind, 1, key_none);
        in.handle(display, input_left_up, x, y, 0, &focus, &kind, 1, key_none);
        return r;
    }
    // Each byte goes as its own key event with letter n, the plain keys used throughout, as
    // against c for Ctrl.
    template <class T> void type(Text_input<T>& in, const std::string& s) {
        for (char c : s)
            in.handle(display, input_key_char, 0, 0, 0, &focus, &kind, 1, make_key(c, 'n'));
    }
    template <class T> void key(Text_input<T>& in, int character, char letter) {
        in.handle(display, input_key_char, 0, 0, 0, &focus, &kind, 1, make_key(character, letter));
    }
    template <class T> double box_x(const Text_input<T>& in) { return (in.box_x1 + in.box_x2) / 2; }
    template <class T> double box_y(const Text_input<T>& in) { return (in.box_y1 + in.box_y2) / 2; }
};

// keep_text decides whether the text stays in the box after a commit.
std::unique_ptr<Text_input<Field_owner>> field(Field_owner* owner, bool keep_text, double x1 = 100,
                                               double y1 = 100, double x2 = 400) {
    return std::make_unique<Text_input<Field_owner>>(
        x1, y1, x2, "arial.ttf", Input_descriptor<Field_owner>(&Field_owner::on_text, owner, "Count:", 6),
        test_style(), true, keep_text);
}

std::unique_ptr<Text_input<List_owner>> list_field(List_owner* owner, double x1 = 100, double y1 = 100,
                                                   double x2 = 400) {
    return std::make_unique<Text_input<List_owner>>(
        x1, y1, x2, "arial.ttf",
        Input_descriptor<List_owner>(&List_owner::on_list, owner, "Name:", 3, 200, 250), test_style(), true,
        true);
}

// The clipboard is one for the whole X display, which ctest's tests share: these tests take it
// in turns (see tests/CMakeLists.txt).
class Text_input_clipboard : public Text_input_widget {};

} // namespace

TEST_F(Text_input_widget, QueryGivesTheStartingValue) {
    Field_owner none;
    auto empty = field(&none, true);
    // The first event of any kind makes the widget query the owner; with no value the text stays
    // empty and neutral.
    empty->handle(display, input_mouse_moved, 0, 0, 0, &focus, &kind, 1, key_none);
    EXPECT_EQ(empty->text, "");
    EXPECT_EQ(empty->state, 0);
    EXPECT_EQ(none.calls, (std::vector<std::string>{"\r"}));

    Field_owner some;
    some.has_value = true;
    some.value = "42";
    auto full = field(&some, true);
    full->handle(display, input_mouse_moved, 0, 0, 0, &focus, &kind, 1, key_none);
    EXPECT_EQ(full->text, "42");
    EXPECT_EQ(full->state, 1);
    // Asked once only.
    full->handle(display, input_mouse_moved, 0, 0, 0, &focus, &kind, 1, key_none);
    EXPECT_EQ(some.calls.size(), 1u);
}

TEST_F(Text_input_widget, GeometryFromFontAndLabel) {
    Field_owner owner;
    auto in = field(&owner, true);
    EXPECT_DOUBLE_EQ(in->y2, 143.0); // 2 x 10 + line height 23
    // The box spans 107 to 136, the text band 110 to 133 within the margin widened by the 3-pixel
    // border; its right edge is the margin in from 400, and the label pushes its left edge past
    // 120.
    EXPECT_DOUBLE_EQ(in->box_y1, 107.0);
    EXPECT_DOUBLE_EQ(in->box_y2, 136.0);
    EXPECT_DOUBLE_EQ(in->box_x2, 390.0);
    EXPECT_GT(in->box_x1, 120.0);
}

TEST_F(Text_input_widget, EnterValidatesAndCommits) {
    Field_owner owner;
    // keep_text is false, so the committed text is cleared afterwards.
    auto in = field(&owner, false);
    EXPECT_EQ(press(*in, box_x(*in), box_y(*in)), handle_used);
    EXPECT_EQ(focus, 1);
    EXPECT_TRUE(in->editing);
    type(*in, "12");
    EXPECT_EQ(in->text, "12");
    key(*in, '\r', 'n');
    EXPECT_EQ(focus, -1);
    EXPECT_FALSE(in->editing);
    EXPECT_EQ(owner.value, "12");
    EXPECT_EQ(in->last_value, "12");
    // Not kept: the emptied field differs from the last valid value.
    EXPECT_EQ(in->text, "");
    EXPECT_EQ(in->state, 0);
    // Enter sends a validation and, once it passes, a commit of the same text.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"\r", "\b12", "12"}));
}

TEST_F(Text_input_widget, InvalidStaysRedWhileEdited) {
    Field_owner owner;
    auto in = field(&owner, true);
    press(*in, box_x(*in), box_y(*in));
    type(*in, "x");
    key(*in, '\r', 'n');
    // An invalid value stays in the box with state 2 and is not committed.
    EXPECT_EQ(in->state, 2);
    EXPECT_EQ(in->text, "x");
    press(*in, box_x(*in), box_y(*in));
    key(*in, '\b', 'n');
    type(*in, "7");
    EXPECT_EQ(in->text, "7");
    // Edits are not rechecked key by key: state stays 2 until the typing ends.
    EXPECT_EQ(in->state, 2);
    // Leaving with a press elsewhere validates.
    in->handle(display, input_left_down, 900, 700, 0, &focus, &kind, 1, key_none);
    EXPECT_EQ(in->state, 1);
    EXPECT_EQ(focus, -1);
    EXPECT_FALSE(in->editing);
    // A valid value turns neutral once typed over.
    press(*in, box_x(*in), box_y(*in));
    type(*in, "8");
    // The text is now 78, unlike the last valid 7, so the state returns to neutral.
    EXPECT_EQ(in->state, 0);
}

// While the field has the keys a press in its box keeps the typing going; a left or a right press
// anywhere else ends it and asks the owner to take the text in, and is not the field's to keep.
TEST_F(Text_input_widget, PressOffTheBoxEndsTheTypingAndOneInItKeepsIt) {
    enum Where { box, label, elsewhere };
    const struct {
        const char* name;
        int code;
        Where where;
        const char* typed;
        bool ends;
        int state; // after the press
    } cases[] = {
        {"left in the box", input_left_down, box, "12", false, 0},
        {"right in the box", input_right_down, box, "12", false, 0},
        {"left on the label", input_left_down, label, "12", true, 1},
        {"left elsewhere", input_left_down, elsewhere, "12", true, 1},
        {"right elsewhere", input_right_down, elsewhere, "12", true, 1},
        {"right elsewhere, invalid", input_right_down, elsewhere, "1x", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Field_owner owner;
        auto in = field(&owner, true);
        // focus is a fixture field, so each case clears it before the press takes it.
        focus = -1;
        press(*in, box_x(*in), box_y(*in));
        type(*in, c.typed);
        ASSERT_EQ(focus, 1);
        const double x = c.where == box ? box_x(*in) : c.where == label ? in->x1 + 5 : 900;
        const double y = c.where == elsewhere ? 700 : box_y(*in);
        // owns_press predicts what handle does next: a press the field owns keeps the typing.
        EXPECT_EQ(in->owns_press(x, y), !c.ends);
        const std::size_t calls = owner.calls.size();
        in->handle(display, c.code, x, y, 0, &focus, &kind, 1, key_none);
        EXPECT_EQ(in->editing, !c.ends);
        EXPECT_EQ(focus, c.ends ? -1 : 1);
        EXPECT_EQ(in->state, c.state);
        EXPECT_EQ(in->text, c.typed);
        const std::vector<std::string> asked(owner.calls.begin() + static_cast<long>(calls),
                                             owner.calls.end());
        // A press that ends the typing sends just the validation, with no commit as Enter would
        // add.
        EXPECT_EQ(asked, c.ends ? std::vector<std::string>{std::string("\b") + c.typed}
                                : std::vector<std::string>{});
        // Typing goes on where the press kept it.
        type(*in, "7");
        EXPECT_EQ(in->text, std::string(c.typed) + (c.ends ? "" : "7"));
    }
}

TEST_F(Text_input_widget, TabSendsNegativeId) {
    Field_owner owner;
    auto in = field(&owner, true);
    press(*in, box_x(*in), box_y(*in));
    type(*in, "5");
    key(*in, '\t', 'n');
    // Tab sends the text under the negated id, and the owner's completion, 50, replaces it while
    // the focus stays.
    EXPECT_EQ(owner.calls.back(), "-5");
    EXPECT_EQ(in->text, "50");
    EXPECT_EQ(focus, 1);
}

TEST_F(Text_input_widget, KeysNeedTheFocus) {
    Field_owner owner;
    auto in = field(&owner, true);
    // No press has given the field the focus, so keys are ignored.
    type(*in, "9");
    EXPECT_EQ(in->text, "");
    key(*in, 200, 'n'); // not printable
    key(*in, 'a', 'c'); // Ctrl+A
    EXPECT_EQ(in->text, "");
}

TEST_F(Text_input_widget, RemovalOnDestroy) {
    Field_owner owner;
    owner.has_value = true;
    {
        auto in = field(&owner, true);
        // Destruction then sends the removal, recorded as \n, and the owner drops its value.
        in->notify_on_destroy = true;
    }
    EXPECT_EQ(owner.calls.back(), "\n");
    EXPECT_FALSE(owner.has_value);
}

TEST_F(Text_input_clipboard, CopyAndPasteWithX11ControlCharacters) {
    Field_owner owner;
    auto in = field(&owner, true);
    press(*in, box_x(*in), box_y(*in));
    type(*in, "123");
    // X11 delivers Ctrl+C and Ctrl+V as control codes 3 and 22; those and the letter with c both
    // work.
    key(*in, 3, 'c'); // Ctrl+C as X11 delivers it
    ASSERT_TRUE(al_clipboard_has_text(display));
    char* copied = al_get_clipboard_text(display);
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied, "123");
    al_free(copied);
    al_set_clipboard_text(display, "45");
    key(*in, 22, 'c'); // Ctrl+V
    EXPECT_EQ(in->text, "12345");
    key(*in, 'v', 'c');
    // Each paste goes at the end, so pasting 45 twice gives 1234545.
    EXPECT_EQ(in->text, "1234545");
}

TEST_F(Text_input_clipboard, BackspaceRemovesAWholeCharacter) {
    Field_owner owner;
    auto in = field(&owner, true);
    press(*in, box_x(*in), box_y(*in));
    al_set_clipboard_text(display, "caf\xC3\xA9"); // "café"
    key(*in, 22, 'c');
    // Backspace removes the whole two-byte last character of the pasted text, leaving caf.
    key(*in, '\b', 'n');
    type(*in, "x");
    key(*in, '\r', 'n');
    EXPECT_EQ(owner.value, "cafx");

    // A three-byte character goes at once; ASCII one byte at a time.
    press(*in, box_x(*in), box_y(*in));
    in->text = "a\xE2\x82\xAC";
    key(*in, '\b', 'n');
    EXPECT_EQ(in->text, "a");
    key(*in, '\b', 'n');
    EXPECT_EQ(in->text, "");
    // Backspace on an empty text leaves it empty.
    key(*in, '\b', 'n');
    EXPECT_EQ(in->text, "");
}

TEST_F(Text_input_widget, BoxColourFollowsState) {
    Field_owner owner;
    owner.has_value = true;
    owner.value = "1";
    auto in = field(&owner, true);
    in->handle(display, input_mouse_moved, 0, 0, 0, &focus, &kind, 1, key_none);
    in->draw(display);
    int px = static_cast<int>(in->box_x2 - 30), py = static_cast<int>(box_y(*in));
    // State 1 tints the box green, state 2 red, and state 0 shows the plain box_fill.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, px, py), Rgb{200, 255, 200}));
    press(*in, box_x(*in), box_y(*in));
    type(*in, "a");
    key(*in, '\r', 'n');
    in->draw(display);
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, px, py), Rgb{255, 200, 200}));
    in->state = 0;
    in->draw(display);
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, px, py), Rgb{255, 255, 255}));
}

TEST_F(Text_input_widget, LongTextKeepsTheClippingItFound) {
    Field_owner owner;
    auto in = field(&owner, true);
    press(*in, box_x(*in), box_y(*in));
    type(*in, std::string(60, '8'));
    // The container clips everything right of x = 300.
    al_set_clipping_rectangle(0, 0, 300, 768);
    in->draw(display);
    int cx, cy, cw, ch;
    al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
    // draw puts back the clipping rectangle it found, 0, 0, 300, 768.
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
    EXPECT_EQ(cw, 300);
    EXPECT_EQ(ch, 768);
    al_reset_clipping_rectangle();
    // The caret and the outline, drawn after the text, stay inside the container.
    EXPECT_EQ(back_buffer_pixel(display, 330, static_cast<int>(box_y(*in))), (Rgb{0, 0, 0}));
    EXPECT_EQ(back_buffer_pixel(display, static_cast<int>(in->box_x2) - 1, static_cast<int>(box_y(*in))),
              (Rgb{0, 0, 0}));
}

TEST_F(Text_input_widget, ListFetchFilterAndChoice) {
    List_owner owner;
    auto in = list_field(&owner);
    // The first event queries with item -2, and the owner, having no value, adds nothing.
    in->handle(display, input_mouse_moved, 0, 0, 0, &focus, &kind, 1, key_none);
    EXPECT_EQ(in->last_value, "\r\b");
    EXPECT_EQ(owner.requests, (std::vector<int>{-2}));

    owner.names.clear();
    // With no names the filter returns no choices and the list stays closed.
    press(*in, box_x(*in), box_y(*in));
    EXPECT_EQ(owner.requests.back(), -1);
    EXPECT_FALSE(in->list_open); // nothing to show
    owner.names = {"alpha", "beta", "betty"};
    // Typing b filters to the two names starting with it and opens the list.
    type(*in, "b");
    EXPECT_TRUE(in->list_open);
    EXPECT_EQ(owner.shown, (std::vector<std::string>{"beta", "betty"}));
    EXPECT_EQ(in->state, 0);

    // Click the second choice; the next event closes the input.
    Text<Text_input<List_owner>>* content = in->drop_down->content.get();
    // 45 below the body top lands on the second choice, betty, which the owner receives as index
    // 1.
    double row1 = content->body_top() + 45;
    double cx = (content->x1 + content->x2) / 2;
    in->handle(display, input_left_down, cx, row1, 0, &focus, &kind, 1, key_none);
    in->handle(display, input_left_up, cx, row1, 0, &focus, &kind, 1, key_none);
    EXPECT_EQ(owner.requests.back(), 1);
    EXPECT_EQ(in->text, "betty");
    EXPECT_EQ(in->state, 1);
    EXPECT_EQ(in->last_value, "betty");
    // The choice commits at once; the field closes only on the event after it.
    in->handle(display, input_mouse_moved, cx, row1, 0, &focus, &kind, 1, key_none);
    EXPECT_FALSE(in->list_open);
    EXPECT_FALSE(in->editing);
    EXPECT_EQ(focus, -1);

    // A key that adds nothing leaves it valid.
    press(*in, box_x(*in), box_y(*in));
    key(*in, 200, 'n');
    // A non-printable key changes nothing, so the chosen value stays valid.
    EXPECT_EQ(in->state, 1);
    // Typing away and pressing elsewhere keeps the changed text neutral.
    type(*in, "x");
    in->handle(display, input_left_down, 900, 20, 0, &focus, &kind, 1, key_none);
    // In list mode, typed text that was not chosen is left neutral, not invalid, when a press ends
    // the typing.
    EXPECT_EQ(in->state, 0);
    EXPECT_FALSE(in->list_open);
    EXPECT_EQ(focus, -1);
}

// The open drop-down, with the surround drawn about it, lies over whatever is below the field: a
// right press there changes nothing, a left press away from its choices ends the typing. Off it a
// right press ends the typing too.
TEST_F(Text_input_widget, PressOnTheOpenDropDownStaysWithTheField) {
    List_owner owner;
    auto in = list_field(&owner);
    press(*in, box_x(*in), box_y(*in));
    type(*in, "b");
    ASSERT_TRUE(in->list_open);
    const Text_view<Text_input<List_owner>>& list = *in->drop_down;
    const double gap = in->list_gap;
    // gap is the width of the surround drawn round the open list; presses within it, or between
    // field and list, still belong to the field.
    ASSERT_GT(gap, 0.0);
    const double row = list.content->body_top() + 10;
    const double mid_x = (list.x1 + list.x2) / 2;
    EXPECT_TRUE(in->owns_press(mid_x, row));
    EXPECT_TRUE(in->owns_press(list.x1 - gap / 2, list.y2));    // the surround's left side
    EXPECT_TRUE(in->owns_press(mid_x, list.y2 + gap / 2));      // and its foot
    EXPECT_TRUE(in->owns_press(mid_x, (in->y2 + list.y1) / 2)); // between the field and the list
    EXPECT_FALSE(in->owns_press(list.x2 + gap + 2, row));
    EXPECT_FALSE(in->owns_press(mid_x, list.y2 + gap + 2));

    const std::size_t requests = owner.requests.size();
    // A right press on a choice is kept by the field but picks nothing, so no request reaches the
    // owner.
    in->handle(display, input_right_down, mid_x, row, 0, &focus, &kind, 1, key_none);
    in->handle(display, input_right_up, mid_x, row, 0, &focus, &kind, 1, key_none);
    EXPECT_TRUE(in->editing);
    EXPECT_TRUE(in->list_open);
    EXPECT_EQ(focus, 1);
    EXPECT_EQ(owner.requests.size(), requests); // no choice made
    EXPECT_EQ(in->text, "b");

    // A right press just past the surround ends the typing and closes the list.
    in->handle(display, input_right_down, mid_x, list.y2 + gap + 2, 0, &focus, &kind, 1, key_none);
    EXPECT_FALSE(in->editing);
    EXPECT_FALSE(in->list_open);
    EXPECT_EQ(focus, -1);
    EXPECT_FALSE(in->owns_press(mid_x, row)); // a closed list owns nothing

    // A left press on the surround ends the typing, as before.
    press(*in, box_x(*in), box_y(*in));
    ASSERT_TRUE(in->list_open);
    in->handle(display, input_left_down, list.x1 - gap / 2, list.y2, 0, &focus, &kind, 1, key_none);
    EXPECT_FALSE(in->editing);
    EXPECT_FALSE(in->list_open);
    EXPECT_EQ(focus, -1);
}

TEST_F(Text_input_widget, ListRemovalOnDestroy) {
    List_owner owner;
    owner.value = "beta";
    {
        auto in = list_field(&owner);
        // The query fills in beta and marks it valid; the removal on destruction arrives as item
        // -3 and clears the owner's value.
        in->handle(display, input_mouse_moved, 0, 0, 0, &focus, &kind, 1, key_none);
        EXPECT_EQ(in->text, "beta");
        EXPECT_EQ(in->state, 1);
        in->notify_on_destroy = true;
    }
    EXPECT_EQ(owner.requests.back(), -3);
    EXPECT_EQ(owner.value, "");
}

TEST_F(Text_input_widget, DropDownStaysOnTheDisplay) {
    List_owner owner;
    // Thirty more names make the list long enough to reach the bottom of the window.
    for (int i = 0; i < 30; ++i)
        owner.names.push_back("name" + std::to_string(i));
    // Near the right and bottom edges of the 1024 x 768 window.
    auto in = list_field(&owner, 800, 600, 1000);
    press(*in, box_x(*in), box_y(*in));
    ASSERT_TRUE(in->list_open);
    in->draw(display);
    // The list is moved left to keep its right edge clear of the window's edge, keeps its width of
    // 250, and is cut so its bottom sits one row height above 768.
    EXPECT_NEAR(in->drop_down->x2, 1024 - 1.61 * 32, 1e-9);
    EXPECT_NEAR(in->drop_down->x2 - in->drop_down->x1, 250, 1e-9);
    double rh = in->drop_down->content->row_height();
    EXPECT_NEAR(in->drop_down->y2, 768 - rh, 1e-9);

    // So low that one row does not fit: the list keeps one row.
    auto low = list_field(&owner, 100, 700, 400);
    // focus still holds the first field's id, so it is cleared before the second field is pressed.
    focus = -1;
    press(*low, box_x(*low), box_y(*low));
    ASSERT_TRUE(low->list_open);
    low->draw(display);
    // Even with too little room below, the list keeps one row.
    EXPECT_NEAR(low->drop_down->y2, low->drop_down->y1 + rh, 1e-9);
}
