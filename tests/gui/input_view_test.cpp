/*
 * Tests Input_view, a scrolling form built from a Form_descriptor of buttons, text inputs and
 * tables, laid out by rows of (kind letter, index) pairs. Form_owner answers all requests, records
 * validations, queries and removals, and its Reset button clears the form and gives the table two
 * rows. Content below the 30-high title band scrolls when it is taller than the 370 pixels on
 * view. offset() and the scroll bar's thumb move together: the wheel moves the thumb and the
 * offset follows its position. Resizing, table changes and clearing relayout the rows and clamp
 * the offset. The tests cover layout, scrolling, validation, clearing, a reset during a click,
 * resizing, refused row lists and what is drawn where.
 */
#include "gui/allegro_fixture.h"
#include "gui/input_view.h"
#include "gui/text_request.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Owner of a whole form: fields with an id below 0 never count as valid; the "Reset" button
// clears the form and gives its table two rows, as the window does when it shows a form.
struct Form_owner {
    // Set only by the reset test, so the Reset button acts only there.
    Input_view<Form_owner>* view = nullptr;
    std::vector<int> validated; // ids asked to validate
    std::vector<int> queried;   // ids asked for their value
    std::vector<int> removed;
    // The field with this id is answered reply_invalid; -1 matches no field.
    int invalid_id = -1;

    // Records the decoded id of validate, query and remove requests; only validation gets an
    // answer.
    static void on_text(Form_owner* owner, int id, std::string* io) {
        Text_request r = decode_text_request(id, *io);
        if (r.kind == Text_request_kind::validate) {
            owner->validated.push_back(r.id);
            *io = r.id == owner->invalid_id ? reply_invalid : reply_valid;
        } else if (r.kind == Text_request_kind::query) {
            owner->queried.push_back(r.id);
        } else if (r.kind == Text_request_kind::remove) {
            owner->removed.push_back(r.id);
        }
    }
    // Reacts only to id 1, the Reset button, and only once view is set.
    static void on_button(Form_owner* owner, int id, std::string*) {
        if (id == 1 && owner->view) {
            owner->view->clear();
            owner->view->set_list_rows({2});
        }
    }
};

using View = Input_view<Form_owner>;
using Rows = std::vector<std::vector<std::pair<char, int>>>;

// The form lies at (0, 0)-(600, 400) without frame; its title band is 30 high, so 370 show.
// Buttons, inputs and text inputs are 43 high; items and rows are 10 apart.
struct Form_parts {
    std::vector<Item_descriptor<Form_owner>> buttons;
    std::vector<Input_descriptor<Form_owner>> inputs;
    std::vector<std::vector<Input_descriptor<Form_owner>>> columns;
    std::vector<std::vector<double>> widths;
    std::vector<std::string> labels;
};

// Input ids are 100 + i; every table has one "Gene" column of width 300 with label "gene", whose
// cells get their row number as id.
Form_parts parts(Form_owner* owner, int inputs, int tables) {
    Form_parts p;
    // The Reset button has id 1, the id on_button reacts to.
    p.buttons.emplace_back(button_push, &Form_owner::on_button, owner, "Reset", 1);
    for (int i = 0; i < inputs; ++i)
        p.inputs.emplace_back(&Form_owner::on_text, owner, "Field " + std::to_string(i), 100 + i);
    for (int t = 0; t < tables; ++t) {
        p.columns.push_back({Input_descriptor<Form_owner>(&Form_owner::on_text, owner, "Gene", 0)});
        p.widths.push_back({300.0});
        p.labels.push_back("gene");
    }
    return p;
}

// rows names items by letter and index, e.g. {{'b', 0}, {'i', 0}} puts the first button and the
// first input side by side.
std::unique_ptr<View> make_view(Form_parts p, Rows rows, double height = 400) {
    Form_descriptor<Form_owner> form(p.buttons, p.inputs, p.columns, p.widths, p.labels, rows);
    return std::make_unique<View>(0, 0, 600, height, true, "Edit species", std::move(form));
}

class Input_view_widget : public Window_test {
  protected:
    Form_owner owner;
    int focus = -1;
    int kind = 0;

    // Sends one event with own index 3 and no key; a widget that takes the focus writes 3 into
    // focus.
    int send(View& v, int code, double x, double y, double dz = 0) {
        return v.handle(display, code, x, y, dz, &focus, &kind, 3, key_none);
    }
    // A full click at the centre of any area.
    void click(View& v, const Area& a) {
        double x = (a.x1 + a.x2) / 2, y = (a.y1 + a.y2) / 2;
        send(v, input_left_down, x, y);
        send(v, input_left_up, x, y);
    }
    // A table of ten rows (473 high) above one input: 546 of content, 176 hidden.
    std::unique_ptr<View> long_form() {
        auto v = make_view(parts(&owner, 1, 1), {{{'l', 0}}, {{'i', 0}}});
        v->set_list_rows({10});
        return v;
    }
    // Bottom edge of the scrolled content in window coordinates.
    static double content_bottom(const View& v) { return v.content_top() + v.content_height; }
};

} // namespace

