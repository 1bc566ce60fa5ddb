#include "checked_model.h"
#include "network_builder.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <regex>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

std::string run_check(Checked_model& v, bool all_methods) {
    testing::internal::CaptureStdout();
    v.check_consistency(all_methods);
    return testing::internal::GetCapturedStdout();
}

std::string escaped(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The two RodovUreruz lines (with the optional note on unexplained reactions) in their exact
// form, whatever the counts; the rest of the output must match `rest` byte for byte.
void expect_console(const std::string& output, const std::string& rest) {
    const std::string rodov =
        R"(\n\d+ \(uni: \d+ bidir: \d+\) reactions found blocked by the FBA RodovUreruz method in \d+\(\d+\) iterations!\n)"
        R"((\(NB! The inconsitency sources for -?\d+ of these reactions could not be found!\)\n)?)"
        R"(\d+ reactions found blocked by the Bidirectional RodovUreruz method in \d+\(\d+\) iterations!\n)";
    EXPECT_TRUE(std::regex_match(output, std::regex(rodov + escaped(rest)))) << output;
}

std::vector<bool> bits(const std::string& text) {
    std::vector<bool> out;
    for (char c : text) {
        out.push_back(c == '1');
    }
    return out;
}

struct Dynamic_case {
    const char* name;
    void (*build)(FBA_model&);
    const char* blocked_reactions; // in reaction id order
    const char* blocked_species;   // in species id order
    const char* line;
};

const Dynamic_case dynamic_cases[] = {
    {"chain",
     [](FBA_model& m) {
         add_reaction(m, "EX_A", {}, {{"A", 1.0}});
         add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
         add_reaction(m, "R2", {{"B", 1.0}}, {{"C", 1.0}});
     },
     "000", "000", "0 reactions and 0 species found blocked by the Dynamic method!\n"},
    {"closed loop",
     [](FBA_model& m) {
         add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
         add_reaction(m, "R2", {{"B", 1.0}}, {{"A", 1.0}});
         add_reaction(m, "R3", {{"A", 1.0}}, {{"C", 1.0}});
     },
     "111", "111", "3 reactions and 3 species found blocked by the Dynamic method!\n"},
    {"unequal yields",
     [](FBA_model& m) {
         add_reaction(m, "S", {}, {{"A", 1.0}, {"B", 3.0}});
     },
     "0", "00", "0 reactions and 0 species found blocked by the Dynamic method!\n"},
    {"single reaction",
     [](FBA_model& m) {
         add_reaction(m, "R", {{"A", 1.0}}, {{"B", 1.0}});
     },
     "1", "11", "1 reactions and 2 species found blocked by the Dynamic method!\n"},
    {"single reversible reaction",
     [](FBA_model& m) {
         add_reaction(m, "R", {{"A", 1.0}}, {{"B", 1.0}}, true);
     },
     "1", "11", "1 reactions and 2 species found blocked by the Dynamic method!\n"},
    {"both sides, product wins",
     // A stands on both sides; the product's 2 overrides the reactant's 1, so R makes A.
     [](FBA_model& m) {
         add_reaction(m, "R", {{"A", 1.0}}, {{"A", 2.0}, {"B", 1.0}});
         add_reaction(m, "T", {{"B", 1.0}}, {{"C", 1.0}});
     },
     "00", "000", "0 reactions and 0 species found blocked by the Dynamic method!\n"},
    {"zero coefficient has no role",
     // Z's only entry is 0.0: it is in no programme and stays unblocked.
     [](FBA_model& m) {
         add_reaction(m, "R", {{"A", 1.0}, {"Z", 0.0}}, {{"B", 1.0}});
     },
     "1", "110", "1 reactions and 2 species found blocked by the Dynamic method!\n"},
};

} // namespace

TEST(DynamicMethod, HandNetworks) {
    for (const Dynamic_case& c : dynamic_cases) {
        SCOPED_TRACE(c.name);
        Checked_model v;
        c.build(v.model);
        expect_console(run_check(v, true), c.line);
        EXPECT_EQ(v.check.blocked_sets[2].reactions, bits(c.blocked_reactions));
        EXPECT_EQ(v.check.blocked_sets[2].species, bits(c.blocked_species));
        int r = 0;
        for (const auto& entry : v.model.reactions) {
            EXPECT_EQ(entry.second.blocked[2], c.blocked_reactions[r++] == '1') << entry.first;
        }
    }
}

