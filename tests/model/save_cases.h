#pragma once

#include "model/fba_model.h"
#include "tests/model/xml_tree_compare.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Helpers of the tests that save the hand-made models of tests/data/save_cases and the real ones.

namespace save_cases {

inline std::string save_case(const std::string& name) {
    return std::string(QM_TEST_DATA) + "/save_cases/" + name;
}

inline std::string save_temp(const std::string& name) {
    return testing::TempDir() + "qm_save_cases_" + std::to_string(getpid()) + "_" + name;
}

inline bool path_exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Runs job with the console captured: loads and saves print their boxes.
template <typename Job> auto quietly(Job job) {
    testing::internal::CaptureStdout();
    auto result = job();
    testing::internal::GetCapturedStdout();
    return result;
}

inline int load_model(FBA_model& model, const std::string& path) {
    return quietly([&] { return model.load(path); });
}

struct Save {
    int result;
    std::vector<std::string> warnings;
};

inline Save save_model(FBA_model& model, const std::string& path) {
    Save save{0, {}};
    save.result = quietly([&] { return model.save_sbml(path, &save.warnings); });
    return save;
}

inline void undo_all(FBA_model& model) {
    quietly([&] {
        for (int guard = 0; model.current_step >= 0 && guard < 1000; ++guard) {
            model.undo();
        }
        return 0;
    });
}

// The Level 2 files of the real models' folder, by name; none when the folder is absent.
inline std::vector<std::string> level2_models() {
    std::vector<std::string> names;
    DIR* folder = opendir(QM_MODELS_DIR);
    if (folder == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) {
            continue;
        }
        pugi::xml_document document;
        if (document.load_file((std::string(QM_MODELS_DIR) + "/" + name).c_str()) &&
            std::strcmp(document.document_element().attribute("level").value(), "2") == 0) {
            names.push_back(name);
        }
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// Elements of a saved file, found by local names so that prefixes do not matter.
inline pugi::xml_node child_named(pugi::xml_node node, const std::string& local) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && xml_compare::local_name(child.name()) == local) {
            return child;
        }
    }
    return pugi::xml_node();
}

inline std::vector<pugi::xml_node> children_named(pugi::xml_node node, const std::string& local) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && xml_compare::local_name(child.name()) == local) {
            found.push_back(child);
        }
    }
    return found;
}

inline pugi::xml_node model_node(const pugi::xml_document& document) {
    return xml_compare::model_of(document);
}

// The element of list (e.g. "listOfSpecies") whose attribute key has value, or null.
inline pugi::xml_node record_node(const pugi::xml_document& document, const std::string& list,
                                  const std::string& value, const char* key = "id") {
    const pugi::xml_node parent = child_named(model_node(document), list);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && value == child.attribute(key).value()) {
            return child;
        }
    }
    return pugi::xml_node();
}

inline bool load_document(pugi::xml_document& document, const std::string& path) {
    return static_cast<bool>(document.load_file(path.c_str(), pugi::parse_default | pugi::parse_comments |
                                                                  pugi::parse_pi | pugi::parse_declaration));
}

// The species attributes of a reaction's references on one side ("listOfReactants", ...).
inline std::vector<std::string> reference_species(pugi::xml_node reaction, const std::string& list) {
    std::vector<std::string> species;
    for (pugi::xml_node child = child_named(reaction, list).first_child(); child;
         child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            species.push_back(child.attribute("species").value());
        }
    }
    return species;
}

// Whether id stands in text as a whole id, not as a piece of a longer one.
inline bool has_word(const std::string& text, const std::string& id) {
    const auto is_id_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1)) {
        const bool starts = at == 0 || !is_id_char(text[at - 1]);
        const bool ends = at + id.size() == text.size() || !is_id_char(text[at + id.size()]);
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

inline std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Where the model's elements refer to id: species, compartment, outside, variable and symbol
// attributes and <ci> in math, less a <ci> inside a kinetic law that has a local parameter id (which
// names that parameter). One path each.
inline std::vector<std::string> references_to(const std::string& path, const std::string& id) {
    pugi::xml_document document;
    std::vector<std::string> found;
    if (!load_document(document, path)) {
        return {"unreadable " + path};
    }
    const pugi::xml_node model = model_node(document);
    for (pugi::xml_node node = model; node; node = xml_compare::next_node(node, model)) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        for (const char* name : {"species", "compartment", "outside", "variable", "symbol"}) {
            if (id == node.attribute(name).value()) {
                found.push_back(xml_compare::path_of(node) + "/@" + name);
            }
        }
        if (xml_compare::local_name(node.name()) != "ci" || trimmed(node.child_value()) != id) {
            continue;
        }
        bool local = false;
        for (pugi::xml_node up = node.parent(); up && !local; up = up.parent()) {
            if (xml_compare::local_name(up.name()) == "kineticLaw") {
                for (pugi::xml_node parameter :
                     children_named(child_named(up, "listOfParameters"), "parameter")) {
                    local = local || id == parameter.attribute("id").value();
                }
            }
        }
        if (!local) {
            found.push_back(xml_compare::path_of(node));
        }
    }
    return found;
}

} // namespace save_cases
