/*
 * Tests of the SBML reader and of the text helpers it uses. Each load test picks a data file or
 * writes a small one to a per-process temp path, loads it through load_captured, and checks three
 * things: the result code, the exact console output, and the fields left in the FBA_model. Some
 * tests need hostile conditions, such as special files, sparse files, memory limits or a failing
 * parser allocator, and these are built on the spot. Memory limits are set only in child
 * processes. The last tests call read_number, format_number, replace_all, make_xml_text and
 * make_xml_id directly on tables of inputs.
 */
#include "model/fba_model.h"
#include "model/sbml_text.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace {

// Folder of test data given by QM_TEST_DATA; cases name their files relative to it.
const std::string data_dir = QM_TEST_DATA;

// Per process, so that test runs in parallel do not share files.
std::string temp_path(const std::string& name) {
    // For example, name "genes.xml" in process 4242 gives "qm_reader_4242_genes.xml" in gtest's
    // temp folder.
    return testing::TempDir() + "qm_reader_" + std::to_string(getpid()) + "_" + name;
}

// One reaction whose notes hold the given XML.
std::string model_with_notes(const std::string& notes) {
    // The root binds the html prefix so that notes written with html:p parse. An empty
    // listOfSpecies and a listOfReactions are both present, so the load passes the list checks and
    // reaches the reaction's notes.
    return "<?xml version=\"1.0\"?>\n<sbml xmlns:html=\"http://www.w3.org/1999/xhtml\"><model id=\"g\">"
           "<listOfSpecies /><listOfReactions><reaction id=\"R\" name=\"R\"><notes>" +
           notes + "</notes></reaction></listOfReactions></model></sbml>\n";
}

} // namespace

// Result codes seen here: 1 for a file that cannot be read, -1 for a parse error with an excerpt,
// -2 for no sbml or model element, -3 for no species list or an element without id, and -4 for no
// reactions list.
TEST(SbmlReader, ResultCodesAndMessages) {
    struct Case {
        std::string file;
        int result;
        std::string output;
    };
    // The empty name gives data_dir + "/", a folder, which is refused with the same message as a
    // missing file.
    const std::string missing = "\n\n FBA_model::load: Could not load file with the given name!\n\n";
    const std::vector<Case> cases{
        {"does_not_exist.xml", 1, missing},
        {"", 1, missing}, // the data folder itself
        {"malformed/empty_file.xml", -1,
         "\n\n!!!!! FBA_model::load SBML parsing error: No document element found !!!!!\n\nError in: \n  "
         "\n\n"},
        {"malformed/mismatched_end_tag.xml", -1,
         "\n\n!!!!! FBA_model::load SBML parsing error: Start-end tags mismatch !!!!!\n\nError in: \n "
         "model>\n"
         "</sbml>\n \n\n"},
        {"malformed/parse_error_near_start_of_large_file.xml", -1,
         "\n\n!!!!! FBA_model::load SBML parsing error: Error parsing start element tag !!!!!\n\nError in: "
         "\n "
         "<listOfSpecies>\n\t\t\t<species id=\"S0\" name=\"Species number 0\" />\n\t\t\t<species id=\"S1\" "
         "name=\"Species num \n\n"},
        {"malformed/no_sbml_root.xml", -2,
         "\n\n FBA_model::load content error. No SBML branch found in the file!!!!\n\n"},
        {"malformed/no_model_element.xml", -2,
         "\n\n FBA_model::load content error. No model branch found in the file!!!!\n\n"},
        {"malformed/no_species_list.xml", -3,
         "\n\n FBA_model::load content error. No species are found in the SBML file!!!!\n\n"},
        {"malformed/compartment_without_id.xml", -3,
         "\n\n Error! In FBA_model::load could not load compartment id!\n\n"},
        {"malformed/species_without_id.xml", -3,
         "\n\n Error! In FBA_model::load could not load species id!\n\n"},
        {"malformed/reaction_without_id.xml", -3,
         "\n\n Error! In FBA_model::load could not load reaction id!\n\n"},
        {"malformed/no_reactions_list.xml", -4,
         "\n\n FBA_model::load content error. No reactions are found in the SBML file!!!!\n\n"},
    };
    for (const Case& c : cases) {
        FBA_model model;
        // A history of two steps with current_step 1 lets each case show that a failed load
        // empties the history and sets current_step to -1.
        model.history.resize(2);
        model.current_step = 1;
        const Console_result loaded = load_captured(model, data_dir + "/" + c.file);
        EXPECT_EQ(loaded.result, c.result) << c.file;
        EXPECT_EQ(loaded.output, c.output) << c.file;
        EXPECT_TRUE(model.history.empty()) << c.file;
        EXPECT_EQ(model.current_step, -1) << c.file;
    }
}

