/*
 * Tests the SBML save of FBA_model by writing models into fresh temporary folders and checking the
 * written file and the console output against golden files. Most tests then read the file back and
 * save it again. edge_model supplies values that are easy to write wrong, and expect_same_model
 * compares every field a save keeps. Further tests cover text that XML forbids, escaped ids that
 * collide, failed writes and the permissions of a replaced file. They also cover files in the
 * layout of the earlier writer.
 */
#include "model/fba_model.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace {

// Folder of inputs and golden outputs, given at build time by the QM_TEST_DATA macro.
const std::string data_dir = QM_TEST_DATA;

// A fresh, empty folder for one test.
std::string fresh_dir(const std::string& name) {
    // The process id and test name keep tests and concurrent runs in separate folders. The rm -rf
    // clears what an earlier run left, so entries later sees only what this test wrote.
    const std::string dir = testing::TempDir() + "qm_writer_" + std::to_string(getpid()) + "_" + name;
    std::system(("rm -rf '" + dir + "'").c_str());
    mkdir(dir.c_str(), 0755);
    return dir;
}

// Names in a folder without "." and "..". A folder that cannot be opened gives an empty list.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(d);
    }
    // readdir gives no fixed order, so the list is sorted before tests compare it with a literal
    // vector.
    std::sort(names.begin(), names.end());
    return names;
}

// Every field the writer promises to keep, with stoichiometries to six digits.
void expect_same_model(const FBA_model& a, const FBA_model& b) {
    // position and k_equilibrium are not compared: EdgeModelReadsBackAsDocumented shows that a
    // save does not keep them.
    EXPECT_EQ(a.model_id, b.model_id);
    EXPECT_EQ(a.flux_unit, b.flux_unit);
    // Sizes are asserted first, so an at() below can only miss when a key differs. at() then
    // throws, and the test fails.
    ASSERT_EQ(a.compartments.size(), b.compartments.size());
    for (const auto& entry : a.compartments) {
        const Compartment& other = b.compartments.at(entry.first);
        EXPECT_EQ(entry.second.name, other.name) << entry.first;
        EXPECT_EQ(entry.second.outside, other.outside) << entry.first;
    }
    ASSERT_EQ(a.species.size(), b.species.size());
    for (const auto& entry : a.species) {
        const Species& other = b.species.at(entry.first);
        EXPECT_EQ(entry.second.name, other.name) << entry.first;
        EXPECT_EQ(entry.second.formula, other.formula) << entry.first;
        EXPECT_EQ(entry.second.kegg, other.kegg) << entry.first;
        EXPECT_EQ(entry.second.compartment, other.compartment) << entry.first;
        EXPECT_EQ(entry.second.boundary_condition, other.boundary_condition) << entry.first;
    }
    ASSERT_EQ(a.reactions.size(), b.reactions.size());
    for (const auto& entry : a.reactions) {
        const Reaction& r = entry.second;
        const Reaction& other = b.reactions.at(entry.first);
        EXPECT_EQ(r.name, other.name) << entry.first;
        EXPECT_EQ(r.kegg, other.kegg) << entry.first;
        EXPECT_EQ(r.reversible, other.reversible) << entry.first;
        EXPECT_EQ(r.lower_bound, other.lower_bound) << entry.first;
        EXPECT_EQ(r.upper_bound, other.upper_bound) << entry.first;
        EXPECT_EQ(r.objective_coefficient, other.objective_coefficient) << entry.first;
        EXPECT_EQ(r.genes, other.genes) << entry.first;
        // Member pointers let reactants and products go through the same checks.
        for (auto side : {&Reaction::reactants, &Reaction::products}) {
            const auto& mine = r.*side;
            const auto& theirs = other.*side;
            ASSERT_EQ(mine.size(), theirs.size()) << entry.first;
            for (const auto& reference : mine) {
                const double value = theirs.at(reference.first);
                // The tolerance is relative: for 0.333333333 it is about 3.3e-6, so six
                // significant digits must survive. A stoichiometry of zero must come back exactly.
                EXPECT_NEAR(reference.second, value, 1e-5 * std::fabs(reference.second)) << entry.first;
            }
        }
    }
}

