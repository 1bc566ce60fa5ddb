#include "app/error_report.h"

#include <pugixml.hpp>

#include <map>

namespace {

class String_writer : public pugi::xml_writer {
  public:
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

const char* error_type_name(int type) {
    switch (type) {
    case error_reversibility:
        return "reversibility";
    case error_source:
        return "source";
    case error_stoichiometry:
        return "stoichiometry";
    case error_cycle:
        return "cycle";
    default:
        return "";
    }
}

// The error source a cycle pair of `species` names: that of the species' first entry. An entry
// recorded for another error type carries -1 there; then the entry of the reaction being written,
// then any entry carrying a source. -1 when none does.
int cycle_source(const Error_trace& trace, int species, int reaction) {
    const auto found = trace.species_cycles.find(species);
    if (found == trace.species_cycles.end() || found->second.reactions.empty()) {
        return -1;
    }
    const auto& entries = found->second.reactions;
    if (entries.begin()->second.second != -1) {
        return entries.begin()->second.second;
    }
    const auto own = entries.find(reaction);
    if (own != entries.end() && own->second.second != -1) {
        return own->second.second;
    }
    for (const auto& entry : entries) {
        if (entry.second.second != -1) {
            return entry.second.second;
        }
    }
    return -1;
}

} // namespace

std::string error_tracing_report(const Error_trace& trace, const std::vector<std::string>& check_ids,
                                 Written_ids written) {
    auto named = [&](int node) { return node >= 0 && static_cast<std::size_t>(node) < check_ids.size(); };
    // Ids as the saved model writes them, so that the report names what the file names and stays
    // XML a strict reader takes. Named in the check's order first: an id an edit has taken out of
    // the model since gets the same name whichever nodes the results hold.
    std::vector<std::string> ids;
    ids.reserve(check_ids.size());
    for (const std::string& id : check_ids) {
        ids.push_back(written.name(id));
    }
    auto id_of = [&](int node) { return ids[static_cast<std::size_t>(node)]; };

    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node algorithm = document.append_child("algorithm");
    algorithm.append_attribute("name").set_value("RodovUreruz");
    algorithm.append_attribute("version").set_value(1);
    pugi::xml_node blocked = algorithm.append_child("blocked_reactions");

    std::map<int, int> cycle_numbers; // error-source id -> cycle number
    int counter = 0;
    for (const auto& entry : trace.reaction_errors) {
        if (!named(entry.first)) {
            continue;
        }
        pugi::xml_node reaction = blocked.append_child("reaction");
        reaction.append_attribute("id").set_value(id_of(entry.first).c_str());
        pugi::xml_node sources = reaction.append_child("error_sources");
        for (const auto& pair : entry.second) {
            if (!named(pair.first)) {
                continue;
            }
            pugi::xml_node species = sources.append_child("species");
            species.append_attribute("id").set_value(id_of(pair.first).c_str());
            species.append_attribute("error_type").set_value(error_type_name(pair.second));
            if (pair.second != error_cycle) {
                continue;
            }
            const int source = cycle_source(trace, pair.first, entry.first);
            if (source == -1) {
                continue;
            }
            auto number = cycle_numbers.find(source);
            if (number == cycle_numbers.end()) {
                number = cycle_numbers.emplace(source, ++counter).first;
            }
            species.append_attribute("cycle_id")
                .set_value(("Cycle_" + std::to_string(number->second)).c_str());
        }
    }

    std::map<int, int> cycles; // number -> error-source id
    for (const auto& entry : cycle_numbers) {
        cycles[entry.second] = entry.first;
    }
    pugi::xml_node blocking = algorithm.append_child("blocking_cycles");
    for (const auto& entry : cycles) {
        pugi::xml_node cycle = blocking.append_child("cycle");
        cycle.append_attribute("id").set_value(("Cycle_" + std::to_string(entry.first)).c_str());
        const auto group = trace.error_groups.find(entry.second);
        if (group == trace.error_groups.end()) {
            continue;
        }
        for (int node : group->second.second) {
            if (named(node)) {
                cycle.append_child("species").append_attribute("id").set_value(id_of(node).c_str());
            }
        }
    }

    String_writer writer;
    document.save(writer, "\t", pugi::format_indent, pugi::encoding_auto);
    return writer.text;
}
