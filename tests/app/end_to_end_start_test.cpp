// Start-up of the real program: against an X server that drops its first connection, as a server
// does when it resets at the moment its last other client leaves, and with options after the
// model's name or more than one file name.
#include "app/e2e_driver.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A display number whose abstract socket answers once and then goes away. Clients fall back to
// the socket file, a link to the real server's, so every later connection reaches the server.
struct Dropping_display {
    std::string display;
    std::string lock_path;
    std::string link_path;
    int listener = -1;
    std::atomic<int> dropped{0};
    std::thread dropper;

    bool open(const std::string& server_display) {
        const std::string server_socket = "/tmp/.X11-unix/X" + server_display.substr(1);
        for (int n = 700; n < 800 && listener < 0; ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (fd < 0) {
                continue;
            }
            const std::string pid = std::to_string(getpid()) + "\n";
            const ssize_t written = write(fd, pid.c_str(), pid.size());
            close(fd);
            const std::string link = "/tmp/.X11-unix/X" + std::to_string(n);
            if (written < 0 || symlink(server_socket.c_str(), link.c_str()) != 0) {
                unlink(lock.c_str());
                continue;
            }
            const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); // not kept open by the program
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string name = link; // the abstract name clients try first
            name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
            const socklen_t length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(s, 4) != 0) {
                if (s >= 0) {
                    close(s);
                }
                unlink(link.c_str());
                unlink(lock.c_str());
                continue;
            }
            listener = s;
            display = ":" + std::to_string(n);
            lock_path = lock;
            link_path = link;
        }
        if (listener < 0) {
            return false;
        }
        dropper = std::thread([this] {
            const int client = accept(listener, nullptr, nullptr);
            if (client >= 0) {
                // Closed once the client has asked to set up, as the server does mid-handshake.
                char request[512];
                const ssize_t got = read(client, request, sizeof request);
                (void)got;
                close(client);
                ++dropped;
            }
            close(listener);
        });
        return true;
    }

    ~Dropping_display() {
        if (dropper.joinable()) {
            shutdown(listener, SHUT_RDWR); // wakes the accept when nobody came
            dropper.join();
        }
        if (!link_path.empty()) {
            unlink(link_path.c_str());
            unlink(lock_path.c_str());
        }
    }
};

} // namespace

TEST(EndToEndStart, OpensItsWindowWhenTheServerDropsTheFirstConnection) {
    if (!e2e::have_x_tools() || access("/tmp/.X11-unix", W_OK) != 0) {
        GTEST_SKIP() << "needs Xvfb, xdotool, xwd and a writable /tmp/.X11-unix";
    }
    e2e::X_server x;
    ASSERT_TRUE(x.start());
    Dropping_display dropping;
    ASSERT_TRUE(dropping.open(x.display));
    const e2e::Run_folder run("e2e_dropped");
    const std::string& folder = run.path;
    e2e::Process p;
    setenv("DISPLAY", dropping.display.c_str(), 1);
    e2e::start(p, e2e::own_folder() + "/quillmap", {"examples/example_network.xml"}, folder, "dropped");
    setenv("DISPLAY", x.display.c_str(), 1);

    // The window, or the program's end when it gave up.
    unsigned long window = 0;
    e2e::wait_until(
        [&] {
            window = e2e::visible_window("^Quillmap 2.0 - examples/example_network.xml$");
            return window != 0 || p.wait_for_exit(0ms);
        },
        e2e::patience);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    EXPECT_EQ(dropping.dropped, 1);
    // The network drawn (reactions in bright green): the layout has ended and the loop listens.
    const e2e::Image shot = e2e::wait_for_colour(window, folder + "/shot.xwd", 0, 255, 0, 20, e2e::patience);
    ASSERT_GE(e2e::count_colour(shot, 0, 255, 0), 20);
    ASSERT_TRUE(e2e::request_close(window));
    ASSERT_TRUE(p.wait_for_exit(e2e::patience));
    EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.err();
    EXPECT_EQ(p.err(), "");
}

using e2e::count_of;
using e2e::escape_box;

class StartArgumentsEndToEnd : public e2e::On_own_server {
  protected:
    // The network drawn (reactions in bright green): the layout after the load has ended, so no box
    // stood before it; then the window closed and the program ended well.
    void draw_and_close(e2e::Process& p, unsigned long window, const std::string& folder) {
        const e2e::Image shot =
            e2e::wait_for_colour(window, folder + "/shot.xwd", 0, 255, 0, 20, e2e::patience);
        ASSERT_GE(e2e::count_colour(shot, 0, 255, 0), 20) << p.out();
        ASSERT_TRUE(e2e::request_close(window));
        ASSERT_TRUE(p.wait_for_exit(e2e::patience)) << "the program did not end after its window was closed";
        EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.err();
    }
};

// An option after the model's name is read as one: the model opens and "-time" prints the check's
// timings, with nothing to warn of.
TEST_F(StartArgumentsEndToEnd, AnOptionAfterTheModelIsRead) {
    const e2e::Run_folder run("e2e_option_after");
    e2e::Process p;
    e2e::start(p, program, {"examples/example_network.xml", "-time"}, run.path, "option_after");
    const unsigned long window =
        e2e::find_window("^Quillmap 2.0 - examples/example_network.xml$", e2e::patience);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    ASSERT_NO_FATAL_FAILURE(draw_and_close(p, window, run.path));
    const std::string out = p.out();
    EXPECT_EQ(count_of(out, "Opened Model:"), 1) << out;
    EXPECT_NE(out.find("Consistency checking took"), std::string::npos) << out;
    EXPECT_EQ(out.find("could not use"), std::string::npos) << out;
    EXPECT_EQ(p.err(), "");
}

// Of two file names the last opens; the first is named on the console and in a box over the window.
TEST_F(StartArgumentsEndToEnd, OfTwoFileNamesTheLastOpensAndTheOtherIsNamed) {
    const e2e::Run_folder run("e2e_two_files");
    const std::string model = e2e::read_file(std::string(QM_SOURCE_DIR) + "/examples/example_network.xml");
    for (const char* name : {"/a.xml", "/b.xml"}) {
        std::ofstream(run.path + name) << model;
    }
    e2e::Process p;
    e2e::start(p, program, {"a.xml", "b.xml"}, run.path, "two_files");
    const unsigned long window = e2e::find_window("^Quillmap 2.0 - b.xml$", e2e::patience);
    ASSERT_NE(window, 0u) << p.out() << p.err();
    const unsigned long box = e2e::find_window("^Warning$", e2e::patience);
    ASSERT_NE(box, 0u) << "no box named the unused argument";
    EXPECT_EQ(count_of(p.out(),
                       "\n Warning! quillmap could not use the argument \"a.xml\": only the last file "
                       "name given is opened.\n"),
              1)
        << p.out();
    ASSERT_TRUE(escape_box(box, run.path + "/box.xwd")) << "the box stayed open";
    ASSERT_NO_FATAL_FAILURE(draw_and_close(p, window, run.path));
    EXPECT_EQ(count_of(p.out(), "Opened Model:"), 1);
}