// A FIFO, a link to it, /dev/null, a folder and a socket all end in result 1 with the model
// untouched, while a link to a real model is followed.
TEST(SbmlReader, OnlyRegularFilesAreRead) {
    const std::string dir = temp_path("not_regular");
    // Clears anything an earlier run with the same process id left behind, so the mkdir calls
    // below can succeed.
    std::system(("rm -rf '" + dir + "'").c_str());
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string pipe = dir + "/pipe.xml";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(mkdir((dir + "/folder.xml").c_str(), 0755), 0);
    const std::string socket_path = dir + "/socket.xml";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL, hence the strict comparison that the
    // strcpy relies on.
    ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socket_path.c_str());
    // Binding creates the socket file at socket_path, so it exists as a path the reader can be
    // handed.
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // A relative target, resolved against dir, so the link points at the FIFO beside it.
    ASSERT_EQ(symlink("pipe.xml", (dir + "/link_to_pipe.xml").c_str()), 0);
    ASSERT_EQ(symlink((data_dir + "/reader_cases.xml").c_str(), (dir + "/link_to_model.xml").c_str()), 0);

    const std::string missing = "\n\n FBA_model::load: Could not load file with the given name!\n\n";
    for (const std::string& path :
         {pipe, dir + "/link_to_pipe.xml", std::string("/dev/null"), dir + "/folder.xml", socket_path}) {
        FBA_model model;
        model.model_id = "kept";
        Console_result loaded{};
        // Opening a FIFO for reading blocks until a writer comes, so a load that tried to read the
        // pipe would hang. The load runs through ends_without_a_writer with the pipe path, and
        // every path must come out true.
        EXPECT_TRUE(ends_without_a_writer(pipe, [&] { loaded = load_captured(model, path); })) << path;
        EXPECT_EQ(loaded.result, 1) << path;
        EXPECT_EQ(loaded.output, missing) << path;
        // An unchanged model_id proves the refusal happens before any field is overwritten.
        EXPECT_EQ(model.model_id, "kept") << path;
    }
    // A link to a model is read as the model.
    FBA_model model;
    EXPECT_EQ(load_captured(model, dir + "/link_to_model.xml").result, 0);
    EXPECT_EQ(model.model_id, "reader_cases");
    close(listener);
}

// The file exceeds the machine's memory, so reading it whole cannot succeed. The load must refuse
// it with result 1 and leave the model as it was.
TEST(SbmlReader, AFileLargerThanMemoryIsRefused) {
    const std::string path = temp_path("larger_than_memory.xml");
    const Removed_at_end removed{path};
    if (!make_file_larger_than_memory(path)) {
        GTEST_SKIP() << "the file system makes no sparse file larger than this machine's memory";
    }
    FBA_model model;
    model.model_id = "kept";
    const Console_result loaded = load_captured(model, path);
    EXPECT_EQ(loaded.result, 1);
    EXPECT_EQ(loaded.output, "\n\n FBA_model::load: Could not load file with the given name!\n\n");
    EXPECT_EQ(model.model_id, "kept");
    EXPECT_TRUE(model.species.empty());
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// True when built with AddressSanitizer, detected through GCC's __SANITIZE_ADDRESS__ or Clang's
// __has_feature(address_sanitizer).
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// An allocator that fails every request; installed in pugixml, it makes each parser allocation
// fail.
void* no_memory(std::size_t) {
    return nullptr;
}

// Runs a load in a child process whose memory is cut short by limit, standard output going to
// out; returns the load's result, or -1 when the child did not exit.
int load_in_child(const std::string& path, const std::string& out, const std::function<void()>& limit) {
    // Negative load results map to 100 - result, so -1 exits as 101 and -4 as 104, and none
    // collide with 0 or 1. A refused file therefore still exits 1. Exit 99 means stdout could not
    // be redirected.
    return exit_status_of([&] {
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) {
            return 99;
        }
        // The limit is applied after freopen, so the redirection's own allocations are not cut
        // short.
        limit();
        FBA_model model;
        const int result = model.load(path);
        return result < 0 ? 100 - result : result;
    });
}

} // namespace