TEST(CheckConsistency, DegenerateComponentsPrintExactly) {
    // E has neither reactants nor products; X takes part in nothing.
    Checked_model v;
    Reaction empty;
    empty.reversible = true;
    v.model.reactions["E"] = empty;
    add_reaction(v.model, "F", {}, {}, false);
    add_species(v.model, "X");
    EXPECT_EQ(run_check(v, true),
              "\n2 (uni: 1 bidir: 1) reactions found blocked by the FBA RodovUreruz method "
              "in 0(0) iterations!\n"
              "(NB! The inconsitency sources for 2 of these reactions could not be found!)\n"
              "2 reactions found blocked by the Bidirectional RodovUreruz method in 0(0) "
              "iterations!\n"
              "0 reactions and 1 species found blocked by the Dynamic method!\n");
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(v.check.blocked_sets[m].species, bits("1")) << m;
    }
    EXPECT_EQ(v.check.blocked_sets[0].reactions, bits("11"));
    EXPECT_EQ(v.check.blocked_sets[1].reactions, bits("11"));
    EXPECT_EQ(v.check.blocked_sets[2].reactions, bits("00"));
    EXPECT_EQ(v.traced, 0); // no component went through the RodovUreruz

    v.print_times = true;
    const std::string timed = run_check(v, false);
    EXPECT_TRUE(std::regex_match(
        timed,
        std::regex(R"(\n2 \(uni: 1 bidir: 1\) reactions found blocked by the FBA RodovUreruz method in )"
                   R"(0\(0\) iterations!\n\(NB! The inconsitency sources for 2 of these reactions could )"
                   R"(not be found!\)\nConsistency checking took \d+\.\d{6} \(heur: \d+\.\d{6}, opt: )"
                   R"(\d+\.\d{6}\) sec, and the error finding took \d+\.\d{6} sec\.\n)")))
        << timed;
}

TEST(CheckConsistency, FbaOnlyKeepsDynamicSpeciesAndSizesThem) {
    Checked_model v;
    add_reaction(v.model, "R", {{"A", 1.0}}, {{"B", 1.0}});
    run_check(v, true);
    EXPECT_EQ(v.check.blocked_sets[2].species, bits("11"));

    add_reaction(v.model, "S", {}, {{"C", 1.0}});
    v.model.reactions["R"].blocked[2] = true;
    run_check(v, false); // no rebuild first, as "Recalc FBA" does
    EXPECT_EQ(v.check.blocked_sets[1].reactions, bits("00"));
    EXPECT_EQ(v.check.blocked_sets[2].reactions, bits("00"));
    EXPECT_EQ(v.check.blocked_sets[2].species, bits("110"));
    EXPECT_FALSE(v.model.reactions["R"].blocked[2]);
    EXPECT_TRUE(v.model.species["A"].blocked[2]);
    EXPECT_FALSE(v.model.species["C"].blocked[2]);
    // Bidirectional reactions are all clear, so only species in no reaction would be blocked.
    EXPECT_EQ(v.check.blocked_sets[1].species, bits("000"));
}

