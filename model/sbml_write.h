#pragma once

#include "model/fba_model.h"
#include "model/written_ids.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// The parts of the SBML writer that the whole-document writer and the writer of a kept file share.

// Makes every text written what XML 1.0 allows in UTF-8, writes each id as `Written_ids` names it,
// and remembers the first element that needed either, by its kind and its id as written, and the
// elements whose ids had to take a number to stay apart from another id.
class Xml_texts {
  public:
    explicit Xml_texts(const FBA_model& model) : ids_(model) {}
    std::string text(std::string value);
    std::string id(const std::string& value);
    bool is_written_as_it_is(const std::string& value) { return ids_.name(value) == value; }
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

// Whether the ids a record names besides its own are written as they are.
bool ids_written_as_they_are(const Compartment& compartment, Xml_texts& texts);
bool ids_written_as_they_are(const Species& species, Xml_texts& texts);
bool ids_written_as_they_are(const Reaction& reaction, Xml_texts& texts);

// Write a record's fields into node, its element: with as_read, only the fields that differ from
// it (the rest of the element stays as it is); without, every field, as for a new element. A
// reaction whose element keeps only its attributes as read (from a file of another level) gets its
// genes, references and kinetic law written whole (children_as_read false).
void write_compartment(pugi::xml_node node, const std::string& id, const Compartment& compartment,
                       const Compartment* as_read, Xml_texts& texts);
void write_species(pugi::xml_node node, const std::string& id, const Species& species, const Species* as_read,
                   Xml_texts& texts);
void write_reaction(pugi::xml_node node, const std::string& id, const Reaction& reaction,
                    const Reaction* as_read, Xml_texts& texts, bool children_as_read = true);

// Sets an attribute; one the element does not have yet goes after the last of `after` that it
// has, or first: the attributes the program writes keep their order, those kept follow as read.
void place_attribute(pugi::xml_node& node, const char* name, const std::string& value,
                     std::initializer_list<const char*> after);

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
