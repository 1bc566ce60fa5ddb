#pragma once

#include <allegro5/allegro.h>

// A colour as bytes: it can be named before Allegro starts, when al_map_rgb still gives zeros.
struct Rgb8 {
    unsigned char r = 0, g = 0, b = 0;
};

inline ALLEGRO_COLOR to_colour(Rgb8 c) {
    return al_map_rgb(c.r, c.g, c.b);
}

// Every colour the widgets draw with, by the part it plays.
namespace palette {

inline constexpr Rgb8 white{255, 255, 255};
inline constexpr Rgb8 black{0, 0, 0};
inline constexpr Rgb8 light_grey{200, 200, 200};
inline constexpr Rgb8 grey{127, 127, 127};
// The window's two greens: bands and bars, and the frames and pressed parts on them.
inline constexpr Rgb8 green{0, 127, 0};
inline constexpr Rgb8 dark_green{0, 100, 0};
inline constexpr Rgb8 bar = green;

// Buttons and text inputs of the menu bar and the forms.
inline constexpr Rgb8 control_fill = grey;
inline constexpr Rgb8 control_fill_active{100, 100, 100};
inline constexpr Rgb8 control_border{160, 160, 160};
inline constexpr Rgb8 control_label{220, 220, 220};
inline constexpr Rgb8 control_label_active = white;
inline constexpr Rgb8 box = white;
inline constexpr Rgb8 box_text = black;
inline constexpr Rgb8 caret{15, 15, 15};
inline constexpr Rgb8 valid{200, 255, 200};
inline constexpr Rgb8 invalid{255, 200, 200};

// Menus opened from the bar.
inline constexpr Rgb8 menu_fill = green;
inline constexpr Rgb8 menu_fill_active = dark_green;
inline constexpr Rgb8 menu_border{80, 127, 80};
inline constexpr Rgb8 menu_border_active{13, 127, 13};
inline constexpr Rgb8 menu_mark = light_grey;

// Rich text, its title band and the frames of panes.
inline constexpr Rgb8 text = black;
inline constexpr Rgb8 title = white;
inline constexpr Rgb8 title_band = green;
inline constexpr Rgb8 frame = dark_green;
inline constexpr Rgb8 background = white;
inline constexpr Rgb8 highlight = grey;
inline constexpr Rgb8 clickable_highlight = light_grey;

// Scroll bars.
inline constexpr Rgb8 scroll_track = light_grey;
inline constexpr Rgb8 scroll_channel = white;
inline constexpr Rgb8 scroll_thumb = green;
inline constexpr Rgb8 scroll_thumb_dragged = dark_green;

// The file dialog's listing.
inline constexpr Rgb8 listing_dir{200, 0, 0};
inline constexpr Rgb8 listing_file = black;
inline constexpr Rgb8 listing_loadable{0, 200, 0};

} // namespace palette
