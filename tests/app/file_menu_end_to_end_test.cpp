// File menu of the real program under the tests' X server: Save as to a new name, over an
// existing one and into a missing folder, Open of a missing file, Quit; a model too large for memory named at
// the start and opened; the window closed with changes.
#include "app/e2e_driver.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using e2e::box_button_row;
using e2e::box_drawn;
using e2e::count_of;
using e2e::escape_box;

void choose_file_entry(unsigned long window, int entry, const std::string& scratch) {
    e2e::choose_menu_entry(window, e2e::file_menu, entry, scratch);
}

// Clicks the leftmost or the rightmost button of a message box once it is drawn: on its row the
// first pixel from that side that is not white.
void click_end_button(unsigned long box, const std::string& scratch, bool leftmost) {
    const e2e::Image image = e2e::wait_for_image(box, scratch, box_drawn, e2e::patience);
    ASSERT_TRUE(box_drawn(image)) << "the box drew nothing";
    const int y = image.height - box_button_row;
    for (int i = 0; i < image.width; ++i) {
        const int x = leftmost ? i : image.width - 1 - i;
        const std::uint8_t* p = image.at(x, y);
        if (p[0] < 200 || p[1] < 200 || p[2] < 200) {
            e2e::click(box, leftmost ? x + 20 : x - 20, y);
            return;
        }
    }
    FAIL() << "no button found";
}

void click_leftmost_button(unsigned long box, const std::string& scratch) {
    click_end_button(box, scratch, true);
}

} // namespace

class FileMenuEndToEnd : public e2e::On_own_server {};

TEST_F(FileMenuEndToEnd, SaveAsSaveOverOpenMissingAndQuit) {
    const e2e::Run_folder run("e2e_file_menu");
    const std::string& folder = run.path;
    e2e::Process p;
    e2e::start(p, program, {"examples/example_network.xml"}, folder, "file_menu");
    const unsigned long window =
        e2e::find_window("^Quillmap 2.0 - examples/example_network.xml$", e2e::patience);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    const std::string shot = folder + "/shot.xwd";
    // The network drawn: the layout after the load is done and the window listens.
    ASSERT_GE(e2e::count_colour(e2e::wait_for_colour(window, shot, 0, 255, 0, 20, e2e::patience), 0, 255, 0),
              20);
    const auto saves = [&] { return count_of(p.out(), "Saved Model:"); };

    // Save as to a new name: written at once, and the file names the window.
    ASSERT_NO_FATAL_FAILURE(choose_file_entry(window, 3, shot));
    unsigned long chooser = e2e::find_window("^Save model as$", e2e::patience);
    ASSERT_NE(chooser, 0u);
    ASSERT_NO_FATAL_FAILURE(e2e::type_name(chooser, "copy.xml", shot));
    const unsigned long renamed = e2e::find_window("^.*copy.xml - Quillmap 2.0$", e2e::patience);
    EXPECT_NE(renamed, 0u) << e2e::window_title(window);
    EXPECT_TRUE(e2e::wait_until([&] { return saves() >= 1; }, e2e::patience));
    EXPECT_NE(e2e::read_file(folder + "/copy.xml").find("quillmap_example"), std::string::npos);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(e2e::visible_window("^Warning$"), 0u) << "a save that worked showed a box";

    // Save as onto it: asked first, "Save over" writes.
    std::remove((folder + "/copy.xml").c_str());
    { std::ofstream(folder + "/copy.xml") << "old"; }
    ASSERT_NO_FATAL_FAILURE(choose_file_entry(window, 3, shot));
    chooser = e2e::find_window("^Save model as$", e2e::patience);
    ASSERT_NE(chooser, 0u);
    ASSERT_NO_FATAL_FAILURE(e2e::type_name(chooser, "copy.xml", shot));
    const unsigned long box = e2e::find_window("^Warning$", e2e::patience);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(e2e::read_file(folder + "/copy.xml"), "old");
    ASSERT_NO_FATAL_FAILURE(click_leftmost_button(box, shot));
    EXPECT_TRUE(e2e::wait_until([&] { return saves() >= 2; }, e2e::patience));
    EXPECT_NE(e2e::read_file(folder + "/copy.xml").find("quillmap_example"), std::string::npos);
    EXPECT_EQ(saves(), 2);
    EXPECT_TRUE(e2e::wait_for_window_gone("^Save model as$", e2e::patience));

    // Save as into a folder that does not exist: the box and the console say why; the title keeps
    // the name the model was last saved under.
    ASSERT_NO_FATAL_FAILURE(choose_file_entry(window, 3, shot));
    chooser = e2e::find_window("^Save model as$", e2e::patience);
    ASSERT_NE(chooser, 0u);
    ASSERT_NO_FATAL_FAILURE(e2e::type_name(chooser, "missing/other.xml", shot));
    const unsigned long failed = e2e::find_window("^Warning$", e2e::patience);
    ASSERT_NE(failed, 0u) << "a failed save showed no box";
    EXPECT_TRUE(e2e::wait_for_window_gone("^Save model as$", e2e::patience));
    EXPECT_NE(p.out().find("/missing/other.xml: No such file or directory\n"), std::string::npos) << p.out();
    EXPECT_EQ(count_of(p.out(), "\nCould not save "), 1);
    ASSERT_NO_FATAL_FAILURE(click_leftmost_button(failed, shot));
    EXPECT_TRUE(e2e::wait_for_window_gone("^Warning$", e2e::patience)) << "the box stayed open";
    EXPECT_NE(e2e::visible_window("^.*copy.xml - Quillmap 2.0$"), 0u) << e2e::window_title(window);
    EXPECT_EQ(saves(), 2);

    // Open a missing file: the box says so; Escape closes it and the chooser, opening nothing.
    ASSERT_NO_FATAL_FAILURE(choose_file_entry(window, 1, shot));
    chooser = e2e::find_window("^Open model$", e2e::patience);
    ASSERT_NE(chooser, 0u);
    ASSERT_NO_FATAL_FAILURE(e2e::type_name(chooser, "missing.xml", shot));
    const unsigned long missing = e2e::find_window("^Warning$", e2e::patience);
    ASSERT_NE(missing, 0u);
    EXPECT_TRUE(escape_box(missing, shot)) << "the box stayed open";
    EXPECT_TRUE(e2e::wait_for_window_gone("^Open model$", e2e::patience)) << "the chooser stayed open";
    EXPECT_EQ(count_of(p.out(), "Opened Model:"), 1);

    // Quit ends the program with its success line.
    ASSERT_NO_FATAL_FAILURE(choose_file_entry(window, 7, shot));
    ASSERT_TRUE(p.wait_for_exit(e2e::patience)) << "the program did not end after File > Quit";
    ASSERT_TRUE(WIFEXITED(p.status));
    EXPECT_EQ(WEXITSTATUS(p.status), 0) << p.err();
    const std::string out = p.out();
    const std::string line = "\n\nThe execution was successful!\n\n";
    ASSERT_GE(out.size(), line.size());
    EXPECT_EQ(out.substr(out.size() - line.size()), line);
}