// Memory that runs out while the text is read or parsed refuses the file like one that cannot be
// read; the limit is set in a child process, relative to what it uses already.
TEST(SbmlReader, MemoryRunningOutWhileReadingRefusesTheFile) {
    // off_t(1) << 30 is 1073741824 bytes. The file is sparse and takes no disk blocks, yet reading
    // it whole needs a gigabyte of memory.
    const std::string sparse = temp_path("gigabyte.xml");
    const Removed_at_end removed{sparse};
    {
        const int fd = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const bool made = ftruncate(fd, off_t(1) << 30) == 0;
        close(fd);
        if (!made) {
            GTEST_SKIP() << "the file system makes no sparse file of a gigabyte";
        }
    }
    const auto address_space_nearly_used = [] {
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        statm >> pages;
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // The first field of statm is the process size in pages. That size, times the page size,
        // plus 64 << 20 (67108864 bytes) leaves far less room than the gigabyte the read needs.
        limit.rlim_cur = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + (64ull << 20));
        if (setrlimit(RLIMIT_AS, &limit) != 0) {
            // Exit code 98 marks a limit that could not be set; _exit ends the child without
            // running the parent's inherited cleanup.
            _exit(98);
        }
    };
    // Here the file is readable, but every allocation the parser makes fails.
    const auto parser_without_memory = [] { pugi::set_memory_management_functions(no_memory, std::free); };
    struct Case {
        const char* name;
        std::string file;
        std::function<void()> limit;
    };
    const Case cases[] = {
        {"reading", sparse, address_space_nearly_used},
        {"parsing", data_dir + "/reader_cases.xml", parser_without_memory},
    };
    for (const Case& c : cases) {
        // Only the reading case is skipped; the parsing case fails through pugixml's own allocator
        // hook, not the sanitizer's.
        if (sanitized && c.file == sparse) {
            // The sanitizer's allocator ends the program on a failed allocation instead of throwing.
            continue;
        }
        const std::string out = temp_path(std::string("out_of_memory_") + c.name + ".txt");
        // Both ways of running out of memory must end exactly like an unreadable file: exit 1 and
        // the same message.
        EXPECT_EQ(load_in_child(c.file, out, c.limit), 1) << c.name;
        EXPECT_EQ(read_text(out), "\n\n FBA_model::load: Could not load file with the given name!\n\n")
            << c.name;
        std::remove(out.c_str());
    }
}

// Duplicate compartment, species and reaction ids each get a warning, and the first element read
// keeps the id. A reaction may reuse a species id without a warning.
TEST(SbmlReader, DuplicateIdsAreNamedAndSkipped) {
    const std::string path = temp_path("duplicates.xml");
    write_text(path, "<sbml><model id=\"m\"><listOfCompartments><compartment id=\"c\" name=\"first\"/>"
                     "<compartment id=\"c\" name=\"second\"/></listOfCompartments><listOfSpecies>"
                     "<species id=\"A\" name=\"first\"/><species id=\"A\" name=\"second\"/></listOfSpecies>"
                     "<listOfReactions><reaction id=\"A\" name=\"first\"/><reaction id=\"A\"/>"
                     "</listOfReactions></model></sbml>");
    FBA_model model;
    const Console_result loaded = load_captured(model, path);
    ASSERT_EQ(loaded.result, 0);
    // box is the output from the summary box's "\n /////" on. Everything before it must be exactly
    // the three warnings, in file order.
    const std::string box = loaded.output.substr(loaded.output.find("\n /////"));
    EXPECT_EQ(loaded.output.substr(0, loaded.output.size() - box.size()),
              "\n Warning! In FBA_model::load compartment id c was already read! Skipping the duplicate.\n"
              "\n Warning! In FBA_model::load species id A was already read! Skipping the duplicate.\n"
              "\n Warning! In FBA_model::load reaction id A was already read! Skipping the duplicate.\n");
    EXPECT_EQ(model.compartments.at("c").name, "first");
    EXPECT_EQ(model.species.at("A").name, "first");
    EXPECT_EQ(model.reactions.at("A").name, "first");
}

