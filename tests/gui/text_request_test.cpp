/*
 * These tests cover the two overloads of decode_text_request. The text-mode overload takes an id
 * and an io string. The list-mode overload takes an id, the typed strings and an item code. Each
 * case fixes the kind, id, text or item that comes back.
 */
#include "gui/text_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = Text_request_kind;

struct Text_case {
    int id;
    std::string io;
    Kind kind;
    int decoded_id;
    std::string text;
};

TEST(TextRequest, DecodesEveryTextModeRequest) {
    const std::vector<Text_case> cases = {
        {4, "\r", Kind::query, 4, ""},
        {4, "\b12", Kind::validate, 4, "12"},
        {4, "\b", Kind::validate, 4, ""},
        {4, "\n", Kind::remove, 4, ""},
        {4, "glc", Kind::commit, 4, "glc"},
        {4, "", Kind::commit, 4, ""},
        {-4, "gl", Kind::complete, 4, "gl"},
        // Tab on a field whose text looks like a request is still a completion.
        {-4, "\r", Kind::complete, 4, "\r"},
    };
    for (const Text_case& c : cases) {
        Text_request r = decode_text_request(c.id, c.io);
        // The first byte is printed as a number because control bytes such as \r would not show
        // readably; an empty io prints 0.
        EXPECT_EQ(r.kind, c.kind) << "io " << static_cast<int>(c.io.empty() ? 0 : c.io[0]);
        EXPECT_EQ(r.id, c.decoded_id);
        EXPECT_EQ(r.text, c.text);
    }
}

TEST(TextRequest, DecodesEveryListModeRequest) {
    const std::vector<std::string> typed = {"ab"};
    const std::vector<std::string> none;
    // The filter text is the first typed string, or empty when none was typed.
    EXPECT_EQ(decode_text_request(3, typed, item_filter).kind, Kind::filter);
    EXPECT_EQ(decode_text_request(3, typed, item_filter).text, "ab");
    EXPECT_EQ(decode_text_request(3, none, item_filter).text, "");
    EXPECT_EQ(decode_text_request(3, none, item_query).kind, Kind::query);
    EXPECT_EQ(decode_text_request(3, none, item_remove).kind, Kind::remove);
    // A non-negative item code chooses that item and keeps the given id.
    Text_request choice = decode_text_request(3, none, 2);
    EXPECT_EQ(choice.kind, Kind::choose);
    EXPECT_EQ(choice.item, 2);
    EXPECT_EQ(choice.id, 3);
    EXPECT_EQ(decode_text_request(3, none, -4).kind, Kind::unknown);
}

} // namespace
