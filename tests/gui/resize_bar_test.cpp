/*
 * Checks Resize_bar, which sits on the edge two areas share and moves that edge under the mouse,
 * and also checks the event codes and the frame of Custom. Box stands in for a real area: it
 * reports a fixed needed size and stores whatever rectangle the bar gives it, so each test reads
 * the new edges straight from its fields. Input keeps the focus and press values between calls, so
 * a press, the moves after it and the release act as one drag. The error cases capture stdout and
 * compare it with the exact text in size_error and fit_error.
 */
#include "gui/custom.h"
#include "gui/resize_bar.h"

#include "gui/allegro_fixture.h"

#include <string>

namespace {

// A plain area that needs a fixed size.
class Box : public Area {
  public:
    // The drag tests below expect the bar to stop where an area would shrink below these sizes
    // along the bar's axis.
    double need_w, need_h;
    Box(double x1, double y1, double x2, double y2, double need_w, double need_h)
        : Area(x1, y1, x2, y2), need_w(need_w), need_h(need_h) {}
    // Takes the rectangle the bar assigns exactly as given, so tests see where fit and drags put
    // each edge.
    void set_rect(double a, double b, double c, double d) override {
        x1 = a;
        y1 = b;
        x2 = c;
        y2 = d;
    }
    void draw(ALLEGRO_DISPLAY*) override {}
    int handle(ALLEGRO_DISPLAY*, int, double, double, double, int*, int*, int, int) override { return 0; }
    double needed_width() override { return need_w; }
    double needed_height() override { return need_h; }
};

// focus and press outlive each call, as a window's state would; 9 is the id passed in, which the
// bar writes into focus while it holds a drag.
struct Input {
    int focus = -1, press = 0;
    int operator()(Area& a, int code, double x, double y, int key = key_none) {
        return a.handle(nullptr, code, x, y, 0, &focus, &press, 9, key);
    }
};

const char* const size_error =
    "\n\nERROR!!! In Resize_bar::Resize_bar the dims and areas sizes are not equal!! \n\n";
const char* const fit_error =
    "\n\nERROR!!! The dimensions of your Areas in Resize_bar::fit are not equal!!\n\n";

} // namespace

TEST(ResizeBar, FitsOnTheSharedEdge) {
    // Canvas ends and pane begins at x = 600, so with dims 2 and 0 the 8-pixel bar centres there,
    // from 596 to 604, and spans pane's top 20 to canvas's bottom 500.
    Box canvas(0, 30, 600, 500, 16, 0), pane(600, 20, 900, 480, 64, 0);
    Resize_bar bar({&canvas, &pane}, {2, 0});
    EXPECT_TRUE(bar.vertical);
    EXPECT_DOUBLE_EQ(bar.x1, 596);
    EXPECT_DOUBLE_EQ(bar.x2, 604);
    EXPECT_DOUBLE_EQ(bar.y1, 20);
    EXPECT_DOUBLE_EQ(bar.y2, 500);
    EXPECT_EQ(bar.needed_width(), 8.0);

    Box top(0, 0, 300, 100, 0, 10), bottom(10, 100, 400, 200, 0, 10);
    // Top ends and bottom begins at y = 100, giving 96 to 104, and x runs from the smaller left,
    // 0, to the larger right, 400.
    Resize_bar horizontal({&top, &bottom}, {3, 1});
    EXPECT_FALSE(horizontal.vertical);
    EXPECT_DOUBLE_EQ(horizontal.x1, 0);
    EXPECT_DOUBLE_EQ(horizontal.x2, 400);
    EXPECT_DOUBLE_EQ(horizontal.y1, 96);
    EXPECT_DOUBLE_EQ(horizontal.y2, 104);
}

TEST(ResizeBar, DragsStopAtWhatTheAreasNeed) {
    // Canvas must keep 16 pixels and pane 64, so the shared edge can move only between x = 16 and
    // x = 900 - 64 = 836.
    Box canvas(0, 0, 600, 500, 16, 0), pane(600, 0, 900, 500, 64, 0);
    Resize_bar bar({&canvas, &pane}, {2, 0});
    Input in;
    EXPECT_EQ(in(bar, input_mouse_moved, 600, 250), resize_vertical_over);
    EXPECT_EQ(in(bar, input_left_down, 600, 250), resize_vertical_over);
    EXPECT_EQ(in.focus, 9);
    EXPECT_EQ(in.press, 4);
    // The mouse overshoots to 1600, so the edge stops at 836 and pane keeps exactly its 64.
    EXPECT_EQ(in(bar, input_mouse_moved, 1600, 250), resize_vertical_moved);
    EXPECT_DOUBLE_EQ(canvas.x2, 836);
    EXPECT_DOUBLE_EQ(pane.x1, 836);
    EXPECT_DOUBLE_EQ(pane.x2 - pane.x1, 64);
    // Back by ten pixels: the bar follows at once.
    in(bar, input_mouse_moved, 1590, 250);
    // The edge moves by the mouse's own step of -10, from 836 to 826, though the mouse is still
    // far to its right.
    EXPECT_DOUBLE_EQ(pane.x1, 826);
    // The release at -1000 still acts as a last move; the edge stops at canvas's needed 16.
    EXPECT_EQ(in(bar, input_left_up, -1000, 250), resize_vertical_moved);
    EXPECT_DOUBLE_EQ(canvas.x2 - canvas.x1, 16);
    EXPECT_EQ(in.focus, -1);
    EXPECT_EQ(in.press, 0);
    // Not held and away from the bar: not concerned.
    EXPECT_EQ(in(bar, input_mouse_moved, 400, 250), 0);
    // The bar now sits at x = 16, so a right press there is over it.
    EXPECT_EQ(in(bar, input_right_down, 16, 250), resize_vertical_over);
}

