#pragma once

#include "model/fba_model.h"
#include "model/written_ids.h"

#include <string>

// Makes every text written what XML 1.0 allows in UTF-8, writes each id as `Written_ids` names it,
// and remembers the first element that needed either, by its kind and its id as written, and the
// elements whose ids had to take a number to stay apart from another id.
class Xml_texts {
  public:
    explicit Xml_texts(const FBA_model& model, const Id_changes* changes = nullptr) : ids_(model, changes) {}
    std::string text(std::string value);
    std::string id(const std::string& value);
    bool is_written_as_it_is(const std::string& value) { return ids_.writes_as_it_is(value); }
    // The element being written held text that the reader made XML.
    void repaired() { changed_ = true; }
    // Closes an element's texts; id is the element's own id as the model holds it, written as
    // `id` gave it.
    void element(const char* kind, const std::string& id, const std::string& written);
    const std::string& first_changed() const { return first_; }
    const std::string& suffixed() const { return suffixed_; }

  private:
    Written_ids ids_;
    bool changed_ = false;
    std::string first_;
    std::string suffixed_;
};
