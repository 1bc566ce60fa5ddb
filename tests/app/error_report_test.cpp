/*
 * Tests that error_tracing_report turns a check's Error_trace into the RodovUreruz XML, naming
 * each node through check_ids, numbering cycles by first appearance, and writing ids as a saved
 * model writes them. Further tests go through the file menu's save entry. They check that New, a
 * reset, a check that ends early and a check that throws at a chosen stage all leave an empty
 * report, and that a failed write is both printed and shown.
 */
#include "analysis/check_consistency.h"
#include "analysis/network_builder.h"
#include "app/app_files.h"
#include "app/cycle_example.h"
#include "app/error_report.h"
#include "app/file_menu.h"
#include "app/vistrel.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <new>
#include <string>
#include <vector>

namespace {

// Fills v.trace and v.check.check_ids from the current model, discarding what the check prints.
void checked(Vistrel& v) {
    v.rebuild_network();
    testing::internal::CaptureStdout();
    v.check_consistency(true);
    testing::internal::GetCapturedStdout();
}

// Expected report when no results are held: before any check, after a reset or New, and after a
// check that ended early or threw.
const char* const empty_report = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<algorithm name=\"RodovUreruz\" version=\"1\">\n"
                                 "\t<blocked_reactions />\n"
                                 "\t<blocking_cycles />\n"
                                 "</algorithm>\n";

} // namespace

// Expected report for the cycle example. R4 lists each species twice, once as a source and once in
// Cycle_1, in the order shown.
const char* const cycle_report = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<algorithm name=\"RodovUreruz\" version=\"1\">\n"
                                 "\t<blocked_reactions>\n"
                                 "\t\t<reaction id=\"EX_D\">\n"
                                 "\t\t\t<error_sources>\n"
                                 "\t\t\t\t<species id=\"A\" error_type=\"cycle\" cycle_id=\"Cycle_1\" />\n"
                                 "\t\t\t\t<species id=\"B\" error_type=\"cycle\" cycle_id=\"Cycle_1\" />\n"
                                 "\t\t\t\t<species id=\"C\" error_type=\"cycle\" cycle_id=\"Cycle_1\" />\n"
                                 "\t\t\t</error_sources>\n"
                                 "\t\t</reaction>\n"
                                 "\t\t<reaction id=\"R4\">\n"
                                 "\t\t\t<error_sources>\n"
                                 "\t\t\t\t<species id=\"A\" error_type=\"source\" />\n"
                                 "\t\t\t\t<species id=\"A\" error_type=\"cycle\" cycle_id=\"Cycle_1\" />\n"
                                 "\t\t\t\t<species id=\"B\" error_type=\"source\" />\n"
                                 "\t\t\t\t<species id=\"B\" error_type=\"cycle\" cycle_id=\"Cycle_1\" />\n"
                                 "\t\t\t\t<species id=\"C\" error_type=\"source\" />\n"
                                 "\t\t\t\t<species id=\"C\" error_type=\"cycle\" cycle_id=\"Cycle_1\" />\n"
                                 "\t\t\t</error_sources>\n"
                                 "\t\t</reaction>\n"
                                 "\t</blocked_reactions>\n"
                                 "\t<blocking_cycles>\n"
                                 "\t\t<cycle id=\"Cycle_1\">\n"
                                 "\t\t\t<species id=\"A\" />\n"
                                 "\t\t\t<species id=\"B\" />\n"
                                 "\t\t\t<species id=\"C\" />\n"
                                 "\t\t</cycle>\n"
                                 "\t</blocking_cycles>\n"
                                 "</algorithm>\n";

TEST(ErrorReport, CycleExample) {
    Vistrel v;
    add_cycle_example(*v.model);
    checked(v);
    EXPECT_EQ(error_tracing_report(v.trace, v.check.check_ids, Written_ids(*v.model)), cycle_report);

    // The results keep the check's numbering; a rebuild with a hidden record renumbers only the view.
    v.model->reactions["EX_D"].hidden = true;
    v.rebuild_network();
    EXPECT_EQ(error_tracing_report(v.trace, v.check.check_ids, Written_ids(*v.model)), cycle_report);
}

TEST(ErrorReport, EmptyWithoutBlockedReactionsAndAfterReset) {
    Vistrel v;
    // A fresh Vistrel has run no check, so the trace is empty.
    EXPECT_EQ(error_tracing_report(v.trace, v.check.check_ids, Written_ids(*v.model)), empty_report);
    add_cycle_example(*v.model);
    checked(v);
    // Whatever a later check on the empty model leaves, the reset itself drops the results.
    v.reset_model();
    EXPECT_EQ(error_tracing_report(v.trace, v.check.check_ids, Written_ids(*v.model)), empty_report);
}