TEST(CheckModel, FillsCheckResultsOfAHandNetwork) {
    // R1: A -> B runs into a dead end; R2: <-> C (hidden) and R3: C -> carry flux; X is alone.
    // Nodes: R1 0, R2 1, R3 2, A 3, B 4, C 5, X 6.
    Checked_model v;
    add_reaction(v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(v.model, "R2", {}, {{"C", 1.0}}, true);
    add_reaction(v.model, "R3", {{"C", 1.0}}, {});
    v.model.reactions["R2"].hidden = true;
    add_species(v.model, "X");
    testing::internal::CaptureStdout();
    v.check_consistency(true);
    testing::internal::GetCapturedStdout();
    const Check_results& c = v.check;
    EXPECT_EQ(c.check_reactions, 3);
    EXPECT_EQ(c.check_species, 4);
    EXPECT_EQ(c.check_ids, (std::vector<std::string>{"R1", "R2", "R3", "A", "B", "C", "X"}));
    EXPECT_EQ(c.check_species_position.at("C"), 2);
    EXPECT_EQ(c.check_edges, (std::vector<std::array<int, 3>>{{3, 0, 0}, {0, 4, 0}, {1, 5, 1}, {5, 2, 0}}));
    EXPECT_EQ(c.check_labels, (std::vector<int>{1, 2, 2, 1, 1, 2, 3}));
    ASSERT_EQ(c.check_components.size(), 3u);
    EXPECT_EQ(c.check_components[1].reactions, (std::vector<int>{1, 2}));
    EXPECT_EQ(c.check_components[1].species, std::vector<int>{5});
    EXPECT_EQ(v.traced, 2); // the lone species' component has no reaction
    EXPECT_EQ(c.blocked_sets[method_fba].reactions, bits("100"));
    EXPECT_EQ(c.blocked_sets[method_fba].species, bits("1101"));
    EXPECT_EQ(v.trace.reaction_errors.count(0), 1u);
    EXPECT_TRUE(v.model.reactions["R1"].blocked[method_fba]);
    EXPECT_FALSE(v.model.reactions["R2"].blocked[method_fba]);
}

TEST(CheckModel, EarlyEndLeavesNoErrorTracing) {
    // Without reactions, or without species, the check ends early; results kept from before
    // would name the old nodes through the new numbering.
    for (bool keep_species : {true, false}) {
        Checked_model v;
        add_reaction(v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}}); // nothing makes A
        add_reaction(v.model, "R2", {{"B", 1.0}}, {});
        run_check(v, true);
        ASSERT_FALSE(v.trace.reaction_errors.empty());
        ASSERT_FALSE(v.trace.species_cycles.empty());
        if (keep_species) {
            v.model.reactions.clear();
        } else {
            v.model.species.clear();
        }
        EXPECT_EQ(run_check(v, true), "") << keep_species;
        EXPECT_EQ(v.traced, 0);
        const Error_trace& t = v.trace;
        EXPECT_TRUE(t.error_source_types.empty());
        EXPECT_TRUE(t.error_groups.empty());
        EXPECT_TRUE(t.error_modules.empty());
        EXPECT_TRUE(t.species_cycles.empty());
        EXPECT_TRUE(t.reaction_errors.empty()) << keep_species;
        EXPECT_EQ(t.last_cycle_id, 0);
        EXPECT_EQ(t.last_source_id, 1);
    }
}

namespace {

// Bits of the passes the hook makes throw, each with a message naming its pass.
int throwing_passes = 0;

void throw_in_chosen_passes(int method) {
    if ((throwing_passes & (1 << method)) != 0) {
        throw std::runtime_error("pass " + std::to_string(method));
    }
}

struct Throwing_passes {
    explicit Throwing_passes(int passes) {
        throwing_passes = passes;
        set_check_pass_hook(throw_in_chosen_passes);
    }
    ~Throwing_passes() { set_check_pass_hook(nullptr); }
};

} // namespace