TEST(ResizeBar, HorizontalBarMovesAlongY) {
    Box top(0, 0, 300, 100, 0, 30), bottom(0, 100, 300, 200, 0, 40);
    Resize_bar bar({&top, &bottom}, {3, 1});
    Input in;
    EXPECT_EQ(in(bar, input_left_down, 50, 100), resize_horizontal_over);
    EXPECT_EQ(in(bar, input_mouse_moved, 50, 500), resize_horizontal_moved);
    EXPECT_DOUBLE_EQ(bottom.y2 - bottom.y1, 40);
    EXPECT_DOUBLE_EQ(top.y2, 160);
    EXPECT_DOUBLE_EQ(bar.y1, 156);
}

TEST(ResizeBar, ListErrorsDoNothingMore) {
    Box a(0, 0, 100, 100, 0, 0), b(100, 0, 200, 100, 0, 0);
    struct Case {
        std::vector<Area*> areas;
        std::vector<int> dims;
        std::string out;
    } cases[] = {
        {{&a, &b}, {2, 0, 0}, size_error},
        {{}, {}, size_error},
        {{&a}, {}, size_error},
    };
    for (Case& c : cases) {
        testing::internal::CaptureStdout();
        // Lists of different lengths print size_error and leave the bar at -1; the bar still
        // answers a press and move with resize_vertical_moved, and fit only prints fit_error.
        Resize_bar bar(c.areas, c.dims);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(bar.x1, -1.0);
        EXPECT_EQ(bar.y2, -1.0);
        Input in;
        in(bar, input_left_down, -1, -1);
        EXPECT_EQ(in(bar, input_mouse_moved, 50, 50), resize_vertical_moved);
        testing::internal::CaptureStdout();
        bar.fit();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), fit_error);
    }
    // a appears in the first case yet keeps its right edge through every case.
    EXPECT_DOUBLE_EQ(a.x2, 100);
}

TEST(ResizeBar, EdgesMustMeetExactly) {
    Box a(0, 0, 100, 100, 0, 0), b(100.5, 0, 200, 100, 0, 0), c(0, 100, 50, 200, 0, 0);
    testing::internal::CaptureStdout();
    // b starts at 100.5, not at a's right edge 100, and dims 2 and 1 pair a's right edge with c's
    // top, so fit_error is printed once for each.
    Resize_bar off({&a, &b}, {2, 0});
    Resize_bar mixed({&a, &c}, {2, 1});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(fit_error) + fit_error);
    EXPECT_EQ(off.x1, -1.0);
    testing::internal::CaptureStdout();
    // A dim of 7 is rejected by get_prim, with its own message, and the bar stays at -1.
    Resize_bar wrong({&a}, {7});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n\nError! Wrong index in get_prim (Resize_bar::Resize_bar)!\n\n");
    EXPECT_EQ(wrong.x1, -1.0);
}

TEST(Custom, CanvasCodes) {
    Custom canvas(0, 0, 600, 500);
    Input in;
    // Hover counts up to and including the right and bottom edges, 600 and 500, and stops at 601.
    EXPECT_EQ(in(canvas, input_mouse_moved, 600, 500), canvas_hover);
    EXPECT_EQ(in(canvas, input_mouse_moved, 601, 500), canvas_nothing);
    // A right press records its x and takes the focus; while it is held, a left release does
    // nothing and moves outside the area still report right drags.
    EXPECT_EQ(in(canvas, input_right_down, 100, 100), canvas_right_press);
    EXPECT_EQ(canvas.press_x, 100.0);
    EXPECT_EQ(in(canvas, input_left_up, 100, 100), canvas_nothing);
    EXPECT_EQ(in.focus, 9);
    EXPECT_EQ(in(canvas, input_mouse_moved, 900, 100), canvas_right_drag);
    EXPECT_EQ(in(canvas, input_wheel, 900, 100), canvas_wheel);
    // The right release hands the focus back and resets press.
    EXPECT_EQ(in(canvas, input_right_up, 900, 100), canvas_right_release);
    EXPECT_EQ(in.focus, -1);
    EXPECT_EQ(in.press, 0);
    EXPECT_EQ(in(canvas, input_left_down, 10, 10), canvas_left_press);
    EXPECT_EQ(in(canvas, input_mouse_moved, -50, 10), canvas_left_drag);
    EXPECT_EQ(in(canvas, input_left_up, -50, 10), canvas_left_release);
    // Tab gives canvas_tab only inside the area; other keys give nothing.
    EXPECT_EQ(in(canvas, input_key_char, 10, 10, make_key(9, 's')), canvas_tab);
    EXPECT_EQ(in(canvas, input_key_char, 700, 10, make_key(9, 'n')), canvas_nothing);
    EXPECT_EQ(in(canvas, input_key_char, 10, 10, make_key('a', 'n')), canvas_nothing);
    EXPECT_EQ(canvas.needed_width(), 16.0);
    EXPECT_EQ(canvas.needed_height(), 0.0);
}

using CustomDraw = Window_test;

TEST_F(CustomDraw, DrawsOnlyItsFrame) {
    Custom canvas(100, 100, 300, 200);
    canvas.draw(display);
    // Two pixels inside the left and right edges carry the frame colour, while the centre and a
    // point on the top edge stay black.
    EXPECT_EQ(back_buffer_pixel(display, 102, 150), (Rgb{0, 100, 0}));
    EXPECT_EQ(back_buffer_pixel(display, 298, 150), (Rgb{0, 100, 0}));
    EXPECT_EQ(back_buffer_pixel(display, 200, 150), (Rgb{0, 0, 0}));
    EXPECT_EQ(back_buffer_pixel(display, 200, 100), (Rgb{0, 0, 0}));
}
