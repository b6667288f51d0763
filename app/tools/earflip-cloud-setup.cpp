#include "engine/cloud/CouchSetup.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: earflip-cloud-setup URL ADMIN\n"
    "  Makes the database at URL (e.g. https://couch.example.net/earflip) ready for the game, signing in as\n"
    "  the server's administrator ADMIN. The password is read from EARFLIP_CLOUD_ADMIN_PASSWORD, else from\n"
    "  the first line of the standard input; never from the command line.\n";

// From a terminal the password is typed without echo; from a pipe it is the first line.
bool ReadPassword(std::string& password) {
    if (const char* fromEnvironment = std::getenv("EARFLIP_CLOUD_ADMIN_PASSWORD")) {
        password = fromEnvironment;
        return true;
    }
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::cerr << "password of the administrator: " << std::flush;
    }
    const bool read = static_cast<bool>(std::getline(std::cin, password));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << "\n";
    }
    return read;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (args.size() != 2) {
        std::cerr << "earflip-cloud-setup: it takes a URL and an administrator's name\n" << kUsage;
        return 2;
    }
    // An empty argument is a slip of the command line, not a server to try.
    for (const auto& [value, name] : {std::pair{args[0], "URL"}, std::pair{args[1], "ADMIN"}}) {
        if (value.empty()) {
            std::cerr << "earflip-cloud-setup: " << name << " needs a value\n" << kUsage;
            return 2;
        }
    }
    // A URL the setup could never take is a slip of the command line too, found before the password is asked.
    if (const std::string fault = engine::cloud::CouchSetup::UrlFault(args[0]); !fault.empty()) {
        std::cerr << "earflip-cloud-setup: " << fault << "\n" << kUsage;
        return 2;
    }
    std::string password;
    if (!ReadPassword(password) || password.empty()) {
        std::cerr << "earflip-cloud-setup: no password (set EARFLIP_CLOUD_ADMIN_PASSWORD or give it on the "
                     "standard input)\n";
        return 2;
    }
    std::vector<std::string> done;
    std::string error;
    const bool ok = engine::cloud::CouchSetup::Run(args[0], args[1], password, done, error);
    for (const std::string& line : done) std::cout << "earflip-cloud-setup: " << line << "\n";
    if (!ok) {
        std::cerr << "earflip-cloud-setup: " << error << "\n";
        return 1;
    }
    return 0;
}
