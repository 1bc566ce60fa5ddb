/*
 * Shows a Text<T> inside a frame as thick as margin_x and margin_y, with a Scroll at its right
 * that picks which part of the text is drawn. The constructor and set_rect lay out both children
 * from the view's own rectangle. When max_height is set, the constructor and set_text move the
 * bottom edge to fit the content. draw copies the scroll bar's position into the content before
 * drawing it. handle sends a press either to the thumb, which the view drags itself, or to the
 * content's items, whose press is tracked in content_focus.
 */
#pragma once

#include "gui/area.h"
#include "gui/descriptors.h"
#include "gui/scroll.h"
#include "gui/text.h"
#include "gui/widget_geometry.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A framed rich text with a scroll bar at its right; with a maximum height it grows with its content.
template <class T> class Text_view : public Area {
  public:
    bool clickable = false;
    // -1 leaves the height as constructed; any other value makes the view fit its content, up to
    // this height.
    double max_height = -1.0;
    double scroll_width = 32.0;
    // Thickness of the frame that draw paints, and also the inset of the content and the scroll
    // bar from the view's edges.
    double margin_y = 0.0;
    double margin_x = 0.0;
    ALLEGRO_COLOR frame_colour;
    // Owned by the view; both constructor branches create it, and every method uses it without a
    // null check.
    std::unique_ptr<Text<T>> content;
    std::unique_ptr<Scroll> scroll;
    // The content's own index in content_focus while one of its items is pressed.
    static constexpr int item_pressed = -2;
    // -1 while no item is pressed; handed to content->handle as its focus, with item_pressed as
    // the content's own index.
    int content_focus = -1; // item_pressed while an item of the content is pressed

    Text_view(double x1, double y1, double x2, double y2, bool visible, std::vector<std::string> lines,
              double margin_y, double margin_x, ALLEGRO_COLOR frame_colour, double max_height,
              List_callback<T> callback, T* owner, int id)
        : Area(x1, y1, x2, y2, visible), max_height(max_height), margin_y(margin_y), margin_x(margin_x),
          frame_colour(frame_colour) {
        // Only a view with an owner gets the item callback and becomes clickable, so handle
        // forwards presses to items only then.
        if (owner) {
            clickable = true;
            content = std::make_unique<Text<T>>(x1 + margin_x, y1 + margin_y, x2 - scroll_width - margin_x,
                                                y2 - margin_y, true, std::move(lines), callback, owner, id);
        } else {
            content = std::make_unique<Text<T>>(x1 + margin_x, y1 + margin_y, x2 - scroll_width - margin_x,
                                                y2 - margin_y, true, std::move(lines));
        }
        // The scroll bar's fraction is the visible share, capped at 1 for text shorter than the
        // view.
        scroll = std::make_unique<Scroll>(x2 - scroll_width - margin_x, y1 + margin_y, x2 - margin_x,
                                          y2 - margin_y, true, std::min(1.0, ratio()));
        // Only content shorter than max_height moves the bottom edge to fit it plus both margins;
        // taller content keeps the y2 given. Example: y1 100, margin_y 5 and content height 80
        // with max 300 give y2 190.
        if (max_height != -1.0) {
            double m = content_height();
            if (max_height > m) {
                this->y2 = y1 + 2.0 * margin_y + m;
                content->set_rect(x1 + margin_x, y1 + margin_y, x2 - scroll_width - margin_x,
                                  this->y2 - margin_y);
                scroll->set_rect(x2 - scroll_width + margin_x, y1 + margin_y, x2 - margin_x,
                                 this->y2 - margin_y);
                // The ratio is taken again because the content's visible height changed with its
                // new rectangle.
                scroll->update(scroll->y1, scroll->y2, std::min(1.0, ratio()));
            }
        }
    }

    // Share of the content's body that is visible; 1 for an empty body.
    double ratio() const { return visible_ratio(content->visible_body_height(), content->body_height); }

    double content_height() const {
        double full = 2.0 * content->margin_y + content->title_height + content->body_height;
        // The view is never shorter than the scroll bar's inner width plus its vertical margins; a
        // bar 32 wide with both margins 4 gives 32 - 8 + 8 = 32.
        double shortest = (scroll->x2 - scroll->x1) - 2.0 * scroll->margin_x + 2.0 * scroll->margin_y;
        return std::max(full, shortest);
    }

    // New lines always show from their first row.
    void set_text(std::vector<std::string> lines) {
        content->set_text(std::move(lines));
        if (max_height != -1.0) {
            double m = content_height();
            // Example: y1 0, margin_y 5 and content height 100 with max 300 give y2 110; content
            // height 400 gives y2 300.
            double new_y2 = max_height > m ? y1 + 2.0 * margin_y + m : y1 + max_height;
            set_rect(x1, y1, x2, new_y2);
        }
        // The fraction is set after set_rect, so it uses the new size.
        scroll->thumb_top = scroll->y1 + scroll->margin_y;
        scroll->set_fraction(std::min(1.0, ratio()));
    }

    void set_rect(double nx1, double ny1, double nx2, double ny2) override {
        x1 = nx1;
        y1 = ny1;
        x2 = nx2;
        y2 = ny2;
        content->set_rect(x1 + margin_x, y1 + margin_y, x2 - scroll_width - margin_x, y2 - margin_y);
        scroll->set_rect(x2 - scroll_width + margin_x, y1 + margin_y, x2 - margin_x, y2 - margin_y);
        scroll->update(scroll->y1, scroll->y2, std::min(1.0, ratio()));
    }

    void draw(ALLEGRO_DISPLAY* display) override {
        if (!target_back_buffer(display))
            return;
        // Top, bottom, left and right strips, each as thick as its margin, form the frame; the
        // inside is left to the children.
        al_draw_filled_rectangle(x1, y1, x2, y1 + margin_y, frame_colour);
        al_draw_filled_rectangle(x1, y2 - margin_y, x2, y2, frame_colour);
        al_draw_filled_rectangle(x1, y1, x1 + margin_x, y2, frame_colour);
        al_draw_filled_rectangle(x2 - margin_x, y1, x2, y2, frame_colour);
        scroll->draw(display);
        // A fraction of 1 means the whole body fits, so the content is drawn from its top whatever
        // the thumb position.
        content->scroll_position = scroll->fraction == 1.0 ? 0.0 : scroll->position();
        content->draw(display);
    }

    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override {
        // Events outside the view are ignored unless the view holds the focus, so a drag goes on
        // when the pointer leaves it.
        if (!inside(x, y) && *focus != own_index)
            return handle_unused;
        // The thumb is held while the view has the focus from a left press that no content item
        // claimed.
        bool thumb_held = *focus == own_index && content_focus == -1 && *press_kind == input_left_down;
        switch (code) {
        case input_left_down:
            // A press on the thumb takes the focus and returns handle_used; every other path
            // returns handle_unused.
            if (on_thumb(x, y)) {
                scroll->dragged = true;
                press_x = x;
                press_y = y;
                *focus = own_index;
                *press_kind = input_left_down;
                return handle_used;
            }
            // A press goes to the items only when no widget and no item already holds one.
            if (clickable && *focus == -1 && content_focus == -1) {
                content->handle(display, code, x, y, dz, &content_focus, press_kind, item_pressed, key);
                if (content_focus == item_pressed)
                    *focus = own_index;
            }
            break;
        case input_mouse_moved:
            if (thumb_held)
                drag_to(x, y);
            break;
        case input_left_up:
            if (thumb_held) {
                scroll->dragged = false;
                // The last move is applied before the focus and press kind are cleared.
                drag_to(x, y);
                *focus = -1;
                *press_kind = 0;
            } else if (content_focus == item_pressed) {
                // The owner's item callback may run here.
                content->handle(display, code, x, y, dz, &content_focus, press_kind, item_pressed, key);
                // The view gives up its focus only once the content has let go of the item.
                if (content_focus == -1)
                    *focus = -1;
            }
            break;
        case input_wheel:
            // An item press blocks the wheel. Example: ratio 0.5, dz 1, wheel_rows 3, font_size 20
            // and line_spacing 1.2 drag the thumb by -36, toward the top.
            if (content_focus == -1 && content->inside(x, y)) {
                scroll->drag(
                    -(ratio() * dz * content->wheel_rows * content->font_size * content->line_spacing));
                content->scroll_position = scroll->position();
            }
            break;
        default:
            break;
        }
        return handle_unused;
    }

    // Content and bar stand side by side: their widths add and the larger height counts.
    double needed_width() override { return content->needed_width() + scroll->needed_width(); }
    double needed_height() override { return std::max(content->needed_height(), scroll->needed_height()); }

  private:
    // Strict bounds of the thumb's box, inside the bar's horizontal margins.
    bool on_thumb(double x, double y) const {
        return scroll->x1 + scroll->margin_x < x && x < scroll->x2 - scroll->margin_x &&
               scroll->thumb_top < y && y < scroll->thumb_top + scroll->thumb_length;
    }

    void drag_to(double x, double y) {
        // Drags by the distance since the last point and keeps the new point, so each move is
        // relative to the one before.
        scroll->drag(y - press_y);
        content->scroll_position = scroll->position();
        press_x = x;
        press_y = y;
    }
};