// Were the excerpt passed as a printf-style format, %s, %n and %d would be taken as directives;
// the output must hold them literally.
TEST(SbmlReader, ParseErrorExcerptIsPrintedAsText) {
    // Format directives in the file's text must come out as they are.
    const std::string path = temp_path("percent.xml");
    // The model element is never closed, so the parse fails and the excerpt includes the trailing
    // directives.
    write_text(path, "<sbml><model id=\"m\"></sbml> %s %n %d");
    FBA_model model;
    const Console_result loaded = load_captured(model, path);
    EXPECT_EQ(loaded.result, -1);
    EXPECT_NE(loaded.output.find("%s %n %d"), std::string::npos) << loaded.output;
}

// The text counts as ending at the NUL. Otherwise "<<< not xml" after it would make the parse fail
// with -1.
TEST(SbmlReader, TextEndsAtFirstNulByte) {
    const std::string path = temp_path("nul.xml");
    std::string text = "<sbml><model id=\"m\"><listOfSpecies/><listOfReactions/></model></sbml>";
    text += std::string(1, '\0') + "<<< not xml";
    write_text(path, text);
    FBA_model model;
    EXPECT_EQ(load_captured(model, path).result, 0);
}

// The whole console output, warnings and box included, must match the golden file byte for byte.
TEST(SbmlReader, CasesFileMessagesAndBox) {
    FBA_model model;
    const Console_result loaded = load_captured(model, data_dir + "/reader_cases.xml");
    ASSERT_EQ(loaded.result, 0);
    EXPECT_EQ(loaded.output, read_text(data_dir + "/goldens/reader_cases.out"));
}

