// The real program under the tests' X server: started with options and a model, found by its
// title, looked at, given keys and closed.
#include "app/e2e_driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;

// A folder holding examples/ and the font, as a user's checkout run would have them.
std::string run_folder(const std::string& name) {
    const std::string folder = testing::TempDir() + name;
    mkdir(folder.c_str(), 0755);
    symlink((std::string(QM_SOURCE_DIR) + "/examples").c_str(), (folder + "/examples").c_str());
    symlink((e2e::own_folder() + "/arial.ttf").c_str(), (folder + "/arial.ttf").c_str());
    return folder;
}

bool have_x_tools() {
    return std::getenv("DISPLAY") != nullptr && !e2e::command_output("command -v xdotool xwd").empty();
}

// Polls screenshots until the colour shows in at least `pixels` pixels.
e2e::Image wait_for_colour(unsigned long window, const std::string& scratch, int r, int g, int b, int pixels,
                           std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    e2e::Image image;
    do {
        image = e2e::capture(window, scratch);
        if (e2e::count_colour(image, r, g, b) >= pixels) {
            break;
        }
        std::this_thread::sleep_for(200ms);
    } while (std::chrono::steady_clock::now() < end);
    return image;
}

} // namespace

TEST(EndToEnd, OpensTheExampleUndoesRedoesAndCloses) {
    if (!have_x_tools()) {
        GTEST_SKIP() << "needs an X display, xdotool and xwd";
    }
    const std::string program = e2e::own_folder() + "/quillmap";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    const std::string folder = run_folder("e2e_example");
    e2e::Process p;
    e2e::start(p, program, {"-ps", "-time", "examples/example_network.xml"}, folder, "example");

    const unsigned long window = e2e::find_window("^Quillmap 2.0 - examples/example_network.xml$", 30s);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    EXPECT_EQ(e2e::window_title(window), "Quillmap 2.0 - examples/example_network.xml");

    const std::string out = p.out();
    EXPECT_NE(out.find("//   Opened Model:"), std::string::npos) << out;
    EXPECT_NE(out.find("quillmap_example"), std::string::npos);
    EXPECT_NE(out.find("\nPurged 0 disconnected species before processing!\n"), std::string::npos);
    EXPECT_NE(out.find("found blocked by the FBA RodovUreruz method"), std::string::npos);
    EXPECT_NE(out.find("found blocked by the Bidirectional RodovUreruz method"), std::string::npos);
    EXPECT_NE(out.find("found blocked by the Dynamic method!"), std::string::npos);
    // "-time": the check prints its timings.
    EXPECT_NE(out.find("Consistency checking took"), std::string::npos);

    // The layout runs behind the loading animation, then the network is drawn: reactions in
    // bright green, species in dark green.
    const std::string scratch = folder + "/shot.xwd";
    const e2e::Image first = wait_for_colour(window, scratch, 0, 255, 0, 20, 60s);
    ASSERT_GT(first.width, 0);
    EXPECT_GE(e2e::count_colour(first, 0, 255, 0), 20);
    EXPECT_GE(e2e::count_colour(first, 0, 128, 0), 20);
    // The green strip along the bottom of the window.
    EXPECT_GE(e2e::count_colour(first, 0, 100, 0), first.width);

    e2e::send_keys(window, "ctrl+z");
    e2e::send_keys(window, "ctrl+y");
    std::this_thread::sleep_for(500ms);
    const e2e::Image after = e2e::capture(window, scratch);
    // Undoing and redoing the purge gives the same network again.
    EXPECT_EQ(e2e::count_colour(after, 0, 255, 0), e2e::count_colour(first, 0, 255, 0));
    EXPECT_EQ(e2e::count_colour(after, 0, 128, 0), e2e::count_colour(first, 0, 128, 0));

    ASSERT_TRUE(e2e::request_close(window));
    ASSERT_TRUE(p.wait_for_exit(30s)) << "the program did not end after its window was closed";
    ASSERT_TRUE(WIFEXITED(p.status));
    EXPECT_EQ(WEXITSTATUS(p.status), 0) << p.err();
    const std::string closing = p.out();
    const std::string line = "\n\nThe execution was successful!\n\n";
    ASSERT_GE(closing.size(), line.size());
    EXPECT_EQ(closing.substr(closing.size() - line.size()), line);
}

TEST(EndToEnd, WithoutAWindowTheProgramEndsWithAFailure) {
    const std::string program = e2e::own_folder() + "/quillmap";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    const std::string folder = run_folder("e2e_nodisplay");
    e2e::Process p;
    // No X server by that name: the display cannot be made.
    const char* saved = std::getenv("DISPLAY");
    const std::string display = saved ? saved : "";
    setenv("DISPLAY", ":4242", 1);
    e2e::start(p, program, {"examples/example_network.xml"}, folder, "nodisplay");
    if (display.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", display.c_str(), 1);
    }
    ASSERT_TRUE(p.wait_for_exit(30s));
    ASSERT_TRUE(WIFEXITED(p.status));
    EXPECT_NE(WEXITSTATUS(p.status), 0);
    EXPECT_EQ(p.err(), "failed to create display!\n");
    EXPECT_EQ(p.out().find("The execution was successful!"), std::string::npos);
}
