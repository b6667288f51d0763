// Quit: how long the end of a run (Engine::Finish) takes with the cloud's work still waiting. The game
// as the executable starts it headless, in this process, runs 120 frames of its start-up scene (the
// sign-in and the login's writes are asked for then), and the end of the run is timed:
//   - on the embedded database (its writes are local: nothing should be left to wait for);
//   - against a server that accepts every connection and never answers (a loopback socket of this
//     program), where the start's service check is still under way: the quit's 2 s bound, plus what it
//     takes to abandon the request.
// 5 runs of each, in fresh data folders; median and worst.
//
//   build/release/bench/earflip_bench_quit

#include "engine/app/Engine.h"
#include "engine/app/Options.h"
#include "engine/core/Log.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/common/Stats.h"

namespace {

// Accepts every connection on a loopback port and never says a word; closes them when it stops.
class SilentServer {
public:
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::fprintf(stderr, "quit: no loopback socket\n");
            std::exit(1);
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            std::vector<int> held;
            while (!stop_.load()) {
                pollfd watched{listener_, POLLIN, 0};
                if (::poll(&watched, 1, 50) > 0) {
                    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                    if (connection >= 0) held.push_back(connection);
                }
            }
            for (const int connection : held) ::close(connection);
        });
    }
    ~SilentServer() {
        stop_.store(true);
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/earflip"; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One run of 120 frames; the milliseconds its end took.
double TimedQuit(const std::string& cloud) {
    char folder[] = "/tmp/earflip-bench-quit-XXXXXX";
    if (!::mkdtemp(folder)) std::exit(1);
    std::vector<std::string> arguments = {"earflip_bench_quit", "--headless", "--data-dir", folder};
    if (!cloud.empty()) {
        arguments.push_back("--cloud");
        arguments.push_back(cloud);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    std::string error;
    std::optional<engine::Options> options = engine::Options::Parse(static_cast<int>(argv.size()), argv.data(), error);
    if (!options) {
        std::fprintf(stderr, "quit: %s\n", error.c_str());
        std::exit(2);
    }
    double milliseconds = 0.0;
    {
        engine::Engine engine(*options);
        if (!engine.StartDisplay() || !engine.Boot("Assets/Scenes/Build/First/Boot")) {
            std::fprintf(stderr, "quit: the game did not start\n");
            std::exit(1);
        }
        for (int frame = 0; frame < 120; ++frame) engine.runtime().RunFrame(1.0f / 60.0f);
        const auto start = benchsupport::Clock::now();
        engine.Finish();
        milliseconds = benchsupport::MicrosecondsSince(start) / 1000.0;
    }
    std::filesystem::remove_all(folder);
    return milliseconds;
}

void Measure(const char* key, const std::string& cloud) {
    std::vector<double> samples;
    for (int run = 0; run < 5; ++run) samples.push_back(TimedQuit(cloud));
    benchsupport::Result((std::string(key) + "_median_ms").c_str(), benchsupport::Median(samples), "ms");
    benchsupport::Result((std::string(key) + "_max_ms").c_str(), benchsupport::Maximum(samples), "ms");
}

}  // namespace

int main() {
    engine::Log::SetStderrEnabled(false);
    Measure("quit_embedded", "");
    const SilentServer silent;
    Measure("quit_silent_server", silent.url());
    return 0;
}
