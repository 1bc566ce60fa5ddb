// File menu of the real program under the tests' X server: Save as to a new name and over an
// existing one, Open of a missing file, Quit.
#include "app/e2e_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;

// Menu geometry of the main window in display pixels: the fonts are sized in pixels.
constexpr int file_opener_x = 28, file_opener_y = 25;
constexpr int entry_x = 80, first_entry_y = 69, entry_step = 43;

void click(unsigned long window, int x, int y) {
    e2e::command_output("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) +
                        " " + std::to_string(y) + " click 1");
}

void choose_file_entry(unsigned long window, int entry) {
    // The main window takes input again only once the last modal window has gone.
    std::this_thread::sleep_for(1s);
    click(window, file_opener_x, file_opener_y);
    std::this_thread::sleep_for(500ms);
    click(window, entry_x, first_entry_y + entry * entry_step);
}

void type_name(unsigned long chooser, const std::string& name) {
    // Keys sent before the chooser's first frame may go to the window that opened it.
    std::this_thread::sleep_for(700ms);
    e2e::command_output("xdotool windowfocus --sync " + std::to_string(chooser) +
                        " 2>/dev/null; xdotool type --delay 20 '" + name + "'; xdotool key Return");
}

int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

// Clicks the leftmost button of a message box: on its row the first pixel that is not white.
void click_leftmost_button(unsigned long box, const std::string& scratch) {
    // Under load the box's first frame comes late.
    std::this_thread::sleep_for(1500ms);
    const e2e::Image image = e2e::capture(box, scratch);
    ASSERT_GT(image.width, 0);
    const int y = image.height - 34;
    for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* p = image.at(x, y);
        if (p[0] < 200 || p[1] < 200 || p[2] < 200) {
            click(box, x + 20, y);
            return;
        }
    }
    FAIL() << "no button found";
}

} // namespace

TEST(FileMenuEndToEnd, SaveAsSaveOverOpenMissingAndQuit) {
    // An X server of the test's own: the other end-to-end tests click and type on the shared one at
    // the same time, and their windows overlap ours.
    e2e::X_server x_server;
    if (!e2e::have_x_tools() || !x_server.start()) {
        GTEST_SKIP() << "needs an X display, Xvfb, xdotool and xwd";
    }
    const std::string program = e2e::own_folder() + "/quillmap";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    const std::string folder = e2e::run_folder("e2e_file_menu");
    std::remove((folder + "/copy.xml").c_str());
    e2e::Process p;
    e2e::start(p, program, {"examples/example_network.xml"}, folder, "file_menu");
    const unsigned long window = e2e::find_window("^Quillmap 2.0 - examples/example_network.xml$", 30s);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    std::this_thread::sleep_for(2s); // the layout after the load

    // Save as to a new name: written at once, and the file names the window.
    choose_file_entry(window, 3);
    unsigned long chooser = e2e::find_window("^Save model as$", 10s);
    ASSERT_NE(chooser, 0u);
    type_name(chooser, "copy.xml");
    const unsigned long renamed = e2e::find_window("^.*copy.xml - Quillmap 2.0$", 10s);
    EXPECT_NE(renamed, 0u) << e2e::window_title(window);
    EXPECT_NE(e2e::read_file(folder + "/copy.xml").find("quillmap_example"), std::string::npos);
    EXPECT_EQ(count_of(p.out(), "Saved Model:"), 1);

    // Save as onto it: asked first, "Save over" writes.
    std::remove((folder + "/copy.xml").c_str());
    { std::ofstream(folder + "/copy.xml") << "old"; }
    choose_file_entry(window, 3);
    chooser = e2e::find_window("^Save model as$", 10s);
    ASSERT_NE(chooser, 0u);
    type_name(chooser, "copy.xml");
    const unsigned long box = e2e::find_window("^Warning$", 10s);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(e2e::read_file(folder + "/copy.xml"), "old");
    click_leftmost_button(box, folder + "/box.xwd");
    for (int i = 0; i < 50 && count_of(p.out(), "Saved Model:") < 2; ++i) {
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_NE(e2e::read_file(folder + "/copy.xml").find("quillmap_example"), std::string::npos);
    EXPECT_EQ(count_of(p.out(), "Saved Model:"), 2);

    // Open a missing file: the box says so; Escape closes it and the chooser, opening nothing.
    choose_file_entry(window, 1);
    chooser = e2e::find_window("^Open model$", 10s);
    ASSERT_NE(chooser, 0u);
    type_name(chooser, "missing.xml");
    const unsigned long missing = e2e::find_window("^Warning$", 10s);
    ASSERT_NE(missing, 0u);
    e2e::command_output("xdotool windowfocus --sync " + std::to_string(missing) +
                        " 2>/dev/null; xdotool key Escape");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(e2e::command_output("xdotool search --onlyvisible --name '^Open model$'"), "");
    EXPECT_EQ(count_of(p.out(), "Opened Model:"), 1);

    // Quit ends the program with its success line.
    choose_file_entry(window, 7);
    ASSERT_TRUE(p.wait_for_exit(30s)) << "the program did not end after File > Quit";
    ASSERT_TRUE(WIFEXITED(p.status));
    EXPECT_EQ(WEXITSTATUS(p.status), 0) << p.err();
    const std::string out = p.out();
    const std::string line = "\n\nThe execution was successful!\n\n";
    ASSERT_GE(out.size(), line.size());
    EXPECT_EQ(out.substr(out.size() - line.size()), line);
}
