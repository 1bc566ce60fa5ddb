/*
 * Keeps the geometry of a vertical scroll bar. The thumb sits in a channel inset by the margins,
 * and its length is the visible fraction of the channel. drag and position map the thumb's offset
 * inside the free length onto 0 to 1, and update keeps that proportion when the bar is resized.
 */
#include "gui/scroll.h"

#include "gui/palette.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>

Scroll::Scroll(double x1, double y1, double x2, double y2, bool visible, double fraction)
    : Area(x1, y1, x2, y2, visible), track_colour(to_colour(palette::scroll_track)),
      channel_colour(to_colour(palette::scroll_channel)), thumb_colour(to_colour(palette::scroll_thumb)),
      thumb_dragged_colour(to_colour(palette::scroll_thumb_dragged)), fraction(fraction) {
    thumb_top = y1 + margin_y;
    measure_thumb();
}

// A bar 20 wide with margins of 4 gives a thumb at least 12 long; a channel of 200 at fraction
// 0.25 gives 50.
void Scroll::measure_thumb() {
    // Never shorter than it is wide.
    thumb_length = std::max(x2 - x1 - 2.0 * margin_x, channel_length() * fraction);
}

double Scroll::drag(double dy) {
    thumb_top += dy;
    if (thumb_top > y2 - margin_y - thumb_length)
        thumb_top = y2 - margin_y - thumb_length;
    else if (thumb_top < y1 + margin_y)
        thumb_top = y1 + margin_y;
    const double free = free_length();
    // A thumb that fills the channel leaves no free length; 0 is returned instead of dividing by
    // it.
    return free > 0.0 ? (thumb_top - y1 - margin_y) / free : 0.0;
}

double Scroll::position() const {
    const double free = free_length();
    if (fraction == 1.0 || free <= 0.0)
        return 0.0;
    return (thumb_top - y1 - margin_y) / free;
}

void Scroll::set_fraction(double new_fraction) {
    fraction = std::min(new_fraction, 1.0);
    measure_thumb();
}

void Scroll::update(double new_y1, double new_y2, double new_fraction) {
    const double old_free = free_length();
    const double old_offset = thumb_top - y1 - margin_y;
    y1 = new_y1;
    y2 = new_y2;
    fraction = new_fraction;
    measure_thumb();
    // An offset of 30 in an old free length of 60 puts the thumb halfway down the new free length.
    if (old_free > 0.0)
        thumb_top = y1 + margin_y + old_offset / old_free * free_length();
    else
        thumb_top = y1 + margin_y;
}

void Scroll::set_rect(double nx1, double ny1, double nx2, double ny2) {
    x1 = nx1;
    x2 = nx2;
    update(ny1, ny2, fraction);
}

void Scroll::draw(ALLEGRO_DISPLAY* display) {
    if (!target_back_buffer(display))
        return;
    // The corner radius is half the inner width, so the channel and the thumb end in semicircles.
    const double r = (x2 - x1 - 2.0 * margin_x) / 2.0;
    al_draw_filled_rectangle(x1, y1, x2, y2, track_colour);
    al_draw_filled_rounded_rectangle(x1 + margin_x, y1 + margin_y, x2 - margin_x, y2 - margin_y, r, r,
                                     channel_colour);
    al_draw_filled_rounded_rectangle(x1 + margin_x, thumb_top, x2 - margin_x, thumb_top + thumb_length, r, r,
                                     dragged ? thumb_dragged_colour : thumb_colour);
}
