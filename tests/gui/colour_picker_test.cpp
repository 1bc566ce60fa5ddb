/*
 * Exercises the colour entry of Button. It covers the helpers that turn RGB into nine-digit keys
 * and back, the hue and HWB conversions, and a picker driven through handle with raw input codes.
 * make_picker builds each picker around an Owner, whose callback colour_owner answers "get" with
 * the stored key and records every other key. Tests therefore read the picker's effect from
 * owner.received and owner.colour. Driver keeps the focus and press slots between calls, so a run
 * of moves and presses reaches the picker as one gesture. The draw test reads back-buffer pixels
 * at points taken from the layout noted above make_picker.
 */
#include "gui/button.h"

#include "gui/allegro_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// colour starts as the key for (255,140,0), which the picker reads when built; its hue traces to
// 140/255/6, about 0.0915, as the first picker test expects.
struct Owner {
    std::string colour = "255140000";
    // Every key the picker sends, in order; it stays empty while the picker has only asked for the
    // colour.
    std::vector<std::string> received;
};

// Answers "get" with its colour; applies every key it receives.
void colour_owner(Owner* owner, int, std::string* text) {
    // A "get" is answered in place through text and is not recorded, so building a picker leaves
    // received empty.
    if (*text == "get") {
        *text = owner->colour;
        return;
    }
    // Recording before overwriting keeps the whole history, so a cancel can be seen as the last
    // key sent.
    owner->received.push_back(*text);
    owner->colour = *text;
}

// Entry at (100,100)-(300,143), margin 10: the square spans x 310..565, y 110..365,
// the strip x 575..595.
std::unique_ptr<Button<Owner>> make_picker(Owner& owner) {
    auto c = [](int r, int g, int b) { return al_map_rgb(r, g, b); };
    // The descriptor ties kind button_colour to colour_owner with id 1; the seven colours follow
    // in order, and the draw test expects the fifth, (220,220,220), behind the open square.
    return std::make_unique<Button<Owner>>(
        100, 100, 300, 143, 20, "arial.ttf",
        Item_descriptor<Owner>(button_colour, colour_owner, &owner, "Nodes", 1), 0, 10, 0, c(0, 127, 0),
        c(0, 100, 0), c(80, 127, 80), c(13, 127, 13), c(220, 220, 220), c(255, 255, 255), c(200, 200, 200));
}

// Holds the button by reference and owns focus and press, passing their addresses on each call so
// whatever handle stores there survives to the next event; the display is null, so it suits tests
// that never draw.
struct Driver {
    Button<Owner>& b;
    int focus = -1, press = 0;
    int operator()(int code, double x, double y) {
        return b.handle(nullptr, code, x, y, 0, &focus, &press, 0, key_none);
    }
};

// Cuts a nine-digit key into three three-digit fields, e.g. "000255000" to {0,255,0}; std::stoi
// throws on a key too short or not numeric.
Rgb rgb_of(const std::string& key) {
    return Rgb{std::stoi(key.substr(0, 3)), std::stoi(key.substr(3, 3)), std::stoi(key.substr(6, 3))};
}

class ColourPicker : public Allegro_test {};

} // namespace

// Keys are three zero-padded decimal fields, one per channel. Each malformed key must be rejected
// and leave c at (1,2,3): empty, eight digits, a letter, a field over 255, a leading sign.
TEST_F(ColourPicker, ColourKeys) {
    EXPECT_EQ(zero_pad3(7), "007");
    EXPECT_EQ(zero_pad3(42), "042");
    EXPECT_EQ(zero_pad3(255), "255");
    EXPECT_EQ(colour_key(al_map_rgb(0, 221, 255)), "000221255");
    EXPECT_EQ(colour_key(al_map_rgb(255, 140, 0)), "255140000");

    ALLEGRO_COLOR c = al_map_rgb(1, 2, 3);
    for (const char* bad : {"", "12345678", "12a456789", "256000000", "-10000000"}) {
        EXPECT_FALSE(parse_colour_key(bad, c)) << bad;
        EXPECT_EQ(to_rgb(c), (Rgb{1, 2, 3})) << bad;
    }
    EXPECT_TRUE(parse_colour_key("010020255", c));
    EXPECT_EQ(to_rgb(c), (Rgb{10, 20, 255}));
}

