/*
 * Converts colours between Allegro colours, nine-digit keys and brace markup, and between RGB and
 * hue, whiteness and blackness. Hue runs from 0 to 1 over six equal sextants, red at both ends,
 * and hwb_to_colour rebuilds what colour_to_hwb read, apart from float rounding.
 */
#include "gui/colour_key.h"

#include <algorithm>
#include <cctype>

// Values above 999 keep every digit and come out longer than three; 7 gives "007".
std::string zero_pad3(int value) {
    std::string digits = std::to_string(value);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

std::string colour_key(ALLEGRO_COLOR colour) {
    unsigned char r, g, b;
    al_unmap_rgb(colour, &r, &g, &b);
    return zero_pad3(r) + zero_pad3(g) + zero_pad3(b);
}

std::string colour_markup(ALLEGRO_COLOR colour) {
    unsigned char r, g, b;
    al_unmap_rgb(colour, &r, &g, &b);
    return "{" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "}";
}

bool parse_colour_key(const std::string& key, ALLEGRO_COLOR& colour) {
    // Only the first nine characters are read and anything after them is ignored; "256000000"
    // fails on its first triple.
    if (key.size() < 9)
        return false;
    int channel[3];
    for (int c = 0; c < 3; ++c) {
        int value = 0;
        for (int i = 0; i < 3; ++i) {
            const unsigned char digit = static_cast<unsigned char>(key[3 * c + i]);
            if (!std::isdigit(digit))
                return false;
            value = value * 10 + (digit - '0');
        }
        if (value > 255)
            return false;
        channel[c] = value;
    }
    colour = al_map_rgb(channel[0], channel[1], channel[2]);
    return true;
}

ALLEGRO_COLOR hue_to_colour(double h) {
    float r = 1, g = 0, b = 0;
    // Each sixth moves one channel linearly: h 0.25 lies in the second, giving r = 1 - 6 x (0.25 -
    // 1/6) = 0.5, g 1, b 0.
    if (h >= 0.0 && h <= 1.0) {
        if (h < 1.0 / 6) {
            g = 6 * h;
        } else if (h < 1.0 / 3) {
            r = 1 - 6 * (h - 1.0 / 6);
            g = 1;
        } else if (h < 1.0 / 2) {
            r = 0;
            g = 1;
            b = 6 * (h - 1.0 / 3);
        } else if (h < 2.0 / 3) {
            r = 0;
            g = 1 - 6 * (h - 1.0 / 2);
            b = 1;
        } else if (h < 5.0 / 6) {
            r = 6 * (h - 2.0 / 3);
            b = 1;
        } else {
            b = 1 - 6 * (h - 5.0 / 6);
        }
    }
    return al_map_rgb_f(r, g, b);
}

Hwb colour_to_hwb(ALLEGRO_COLOR colour) {
    float r, g, b;
    al_unmap_rgb_f(colour, &r, &g, &b);
    Hwb out;
    // Greys get whiteness 1 and blackness 1 - r, which hwb_to_colour turns back into r on every
    // channel.
    if (r == g && g == b) {
        out.hue = 0.0;
        out.whiteness = 1.0;
        out.blackness = 1.0 - r;
        return out;
    }
    const double mn = std::min({r, g, b});
    const double mx = std::max({r, g, b});
    out.whiteness = mn / mx;
    out.blackness = 1.0 - mx;
    // The largest channel normalises to exactly 1 and the smallest to exactly 0, so equality tests
    // pick the sextant: (1, 0.6, 0.2) gives whiteness 0.2, gn 0.5 and hue 1/12.
    const double rn = (r - mn) / (mx - mn), gn = (g - mn) / (mx - mn), bn = (b - mn) / (mx - mn);
    if (rn == 1 && bn == 0)
        out.hue = gn / 6;
    else if (gn == 1 && bn == 0)
        out.hue = (2 - rn) / 6;
    else if (rn != 0)
        out.hue = (gn == 0 && bn == 1) ? (rn + 4) / 6 : (6 - bn) / 6;
    else if (gn == 1)
        out.hue = (bn + 2) / 6;
    else if (bn == 1)
        out.hue = (4 - gn) / 6;
    else
        out.hue = (6 - bn) / 6;
    return out;
}

ALLEGRO_COLOR hwb_to_colour(const Hwb& hwb) {
    float r, g, b;
    al_unmap_rgb_f(hue_to_colour(hwb.hue), &r, &g, &b);
    const auto mix = [&](float c) {
        return static_cast<float>((c * (1 - hwb.whiteness) + hwb.whiteness) * (1 - hwb.blackness));
    };
    return al_map_rgb_f(mix(r), mix(g), mix(b));
}
