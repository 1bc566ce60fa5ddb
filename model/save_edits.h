#pragma once

#include "model/fba_model.h"
#include "model/xml_texts.h"

#include <cstddef>
#include <string>
#include <vector>

// A piece of the kept text replaced by text (removed when text is empty; inserted when start
// equals end).
struct Text_edit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string text;
};

// The edits that make the kept file's text the model's file: elements changed since reading
// written anew, those gone removed, new ones added, and what names renamed or removed elements made
// to follow. dangling gets a line for each id in math that is gone, naming the element.
std::vector<Text_edit> kept_file_edits(const FBA_model& model, const Kept_file& file, Xml_texts& texts,
                                       std::vector<std::string>& dangling);