// A single input gives 63 of content and no scrolling.
TEST_F(Input_view_widget, OneInputIsSpacingInputSpacingHigh) {
    auto v = make_view(parts(&owner, 1, 0), {{{'i', 0}}});
    EXPECT_DOUBLE_EQ(v->content_height, 10 + 43 + 10);
    // A fraction of 1.0 means the thumb fills the track, since everything fits.
    EXPECT_EQ(v->scroll->fraction, 1.0);
    EXPECT_DOUBLE_EQ(v->inputs[0]->x1, 10);
    EXPECT_DOUBLE_EQ(v->inputs[0]->y1, 30 + 10);
    EXPECT_DOUBLE_EQ(v->inputs[0]->x2, 10 + 300);
}

TEST_F(Input_view_widget, RowsSitSideBySideAndBelowEachOther) {
    auto v = make_view(parts(&owner, 2, 1), {{{'b', 0}, {'i', 0}}, {{'l', 0}}, {{'i', 1}}});
    const Button<Form_owner>& reset = *v->buttons[0];
    // A second item in a row starts one spacing right of the one before.
    EXPECT_DOUBLE_EQ(v->inputs[0]->x1, reset.x2 + 10);
    EXPECT_DOUBLE_EQ(v->lists[0]->y1, 40 + 43 + 10);
    EXPECT_DOUBLE_EQ(v->inputs[1]->y1, 40 + 2 * (43 + 10));
    // Three rows of 43 with four spacings: 40 + 129 = 169.
    EXPECT_DOUBLE_EQ(v->content_height, 4 * 10 + 3 * 43);
}

TEST_F(Input_view_widget, TablesPushAndPullTheRowsBelow) {
    auto v = make_view(parts(&owner, 1, 1), {{{'l', 0}}, {{'i', 0}}});
    // Three rows plus the button bar make the table 4 × 43 high.
    v->set_list_rows({3});
    EXPECT_DOUBLE_EQ(v->inputs[0]->y1, 40 + 4 * 43 + 10);
    EXPECT_DOUBLE_EQ(v->content_height, 3 * 10 + 5 * 43);
    // Adding a row through the table's own button pushes at the next drawing.
    click(*v, *v->lists[0]->add_button);
    // The new row exists at once, but rows below are moved only when the view is next drawn.
    EXPECT_EQ(v->lists[0]->cells.size(), 4u);
    v->draw(display);
    EXPECT_DOUBLE_EQ(v->inputs[0]->y1, 40 + 5 * 43 + 10);
    // Removing tells the column once and pulls the input back up.
    click(*v, *v->lists[0]->remove_button);
    v->draw(display);
    // The removed row was row 4, so the single remove request carries id 4.
    EXPECT_EQ(owner.removed, (std::vector<int>{4}));
    EXPECT_DOUBLE_EQ(v->inputs[0]->y1, 40 + 4 * 43 + 10);
    v->set_list_rows({0});
    // With no rows only the button bar is left, one band high.
    EXPECT_DOUBLE_EQ(v->inputs[0]->y1, 40 + 43 + 10);
    EXPECT_EQ(v->scroll->fraction, 1.0);
}

// long_form is 546 high with 370 on view, so the wheel can scroll at most 176.
TEST_F(Input_view_widget, ShrinkingWhileScrolledClosesOnlyTheGapAtTheBottom) {
    auto v = long_form();
    EXPECT_DOUBLE_EQ(v->content_height, 546);
    // A large turn is clamped at the bottom: offset 176.
    send(*v, input_wheel, 300, 200, -100);
    EXPECT_DOUBLE_EQ(v->offset(), 176);
    v->set_list_rows({8}); // 86 shorter: the content comes back down by 86
    EXPECT_DOUBLE_EQ(v->content_height, 460);
    // The offset drops by 86, from 176 to 90 = 460 − 370, so the content bottom stays at the
    // view's bottom.
    EXPECT_DOUBLE_EQ(v->offset(), 90);
    EXPECT_DOUBLE_EQ(content_bottom(*v), 400);
    // The thumb stays at the end of the track.
    EXPECT_DOUBLE_EQ(v->scroll->thumb_top + v->scroll->thumb_length, 400 - v->scroll->margin_y);
    v->set_list_rows({2}); // everything fits
    EXPECT_DOUBLE_EQ(v->offset(), 0);
    // Once everything fits, the offset is 0 and the thumb is back at the top of the track.
    EXPECT_DOUBLE_EQ(v->scroll->thumb_top, v->scroll->y1 + v->scroll->margin_y);
}