TEST(ErrorReport, CyclesNumberedInTheOrderFirstMet) {
    const std::vector<std::string> ids = {"r0", "r1", "r2", "s3", "s4", "s5"};
    Error_trace trace;
    // Reaction 0 meets species 4 in a cycle first, so the group that species reaches becomes
    // Cycle_1.
    trace.reaction_errors[0] = {{4, error_cycle}};
    trace.reaction_errors[1] = {{3, error_cycle}, {5, error_source}};
    trace.reaction_errors[2] = {{5, error_cycle}};
    trace.reaction_errors[17] = {{3, error_cycle}}; // past the numbering: left out
    // The expected report ties species 4 in reaction 0 to group 9, whose species set {4} is
    // printed as Cycle_1.
    trace.species_cycles[4].reactions[0] = {-1, 9};
    trace.species_cycles[3].reactions[1] = {-2, 4};
    // First recorded for its source reason: the cycle pair takes the entry of its own reaction.
    trace.species_cycles[5].reactions[1] = {5, -1};
    // Species 5 in reaction 2 reaches group 4, the same group as species 3 in reaction 1, so both
    // print under the one number Cycle_2.
    trace.species_cycles[5].reactions[2] = {-2, 4};
    // Group 4's second set {3, 5} becomes Cycle_2's species list. Numbers follow the order the
    // reactions first reach groups, 9 then 4, not the group keys.
    trace.error_groups[4] = {{}, {3, 5}};
    trace.error_groups[9] = {{1}, {4}};
    EXPECT_EQ(error_tracing_report(trace, ids, Written_ids()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<algorithm name=\"RodovUreruz\" version=\"1\">\n"
              "\t<blocked_reactions>\n"
              "\t\t<reaction id=\"r0\">\n"
              "\t\t\t<error_sources>\n"
              "\t\t\t\t<species id=\"s4\" error_type=\"cycle\" cycle_id=\"Cycle_1\" />\n"
              "\t\t\t</error_sources>\n"
              "\t\t</reaction>\n"
              "\t\t<reaction id=\"r1\">\n"
              "\t\t\t<error_sources>\n"
              "\t\t\t\t<species id=\"s3\" error_type=\"cycle\" cycle_id=\"Cycle_2\" />\n"
              "\t\t\t\t<species id=\"s5\" error_type=\"source\" />\n"
              "\t\t\t</error_sources>\n"
              "\t\t</reaction>\n"
              "\t\t<reaction id=\"r2\">\n"
              "\t\t\t<error_sources>\n"
              "\t\t\t\t<species id=\"s5\" error_type=\"cycle\" cycle_id=\"Cycle_2\" />\n"
              "\t\t\t</error_sources>\n"
              "\t\t</reaction>\n"
              "\t</blocked_reactions>\n"
              "\t<blocking_cycles>\n"
              "\t\t<cycle id=\"Cycle_1\">\n"
              "\t\t\t<species id=\"s4\" />\n"
              "\t\t</cycle>\n"
              "\t\t<cycle id=\"Cycle_2\">\n"
              "\t\t\t<species id=\"s3\" />\n"
              "\t\t\t<species id=\"s5\" />\n"
              "\t\t</cycle>\n"
              "\t</blocking_cycles>\n"
              "</algorithm>\n");
}

// Ids hold whatever a lenient load took: the report names them as a save of the model writes them, so
// that it stays XML a strict reader takes and names what the saved file names. M_a + 0xFF is saved
// with a suffix, as M_a_xFF_ is another species; an id the model no longer holds takes no name of the
// model's.
TEST(ErrorReport, IdsAreWrittenAsTheSavedModelWritesThem) {
    const std::vector<std::string> ids = {"R_caf\xE9", "M_a\xFF", "M_a_xFF_", std::string("M_b\x01")};
    FBA_model model;
    model.reactions["R_caf\xE9"];
    model.species["M_a\xFF"];
    model.species["M_a_xFF_"];
    // Only the written form of node 3's id is a species here, so the expected line gives node 3 a
    // name with a __2 suffix rather than that species's name.
    model.species["M_b_x01_"];
    Error_trace trace;
    // Entries come out in the vector's order, each with its own error_type.
    trace.reaction_errors[0] = {{1, error_source}, {2, error_stoichiometry}, {3, error_source}};
    EXPECT_EQ(error_tracing_report(trace, ids, Written_ids(model)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<algorithm name=\"RodovUreruz\" version=\"1\">\n"
              "\t<blocked_reactions>\n"
              "\t\t<reaction id=\"R_caf_xE9_\">\n"
              "\t\t\t<error_sources>\n"
              "\t\t\t\t<species id=\"M_a_xFF__2\" error_type=\"source\" />\n"
              "\t\t\t\t<species id=\"M_a_xFF_\" error_type=\"stoichiometry\" />\n"
              "\t\t\t\t<species id=\"M_b_x01__2\" error_type=\"source\" />\n"
              "\t\t\t</error_sources>\n"
              "\t\t</reaction>\n"
              "\t</blocked_reactions>\n"
              "\t<blocking_cycles />\n"
              "</algorithm>\n");
}

// path() names the files these tests write and read back.
class ErrorReportFile : public In_temporary_folder {};

TEST_F(ErrorReportFile, SavedAndAfterNewEmpty) {
    Vistrel v;
    add_cycle_example(*v.model);
    checked(v);
    testing::internal::CaptureStdout();
    // A successful save prints nothing; the file holds exactly the cycle report.
    run_file_entry(v, file_save_error_tracing, {Chooser_action::save, path("trace.xml")});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(read_file(path("trace.xml")), cycle_report);

    // New drops the results with the model they name.
    testing::internal::CaptureStdout();
    // New takes no chooser choice; the save after it writes the empty report.
    run_file_entry(v, file_new, Chooser_choice());
    run_file_entry(v, file_save_error_tracing, {Chooser_action::save, path("trace.xml")});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read_file(path("trace.xml")), empty_report);
}

TEST_F(ErrorReportFile, EmptyAfterACheckThatEndsEarly) {
    Vistrel v;
    testing::internal::CaptureStdout();
    ASSERT_EQ(v.load_model(std::string(QM_SOURCE_DIR) + "/examples/example_network.xml"), 0);
    testing::internal::GetCapturedStdout();
    // Loading runs a check, so results are held before the reactions go.
    ASSERT_FALSE(v.trace.reaction_errors.empty());
    // Every reaction deleted leaves the species: "Recalc all" runs and ends early.
    while (v.network.reaction_count > 0) {
        // Element 0 is a reaction while any remain, since reactions are numbered before species.
        v.selection.selected = 0;
        v.delete_selected();
    }
    ASSERT_FALSE(v.model->is_empty());
    testing::internal::CaptureStdout();
    // Edit menu entry 3 is "Recalc all", as the comment above says. It prints nothing here, and it
    // clears the held results instead of keeping the old ones.
    Vistrel::on_edit_menu(&v, 3, nullptr);
    run_file_entry(v, file_save_error_tracing, {Chooser_action::save, path("trace.xml")});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // No reaction was checked, yet the old trace has not survived.
    EXPECT_EQ(v.check.check_reactions, 0);
    EXPECT_EQ(read_file(path("trace.xml")), empty_report);
    // The Rodov Ureruz view reads the same results: none is left to show.
    EXPECT_TRUE(v.trace.reaction_errors.empty());
    EXPECT_TRUE(v.trace.species_cycles.empty());
    EXPECT_TRUE(v.trace.error_modules.empty());
    EXPECT_TRUE(v.trace.error_groups.empty());
}

namespace {

int throwing_stage = -1;

// Installed as the check's pass hook. It throws bad_alloc only when called with the chosen stage
// number.
void throw_at_chosen_stage(int stage) {
    if (stage == throwing_stage) {
        throw std::bad_alloc();
    }
}

// Sets the stage and hook for one scope, and removes the hook on leaving that scope even when the
// check throws, so later saves and tests run without it.
struct Check_throws_at {
    explicit Check_throws_at(int stage) {
        throwing_stage = stage;
        set_check_pass_hook(throw_at_chosen_stage);
    }
    ~Check_throws_at() { set_check_pass_hook(nullptr); }
};

} // namespace

TEST_F(ErrorReportFile, EmptyAfterACheckThatThrows) {
    // Each stage gets a fresh Vistrel and load, so one stage's failure does not carry into the
    // next.
    for (int stage : {int{method_fba}, int{method_bidirectional}, check_matrix_stage}) {
        Vistrel v;
        testing::internal::CaptureStdout();
        ASSERT_EQ(v.load_model(std::string(QM_SOURCE_DIR) + "/examples/example_network.xml"), 0);
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(v.trace.reaction_errors.empty());
        // One reaction fewer: the last check's highest reaction nodes now name species.
        v.selection.selected = 0;
        v.delete_selected();
        std::string reply;
        // Records the blocked elements shown from the last whole check, before the failing one.
        Vistrel::on_reaction_status(&v, status_fba, &reply);
        const Shown_status shown = v.shown;
        bool thrown = false;
        testing::internal::CaptureStdout();
        {
            // The block ends before the save, so the hook is gone when the report is written.
            Check_throws_at fault(stage);
            // Without a window "Recalc all" runs the check here, so what it throws reaches this caller.
            try {
                Vistrel::on_edit_menu(&v, 3, nullptr);
            } catch (const std::bad_alloc&) {
                thrown = true;
            }
        }
        // Even after a throw the report holds no results, since they would name nodes the model
        // has since renumbered.
        run_file_entry(v, file_save_error_tracing, {Chooser_action::save, path("trace.xml")});
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(thrown) << stage;
        EXPECT_EQ(read_file(path("trace.xml")), empty_report) << stage;
        // The picture, and the lists saved from the same sets, keep the results of the last whole check.
        Vistrel::on_reaction_status(&v, status_fba, &reply);
        // Comparing shown sets checks that the failed check left the picture's data untouched.
        EXPECT_EQ(v.shown.shown_blocked_elements, shown.shown_blocked_elements) << stage;
    }
}

// Saved side by side, the model and the report name each element by the same id: every species and
// reaction of the report is, in the saved model, the element the check meant.
TEST_F(ErrorReportFile, NamesTheElementsOfTheSavedModel) {
    Vistrel v;
    testing::internal::CaptureStdout();
    // Loaded from a file whose escaped ids equal other ids, so writing ids as the saved model does
    // decides which element each report id names.
    ASSERT_EQ(v.load_model(std::string(QM_TEST_DATA) + "/fuzz/escaped_ids_equal_to_others.xml"), 0);
    run_file_entry(v, file_save_as, {Chooser_action::save, path("model.xml")});
    run_file_entry(v, file_save_error_tracing, {Chooser_action::save, path("trace.xml")});
    FBA_model saved;
    ASSERT_EQ(saved.load(path("model.xml")), 0);
    testing::internal::GetCapturedStdout();

    // The element each report entry should name, in the report's order.
    std::vector<std::pair<bool, std::string>> meant; // (is a reaction, name)
    // Nodes below check_reactions are reactions, the rest species; each is looked up in the
    // current model by its check id and compared by name.
    auto name_of = [&](int node) {
        const std::string& id = v.check.check_ids.at(static_cast<std::size_t>(node));
        return node < v.check.check_reactions ? std::make_pair(true, v.model->reactions.at(id).name)
                                              : std::make_pair(false, v.model->species.at(id).name);
    };
    // reaction_errors is walked in its own order, which the report follows, as the hand-built case
    // above shows with r0, r1, r2.
    for (const auto& entry : v.trace.reaction_errors) {
        meant.push_back(name_of(entry.first));
        for (const auto& pair : entry.second) {
            meant.push_back(name_of(pair.first));
        }
    }
    ASSERT_FALSE(meant.empty());
    pugi::xml_document report;
    ASSERT_TRUE(report.load_file(path("trace.xml").c_str()));
    std::vector<std::pair<bool, std::string>> named;
    for (pugi::xml_node reaction :
         report.child("algorithm").child("blocked_reactions").children("reaction")) {
        // Report ids are looked up in the reloaded saved model, so a wrongly written id either
        // throws from at() or yields another element's name.
        named.emplace_back(true, saved.reactions.at(reaction.attribute("id").value()).name);
        for (pugi::xml_node species : reaction.child("error_sources").children("species")) {
            named.emplace_back(false, saved.species.at(species.attribute("id").value()).name);
        }
    }
    EXPECT_EQ(named, meant);
}

TEST_F(ErrorReportFile, FailedWriteSaysSo) {
    Vistrel v;
    std::vector<std::string> shown;
    // Collects window messages so the test can see that the failure is shown once as well as
    // printed.
    v.window.show_message = [&shown](const std::string& message) { shown.push_back(message); };
    testing::internal::CaptureStdout();
    // The folder "missing" does not exist, so opening the file fails and no file is left behind.
    v.save_error_tracing(path("missing/trace.xml"));
    const std::string line = "Could not save " + path("missing/trace.xml") + ": No such file or directory";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n" + line + "\n");
    EXPECT_EQ(shown, std::vector<std::string>{line});
    EXPECT_FALSE(file_exists(path("missing/trace.xml")));
}
