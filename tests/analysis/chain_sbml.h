#pragma once

#include <cstdio>
#include <string>

// Writes the linear chain EX -> A1 -> A2 -> ... -> An -> as an SBML file: reaction R_EX makes M_A1,
// R_k turns M_Ak into M_A(k+1) for k < n and R_n drains M_An. Ids are zero-padded so that map order
// is chain order. Returns false when the file cannot be written.
inline bool write_chain_sbml(const std::string& path, int n) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    const int width = static_cast<int>(std::to_string(n).size());
    auto species = [&](int k) {
        char id[32];
        std::snprintf(id, sizeof id, "M_A%0*d", width, k);
        return std::string(id);
    };
    std::fprintf(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\" version=\"1\">\n"
                       "\t<model id=\"chain\">\n"
                       "\t\t<listOfCompartments>\n\t\t\t<compartment id=\"c\" name=\"cytosol\" />\n"
                       "\t\t</listOfCompartments>\n\t\t<listOfSpecies>\n");
    for (int k = 1; k <= n; ++k)
        std::fprintf(file, "\t\t\t<species id=\"%s\" name=\"A%d\" compartment=\"c\" />\n", species(k).c_str(),
                     k);
    std::fprintf(file, "\t\t</listOfSpecies>\n\t\t<listOfReactions>\n");
    auto reaction = [&](const std::string& id, int from, int to) {
        std::fprintf(file, "\t\t\t<reaction id=\"%s\" name=\"%s\" reversible=\"false\">\n", id.c_str(),
                     id.c_str());
        if (from > 0)
            std::fprintf(file,
                         "\t\t\t\t<listOfReactants>\n\t\t\t\t\t<speciesReference species=\"%s\" "
                         "stoichiometry=\"1\" />\n\t\t\t\t</listOfReactants>\n",
                         species(from).c_str());
        if (to > 0)
            std::fprintf(file,
                         "\t\t\t\t<listOfProducts>\n\t\t\t\t\t<speciesReference species=\"%s\" "
                         "stoichiometry=\"1\" />\n\t\t\t\t</listOfProducts>\n",
                         species(to).c_str());
        std::fprintf(file, "\t\t\t</reaction>\n");
    };
    reaction("R_EX", 0, 1);
    for (int k = 1; k <= n; ++k) {
        char id[32];
        std::snprintf(id, sizeof id, "R_%0*d", width, k);
        reaction(id, k, k < n ? k + 1 : 0);
    }
    std::fprintf(file, "\t\t</listOfReactions>\n\t</model>\n</sbml>\n");
    return std::fclose(file) == 0;
}
