/*
 * Test helpers that drive a Vistrel's edit forms without a window. They call form callbacks
 * directly, pick a record or compartment outline by id from the last rebuild's indices, open its
 * form, and capture what applying an edit prints. The selection helpers read v.network, so the
 * network must be rebuilt after the last model change.
 */
#pragma once

#include "analysis/network_builder.h"
#include "app/vistrel.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

// Drives the form callbacks the way a text input does.
inline std::string ask_text(void (*callback)(Vistrel*, int, std::string*), Vistrel& v, int id,
                            std::string io) {
    // The callback reads and rewrites the string in place, and the rewritten value is what the
    // caller gets back.
    callback(&v, id, &io);
    return io;
}

inline std::string validate_text(void (*callback)(Vistrel*, int, std::string*), Vistrel& v, int id,
                                 const std::string& text) {
    // Prepends a '\b' byte to the text and returns whatever the callback leaves in the string.
    return ask_text(callback, v, id, "\b" + text);
}

using List_callback_fn = void (*)(Vistrel*, int, std::vector<std::string>*, int, bool*);

inline std::vector<std::string> ask_list(List_callback_fn callback, Vistrel& v, int id, int item,
                                         std::vector<std::string> items = {}) {
    // The callback's replace flag is dropped; only the list it leaves is returned.
    bool replace = false;
    callback(&v, id, &items, item, &replace);
    return items;
}

// Element index of a visible record in the last rebuild.
inline int element_of(const Vistrel& v, const std::string& id) {
    const auto reaction = v.network.reaction_index.find(id);
    if (reaction != v.network.reaction_index.end()) {
        return reaction->second;
    }
    // Species are numbered after all reactions: with reaction_count 5 and species index 2 the
    // element is 7. at() throws for an id that is neither a reaction nor a species of the last
    // rebuild.
    return v.network.reaction_count + v.network.species_index.at(id);
}

// Selects a record and opens its edit form.
inline void edit_element(Vistrel& v, const std::string& id) {
    v.selection.selected = element_of(v, id);
    Vistrel::open_form(&v, 0, nullptr);
}

// Selects a compartment's outline and opens its edit form.
inline void edit_compartment(Vistrel& v, const std::string& id) {
    const auto found = v.network.outlines.find(id);
    ASSERT_NE(found, v.network.outlines.end());
    // Outlines are selected by negative numbers from -2 down: the third outline, at distance 2,
    // gives -4.
    v.selection.selected = -2 - static_cast<int>(std::distance(v.network.outlines.begin(), found));
    Vistrel::open_form(&v, 0, nullptr);
}

inline std::string save(Vistrel& v, int button) {
    testing::internal::CaptureStdout();
    Vistrel::apply_edit(&v, button, nullptr);
    // Returns only what apply_edit printed, so a test can compare it with refused_line.
    return testing::internal::GetCapturedStdout();
}

inline const char* refused_line() {
    return "\nCHANGE COULD NOT BE APPLIED - check for red fields!\n";
}
