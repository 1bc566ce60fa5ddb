#include "analysis/network_builder.h"
#include "app/app_files.h"
#include "app/file_menu.h"
#include "app/vistrel.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FileMenu : public In_temporary_folder {
  protected:
    void run(Vistrel& v, int entry, Chooser_choice choice = Chooser_choice()) {
        testing::internal::CaptureStdout();
        run_file_entry(v, entry, choice);
        output = testing::internal::GetCapturedStdout();
    }
    std::string output;
};

} // namespace

TEST_F(FileMenu, SaveAsNamesTheFileOnlyWhenWritten) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    run(v, file_save_as, {Chooser_action::save, path("model.xml")});
    EXPECT_EQ(v.window.model_file, path("model.xml"));
    EXPECT_NE(read_file(path("model.xml")).find("R1"), std::string::npos);

    run(v, file_save_as, {Chooser_action::save, path("missing/model.xml")});
    EXPECT_EQ(v.window.model_file, path("model.xml"));
    EXPECT_EQ(v.save_model(path("missing/model.xml")), 1);

    // A cancelled chooser saves nothing.
    run(v, file_save_as, {Chooser_action::cancel, path("other.xml")});
    EXPECT_FALSE(file_exists(path("other.xml")));
}

TEST_F(FileMenu, NewForgetsTheFileSoSaveCannotOverwriteIt) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    run(v, file_save_as, {Chooser_action::save, path("model.xml")});
    const std::string saved = read_file(path("model.xml"));

    run(v, file_new);
    EXPECT_TRUE(v.model->is_empty());
    EXPECT_TRUE(v.window.model_file.empty());
    EXPECT_TRUE(v.redraw);
    run(v, file_save);
    EXPECT_EQ(read_file(path("model.xml")), saved);
}

TEST_F(FileMenu, OpenSwapsInOnlyAReadableModel) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    run(v, file_save_as, {Chooser_action::save, path("one.xml")});
    add_reaction(*v.model, "R2", {{"B", 1.0}}, {});
    v.rebuild_network();

    write_file(path("broken.xml"), "<sbml><model><listOfSpecies><species id='X'/>");
    run(v, file_open, {Chooser_action::open, path("broken.xml")});
    EXPECT_EQ(v.model->reactions.count("R2"), 1u);
    EXPECT_EQ(v.network.reaction_count, 2);
    EXPECT_EQ(v.window.model_file, path("one.xml"));

    run(v, file_open, {Chooser_action::open, path("one.xml")});
    EXPECT_EQ(v.model->reactions.count("R2"), 0u);
    EXPECT_EQ(v.network.reaction_count, 1);
    EXPECT_EQ(v.window.model_file, path("one.xml"));
    EXPECT_NE(output.find("Opened Model:"), std::string::npos);
}

TEST_F(FileMenu, OpenRefusesAModelLargerThanMemory) {
    if (!make_file_larger_than_memory(path("big.xml"))) {
        GTEST_SKIP() << "the file system makes no sparse file larger than this machine's memory";
    }
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    run(v, file_save_as, {Chooser_action::save, path("one.xml")});
    v.rebuild_network();
    const FBA_model* before = v.model.get();
    const int nodes = v.network.node_count;

    run(v, file_open, {Chooser_action::open, path("big.xml")});
    EXPECT_EQ(output, "\n\n FBA_model::load: Could not load file with the given name!\n\n");
    EXPECT_EQ(v.model.get(), before);
    EXPECT_EQ(v.model->reactions.count("R1"), 1u);
    EXPECT_EQ(v.network.node_count, nodes);
    EXPECT_EQ(v.window.model_file, path("one.xml"));
}

TEST_F(FileMenu, SaveWritesUnderTheCurrentName) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    v.window.model_file = path("current.xml");
    run(v, file_save);
    EXPECT_NE(read_file(path("current.xml")).find("R1"), std::string::npos);
}

TEST_F(FileMenu, QuitSetsTheFlagAndUnknownEntriesDoNothing) {
    Vistrel v;
    run(v, 99);
    EXPECT_FALSE(v.window.quit);
    run(v, file_quit);
    EXPECT_TRUE(v.window.quit);
    // Without a window the menu's own callback asks no chooser and changes nothing.
    Vistrel w;
    w.window.model_file = "kept.xml";
    Vistrel::on_file_menu(&w, file_save_as, nullptr);
    Vistrel::on_file_menu(nullptr, file_quit, nullptr);
    EXPECT_EQ(w.window.model_file, "kept.xml");
}

TEST(FileMenuTitles, ChooserTitles) {
    EXPECT_STREQ(file_chooser_title(file_open), "Open model");
    EXPECT_STREQ(file_chooser_title(file_save_as), "Save model as");
    EXPECT_STREQ(file_chooser_title(file_save_svg), "Save SVG as");
    EXPECT_STREQ(file_chooser_title(file_save_error_tracing), "Save error tracing as");
    EXPECT_EQ(file_chooser_title(file_save), nullptr);
}