// Hue runs from 0 to 1: thirds give the primaries, sixths the secondaries, and 1/12 gives
// (255,128,0). 0, 1, 1.5 and -0.1 are all expected to give red, and each channel may be off by
// one.
TEST_F(ColourPicker, HueToColour) {
    struct Case {
        double h;
        Rgb rgb;
    } cases[] = {{0, {255, 0, 0}},         {1.0 / 3, {0, 255, 0}}, {2.0 / 3, {0, 0, 255}},
                 {1, {255, 0, 0}},         {1.5, {255, 0, 0}},     {-0.1, {255, 0, 0}},
                 {1.0 / 6, {255, 255, 0}}, {0.5, {0, 255, 255}},   {5.0 / 6, {255, 0, 255}},
                 {1.0 / 12, {255, 128, 0}}};
    for (const Case& c : cases)
        EXPECT_TRUE(rgb_near(to_rgb(hue_to_colour(c.h)), c.rgb, 1)) << c.h;
}

// Whiteness is taken relative to the brightest channel: grey 128 gets whiteness 1 and blackness
// 1-128/255, while (128,255,128) gets whiteness 128/255. Grey and black get hue 0. (255,0,128)
// falls in the last sixth at (6-128/255)/6. Each case must also round-trip through hwb_to_colour
// within one unit.
TEST_F(ColourPicker, HwbConversion) {
    struct Case {
        Rgb rgb;
        double hue, whiteness, blackness;
    } cases[] = {
        {{255, 140, 0}, 140.0 / 255 / 6, 0, 0},
        {{128, 128, 128}, 0, 1, 1 - 128.0 / 255},
        {{0, 0, 0}, 0, 1, 1},
        {{0, 255, 0}, 1.0 / 3, 0, 0},
        {{0, 0, 255}, 2.0 / 3, 0, 0},
        {{255, 0, 255}, 5.0 / 6, 0, 0},
        {{255, 0, 128}, (6 - 128.0 / 255) / 6, 0, 0},
        {{0, 128, 255}, (4 - 128.0 / 255) / 6, 0, 0},
        {{128, 255, 128}, 1.0 / 3, 128.0 / 255, 0},
    };
    for (const Case& c : cases) {
        const Hwb h = colour_to_hwb(al_map_rgb(c.rgb.r, c.rgb.g, c.rgb.b));
        EXPECT_NEAR(h.hue, c.hue, 1e-6) << c.rgb;
        EXPECT_NEAR(h.whiteness, c.whiteness, 1e-6) << c.rgb;
        EXPECT_NEAR(h.blackness, c.blackness, 1e-6) << c.rgb;
        EXPECT_TRUE(rgb_near(to_rgb(hwb_to_colour(h)), c.rgb, 1)) << c.rgb;
    }
}

// Building reads the owner's key once and sends nothing back, and hue follows from the colour
// read.
TEST_F(ColourPicker, AsksOnceAndKeepsOldColourOnShortReply) {
    Owner owner;
    auto b = make_picker(owner);
    EXPECT_EQ(to_rgb(b->current_colour), (Rgb{255, 140, 0}));
    EXPECT_NEAR(b->hue, 140.0 / 255 / 6, 1e-6);
    EXPECT_TRUE(owner.received.empty());

    // A five-character reply can't be parsed; both current and default colour are then expected to
    // be black.
    owner.colour = "12345";
    auto short_reply = make_picker(owner);
    EXPECT_EQ(to_rgb(short_reply->current_colour), (Rgb{0, 0, 0}));
    EXPECT_EQ(to_rgb(short_reply->default_colour), (Rgb{0, 0, 0}));
}

