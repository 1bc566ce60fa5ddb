/*
 * Builds the warnings a save gives for content SBML does not allow. written_whole derives that
 * shape for a model written from its records: an empty compartment list and species without a
 * compartment. invalid_content_warnings turns a shape, plus the model's own lists, into one line
 * per problem, in a fixed order.
 */
#include "model/save_warnings.h"

namespace {

// Ids beyond these are counted, not named.
const std::size_t named_at_most = 5;

// Names at most named_at_most ids and counts the rest; seven ids give the first five, then " and 2
// more". No ids give empty text.
std::string naming(const std::vector<std::string>& ids) {
    std::string text;
    for (std::size_t i = 0; i < ids.size() && i < named_at_most; ++i) {
        text += (i == 0 ? "" : ", ") + ids[i];
    }
    if (ids.size() > named_at_most) {
        text += " and " + std::to_string(ids.size() - named_at_most) + " more";
    }
    return text;
}

// Only a count of 1 takes the singular: counted(1, "species has", "species have") gives "1 species
// has".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

Written_shape written_whole(const FBA_model& model) {
    Written_shape written;
    written.empty_compartment_list = model.compartments.empty();
    for (const auto& entry : model.species) {
        if (entry.second.compartment.empty()) {
            written.species_without_compartment.push_back(entry.first);
        }
    }
    return written;
}

// Compartment emptiness and species without a compartment come from written, as the caller found
// them; empty lists of species and reactions come from the model.
std::vector<std::string> invalid_content_warnings(const FBA_model& model, const Written_shape& written) {
    std::vector<std::string> lines;
    const char* const not_allowed = ", which SBML does not allow";
    if (written.empty_compartment_list) {
        lines.push_back(std::string("The list of compartments is empty") + not_allowed);
    }
    if (model.species.empty()) {
        lines.push_back(std::string("The list of species is empty") + not_allowed);
    }
    if (model.reactions.empty()) {
        lines.push_back(std::string("The list of reactions is empty") + not_allowed);
    }
    const std::vector<std::string>& homeless = written.species_without_compartment;
    if (!homeless.empty()) {
        lines.push_back(counted(homeless.size(), "species has", "species have") + " no compartment" +
                        not_allowed + ": " + naming(homeless));
    }
    std::vector<std::string> empty;
    for (const auto& entry : model.reactions) {
        // Only reactions with neither reactants nor products are named; one side alone is enough
        // to pass.
        if (entry.second.reactants.empty() && entry.second.products.empty()) {
            empty.push_back(entry.first);
        }
    }
    if (!empty.empty()) {
        lines.push_back(counted(empty.size(), "reaction has", "reactions have") + " no species" +
                        not_allowed + ": " + naming(empty));
    }
    return lines;
}
