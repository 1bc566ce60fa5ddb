/*
 * Saves an FBA_model as SBML in one of two ways. When the model keeps the text of the file it was
 * read from, claim_file works out what became of that file's ids, kept_file_edits turns the
 * model's changes into text edits, and write_edited copies the kept text with those edits spliced
 * in. Otherwise build_document builds a new pugixml tree from the model's maps and streams it out
 * through Checked_writer. Both ways write through write_file_atomically and share one Xml_texts.
 * After a successful write, its record of repaired text and numbered ids, the dangling-math lines
 * and the invalid-content lines become the warnings that are printed and returned.
 */
#include "model/atomic_file.h"
#include "model/fba_model.h"
#include "model/record_writer.h"
#include "model/save_edits.h"
#include "model/save_warnings.h"
#include "model/sbml_format.h"
#include "model/sbml_text.h"

#include <pugixml.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Passes pugixml's output to a file and remembers whether any write fell short.
class Checked_writer : public pugi::xml_writer {
  public:
    // file_ is only appended to here; it is never closed or flushed by this class.
    explicit Checked_writer(std::FILE* file) : file_(file) {}
    void write(const void* data, size_t size) override {
        // After the first short write, later chunks are skipped rather than written past a gap, so
        // failed_ stays true and the save lambda returns false.
        if (!failed_ && std::fwrite(data, 1, size, file_) != size) {
            failed_ = true;
        }
    }
    bool failed() const { return failed_; }

  private:
    std::FILE* file_;
    bool failed_ = false;
};

// The model with no file kept: every element from its fields, in map order.
void build_document(const FBA_model& model, pugi::xml_document& document, Xml_texts& texts) {
    // The declaration is appended first so that it comes before the sbml root in the saved text.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node sbml = document.append_child("sbml");
    set_header(sbml);
    pugi::xml_node model_node = sbml.append_child("model");
    std::string model_id;
    // An empty model id gets no id attribute, but element is still called so that the model's
    // texts are closed with an empty written id.
    if (!model.model_id.empty()) {
        model_id = texts.id(model.model_id);
        model_node.append_attribute("id") = model_id.c_str();
    }
    texts.element("model", model.model_id, model_id);
    // The flux unit becomes a single unitDefinition that holds only an id, inside its own list.
    if (!model.flux_unit.empty()) {
        const std::string flux_unit = texts.id(model.flux_unit);
        model_node.append_child("listOfUnitDefinitions")
            .append_child("unitDefinition")
            .append_attribute("id") = flux_unit.c_str();
        texts.element("unitDefinition", model.flux_unit, flux_unit);
    }
    // Each list is appended even when the model has no such records; nullptr as as_read makes
    // every writer write all fields.
    pugi::xml_node compartments = model_node.append_child("listOfCompartments");
    for (const auto& entry : model.compartments) {
        write_compartment(compartments.append_child("compartment"), entry.first, entry.second, nullptr,
                          texts);
    }
    pugi::xml_node species = model_node.append_child("listOfSpecies");
    for (const auto& entry : model.species) {
        write_species(species.append_child("species"), entry.first, entry.second, nullptr, texts);
    }
    pugi::xml_node reactions = model_node.append_child("listOfReactions");
    for (const auto& entry : model.reactions) {
        write_reaction(reactions.append_child("reaction"), entry.first, entry.second, nullptr, texts);
    }
}

// Writes the kept text with the edits made.
bool write_edited(std::FILE* file, const std::string& text, const std::vector<Text_edit>& edits) {
    // at is the first byte of the kept text not yet copied, so edits must come sorted by start and
    // must not overlap.
    std::size_t at = 0;
    const auto put = [file](const char* data, std::size_t size) {
        // A piece of size zero counts as written without a call to fwrite.
        return size == 0 || std::fwrite(data, 1, size, file) == size;
    };
    for (const Text_edit& edit : edits) {
        // Edits that overlap would write a broken file: refused as a failed save.
        if (edit.start < at || edit.end < edit.start || edit.end > text.size()) {
            return false;
        }
        if (!put(text.data() + at, edit.start - at) || !put(edit.text.data(), edit.text.size())) {
            return false;
        }
        // Copying resumes past the replaced piece; for an insertion, end equals start.
        at = edit.end;
    }
    // The tail after the last edit, or the whole text when there are no edits.
    return put(text.data() + at, text.size() - at);
}

} // namespace

// Returns save_failed for an empty path or a failed write, and save_ok otherwise; warnings is
// cleared first, so after a failure it is left empty.
int FBA_model::save_sbml(const std::string& path, std::vector<std::string>* warnings) {
    if (warnings != nullptr) {
        warnings->clear();
    }
    if (path.empty()) {
        return save_failed;
    }
    // What became of the kept file's ids, worked out once for the ids written and the edits.
    const bool edits_kept = kept && kept->text;
    const File_claims claims = edits_kept ? claim_file(*this, *kept) : File_claims();
    Xml_texts texts(*this, edits_kept ? &claims.changes : nullptr);
    std::vector<std::string> dangling;
    Written_shape written;
    bool saved = false;
    if (edits_kept) {
        // written is filled by kept_file_edits here and by written_whole in the other branch;
        // invalid_content_warnings reads it after the write.
        const std::vector<Text_edit> edits = kept_file_edits(*this, *kept, claims, texts, dangling, written);
        const std::string& text = *kept->text;
        saved = write_file_atomically(
            path, [&text, &edits](std::FILE* file) { return write_edited(file, text, edits); });
    } else {
        written = written_whole(*this);
        pugi::xml_document document;
        build_document(*this, document, texts);
        // Streamed: a large model is not held twice in memory.
        saved = write_file_atomically(path, [&document](std::FILE* file) {
            Checked_writer writer(file);
            // Indents with tabs and writes UTF-8; a short write noted by Checked_writer becomes a
            // false return from the lambda.
            document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
            return !writer.failed();
        });
    }
    if (!saved) {
        return save_failed;
    }
    // Printed only when some text or id needed repair: first_changed names the first such element,
    // and suffixed lists the ids that also needed a number.
    if (!texts.first_changed().empty()) {
        std::string escapes = "_xHH_ for each bad byte of an id";
        if (!texts.suffixed().empty()) {
            escapes += ", and _2, _3, ... after an id that this made equal to another: " + texts.suffixed();
        }
        std::printf("\n Warning! In FBA_model::save_sbml %s holds text that is not valid XML 1.0 in UTF-8! "
                    "Written with U+FFFD for each bad character (%s).\n",
                    texts.first_changed().c_str(), escapes.c_str());
    }
    // The invalid-content lines join the dangling-math lines, so both kinds are printed and both
    // are returned in warnings.
    for (std::string& line : invalid_content_warnings(*this, written)) {
        dangling.push_back(std::move(line));
    }
    for (const std::string& line : dangling) {
        std::printf("\n Warning! In FBA_model::save_sbml %s!\n", line.c_str());
    }
    if (warnings != nullptr) {
        *warnings = dangling;
    }
    // Reached only after a successful write; a failed save returns before the model is marked
    // saved or the box is printed.
    mark_saved();
    print_model_box("Saved Model:", *this);
    return save_ok;
}