// Named at the start (read before the window opens) and opened through File > Open (read by the
// loading job's worker): a model larger than memory is refused with the reader's line, the program
// goes on, and the model that was open stays open.
TEST_F(FileMenuEndToEnd, AModelLargerThanMemoryIsRefusedAtTheStartAndOnOpen) {
    const e2e::Run_folder run("e2e_larger_than_memory");
    const std::string& folder = run.path;
    const Removed_at_end removed{folder + "/big.xml"};
    if (!make_file_larger_than_memory(folder + "/big.xml")) {
        GTEST_SKIP() << "the file system makes no sparse file larger than this machine's memory";
    }
    e2e::Process p;
    e2e::start(p, program, {"big.xml"}, folder, "larger_than_memory");
    // Nothing loaded: the window has Allegro's own title, the program's name, or the application's.
    const unsigned long window = e2e::find_window("^quillmap( 2.0)?$", e2e::patience);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    const std::string refused = "\n\n FBA_model::load: Could not load file with the given name!\n\n";
    EXPECT_EQ(count_of(p.out(), refused), 1);
    const std::string shot = folder + "/shot.xwd";
    // Said in a box too, once the window is up.
    const unsigned long at_start = e2e::find_window("^Warning$", e2e::patience);
    ASSERT_NE(at_start, 0u) << "the refused model showed no box";
    ASSERT_NO_FATAL_FAILURE(click_leftmost_button(at_start, shot));
    ASSERT_TRUE(e2e::wait_for_window_gone("^Warning$", e2e::patience)) << "the box stayed open";

    // The example opened: the loading job works, and its network is drawn.
    ASSERT_NO_FATAL_FAILURE(choose_file_entry(window, 1, shot));
    unsigned long chooser = e2e::find_window("^Open model$", e2e::patience);
    ASSERT_NE(chooser, 0u);
    ASSERT_NO_FATAL_FAILURE(e2e::type_name(chooser, "examples/example_network.xml", shot));
    const std::string example_title = "/examples/example_network.xml - Quillmap 2.0$";
    ASSERT_NE(e2e::find_window(example_title, e2e::patience), 0u) << e2e::window_title(window);
    ASSERT_GE(e2e::count_colour(e2e::wait_for_colour(window, shot, 0, 255, 0, 20, e2e::patience), 0, 255, 0),
              20);

    // The big file opened: refused by the job, the example stays, drawn and named in the title.
    ASSERT_NO_FATAL_FAILURE(choose_file_entry(window, 1, shot));
    chooser = e2e::find_window("^Open model$", e2e::patience);
    ASSERT_NE(chooser, 0u);
    ASSERT_NO_FATAL_FAILURE(e2e::type_name(chooser, "big.xml", shot));
    EXPECT_TRUE(e2e::wait_until([&] { return count_of(p.out(), refused) >= 2; }, e2e::patience)) << p.err();
    EXPECT_TRUE(e2e::wait_for_window_gone("^Open model$", e2e::patience));
    const unsigned long on_open = e2e::find_window("^Warning$", e2e::patience);
    ASSERT_NE(on_open, 0u) << "the refused model showed no box";
    ASSERT_NO_FATAL_FAILURE(click_leftmost_button(on_open, shot));
    ASSERT_TRUE(e2e::wait_for_window_gone("^Warning$", e2e::patience)) << "the box stayed open";
    EXPECT_GE(e2e::count_colour(e2e::wait_for_colour(window, shot, 0, 255, 0, 20, e2e::patience), 0, 255, 0),
              20);
    EXPECT_NE(e2e::visible_window(example_title), 0u) << e2e::window_title(window);

    ASSERT_NO_FATAL_FAILURE(choose_file_entry(window, 7, shot));
    ASSERT_TRUE(p.wait_for_exit(e2e::patience)) << "the program did not end after File > Quit";
    ASSERT_TRUE(WIFEXITED(p.status));
    EXPECT_EQ(WEXITSTATUS(p.status), 0) << p.err();
    EXPECT_EQ(count_of(p.out(), refused), 2);
    EXPECT_EQ(count_of(p.out(), "Opened Model:"), 1);
    EXPECT_EQ(p.err().find("the job stopped"), std::string::npos) << p.err();
}

