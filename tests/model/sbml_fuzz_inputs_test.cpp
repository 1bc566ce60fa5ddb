/*
 * Runs SBML inputs through the plain and the edited round trip and expects both to report no
 * difference. Kept fuzz inputs, malformed fixtures and the example network are read from disk.
 * Hostile files are built in memory, written to temporary paths and put through the same trips.
 * Stdout is captured around each trip and thrown away. The second test ends by loading a saved
 * file again and checking that chosen numeric values come back exactly.
 */
#include "tests/fuzz/round_trip.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Skips every name starting with '.', which drops "." and ".." as well as hidden files. The order
// is whatever readdir gives, not sorted. A directory that cannot be opened yields an empty list
// instead of a failure.
std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> paths;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') {
                paths.push_back(dir + "/" + e->d_name);
            }
        }
        closedir(d);
    }
    return paths;
}

// The process id keeps concurrent test processes from sharing files. Within one process the same
// name always maps to the same path, so later trips overwrite earlier ones.
std::string temp_path(const std::string& name) {
    return testing::TempDir() + "qm_fuzz_inputs_" + std::to_string(getpid()) + "_" + name;
}

// The plain round trip, then edits (renames, a removal, a purge), a save and a load, and undo.
void expect_same_after_round_trip(const std::string& input) {
    // The edited trip runs only when the first load succeeded; otherwise edited stays "". An input
    // that fails to load therefore passes whenever its difference text is empty.
    testing::internal::CaptureStdout();
    const Round_trip trip = round_trip(input, temp_path("saved.xml"));
    const std::string edited =
        trip.load_result == 0 ? edited_round_trip(trip.first, temp_path("edited.xml"), temp_path("saved.xml")) : "";
    // The captured text is discarded; the call still has to be made to end capture.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(trip.difference, "") << input;
    EXPECT_EQ(edited, "") << input;
}

// A shared prefix for the files built below. Each of them closes model and sbml itself.
const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sbml level=\"2\"><model id=\"m\">";

} // namespace

// The inputs kept from fuzzing, the malformed fixtures and the examples.
TEST(SbmlFuzzInputs, KeptInputsSurviveTheRoundTrip) {
    std::vector<std::string> inputs = files_in(std::string(QM_TEST_DATA) + "/fuzz");
    for (const std::string& path : files_in(std::string(QM_TEST_DATA) + "/malformed")) {
        inputs.push_back(path);
    }
    inputs.push_back(std::string(QM_SOURCE_DIR) + "/examples/example_network.xml");
    for (const std::string& input : inputs) {
        expect_same_after_round_trip(input);
    }
}