TEST(SbmlReader, CasesFileFields) {
    FBA_model model;
    ASSERT_EQ(load_captured(model, data_dir + "/reader_cases.xml").result, 0);
    EXPECT_EQ(model.model_id, "reader_cases");
    EXPECT_EQ(model.flux_unit, "first_unit");

    // Three compartments remain, though the file declares c twice.
    ASSERT_EQ(model.compartments.size(), 3u);
    EXPECT_EQ(model.compartments.at("c").name, "cytosol"); // the first of an id wins
    EXPECT_EQ(model.compartments.at("e").outside, "c");
    EXPECT_EQ(model.compartments.at("x").name, "");

    struct Species_case {
        const char* id;
        const char* name;
        const char* formula;
        const char* kegg;
        const char* compartment;
        bool boundary;
    };
    // Expected fields after the reader takes names, formulas, KEGG ids, compartments and boundary
    // flags from each species. Note that " C00002" keeps its leading blank.
    const Species_case species_cases[] = {
        {"S_plain", "ATP", "", "", "c", false},
        {"S_trailing", "ATP", "", "", "e", false},
        {"S_leading", "", "C10H12N5O13P3", "", "", false},
        {"S_two", "L", "lactate_C3H5O3", "", "", true},
        {"S_one", "one", "", "", "", true},
        {"S_True", "True", "", "", "", false},
        {"S_false", "", "", "", "", false},
        {"S_kegg", "kegg", "", " C00002", "", false},
        {"S_undefined", "undefined", "", "", "", false},
    };
    ASSERT_EQ(model.species.size(), 9u);
    for (const Species_case& c : species_cases) {
        const Species& s = model.species.at(c.id);
        EXPECT_EQ(s.name, c.name) << c.id;
        EXPECT_EQ(s.formula, c.formula) << c.id;
        EXPECT_EQ(s.kegg, c.kegg) << c.id;
        EXPECT_EQ(s.compartment, c.compartment) << c.id;
        EXPECT_EQ(s.boundary_condition, c.boundary) << c.id;
    }

    // With no reversible attribute, R_default reads as reversible. Its bounds default to minus and
    // plus infinity, and k_equilibrium defaults to 1.
    ASSERT_EQ(model.reactions.size(), 6u);
    const Reaction& r = model.reactions.at("R_default");
    EXPECT_EQ(r.name, "no reversible attribute");
    EXPECT_TRUE(r.reversible);
    // S_plain stands twice among the reactants: SBML and other tools read the sum.
    EXPECT_EQ(r.reactants, (std::map<std::string, double>{{"S_plain", 8.0}, {"S_one", 25.0}}));
    EXPECT_EQ(r.products, (std::map<std::string, double>{{"S_plain", 3.0}, {"S_two", 0.0}}));
    EXPECT_EQ(r.lower_bound, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.upper_bound, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(r.objective_coefficient, 0.001);
    EXPECT_EQ(r.k_equilibrium, 1.0);

    EXPECT_TRUE(model.reactions.at("R_true").reversible);
    EXPECT_TRUE(model.reactions.at("R_one").reversible);
    EXPECT_EQ(model.reactions.at("R_one").lower_bound, 0.0);
    // An upper bound that reads as NaN is kept as NaN rather than replaced by a default.
    EXPECT_TRUE(std::isnan(model.reactions.at("R_one").upper_bound));
    EXPECT_FALSE(model.reactions.at("R_True").reversible);
    EXPECT_FALSE(model.reactions.at("R_false").reversible);
    EXPECT_EQ(model.reactions.at("R_false").kegg, "");
    // A reaction may share its id with a species; names of reactions are not split.
    EXPECT_EQ(model.reactions.at("S_plain").name, "shares_a species id");
    EXPECT_EQ(model.reactions.at("S_plain").kegg, "R00001");
}

// Genes are taken after "GENE_ASSOCIATION:" or "GENE ASSOCIATION:", in plain text, CDATA, html:p
// or xhtml. "and" and "or" in any case are operators, but words that merely contain them, such as
// android, orb or ANDOR, are genes. Notes without the key, or with nothing after it, give no
// genes.
TEST(SbmlReader, GeneAssociations) {
    struct Case {
        const char* notes;
        std::set<std::string> genes;
    };
    const std::vector<Case> cases{
        {"GENE_ASSOCIATION: ( B0001 or B0002 )", {"B0001", "B0002"}},
        {"GENE_ASSOCIATION: b0001 and b0002", {"b0001", "b0002"}},
        {"<![CDATA[GENE_ASSOCIATION: b3 or b4]]>", {"b3", "b4"}},
        {"<html:p>GENE ASSOCIATION: (b0351) or (b1241)</html:p>", {"b0351", "b1241"}},
        {"<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>SUBSYSTEM: Transport</p>"
         "<p>GENE_ASSOCIATION: (STM_1.2-a AND s0001) Or x</p></body>",
         {"STM_1.2-a", "s0001", "x"}},
        {"GENE_ASSOCIATION: android orb ANDOR", {"android", "ANDOR", "orb"}},
        {"free text<html:p>GENE_ASSOCIATION: b9</html:p>", {"b9"}},
        {"<html:p>GENE_ASSOCIATION: </html:p>", {}},
        {"GENE_ASSOCIATION:", {}},
        {"SUBSYSTEM: glycolysis", {}},
        {"<html:p>Confidence Level: 4</html:p>", {}},
        {"", {}},
    };
    // One path is rewritten for each case, since each load reads the file before the next write.
    const std::string path = temp_path("genes.xml");
    for (const Case& c : cases) {
        write_text(path, model_with_notes(c.notes));
        FBA_model model;
        ASSERT_EQ(load_captured(model, path).result, 0) << c.notes;
        EXPECT_EQ(model.reactions.at("R").genes, c.genes) << c.notes;
    }
}

TEST(SbmlReader, LongGeneAssociation) {
    // A long association must not recurse per character.
    std::string notes = "GENE_ASSOCIATION: (";
    // Builds 20000 "gN or " terms plus "last", so 20001 distinct genes are expected.
    for (int i = 0; i < 20000; ++i) {
        notes += "g" + std::to_string(i) + " or ";
    }
    notes += "last)";
    const std::string path = temp_path("long_genes.xml");
    write_text(path, model_with_notes(notes));
    FBA_model model;
    ASSERT_EQ(load_captured(model, path).result, 0);
    EXPECT_EQ(model.reactions.at("R").genes.size(), 20001u);
}

TEST(SbmlReader, EmptyListsLoadWithoutCompartments) {
    const std::string path = temp_path("empty_lists.xml");
    write_text(path, "<sbml><model><listOfSpecies/><listOfReactions/></model></sbml>");
    FBA_model model;
    const Console_result loaded = load_captured(model, path);
    ASSERT_EQ(loaded.result, 0);
    // A model without an id attribute and without unit definitions gets the string "nan" for both
    // model_id and flux_unit.
    EXPECT_EQ(model.model_id, "nan");
    EXPECT_EQ(model.flux_unit, "nan");
    EXPECT_TRUE(model.is_empty());
    EXPECT_NE(loaded.output.find("Opened Model:"), std::string::npos);
}

// The golden file fixes how the Opened Model box lays out an id longer than its column.
TEST(SbmlReader, OpenedBoxWithLongModelId) {
    const std::string path = temp_path("long_id.xml");
    write_text(path, "<sbml><model id=\"a_model_id_far_longer_than_its_column\"><listOfUnitDefinitions>"
                     "<unitDefinition id=\"mmol_per_gDW_per_hr\"/></listOfUnitDefinitions><listOfSpecies>"
                     "<species id=\"A\" name=\"A\"/></listOfSpecies><listOfReactions/></model></sbml>");
    FBA_model model;
    const Console_result loaded = load_captured(model, path);
    ASSERT_EQ(loaded.result, 0);
    EXPECT_EQ(loaded.output, read_text(data_dir + "/goldens/opened_box_long_id.out"));
}

// Leading blanks are skipped, and inf, infinity and nan are read in any case. Overflow gives plus
// or minus infinity and underflow gives 0. Reading stops at the first character that cannot
// continue a number, so "12abc" gives 12 and "1,5" gives 1. Text with no number, such as "0x10"
// here, or a null pointer gives 0.
TEST(SbmlText, ReadNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    };
    const std::vector<Case> cases{
        {"1.5", 1.5},      {"  -2e3", -2000.0}, {"\t+4", 4.0},      {"inf", inf},     {"-INF", -inf},
        {"Infinity", inf}, {"1e400", inf},      {"-1e400", -inf},   {"1e-400", 0.0},  {"abc", 0.0},
        {"", 0.0},         {"0x10", 0.0},       {"12abc", 12.0},    {".5", 0.5},      {"5.", 5.0},
        {"+-1", 0.0},      {"1,5", 1.0},        {"-0.005", -0.005}, {"1E-4", 0.0001}, {"999999", 999999.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_number(c.text), c.value) << "'" << c.text << "'";
    }
    EXPECT_TRUE(std::isnan(read_number("nan")));
    EXPECT_TRUE(std::isnan(read_number(" NaN")));
    EXPECT_EQ(read_number(nullptr), 0.0);
}