// A model with the values where writing is easy to get wrong.
FBA_model edge_model() {
    // Each field set here is read back in EdgeModelReadsBackAsDocumented, which shows what the
    // writer keeps and what it drops.
    const double inf = std::numeric_limits<double>::infinity();
    FBA_model model;
    model.model_id = "edge_cases";
    model.flux_unit = "mmol_per_gDW_per_hr";
    model.compartments["c"] = Compartment{"cytosol", "e"};
    model.compartments["e"] = Compartment{"", ""};
    Species& atp = model.species["M_atp_c"];
    atp.name = "ATP";
    atp.formula = "C10H12N5O13P3";
    atp.kegg = "C00002";
    atp.compartment = "c";
    Species& boundary = model.species["M_glc_b"];
    boundary.name = "5'-glucose";
    boundary.compartment = "e";
    boundary.boundary_condition = true;
    // Set, but read back as (0, 0): a save does not keep positions.
    boundary.position = {3.0, 4.0};
    // M_x gets only a name, so every other field keeps its default, including its compartment.
    model.species["M_x"].name = "no compartment";
    Reaction& plain = model.reactions["R_plain"];
    plain.name = "no genes, no bounds";
    plain.reversible = true;
    // Read back as 1.0, so k_equilibrium is not written.
    plain.k_equilibrium = 5.0;
    // Nine significant digits that must come back exactly, not rounded to six.
    plain.reactants["M_atp_c"] = 0.333333333;
    plain.products["M_x"] = 2.0;
    Reaction& bounded = model.reactions["R_bounded"];
    bounded.name = "O'Brien's reaction";
    bounded.kegg = "R00001";
    bounded.lower_bound = -1000.0;
    bounded.genes = {"b0001", "STM_1.2-a"};
    // A value far below one, where a fixed-point format would lose every digit.
    bounded.reactants["M_glc_b"] = 1e-07;
    Reaction& open = model.reactions["R_open"];
    open.name = "infinite and not-a-number bounds";
    // A not-a-number lower bound and an infinite upper bound must both read back as they are.
    open.lower_bound = std::nan("");
    open.upper_bound = inf;
    open.objective_coefficient = 0.005;
    open.products["M_atp_c"] = 1.0;
    Reaction& objective = model.reactions["R_objective"];
    objective.name = "objective only";
    // A reaction with no species; its unset lower bound reads back as 0.0.
    objective.objective_coefficient = -1.0;
    return model;
}

} // namespace

// The file must equal the golden file byte for byte, and the printed box must equal its golden
// output. Only edge.xml may be left in the folder, so a save leaves no temporary file behind.
TEST(SbmlWriter, GoldenFileAndSavedBox) {
    const std::string dir = fresh_dir("golden");
    FBA_model model = edge_model();
    const Console_result saved = save_captured(model, dir + "/edge.xml");
    ASSERT_EQ(saved.result, 0);
    EXPECT_EQ(read_text(dir + "/edge.xml"), read_text(data_dir + "/goldens/writer_edge_cases.xml"));
    EXPECT_EQ(saved.output, read_text(data_dir + "/goldens/saved_box_edge_cases.out"));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"edge.xml"}));
}

TEST(SbmlWriter, SavedBoxWithLongModelId) {
    const std::string dir = fresh_dir("long_id");
    FBA_model model = edge_model();
    // An id longer than the box's column, to check how the saved box lays out the overflow.
    model.model_id = "a_model_id_far_longer_than_its_column";
    const Console_result saved = save_captured(model, dir + "/long.xml");
    ASSERT_EQ(saved.result, 0);
    EXPECT_EQ(saved.output, read_text(data_dir + "/goldens/saved_box_long_id.out"));
}

