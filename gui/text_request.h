#pragma once

#include <string>
#include <vector>

// What a text input asks its owner. Text mode sends one string that carries the request in and the
// answer out; list mode sends a negative item for a request and an item >= 0 for a choice.
enum class Text_request_kind {
    query,    // text "\r" or item -2: give the current value
    validate, // text "\b" + the text: reply reply_valid or reply_invalid
    commit,   // text mode, Enter: take the text (it may be changed in place)
    complete, // text mode, Tab, sent with the id negated: the text may be changed in place
    remove,   // text "\n" or item -3: forget the value
    filter,   // item -1: replace the items by the rows to show
    choose,   // item >= 0: put the chosen row's value first in the items
    unknown,  // an item below -3; no input sends one
};

// Requests as the input sends them.
inline constexpr char request_query[] = "\r";
inline constexpr char request_validate_mark = '\b';
inline constexpr char request_remove[] = "\n";
inline constexpr int item_filter = -1;
inline constexpr int item_query = -2;
inline constexpr int item_remove = -3;

// Replies of the owner. A query left as request_query (text mode) or an empty list means no value.
inline constexpr char reply_valid[] = "valid";
inline constexpr char reply_invalid[] = "invalid";

// A list input's last value while its owner has none.
inline constexpr char no_list_value[] = "\r\b";

struct Text_request {
    Text_request_kind kind = Text_request_kind::unknown;
    int id = 0;       // the field's id, made positive again for completion
    std::string text; // validate: the text to check; commit, complete, filter: the typed text
    int item = -1;    // choose: the index of the clicked row
};

// Text mode. Trap: a field with id 0 cannot tell Tab from Enter, its negated id being 0 too.
inline Text_request decode_text_request(int id, const std::string& io) {
    Text_request r;
    r.id = id < 0 ? -id : id;
    if (id < 0) {
        r.kind = Text_request_kind::complete;
        r.text = io;
    } else if (io == request_query) {
        r.kind = Text_request_kind::query;
    } else if (io == request_remove) {
        r.kind = Text_request_kind::remove;
    } else if (!io.empty() && io[0] == request_validate_mark) {
        r.kind = Text_request_kind::validate;
        r.text = io.substr(1);
    } else {
        r.kind = Text_request_kind::commit;
        r.text = io;
    }
    return r;
}

// List mode.
inline Text_request decode_text_request(int id, const std::vector<std::string>& items, int item) {
    Text_request r;
    r.id = id;
    if (item >= 0) {
        r.kind = Text_request_kind::choose;
        r.item = item;
    } else if (item == item_filter) {
        r.kind = Text_request_kind::filter;
        if (!items.empty())
            r.text = items[0];
    } else if (item == item_query) {
        r.kind = Text_request_kind::query;
    } else if (item == item_remove) {
        r.kind = Text_request_kind::remove;
    }
    return r;
}