// precision counts significant digits, and trailing zeros are dropped, so 2.0 gives "2". Very
// small or large values switch to exponent form. At 17 digits, 0.005 shows the binary value it is
// stored as.
TEST(SbmlText, FormatNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    const std::vector<Case> cases{
        {0.333333333, 6, "0.333333"},
        {2.0, 6, "2"},
        {1e-07, 6, "1e-07"},
        {1e21, 6, "1e+21"},
        {-1000.0, 17, "-1000"},
        {0.005, 17, "0.0050000000000000001"},
        {inf, 17, "inf"},
        {-inf, 17, "-inf"},
        {0.0, 17, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_number(c.value, c.precision), c.text) << c.value;
    }
    EXPECT_EQ(format_number(std::nan(""), 17), "nan");
}

// The count is the number of replacements made. Removing "ab" from "aabb" joins a new "ab", which
// is replaced too (count 2). Text inserted by a replacement is not searched again, as "aaa"
// becoming "aaaaaa" with count 3 shows. An empty from changes nothing and returns 0.
TEST(SbmlText, ReplaceAll) {
    struct Case {
        std::string text;
        std::string from;
        std::string to;
        std::string result;
        unsigned count;
    };
    const std::vector<Case> cases{
        {"aabb", "ab", "", "", 2},
        {"a b  c", " ", "", "abc", 3},
        {"it's O'Neil's", "'", "&", "it&s O&Neil&s", 3},
        {"abc", "", "x", "abc", 0},
        {"aaa", "a", "aa", "aaaaaa", 3},
        {"xyz", "q", "", "xyz", 0},
    };
    for (Case c : cases) {
        std::string text = c.text;
        EXPECT_EQ(replace_all(text, c.from, c.to), c.count) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

// make_xml_text puts the replacement character in place of what XML text cannot hold, and
// make_xml_id writes each offending byte as _xHH_. A cut sequence is one replacement as text, but
// as an id each of its bytes is escaped.
TEST(SbmlText, MakeXmlTextAndId) {
    // U+FFFD, and characters of two, three and four bytes up to U+10FFFF.
    const std::string r = "\xEF\xBF\xBD";
    const std::string top = "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
    struct Case {
        std::string text;
        std::string as_text;
        std::string as_id;
    };
    const std::vector<Case> cases{
        // Valid text stays as it is, the three blanks XML allows and the top of Unicode included.
        {"M_glc__D_e", "M_glc__D_e", "M_glc__D_e"},
        {"a\tb\nc\rd \x7F", "a\tb\nc\rd \x7F", "a\tb\nc\rd \x7F"},
        {top, top, top},
        {"", "", ""},
        // Control characters, U+FFFE and U+FFFF are not XML characters.
        {std::string("a\x01") + "b" + '\0' + "c\x1F", "a" + r + "b" + r + "c" + r, "a_x01_b_x00_c_x1F_"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", r + r, "_xEF__xBF__xBE__xEF__xBF__xBF_"},
        // A Latin-1 byte, a cut sequence and a stray continuation byte: one replacement each.
        {"caf\xE9_c", "caf" + r + "_c", "caf_xE9__c"},
        {"\xE2\x82 sign", r + " sign", "_xE2__x82_ sign"},
        {"\xC3\x28", r + "(", "_xC3_("},
        {"\x80\xBF", r + r, "_x80__xBF_"},
        {"end \xF0\x9F\x98", "end " + r, "end _xF0__x9F__x98_"},
        // Overlong forms, surrogates and values past U+10FFFF: one replacement for each byte.
        {"\xC0\xAF", r + r, "_xC0__xAF_"},
        {"\xE0\x80\x80", r + r + r, "_xE0__x80__x80_"},
        {"\xED\xA0\x80", r + r + r, "_xED__xA0__x80_"},
        {"\xF4\x90\x80\x80", r + r + r + r, "_xF4__x90__x80__x80_"},
        {"\xF5\xFF", r + r, "_xF5__xFF_"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // Each function must return true exactly when it changed its input.
        EXPECT_EQ(make_xml_text(text), c.as_text != c.text) << c.text;
        EXPECT_EQ(text, c.as_text) << c.text;
        std::string id = c.text;
        EXPECT_EQ(make_xml_id(id), c.as_id != c.text) << c.text;
        EXPECT_EQ(id, c.as_id) << c.text;
    }
}
