#pragma once

// A windowless owner whose layout lives on a display of its own, beside the harness's window.

#include "app/main_layout.h"
#include "app/main_window_descriptors.h"
#include "app/vistrel.h"
#include "gui/allegro_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

class Owner_window_test : public ::testing::Test {
  protected:
    // A fixture may set another size before its SetUp opens the display.
    int width = 1000;
    int height = 700;
    ALLEGRO_DISPLAY* display = nullptr;
    std::unique_ptr<Vistrel> owner;

    // Opens the display with `flags` and makes an empty owner; without a display the test is
    // skipped and `owner` stays empty.
    void open_owner(int flags) {
        const Allegro_harness& h = allegro_harness();
        if (!h.ready || !h.display)
            QM_NO_DISPLAY("no display available");
        al_set_new_display_flags(flags);
        display = al_create_display(width, height);
        if (!display)
            QM_NO_DISPLAY("no second display");
        owner = std::make_unique<Vistrel>();
    }

    // The owner goes before its display; the harness's window is the target again for the next test.
    void TearDown() override {
        owner.reset();
        if (display)
            al_destroy_display(display);
        if (allegro_harness().display)
            al_set_target_backbuffer(allegro_harness().display);
    }

    // The window's menus and search with these forms.
    Main_layout& build(std::vector<Form_descriptor<Vistrel>> forms) {
        owner->layout = std::make_unique<Main_layout>(display, describe_menus(owner.get()),
                                                      describe_search(owner.get(), height), form_titles(),
                                                      std::move(forms));
        return *owner->layout;
    }
    // The window's own layout.
    Main_layout& build() { return build(describe_forms(owner.get(), height)); }
};