// The user's report: a purge, then the window closed. With the change unsaved the close asks first:
// "Cancel" goes on, a second close asks again, and "Quit without saving" ends as a close does,
// leaving the file as it was.
TEST_F(FileMenuEndToEnd, CloseWithChangesAsksFirst) {
    const e2e::Run_folder run("e2e_close_with_changes");
    const std::string& folder = run.path;
    const std::string model = folder + "/model.xml";
    // A file of the test's own: the examples folder is the checkout's.
    { std::ofstream(model) << e2e::read_file(std::string(QM_SOURCE_DIR) + "/examples/example_network.xml"); }
    const std::string original = e2e::read_file(model);
    // The pointer outside the window, where it lights no element: the pictures compared show the
    // network alone.
    const auto pointer_away = [] { e2e::command_output("xdotool mousemove 0 0"); };
    pointer_away();
    e2e::Process p;
    e2e::start(p, program, {"model.xml"}, folder, "close_with_changes");
    const unsigned long window = e2e::find_window("^Quillmap 2.0 - model.xml$", e2e::patience);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    const std::string shot = folder + "/shot.xwd";
    const e2e::Image drawn = e2e::wait_for_colour(window, shot, 0, 255, 0, 20, e2e::patience);
    ASSERT_GE(e2e::count_colour(drawn, 0, 255, 0), 20);
    const int species = e2e::count_colour(drawn, 0, 128, 0);

    // Purge > Boundary species: the menu closed and two species fewer drawn. The purge is made in
    // the frame that closes the menu; a close read before that frame would find nothing changed.
    ASSERT_NO_FATAL_FAILURE(e2e::choose_menu_entry(window, e2e::purge_menu, 1, shot));
    pointer_away();
    const auto purged = [&](const e2e::Image& image) {
        return !e2e::menu_open(image, e2e::purge_menu) && e2e::count_colour(image, 0, 128, 0) < species;
    };
    ASSERT_TRUE(purged(e2e::wait_for_image(window, shot, purged, e2e::patience)))
        << "the purge was not drawn";

    ASSERT_TRUE(e2e::request_close(window));
    unsigned long box = e2e::find_window("^Warning$", e2e::patience);
    ASSERT_NE(box, 0u) << "the close asked nothing";
    ASSERT_NO_FATAL_FAILURE(click_end_button(box, shot, false)); // Cancel
    ASSERT_TRUE(e2e::wait_for_window_gone("^Warning$", e2e::patience)) << "the box stayed open";
    EXPECT_FALSE(p.wait_for_exit(0ms)) << "the program ended on Cancel";

    ASSERT_TRUE(e2e::request_close(window));
    box = e2e::find_window("^Warning$", e2e::patience);
    ASSERT_NE(box, 0u) << "the second close asked nothing";
    ASSERT_NO_FATAL_FAILURE(click_leftmost_button(box, shot)); // Quit without saving
    ASSERT_TRUE(p.wait_for_exit(e2e::patience)) << "the program did not end after Quit without saving";
    ASSERT_TRUE(WIFEXITED(p.status));
    EXPECT_EQ(WEXITSTATUS(p.status), 0) << p.err();
    const std::string out = p.out();
    const std::string line = "\n\nThe execution was successful!\n\n";
    ASSERT_GE(out.size(), line.size());
    EXPECT_EQ(out.substr(out.size() - line.size()), line);
    EXPECT_EQ(count_of(out, "Saved Model:"), 0);
    EXPECT_EQ(e2e::read_file(model), original);
}