// Hostile files made here rather than kept: deep nesting, entities, special numbers, odd ids, many
// species.
TEST(SbmlFuzzInputs, HostileFilesSurviveTheRoundTrip) {
    // There are 100000 nested <p> levels around the gene association, to strain the depth the
    // parser and the notes reader handle.
    std::string nested = head + "<listOfSpecies/><listOfReactions><reaction id=\"R\"><notes>";
    for (int i = 0; i < 100000; ++i) {
        nested += "<p>";
    }
    nested += "GENE_ASSOCIATION: b1";
    for (int i = 0; i < 100000; ++i) {
        nested += "</p>";
    }
    nested += "</notes></reaction></listOfReactions></model></sbml>";

    // Entity b expands to five copies of a, which is 50 characters. The model id, species id, name
    // and reaction id all come only from entity expansion.
    const std::string entities =
        "<?xml version=\"1.0\"?><!DOCTYPE sbml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
        "<sbml><model id=\"&b;\"><listOfSpecies><species id=\"&b;\" name=\"&a;_&b;\"/></listOfSpecies>"
        "<listOfReactions><reaction id=\"&a;\"><listOfReactants><speciesReference species=\"&b;\"/>"
        "</listOfReactants></reaction></listOfReactions></model></sbml>";

    // Each value is used as stoichiometry, both bounds and objective, and also as the reaction id
    // suffix. This gives ids such as "R-0" and "R1e309", which are looked up at the end.
    const char* const numbers[] = {"nan", "-nan", "inf", "-INF", "1e308", "1e309", "-0", "0", "4.9e-324"};
    std::string special =
        head + "<listOfSpecies><species id=\"A\"/><species id=\"B\"/></listOfSpecies><listOfReactions>";
    for (const char* number : numbers) {
        const std::string n = number;
        special +=
            "<reaction id=\"R" + n + "\"><listOfReactants><speciesReference species=\"A\" stoichiometry=\"" +
            n + "\"/></listOfReactants><listOfProducts><speciesReference species=\"B\" stoichiometry=\"" + n +
            "\"/></listOfProducts><kineticLaw><listOfParameters><parameter id=\"LOWER_BOUND\" value=\"" + n +
            "\"/><parameter id=\"UPPER_BOUND\" value=\"" + n +
            "\"/><parameter id=\"OBJECTIVE_COEFFICIENT\" value=\"" + n +
            "\"/></listOfParameters></kineticLaw></reaction>";
    }
    special += "</listOfReactions></model></sbml>";

    std::string odd = head + "<listOfSpecies>";
    // The ids include escaped quotes, byte pairs that are not valid UTF-8, tab and newline
    // references, padding spaces and an empty id. Each id also gets a reaction producing it.
    const char* const ids[] = {
        "a&quot;b", "a'b", "&lt;/species&gt;", "\xff\xfe", "\xc3\x28", "a&#9;b", "a&#10;b", " x ", ""};
    std::string reactions;
    for (const char* id : ids) {
        odd += std::string("<species id=\"") + id + "\" name=\"" + id + "\"/>";
        reactions += std::string("<reaction id=\"") + id + "\"><listOfProducts><speciesReference species=\"" +
                     id + "\"/></listOfProducts></reaction>";
    }
    odd += "</listOfSpecies><listOfReactions>" + reactions + "</listOfReactions></model></sbml>";

    std::string many = head + "<listOfSpecies>";
    // The loop's last write to saved.xml comes from this file, and the checks below count its
    // species.
    for (int i = 0; i < 200000; ++i) {
        many += "<species id=\"S" + std::to_string(i) + "\" name=\"s_C6H12O6\"/>\n";
    }
    many += "</listOfSpecies><listOfReactions><reaction id=\"R\"><listOfReactants><speciesReference "
            "species=\"S0\"/></listOfReactants></reaction></listOfReactions></model></sbml>";

    const std::pair<const char*, const std::string*> files[] = {
        {"nested", &nested}, {"entities", &entities}, {"special", &special}, {"odd", &odd}, {"many", &many}};
    for (const auto& file : files) {
        const std::string path = temp_path(file.first);
        write_text(path, *file.second);
        testing::internal::CaptureStdout();
        const Round_trip trip = round_trip(path, temp_path("saved.xml"));
        const std::string edited = edited_round_trip(trip.first, temp_path("edited.xml"), temp_path("saved.xml"));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(trip.load_result, 0) << file.first;
        EXPECT_EQ(trip.difference, "") << file.first;
        EXPECT_EQ(edited, "") << file.first;
    }

    // The values that must not drift: -0 keeps its sign, nan stays nan, 1e309 is inf.
    FBA_model model;
    // At this point saved.xml still holds the save of the 200000-species file, so the count
    // confirms none were lost.
    ASSERT_EQ(load_quietly(model, temp_path("saved.xml")), 0);
    ASSERT_EQ(model.species.size(), 200000u);
    // The loop overwrote saved.xml, so the special-number file is saved again on its own for the
    // value checks.
    write_text(temp_path("special"), special);
    FBA_model first;
    ASSERT_EQ(load_quietly(first, temp_path("special")), 0);
    ASSERT_EQ(save_captured(first, temp_path("saved.xml")).result, 0);
    FBA_model back;
    ASSERT_EQ(load_quietly(back, temp_path("saved.xml")), 0);
    // A check of equality with 0 would also accept +0, so signbit is the only test that catches a
    // lost sign.
    EXPECT_TRUE(std::signbit(back.reactions.at("R-0").lower_bound));
    EXPECT_TRUE(std::isnan(back.reactions.at("Rnan").reactants.at("A")));
    EXPECT_EQ(back.reactions.at("R1e309").upper_bound, std::numeric_limits<double>::infinity());
    EXPECT_EQ(back.reactions.at("R1e308").products.at("B"), 1e308);
}