TEST(CheckModel, APassThatThrowsReachesTheCallerAfterEveryPassEnded) {
    struct Case {
        int passes;         // bit per Check_method
        const char* thrown; // the first in method order
    };
    const Case cases[] = {
        {1 << method_fba, "pass 0"},
        {1 << method_bidirectional, "pass 1"},
        {1 << method_dynamic, "pass 2"},
        {(1 << method_bidirectional) | (1 << method_dynamic), "pass 1"},
        {7, "pass 0"},
    };
    for (const Case& c : cases) {
        Checked_model v;
        add_reaction(v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
        add_reaction(v.model, "R2", {{"B", 1.0}}, {});
        std::string thrown;
        testing::internal::CaptureStdout();
        {
            Throwing_passes hook(c.passes);
            try {
                v.check_consistency(true);
            } catch (const std::runtime_error& e) {
                thrown = e.what();
            }
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(thrown, c.thrown) << c.passes;
        // Every pass that did not throw ran to its end and printed its line before the throw.
        const char* lines[] = {"by the FBA RodovUreruz method", "by the Bidirectional RodovUreruz method",
                               "found blocked by the Dynamic method!"};
        for (int method = 0; method < 3; ++method) {
            const bool printed = output.find(lines[method]) != std::string::npos;
            EXPECT_EQ(printed, (c.passes & (1 << method)) == 0) << c.passes << " " << method << output;
        }
    }
}

namespace {

// R1: A -> B with nothing making A, R2: B ->, checked so that the error tracing names them; then
// R0 (sorted first) and its species C join, so that every node of that check now names another
// record. The blocked sets are refilled from the records, as a rebuild of the view does.
void checked_then_renumbered(Checked_model& v) {
    add_reaction(v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(v.model, "R2", {{"B", 1.0}}, {});
    run_check(v, true);
    ASSERT_FALSE(v.trace.reaction_errors.empty());
    add_reaction(v.model, "R0", {{"C", 1.0}}, {});
    read_blocked_sets(v.model, v.check.blocked_sets);
}

// Nothing of the error tracing is left, and the blocked sets are those of `before`, which are also
// the records' flags.
void expect_no_results_left(const Checked_model& v, const std::array<Blocked_sets, 3>& before,
                            const std::string& context) {
    const Error_trace& t = v.trace;
    EXPECT_TRUE(t.error_source_types.empty()) << context;
    EXPECT_TRUE(t.error_groups.empty()) << context;
    EXPECT_TRUE(t.error_modules.empty()) << context;
    EXPECT_TRUE(t.species_cycles.empty()) << context;
    EXPECT_TRUE(t.reaction_errors.empty()) << context;
    EXPECT_EQ(t.last_cycle_id, 0) << context;
    EXPECT_EQ(t.last_source_id, 1) << context;
    EXPECT_TRUE(v.check.check_components.empty()) << context;
    std::array<Blocked_sets, 3> records;
    read_blocked_sets(v.model, records);
    for (int method = 0; method < 3; ++method) {
        EXPECT_EQ(v.check.blocked_sets[method].reactions, before[method].reactions) << context << method;
        EXPECT_EQ(v.check.blocked_sets[method].species, before[method].species) << context << method;
        EXPECT_EQ(records[method].reactions, before[method].reactions) << context << method;
        EXPECT_EQ(records[method].species, before[method].species) << context << method;
    }
}

} // namespace

TEST(CheckModel, ACheckThatThrowsLeavesNoErrorTracingAndTheBlockedSetsAsTheyWere) {
    // Each pass, and the matrix building once the network is numbered anew.
    for (int stage : {int{method_fba}, int{method_bidirectional}, int{method_dynamic}, check_matrix_stage}) {
        Checked_model v;
        ASSERT_NO_FATAL_FAILURE(checked_then_renumbered(v));
        const std::array<Blocked_sets, 3> before = v.check.blocked_sets;
        std::string thrown;
        testing::internal::CaptureStdout();
        {
            Throwing_passes hook(1 << stage);
            try {
                v.check_consistency(true);
            } catch (const std::runtime_error& e) {
                thrown = e.what();
            }
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(thrown, "pass " + std::to_string(stage));
        expect_no_results_left(v, before, "stage " + std::to_string(stage) + " ");
    }
}

namespace {

// While it lives, no thread can start: no stack that large can be mapped.
struct Threads_cannot_start {
    pthread_attr_t kept;
    Threads_cannot_start() {
        pthread_getattr_default_np(&kept);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~Threads_cannot_start() {
        pthread_setattr_default_np(&kept);
        pthread_attr_destroy(&kept);
    }
};

} // namespace

TEST(CheckModel, APassWhoseThreadCannotStartReachesTheCallerAsAThrow) {
    Checked_model v;
    ASSERT_NO_FATAL_FAILURE(checked_then_renumbered(v));
    const std::array<Blocked_sets, 3> before = v.check.blocked_sets;
    bool caught = false;
    testing::internal::CaptureStdout();
    {
        Threads_cannot_start no_threads;
        try {
            v.check_consistency(true);
        } catch (const std::system_error&) {
            caught = true;
        }
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(caught);
    // The FBA pass runs on the calling thread: it ran to its end first.
    EXPECT_NE(output.find("by the FBA RodovUreruz method"), std::string::npos) << output;
    expect_no_results_left(v, before, "");
}