// Each wheel step moves the thumb 20 pixels; a negative dz scrolls down.
TEST_F(Input_view_widget, WheelMovesTheThumbTwentyPixelsPerStep) {
    auto v = long_form();
    const Scroll& bar = *v->scroll;
    const double top = bar.thumb_top;
    send(*v, input_wheel, 300, 200, -1);
    EXPECT_DOUBLE_EQ(bar.thumb_top, top + 20);
    // The offset is the thumb position scaled by the hidden length, 546 − 370 = 176.
    EXPECT_NEAR(v->offset(), bar.position() * (546 - 370), 1e-9);
    send(*v, input_wheel, 300, 200, -2);
    EXPECT_DOUBLE_EQ(bar.thumb_top, top + 60);
    send(*v, input_wheel, 300, 200, 3);
    EXPECT_DOUBLE_EQ(bar.thumb_top, top);
    EXPECT_NEAR(v->offset(), 0, 1e-9);
    // Outside the form the wheel does nothing.
    send(*v, input_wheel, 700, 200, -1);
    EXPECT_DOUBLE_EQ(bar.thumb_top, top);
}

TEST_F(Input_view_widget, ThumbDragScrollsTheContent) {
    auto v = long_form();
    Scroll& bar = *v->scroll;
    double x = (bar.x1 + bar.x2) / 2, y = bar.thumb_top + 10;
    // Pressing the thumb is reported as handle_used and takes the focus as own index 3.
    EXPECT_EQ(send(*v, input_left_down, x, y), handle_used);
    EXPECT_EQ(focus, 3);
    // Dragging by the whole free length moves the thumb to the end, scrolling all 176 hidden
    // pixels.
    send(*v, input_mouse_moved, x, y + bar.free_length());
    send(*v, input_left_up, x, y + bar.free_length());
    EXPECT_EQ(focus, -1);
    EXPECT_DOUBLE_EQ(v->offset(), 176);
}

// Validation asks every field even after one fails.
TEST_F(Input_view_widget, ValidateAllAsksEveryField) {
    auto v = make_view(parts(&owner, 2, 1), {{{'i', 0}, {'i', 1}}, {{'l', 0}}});
    v->set_list_rows({2});
    owner.invalid_id = 100;
    EXPECT_FALSE(v->validate_all());
    // Inputs come first in order (100, 101), then the table cells by row (1, 2).
    EXPECT_EQ(owner.validated, (std::vector<int>{100, 101, 1, 2}));
    // State 2 marks the invalid field and 1 the valid ones.
    EXPECT_EQ(v->inputs[0]->state, 2);
    EXPECT_EQ(v->inputs[1]->state, 1);
    EXPECT_EQ(v->lists[0]->cells[1]->state, 1);
    owner.invalid_id = -1;
    EXPECT_TRUE(v->validate_all());
}

// One table but three counts: the first count is applied and each extra one prints an error.
TEST_F(Input_view_widget, MoreCountsThanTablesAreReported) {
    auto v = make_view(parts(&owner, 0, 1), {{{'l', 0}}});
    testing::internal::CaptureStdout();
    v->set_list_rows({1, 2, 5});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nError: Trying to access non-existing list!\n\n"
                   "\nError: Trying to access non-existing list!\n\n");
    // The table holds the one row from the first count.
    EXPECT_EQ(v->lists[0]->cells.size(), 1u);
}

// Clearing resets text, state and fetched on the inputs and drops table rows without remove
// requests.
TEST_F(Input_view_widget, ClearEmptiesFieldsAndTablesSilently) {
    auto v = make_view(parts(&owner, 1, 1), {{{'i', 0}}, {{'l', 0}}});
    v->set_list_rows({2});
    v->inputs[0]->text = "12";
    v->inputs[0]->state = 1;
    v->inputs[0]->fetched = true;
    v->clear();
    EXPECT_EQ(v->inputs[0]->text, "");
    EXPECT_EQ(v->inputs[0]->state, 0);
    EXPECT_FALSE(v->inputs[0]->fetched);
    EXPECT_TRUE(v->lists[0]->cells.empty());
    EXPECT_TRUE(owner.removed.empty());
    // Two rows of one band each with three spacings: 30 + 86 = 116.
    EXPECT_DOUBLE_EQ(v->content_height, 3 * 10 + 2 * 43);
}

