// The real program under an X server of the test's own, held still as a long frame of a large
// model or a loaded machine holds it: a click on "File" and a move onto the canvas that reach it
// together open the File menu once it goes on.
#include "app/e2e_driver.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>

namespace {

// Stops the process and waits until it is stopped; it goes on when this ends.
class Held {
  public:
    explicit Held(pid_t pid) : pid(pid) {
        int status = 0;
        stopped = kill(pid, SIGSTOP) == 0 && waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    ~Held() { kill(pid, SIGCONT); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    bool stopped = false;

  private:
    pid_t pid;
};

} // namespace

class BusyClickEndToEnd : public e2e::On_own_server {};

TEST_F(BusyClickEndToEnd, AClickOnFileThenAMoveOntoTheCanvasOpensTheMenu) {
    const e2e::Run_folder run("e2e_busy_click");
    e2e::Process p;
    e2e::start(p, program, {"examples/example_network.xml"}, run.path, "busy_click");
    const unsigned long window =
        e2e::find_window("^Quillmap 2.0 - examples/example_network.xml$", e2e::patience);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    const std::string shot = run.path + "/shot.xwd";
    // The network drawn: the layout after the load is done and the window listens.
    const e2e::Image drawn = e2e::wait_for_colour(window, shot, 0, 255, 0, 20, e2e::patience);
    ASSERT_GE(e2e::count_colour(drawn, 0, 255, 0), 20);
    const auto file_menu_open = [](const e2e::Image& image) { return e2e::menu_open(image, e2e::file_menu); };
    ASSERT_FALSE(file_menu_open(drawn));

    {
        const Held held(p.pid);
        ASSERT_TRUE(held.stopped);
        e2e::click(window, e2e::file_menu.opener_x, e2e::menu_opener_y);
        // Low on the canvas, below where the menu's entries are drawn.
        e2e::move_pointer(window, 300, drawn.height - 60);
    }
    EXPECT_TRUE(file_menu_open(e2e::wait_for_image(window, shot, file_menu_open, e2e::patience)))
        << "the click on File was lost";

    ASSERT_NO_FATAL_FAILURE(e2e::choose_menu_entry(window, e2e::file_menu, 7, shot)); // Quit
    ASSERT_TRUE(p.wait_for_exit(e2e::patience)) << "the program did not end after File > Quit";
    EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.err();
}