TEST(SbmlWriter, EdgeModelReadsBackAsDocumented) {
    const std::string dir = fresh_dir("edge_back");
    FBA_model model = edge_model();
    ASSERT_EQ(save_captured(model, dir + "/edge.xml").result, 0);
    FBA_model back;
    ASSERT_EQ(load_quietly(back, dir + "/edge.xml"), 0);
    // Only the documented fields are checked here. The round trips of real models use
    // expect_same_model instead.
    EXPECT_TRUE(back.species.at("M_glc_b").boundary_condition);
    EXPECT_EQ(back.species.at("M_glc_b").name, "5'-glucose");
    EXPECT_EQ(back.species.at("M_glc_b").position, (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ(back.reactions.at("R_bounded").name, "O'Brien's reaction");
    EXPECT_EQ(back.reactions.at("R_bounded").genes, (std::set<std::string>{"b0001", "STM_1.2-a"}));
    EXPECT_EQ(back.reactions.at("R_bounded").lower_bound, -1000.0);
    EXPECT_EQ(back.reactions.at("R_plain").reactants.at("M_atp_c"), 0.333333333);
    EXPECT_EQ(back.reactions.at("R_plain").k_equilibrium, 1.0);
    EXPECT_TRUE(std::isnan(back.reactions.at("R_open").lower_bound));
    EXPECT_EQ(back.reactions.at("R_open").upper_bound, std::numeric_limits<double>::infinity());
    EXPECT_EQ(back.reactions.at("R_open").objective_coefficient, 0.005);
    EXPECT_EQ(back.reactions.at("R_objective").objective_coefficient, -1.0);
    EXPECT_EQ(back.reactions.at("R_objective").lower_bound, 0.0);
}

// A default FBA_model must still save as a document with all three lists, written empty.
TEST(SbmlWriter, EmptyModel) {
    const std::string dir = fresh_dir("empty");
    FBA_model model;
    ASSERT_EQ(save_captured(model, dir + "/empty.xml").result, 0);
    const std::string text = read_text(dir + "/empty.xml");
    for (const char* part :
         {"<model>", "<listOfCompartments />", "<listOfSpecies />", "<listOfReactions />"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // An empty id is no SBML id: no model id and no unit definition without a flux unit.
    EXPECT_EQ(text.find("id=\"\""), std::string::npos);
    EXPECT_EQ(text.find("listOfUnitDefinitions"), std::string::npos);
    FBA_model back;
    // load is called directly rather than through a quiet helper, so its "Opened Model:" line can
    // be checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(back.load(dir + "/empty.xml"), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Opened Model:"), std::string::npos);
    EXPECT_TRUE(back.is_empty());
}

// Loading the example and saving it must give the example back unchanged. Saving that result again
// must give the same bytes once more.
TEST(SbmlWriter, ExampleRoundTripsByteForByte) {
    const std::string example = std::string(QM_SOURCE_DIR) + "/examples/example_network.xml";
    const std::string dir = fresh_dir("example");
    FBA_model model;
    ASSERT_EQ(load_quietly(model, example), 0);
    ASSERT_EQ(save_captured(model, dir + "/first.xml").result, 0);
    EXPECT_EQ(read_text(dir + "/first.xml"), read_text(example));
    FBA_model again;
    ASSERT_EQ(load_quietly(again, dir + "/first.xml"), 0);
    ASSERT_EQ(save_captured(again, dir + "/second.xml").result, 0);
    EXPECT_EQ(read_text(dir + "/second.xml"), read_text(dir + "/first.xml"));
}

// Salmonella has boundary species and genes; iJO1366 has "'" in 110 names.
class RealModelRoundTrip : public ::testing::TestWithParam<const char*> {};

// One run of KeepsEveryField for each model file named here.
INSTANTIATE_TEST_SUITE_P(SbmlWriter, RealModelRoundTrip,
                         ::testing::Values("salmonella_STM_L2.xml", "iJO1366_L2.xml"));

TEST_P(RealModelRoundTrip, KeepsEveryField) {
    const std::string source = std::string(QM_MODELS_DIR) + "/" + GetParam();
    struct stat info {};
    // The real models are optional: when the file is missing the test is skipped, not failed.
    if (stat(source.c_str(), &info) != 0) {
        GTEST_SKIP() << "no model at " << source;
    }
    // The parameter goes into the folder name, so the two models write into different folders.
    const std::string dir = fresh_dir(std::string("real_") + GetParam());
    FBA_model model;
    ASSERT_EQ(load_quietly(model, source), 0);
    ASSERT_EQ(save_captured(model, dir + "/first.xml").result, 0);
    FBA_model back;
    ASSERT_EQ(load_quietly(back, dir + "/first.xml"), 0);
    // Fields must survive a save and a load. The second save must then equal the first byte for
    // byte.
    expect_same_model(model, back);
    ASSERT_EQ(save_captured(back, dir + "/second.xml").result, 0);
    EXPECT_EQ(read_text(dir + "/second.xml"), read_text(dir + "/first.xml"));
}

// Text a lenient load takes that XML forbids: each bad character is written as U+FFFD, each bad
// byte of an id as "_xHH_" (an id with U+FFFD in it would be no SBML id), with one warning.
TEST(SbmlWriter, TextXmlForbidsIsReplacedWithOneWarning) {
    const std::string dir = fresh_dir("not_xml");
    FBA_model model;
    // The lenient load must accept the file, and the save must then write the replacements, not
    // fail.
    ASSERT_EQ(load_quietly(model, data_dir + "/not_xml_text.xml"), 0);
    const Console_result saved = save_captured(model, dir + "/saved.xml");
    ASSERT_EQ(saved.result, 0);
    EXPECT_EQ(read_text(dir + "/saved.xml"), read_text(data_dir + "/goldens/writer_not_xml_text.xml"));
    EXPECT_EQ(saved.output, read_text(data_dir + "/goldens/saved_box_not_xml_text.out"));

    // Ids that differed only in their bad bytes stay apart; a second save has nothing to replace.
    FBA_model back;
    ASSERT_EQ(load_quietly(back, dir + "/saved.xml"), 0);
    // The two species ids differed only in one bad byte each, so their escapes differ too, and
    // both stay as separate reactants.
    EXPECT_EQ(back.reactions.at("R_t_x01_").reactants,
              (std::map<std::string, double>{{"M_caf_xE8__c", 2.0}, {"M_caf_xE9__c", 1.0}}));
    const Console_result again = save_captured(back, dir + "/again.xml");
    // Everything written the first time is valid, so a second save has nothing to warn about and
    // writes the same bytes.
    EXPECT_EQ(again.output.find("Warning"), std::string::npos) << again.output;
    EXPECT_EQ(read_text(dir + "/again.xml"), read_text(dir + "/saved.xml"));
}

// Ids whose bad bytes, written as "_xHH_", would give an id the file already has: another species
// (M_a + 0xFF and M_a_xFF_), a reaction, or another id with bad bytes. Each takes a suffix, every
// reference follows it, and the warning names them.
TEST(SbmlWriter, EscapedIdsThatEqualOthersAreWrittenApart) {
    const std::string dir = fresh_dir("escaped_ids");
    FBA_model model;
    ASSERT_EQ(load_quietly(model, data_dir + "/fuzz/escaped_ids_equal_to_others.xml"), 0);
    // Five species are read, so the collisions exist in the model before it is saved.
    ASSERT_EQ(model.species.size(), 5u);
    const Console_result saved = save_captured(model, dir + "/saved.xml");
    ASSERT_EQ(saved.result, 0);
    EXPECT_EQ(read_text(dir + "/saved.xml"), read_text(data_dir + "/goldens/writer_escaped_ids.xml"));
    EXPECT_EQ(saved.output, read_text(data_dir + "/goldens/saved_box_escaped_ids.out"));

    FBA_model back;
    const Console_result loaded = load_captured(back, dir + "/saved.xml");
    ASSERT_EQ(loaded.result, 0);
    // No "already read" on the reload: no two written ids are equal.
    EXPECT_EQ(loaded.output.find("already read"), std::string::npos) << loaded.output;
    // Each species is found by its written id and told apart by its name, so the right species
    // took each suffix.
    const std::map<std::string, std::string> names{{"M_a_xFF__2", "A"},
                                                   {"M_a_xFF_", "B"},
                                                   {"M_c_xE9__2", "C"},
                                                   {"M_d_xFF__xFE__2", "D"},
                                                   {"M_d_xFF__xFE_", "E"}};
    ASSERT_EQ(back.species.size(), names.size());
    for (const auto& name : names) {
        EXPECT_EQ(back.species.at(name.first).name, name.second) << name.first;
    }
    // A compartment reference is escaped in the same way as the id it refers to.
    EXPECT_EQ(back.species.at("M_c_xE9__2").compartment, "e_xFF_");
    using Side = std::map<std::string, double>;
    EXPECT_EQ(back.reactions.at("R_ab").reactants, (Side{{"M_a_xFF__2", 1.0}}));
    EXPECT_EQ(back.reactions.at("R_ab").products, (Side{{"M_a_xFF_", 1.0}}));
    // Here a reaction already holds M_c_xE9_, so the species whose escape equals it takes
    // M_c_xE9__2. The reaction that refers to that species follows the suffix.
    EXPECT_EQ(back.reactions.at("M_c_xE9_").reactants, (Side{{"M_a_xFF_", 1.0}}));
    EXPECT_EQ(back.reactions.at("M_c_xE9_").products, (Side{{"M_c_xE9__2", 1.0}}));
    EXPECT_EQ(back.reactions.at("R_de").reactants, (Side{{"M_d_xFF__xFE__2", 1.0}}));
    EXPECT_EQ(back.reactions.at("R_de").products, (Side{{"M_d_xFF__xFE_", 2.0}}));

    // Written ids are valid: the next save writes them as they are, with no warning.
    const Console_result again = save_captured(back, dir + "/again.xml");
    EXPECT_EQ(again.output.find("Warning"), std::string::npos) << again.output;
    EXPECT_EQ(read_text(dir + "/again.xml"), read_text(dir + "/saved.xml"));
}

TEST(SbmlWriter, TheWarningNamesTheFirstElementWithBadText) {
    // One way to spoil a valid model, the element the warning must name, and the suffixed ids it
    // must list.
    struct Case {
        std::function<void(FBA_model&)> spoil;
        std::string element;       // empty: no warning
        std::string suffixed = ""; // the elements whose ids took a suffix
    };
    // The first case spoils nothing and must print no warning at all.
    const std::vector<Case> cases{
        {[](FBA_model&) {}, ""},
        {[](FBA_model& m) { m.model_id = "m\xFF"; }, "model m_xFF_"},
        {[](FBA_model& m) { m.flux_unit = "u\x01"; }, "unitDefinition u_x01_"},
        {[](FBA_model& m) { m.compartments["c"].outside = "e\xFF"; }, "compartment c"},
        {[](FBA_model& m) {
             // Both species B and reaction R hold bad text. The warning names species B because
             // species are written before reactions.
             m.species["B"].formula = "C\x02";
             m.reactions["R"].name = "\xC3";
         },
         "species B"},
        {[](FBA_model& m) { m.reactions["R"].genes.insert("b\x1B"); }, "reaction R"},
        {[](FBA_model& m) { m.reactions["R"].products["gone\xFF"] = 1.0; }, "reaction R"},
        {[](FBA_model& m) {
             // A reaction with species: one without is warned of too.
             m.reactions["R_xFF_"].products["A"] = 1.0;
             // The species' escaped id equals the reaction id R_xFF_. The species takes _2, and
             // the warning names it both as the first element with bad text and as a suffixed one.
             m.species["R\xFF"].compartment = "c";
         },
         "species R_xFF__2", "species R_xFF__2"},
        {[](FBA_model& m) {
             // The model id escapes to c_x01_, which compartment c_x01_ already holds, so the
             // model id takes the suffix.
             m.model_id = "c\x01";
             m.compartments["c_x01_"];
         },
         "model c_x01__2", "model c_x01__2"},
    };
    // One folder for all cases: each case writes model.xml again, over the file of the case
    // before.
    const std::string dir = fresh_dir("warnings");
    for (const Case& c : cases) {
        // A valid base model, so any warning comes only from what spoil changes.
        FBA_model model;
        model.model_id = "m";
        model.flux_unit = "u";
        model.compartments["c"].name = "cytosol";
        model.species["A"].compartment = "c";
        model.species["B"].name = "B";
        model.species["B"].compartment = "c";
        model.reactions["R"].reactants["A"] = 1.0;
        c.spoil(model);
        const Console_result saved = save_captured(model, dir + "/model.xml");
        ASSERT_EQ(saved.result, 0) << c.element;
        // The suffix clause appears only when some id took a suffix.
        const std::string suffixes =
            c.suffixed.empty() ? "" : ", and _2, _3, ... after an id that this made equal to another: ";
        const std::string warning =
            c.element.empty() ? ""
                              : "\n Warning! In FBA_model::save_sbml " + c.element +
                                    " holds text that is not valid XML 1.0 in UTF-8! Written with U+FFFD for "
                                    "each bad character (_xHH_ for each bad byte of an id" +
                                    suffixes + c.suffixed + ").\n";
        // Only the output before the saved box, which starts at "\n ////", is compared. The
        // warning, or nothing, must come first.
        EXPECT_EQ(saved.output.substr(0, saved.output.find("\n ////")), warning) << c.element;
    }
}

TEST(SbmlWriter, FailuresReturnOneAndPrintNothing) {
    const std::string dir = fresh_dir("fail");
    mkdir((dir + "/sub").c_str(), 0755);
    FBA_model model = edge_model();
    // A path whose parent folder is missing, a path that is a folder, and an empty path.
    for (const std::string& path : {dir + "/missing/model.xml", dir + "/sub", std::string()}) {
        const Console_result saved = save_captured(model, path);
        EXPECT_EQ(saved.result, 1) << path;
        EXPECT_EQ(saved.output, "") << path;
    }
    // Failed saves must create no file, neither in the folder nor in sub.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"sub"}));
    EXPECT_TRUE(entries(dir + "/sub").empty());
}

TEST(SbmlWriter, FailedWriteKeepsTheOldFile) {
    const std::string dir = fresh_dir("full");
    const std::string path = dir + "/model.xml";
    write_text(path, "old content\n");
    FBA_model model = edge_model();
    for (int i = 0; i < 200; ++i) {
        // 200 filler species make the file well over the 1024-byte limit set below, so the write
        // fails part way.
        model.species["M_filler_" + std::to_string(i)].name = "filler";
    }
    // A file size limit makes the writes fail part way, as a full disk would.
    rlimit old_limit{};
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // test process.
    getrlimit(RLIMIT_FSIZE, &old_limit);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Console_result saved = save_captured(model, path);
    // The old limit and handler are restored before the checks, so later tests write without the
    // limit.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(saved.result, 1);
    EXPECT_EQ(saved.output, "");
    // The old content stays whole, and no partly written or temporary file is left beside it.
    EXPECT_EQ(read_text(path), "old content\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"model.xml"}));
}

TEST(SbmlWriter, SaveReplacesAndKeepsPermissions) {
    const std::string dir = fresh_dir("replace");
    const std::string path = dir + "/model.xml";
    write_text(path, "old content\n");
    // A mode other than the usual default, so keeping it cannot happen by chance.
    chmod(path.c_str(), 0640);
    FBA_model model = edge_model();
    ASSERT_EQ(save_captured(model, path).result, 0);
    EXPECT_EQ(read_text(path), read_text(data_dir + "/goldens/writer_edge_cases.xml"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the permission bits are compared, not the file type bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// The example as the earlier writer put it out (no math, bounds of zero left out, "%.17g" bounds,
// a "_" after names without formula) reads as the example written now.
TEST(SbmlWriter, FilesWrittenBeforeReadTheSame) {
    FBA_model before;
    // example_written_before.xml is the example in the earlier writer's layout. It must load as
    // the same model as the example as written now.
    ASSERT_EQ(load_quietly(before, data_dir + "/example_written_before.xml"), 0);
    FBA_model now;
    ASSERT_EQ(load_quietly(now, std::string(QM_SOURCE_DIR) + "/examples/example_network.xml"), 0);
    expect_same_model(before, now);
    // The name comes back without the "_" that followed it in the earlier layout, and the formula
    // stays empty.
    EXPECT_EQ(before.species.at("M_u_c").name, "Cycle intermediate U");
    EXPECT_EQ(before.species.at("M_u_c").formula, "");
    // The "%.17g" bound reads back as exactly 8.39, since 17 significant digits round-trip a
    // double.
    EXPECT_EQ(before.reactions.at("R_ATPM").lower_bound, 8.39);
}
