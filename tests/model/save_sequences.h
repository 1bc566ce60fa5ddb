#pragma once

#include "model/fba_model.h"
#include "model/record_fields.h"
#include "tests/model/file_helpers.h"
#include "tests/model/interop_check.h"
#include "tests/model/save_cases.h"
#include "tests/model/xml_tree_compare.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Helpers of the tests that edit, save and load again in sequences: what the file read back differs
// in from the model in memory, and what libSBML may find in it that the save warned of.

namespace save_sequences {

using namespace save_cases;
using xml_compare::joined;

// The records of a that b lacks or holds with other fields, and the reverse, a line each.
template <typename Map>
void compare_records(const char* kind, const Map& a, const Map& b, std::vector<std::string>& lines) {
    for (const auto& entry : a) {
        const auto found = b.find(entry.first);
        if (found == b.end()) {
            lines.push_back(std::string(kind) + " " + entry.first + " is not read back");
        } else if (field_key(entry.second) != field_key(found->second)) {
            lines.push_back(std::string(kind) + " " + entry.first + " is read back with other fields");
        }
    }
    for (const auto& entry : b) {
        if (a.count(entry.first) == 0) {
            lines.push_back(std::string(kind) + " " + entry.first + " is read back but not in memory");
        }
    }
}

// What differs between the model in memory and the file it saved, read again.
inline std::vector<std::string> read_back_differences(const FBA_model& memory, const std::string& path) {
    FBA_model again;
    if (load_model(again, path) != 0) {
        return {"the saved file does not load"};
    }
    std::vector<std::string> lines;
    compare_records("compartment", memory.compartments, again.compartments, lines);
    compare_records("species", memory.species, again.species, lines);
    compare_records("reaction", memory.reactions, again.reactions, lines);
    return lines;
}

// The libSBML error numbers a save's warnings stand for.
inline std::set<std::string> errors_warned_of(const std::vector<std::string>& warnings) {
    std::set<std::string> errors;
    for (const std::string& line : warnings) {
        if (line.find(", which is no longer in the model") != std::string::npos) {
            errors.insert("10215");
        } else if (line.find(" no species, which SBML does not allow") != std::string::npos) {
            errors.insert("21101");
        } else if (line.find(" is empty, which SBML does not allow") != std::string::npos) {
            errors.insert("20203");
        } else if (line.find(" no compartment, which SBML does not allow") != std::string::npos) {
            errors.insert("1015");
        }
    }
    return errors;
}

// The saves of a sequence, checked by libSBML and COBRApy in one run at the end.
class Interop_lines {
  public:
    void add(const std::string& label, const std::string& original, const std::string& saved,
             const std::vector<std::string>& warnings) {
        lines_ += "'" + label + "' '" + original + "' '" + saved + "'";
        for (const std::string& error : errors_warned_of(warnings)) {
            lines_ += " --allow " + error;
        }
        lines_ += "\n";
    }
    // Checks the saves, then removes files (those of the saves); false when libSBML or COBRApy is
    // missing.
    bool checked(const std::vector<std::string>& files) {
        bool ran = false;
        if (!interop_python_missing()) {
            const Check_run check = run_edited_cases(lines_);
            ran = check.status != interop_skipped;
            if (ran) {
                EXPECT_EQ(check.status, 0) << check.output;
            }
        }
        for (const std::string& file : files) {
            std::remove(file.c_str());
        }
        return ran;
    }

  private:
    std::string lines_;
};

// One step of a sequence: an edit, or a save (edit empty) whose file then gets checked.
struct Step {
    std::string name;
    std::function<void(FBA_model&)> edit;
};

const Step save_step{"save", nullptr};

// Takes model through steps: the edits with the console captured, and at_save for each save.
inline void take_steps(FBA_model& model, const std::vector<Step>& steps,
                       const std::function<void(const Step&)>& at_save) {
    std::size_t saves = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name + " (after " + std::to_string(saves) + " saves)");
        if (step.edit) {
            quietly([&] {
                step.edit(model);
                return 0;
            });
            continue;
        }
        ++saves;
        at_save(step);
    }
}

inline std::function<void(FBA_model&)> purge(const std::string& id) {
    return [id](FBA_model& m) { m.purge_species({id}, true, false); };
}

inline std::function<void(FBA_model&)> add_species(const std::string& id, const std::string& name) {
    return [id, name](FBA_model& m) {
        Species species;
        species.name = name;
        species.compartment = "cell";
        m.set_species("", id, species);
    };
}

inline std::function<void(FBA_model&)> rename_species(const std::string& from, const std::string& to) {
    return [from, to](FBA_model& m) { m.set_species(from, to, m.species.at(from)); };
}

// The elements of the saved file's model that set variable (a rule's variable, an initial
// assignment's symbol), by name: "assignmentRule", ...
inline std::vector<std::string> setters_of(const std::string& path, const std::string& variable) {
    pugi::xml_document document;
    std::vector<std::string> found;
    if (!load_document(document, path)) {
        return {"unreadable"};
    }
    const pugi::xml_node model = model_node(document);
    for (pugi::xml_node node = model; node; node = xml_compare::next_node(node, model)) {
        if (node.type() == pugi::node_element && (variable == node.attribute("variable").value() ||
                                                  variable == node.attribute("symbol").value())) {
            found.push_back(xml_compare::local_name(node.name()));
        }
    }
    return found;
}

// The text of every <ci> in the saved file, trimmed.
inline std::multiset<std::string> math_names(const std::string& path) {
    pugi::xml_document document;
    std::multiset<std::string> names;
    load_document(document, path);
    for (pugi::xml_node node = document.first_child(); node; node = xml_compare::next_node(node, document)) {
        if (node.type() == pugi::node_element && xml_compare::local_name(node.name()) == "ci") {
            names.insert(trimmed(node.child_value()));
        }
    }
    return names;
}

} // namespace save_sequences