// With hue 2/3 (blue), a press in the square enters state 1, and every drag sends the colour under
// the pointer, clamped to the square's edges. Past the top-left gives white, past the bottom gives
// black, and past the top-right gives the pure hue.
TEST_F(ColourPicker, SquareCornersGiveWhiteBlackAndThePureHue) {
    Owner owner;
    owner.colour = "000000255"; // hue 2/3
    auto b = make_picker(owner);
    Driver send{*b};
    EXPECT_EQ(send(input_mouse_moved, 200, 120), handle_used); // opens
    EXPECT_TRUE(b->active);
    EXPECT_EQ(send(input_left_down, 315, 115), handle_unused); // in the square: state 1
    EXPECT_EQ(b->picker_state, 1);
    EXPECT_EQ(send(input_mouse_moved, 0, 0), handle_held); // dragged past the top-left
    EXPECT_EQ(owner.received.back(), "255255255");
    send(input_mouse_moved, 400, 900);
    EXPECT_EQ(owner.received.back(), "000000000");
    send(input_mouse_moved, 900, 0);
    EXPECT_EQ(owner.received.back(), "000000255");
    // Release drops back to state 0 without confirming anything.
    EXPECT_EQ(send(input_left_up, 900, 0), handle_held);
    EXPECT_EQ(b->picker_state, 0);
    // Unconfirmed: the picker keeps asking to be held.
    EXPECT_EQ(send(input_mouse_moved, 200, 120), handle_held);
}

// A press in the strip enters state 2 and sets the hue from height. 255/3 pixels below the strip's
// top at 110 gives green.
TEST_F(ColourPicker, StripSetsTheHue) {
    Owner owner;
    owner.colour = "255000000";
    auto b = make_picker(owner);
    Driver send{*b};
    send(input_mouse_moved, 200, 120);
    send(input_left_down, 585, 110 + 255.0 / 3);
    EXPECT_EQ(b->picker_state, 2);
    EXPECT_TRUE(rgb_near(rgb_of(owner.received.back()), Rgb{0, 255, 0}, 1));
    // Dragging far below the strip clamps hue to exactly 1.0, which again yields the key for red.
    send(input_mouse_moved, 585, 5000);
    EXPECT_DOUBLE_EQ(b->hue, 1.0);
    EXPECT_EQ(owner.received.back(), "255000000");
}

// A drag in the square first changes the owner's colour, so that the cancel below has something to
// undo.
TEST_F(ColourPicker, PressOutsideCancels) {
    Owner owner;
    auto b = make_picker(owner);
    Driver send{*b};
    send(input_mouse_moved, 200, 120);
    send(input_left_down, 400, 200);
    send(input_left_up, 400, 200);
    ASSERT_NE(owner.colour, "255140000");
    // A press outside the picker is passed on as unused. It sends back the colour from opening,
    // restores hue and closes the picker to state -1.
    EXPECT_EQ(send(input_left_down, 900, 700), handle_unused);
    EXPECT_EQ(owner.received.back(), "255140000");
    EXPECT_EQ(b->picker_state, -1);
    EXPECT_NEAR(b->hue, 140.0 / 255 / 6, 1e-6);
}