// Reset clears the form and sets two table rows while the release that pressed it is still being
// handled.
TEST_F(Input_view_widget, ResetDuringTheWalkSparesTheNewCells) {
    auto v = make_view(parts(&owner, 1, 1), {{{'b', 0}, {'i', 0}}, {{'l', 0}}});
    owner.view = v.get();
    v->set_list_rows({5});
    const Button<Form_owner>& reset = *v->buttons[0];
    double x = (reset.x1 + reset.x2) / 2, y = (reset.y1 + reset.y2) / 2;
    send(*v, input_left_down, x, y);
    owner.queried.clear();
    // The release reaches Reset, which rebuilds the table with two new cells.
    send(*v, input_left_up, x, y);
    ASSERT_EQ(v->lists[0]->cells.size(), 2u);
    // The form's fetch asks every field; the cleared input asks again at the release, as it was
    // cleared, but the new cells do not see the release that clicked "Reset".
    EXPECT_EQ(owner.queried, (std::vector<int>{100, 1, 2, 100}));
    EXPECT_FALSE(v->lists[0]->cells[0]->fetched);
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(v->focus, -1);
    // Row 1 is the button and input (43) and row 2 the table with two rows and its bar (3 × 43):
    // 30 + 43 + 129.
    EXPECT_DOUBLE_EQ(v->content_height, 3 * 10 + 43 + 3 * 43);
    EXPECT_EQ(v->scroll->fraction, 1.0);
}

TEST_F(Input_view_widget, ResizeWhileScrolledToTheBottom) {
    auto v = long_form();
    send(*v, input_wheel, 300, 200, -100);
    ASSERT_DOUBLE_EQ(content_bottom(*v), 400);
    v->set_rect(0, 0, 600, 500); // 100 more to see, nothing hidden below: all of it comes from above
    // Height 500 leaves 470 on view, so the offset becomes 546 − 470 = 76.
    EXPECT_DOUBLE_EQ(v->offset(), 76);
    EXPECT_DOUBLE_EQ(content_bottom(*v), 500);
    EXPECT_FALSE(std::isnan(v->scroll->thumb_top));
    EXPECT_DOUBLE_EQ(v->scroll->thumb_top + v->scroll->thumb_length, 500 - v->scroll->margin_y);
    v->set_rect(50, 20, 650, 900); // taller than the content: back to the top
    EXPECT_DOUBLE_EQ(v->offset(), 0);
    EXPECT_DOUBLE_EQ(v->lists[0]->x1, 50 + 10);
    EXPECT_DOUBLE_EQ(v->lists[0]->y1, 20 + 30 + 10);
    EXPECT_DOUBLE_EQ(v->scroll->thumb_top, v->scroll->y1 + v->scroll->margin_y);
    // The scroll bar follows the view's right edge.
    EXPECT_DOUBLE_EQ(v->scroll->x2, 650);
}

// 40 of the 328-pixel free track gives an offset of 40/328 × 176.
TEST_F(Input_view_widget, ResizeKeepsTheOffsetWhenTheViewShrinks) {
    auto v = long_form();
    send(*v, input_wheel, 300, 200, -2); // 40 of the 328-pixel free track
    const double s = v->offset();
    v->set_rect(0, 0, 600, 300);
    // The smaller view still has more than that offset hidden, so the offset is kept.
    EXPECT_DOUBLE_EQ(v->offset(), s);
}

// Row lists the form must refuse: no rows, an empty first row, an unknown letter, an index past
// the items, and items out of order.
TEST_F(Input_view_widget, RefusesRowsItCannotLayOut) {
    struct Case {
        Rows rows;
        std::string fault;
    } cases[] = {
        {{}, "its first row is empty"},
        {{{}, {{'i', 0}}}, "its first row is empty"},
        {{{{'x', 0}}}, "its first row is empty"},
        {{{{'i', 2}}}, "item 'i' 2 does not exist"},
        {{{{'b', 0}, {'l', 1}}}, "item 'l' 1 does not exist"},
        {{{{'i', 1}, {'i', 0}}}, "item 'i' 1 is out of order"},
    };
    // Each case builds a two-input, one-table form.
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        auto v = make_view(parts(&owner, 2, 1), c.rows);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "\nError: Form \"Edit species\" not built: " + c.fault + "!\n\n");
        // A refused form holds no items, yet draw, the wheel and validate_all still work on it.
        EXPECT_TRUE(v->buttons.empty() && v->inputs.empty() && v->lists.empty());
        v->draw(display);
        send(*v, input_wheel, 300, 200, -1);
        // With no fields to ask, validation passes.
        EXPECT_TRUE(v->validate_all());
    }
}

// After a scroll, the title band and scroll track must be drawn over the moved content, and
// nothing outside the form.
TEST_F(Input_view_widget, TitleBandCoversScrolledContent) {
    auto v = long_form();
    send(*v, input_wheel, 300, 200, -1);
    // One wheel step moves the content 20 × 176/328 up under the band.
    v->draw(display);
    // The table has moved under the band, which stays green; the scroll bar's track is on top too.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 300, 20), Rgb{0, 127, 0}));
    // The scroll track's grey lies at x = 598, inside the 600-wide form.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 598, 300), Rgb{200, 200, 200}));
    // Nothing drawn outside the form.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 300, 410), Rgb{0, 0, 0}));
}
