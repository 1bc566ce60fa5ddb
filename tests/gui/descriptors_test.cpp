/*
 * Checks Item_descriptor and Form_descriptor as plain value holders. An opener built from a kind
 * and a label is expected to have no callback, no owner, no children and id -1. Copying a
 * descriptor copies its nested children, so edits to the copy leave the original alone.
 * Form_descriptor takes over the lists it is given and leaves each source empty.
 */
#include "gui/descriptors.h"

#include <gtest/gtest.h>

namespace {

struct Owner {
    std::vector<int> calls;
};

// Records each id it is called with, so a test can see which descriptor's callback ran.
void on_button(Owner* owner, int id, std::string*) {
    owner->calls.push_back(id);
}

} // namespace

TEST(Descriptors, OpenerHasNobodyToCall) {
    Item_descriptor<Owner> opener(button_bar_opener, "File");
    EXPECT_EQ(opener.callback, nullptr);
    EXPECT_EQ(opener.owner, nullptr);
    EXPECT_EQ(opener.id, -1);
    EXPECT_TRUE(opener.children.empty());
}

TEST(Descriptors, MenuTreeCopiesDeeply) {
    Owner owner;
    Item_descriptor<Owner> bar(button_bar_opener, "Display");
    Item_descriptor<Owner> sub(button_submenu, nullptr, nullptr, "Status", -1);
    sub.children.emplace_back(button_toggle, on_button, &owner, "FBA", 7);
    bar.children.push_back(sub);
    Item_descriptor<Owner> copy = bar;
    copy.children[0].children[0].label = "changed";
    EXPECT_EQ(bar.children[0].children[0].label, "FBA");
    EXPECT_EQ(copy.children[0].children[0].id, 7);
    EXPECT_EQ(copy.children[0].children[0].owner, &owner);
}

TEST(Descriptors, FormTakesTheListsOver) {
    Owner owner;
    std::vector<Item_descriptor<Owner>> buttons{{button_push, on_button, &owner, "Save", 1}};
    std::vector<Input_descriptor<Owner>> inputs;
    // The casts pick which callback type, and so which constructor, each input uses; the form
    // later shows the list input with a null text_callback.
    inputs.emplace_back(static_cast<Text_callback<Owner>>(nullptr), &owner, "Name:", 2);
    std::vector<std::vector<Input_descriptor<Owner>>> columns(1);
    columns[0].emplace_back(static_cast<List_callback<Owner>>(nullptr), &owner, "Species", 3, 200.0, 300.0);
    std::vector<std::vector<double>> widths{{100.0}};
    std::vector<std::string> labels{"reactant"};
    std::vector<std::vector<std::pair<char, int>>> rows{{{'i', 0}}, {{'l', 0}}, {{'b', 0}}};
    Form_descriptor<Owner> form(buttons, inputs, columns, widths, labels, rows);
    EXPECT_TRUE(buttons.empty() && inputs.empty() && columns.empty() && widths.empty() && labels.empty() &&
                rows.empty());
    ASSERT_EQ(form.rows.size(), 3u);
    EXPECT_EQ(form.rows[1][0], (std::pair<char, int>{'l', 0}));
    EXPECT_EQ(form.list_columns[0][0].list_width, 300.0);
    EXPECT_EQ(form.list_columns[0][0].text_callback, nullptr);
    EXPECT_EQ(form.inputs[0].label, "Name:");
    // Calling through the stored callback, owner and id shows that the moved button still reaches
    // this owner.
    form.buttons[0].callback(form.buttons[0].owner, form.buttons[0].id, nullptr);
    EXPECT_EQ(owner.calls, std::vector<int>{1});
}