// Pick confirms, so a later outside press sends nothing. Reset restores the colour from opening,
// and Default restores the colour the entry was built with.
TEST_F(ColourPicker, PickConfirmsResetAndDefaultRestore) {
    Owner owner;
    auto b = make_picker(owner);
    Driver send{*b};
    // Presses and releases at a button's centre, after checking that the centre counts as inside
    // the picker area.
    const auto click = [&](Button<Owner>* button) {
        const double x = (button->x1 + button->x2) / 2, y = (button->y1 + button->y2) / 2;
        EXPECT_TRUE(b->in_picker_area(x, y));
        send(input_left_down, x, y);
        send(input_left_up, x, y);
    };
    // Drag, Pick, press outside: the new colour stays.
    send(input_mouse_moved, 200, 120);
    send(input_left_down, 400, 200);
    send(input_left_up, 400, 200);
    const std::string picked = owner.colour;
    click(b->pick_button.get());
    EXPECT_EQ(b->picker_state, -1);
    const size_t before = owner.received.size();
    send(input_left_down, 900, 700);
    EXPECT_EQ(owner.received.size(), before);
    EXPECT_EQ(owner.colour, picked);

    // Next opening: change, then Reset returns to the colour at opening.
    b->active = false;
    send(input_mouse_moved, 200, 120);
    send(input_left_down, 500, 300);
    send(input_left_up, 500, 300);
    ASSERT_NE(owner.colour, picked);
    click(b->reset_button.get());
    EXPECT_EQ(owner.colour, picked);
    EXPECT_EQ(b->picker_state, -1);

    // Default returns to the colour the entry was built with.
    click(b->default_button.get());
    EXPECT_EQ(owner.colour, "255140000");

    // A press on a button released elsewhere leaves the change unconfirmed.
    send(input_left_down, (b->pick_button->x1 + b->pick_button->x2) / 2, b->pick_button->y1 + 5);
    // A press on Pick puts the picker in state 3, and a release far away returns it to 0 without
    // confirming.
    EXPECT_EQ(b->picker_state, 3);
    send(input_left_up, 900, 900);
    EXPECT_EQ(b->picker_state, 0);
}

// Pick starts at x 310, the square's left edge, and at y 375, ten below the square's bottom at
// 365. Reset follows 20 past 300 plus Pick's width, and Default ends at 595, the strip's right
// edge.
TEST_F(ColourPicker, ButtonsSitUnderTheSquare) {
    Owner owner;
    auto b = make_picker(owner);
    EXPECT_DOUBLE_EQ(b->pick_button->x1, 310);
    EXPECT_DOUBLE_EQ(b->pick_button->y1, 100 + 20 + 255);
    EXPECT_DOUBLE_EQ(b->reset_button->x1, 300 + b->pick_button->needed_width() + 20);
    EXPECT_DOUBLE_EQ(b->default_button->x2, 300 + 20 + 275);
}

using ColourPickerDraw = Window_test;

// While closed, only the swatch shows the colour. After the opening move, the square and the strip
// are drawn from the current hue of 2/3.
TEST_F(ColourPickerDraw, SwatchSquareAndStrip) {
    Owner owner;
    owner.colour = "000000255";
    auto b = make_picker(owner);
    b->draw(display);
    // 300 - 10 - 11 is x 279, inside the swatch left of the entry.
    EXPECT_EQ(back_buffer_pixel(display, 300 - 10 - 11, 121), (Rgb{0, 0, 255})); // swatch
    // (400,200) lies inside where the square will be, so it stays black until the picker opens.
    EXPECT_EQ(back_buffer_pixel(display, 400, 200), (Rgb{0, 0, 0}));             // closed
    int focus = -1, press = 0;
    b->handle(display, input_mouse_moved, 200, 120, 0, &focus, &press, 0, key_none);
    b->draw(display);
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 312, 112), Rgb{255, 255, 255}, 6));
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 437, 363), Rgb{0, 0, 0}, 6));
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 560, 112), Rgb{0, 0, 255}, 6));
    // Hue strip rows: red at the top, green a third down.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 585, 111), Rgb{255, 0, 0}, 6));
    // 85 is a third of the strip's 255 rows, where the hue is 1/3.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 585, 110 + 85), Rgb{0, 255, 0}, 2));
    // The panel behind the square and the swatch's rim stay in the plain text colour while open.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 437, 370), Rgb{220, 220, 220}));
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 278, 108), Rgb{220, 220, 220}));
}
