// The real program under the tests' X server: started with options and a model, found by its
// title, looked at, given keys and closed.
#include "app/e2e_driver.h"
#include "app/startup.h"
#include "gui/allegro_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Writes the image as a PNG, shrunk by averaging `shrink` x `shrink` blocks.
bool save_png(const e2e::Image& image, const std::string& path, int shrink) {
    if (!allegro_harness().ready || image.width < shrink || image.height < shrink) {
        return false;
    }
    const int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    const int w = image.width / shrink;
    const int h = image.height / shrink;
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(w, h);
    al_set_new_bitmap_flags(flags);
    if (bitmap == nullptr) {
        return false;
    }
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    al_set_target_bitmap(bitmap);
    al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < shrink; ++dy) {
                for (int dx = 0; dx < shrink; ++dx) {
                    const std::uint8_t* p = image.at(x * shrink + dx, y * shrink + dy);
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += p[c];
                    }
                }
            }
            const int n = shrink * shrink;
            al_put_pixel(x, y, al_map_rgb(sum[0] / n, sum[1] / n, sum[2] / n));
        }
    }
    al_unlock_bitmap(bitmap);
    const bool saved = al_save_bitmap(path.c_str(), bitmap);
    if (target != nullptr) {
        al_set_target_bitmap(target);
    }
    al_destroy_bitmap(bitmap);
    return saved;
}

} // namespace

TEST(EndToEnd, OpensTheExampleUndoesRedoesAndCloses) {
    if (!e2e::have_x_tools()) {
        GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
    }
    e2e::X_server x;
    ASSERT_TRUE(x.start());
    ASSERT_TRUE(e2e::key_repeat_off());
    const std::string program = e2e::own_folder() + "/quillmap";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    const e2e::Run_folder run("e2e_example");
    const std::string& folder = run.path;
    e2e::Process p;
    e2e::start(p, program, {"-ps", "-time", "examples/example_network.xml"}, folder, "example");

    const unsigned long window =
        e2e::find_window("^Quillmap 2.0 - examples/example_network.xml$", e2e::patience);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    EXPECT_EQ(e2e::window_title(window), "Quillmap 2.0 - examples/example_network.xml");
    // 90 % of the screen, centred on it.
    int screen_w = 0;
    int screen_h = 0;
    std::sscanf(e2e::command_output("xdotool getdisplaygeometry").c_str(), "%d %d", &screen_w, &screen_h);
    const Window_geometry expected = window_geometry({0, 0, screen_w, screen_h}, 0.9, 0.9);
    const std::string geometry = e2e::command_output("xdotool getwindowgeometry " + std::to_string(window));
    EXPECT_NE(geometry.find("Position: " + std::to_string(expected.x) + "," + std::to_string(expected.y)),
              std::string::npos)
        << geometry;
    EXPECT_NE(
        geometry.find("Geometry: " + std::to_string(expected.width) + "x" + std::to_string(expected.height)),
        std::string::npos)
        << geometry;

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
    const e2e::Image first = e2e::wait_for_colour(window, scratch, 0, 255, 0, 20, e2e::patience);
    ASSERT_GT(first.width, 0);
    EXPECT_GE(e2e::count_colour(first, 0, 255, 0), 20);
    EXPECT_GE(e2e::count_colour(first, 0, 128, 0), 20);
    // The green strip along the bottom of the window.
    EXPECT_GE(e2e::count_colour(first, 0, 100, 0), first.width);

    e2e::send_keys(window, "ctrl+z");
    e2e::send_keys(window, "ctrl+y");
    // Undoing and redoing the purge gives the same network again, once the frames after the two
    // keys are drawn: a busy machine may take a while.
    const e2e::Image after = e2e::wait_for_image(
        window, scratch,
        [&](const e2e::Image& image) {
            return e2e::count_colour(image, 0, 255, 0) == e2e::count_colour(first, 0, 255, 0) &&
                   e2e::count_colour(image, 0, 128, 0) == e2e::count_colour(first, 0, 128, 0);
        },
        e2e::patience);
    EXPECT_EQ(e2e::count_colour(after, 0, 255, 0), e2e::count_colour(first, 0, 255, 0));
    EXPECT_EQ(e2e::count_colour(after, 0, 128, 0), e2e::count_colour(first, 0, 128, 0));

    ASSERT_TRUE(e2e::request_close(window));
    ASSERT_TRUE(p.wait_for_exit(e2e::patience)) << "the program did not end after its window was closed";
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
    const e2e::Run_folder run("e2e_nodisplay");
    const std::string& folder = run.path;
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
    ASSERT_TRUE(p.wait_for_exit(e2e::patience));
    ASSERT_TRUE(WIFEXITED(p.status));
    EXPECT_NE(WEXITSTATUS(p.status), 0);
    EXPECT_EQ(p.err(), "failed to create display!\n");
    EXPECT_EQ(p.out().find("The execution was successful!"), std::string::npos);
}

// A genome-scale model: laid out and drawn within the time the test allows. With QM_SCREENSHOT set
// the window is saved there as a PNG at half size (the README's picture).
TEST(EndToEnd, DrawsAGenomeScaleModel) {
    const std::string model = std::string(QM_MODELS_DIR) + "/iJO1366_L2.xml";
    if (access(model.c_str(), R_OK) != 0) {
        GTEST_SKIP() << model << " not found";
    }
    if (!e2e::have_x_tools()) {
        GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
    }
    e2e::X_server x;
    ASSERT_TRUE(x.start());
    const e2e::Run_folder run("e2e_genome");
    const std::string& folder = run.path;
    e2e::Process p;
    e2e::start(p, e2e::own_folder() + "/quillmap", {"-ps", "-FBAonly", model}, folder, "genome");
    const unsigned long window = e2e::find_window("iJO1366_L2.xml", 120s);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    const e2e::Image shot = e2e::wait_for_colour(window, folder + "/genome.xwd", 0, 255, 0, 500, 120s);
    EXPECT_GE(e2e::count_colour(shot, 0, 255, 0), 500);
    EXPECT_GE(e2e::count_colour(shot, 0, 128, 0), 500);
    if (const char* png = std::getenv("QM_SCREENSHOT")) {
        EXPECT_TRUE(save_png(shot, png, 2)) << png;
    }
    ASSERT_TRUE(e2e::request_close(window));
    ASSERT_TRUE(p.wait_for_exit(e2e::patience));
    EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.err();
}
