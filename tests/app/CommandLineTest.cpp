#include "engine/app/Engine.h"
#include "engine/app/Options.h"
#include "engine/cloud/CloudUrl.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"
#include "storage/SaveDataCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/ControlText.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

// The command lines of the game and its tools (earflip, earflip-savedata, earflip-cloud-setup): what they
// take and refuse alike.

namespace {

namespace fs = std::filesystem;

using game::SaveDataCommand;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

constexpr const char* kBootScene = "Assets/Scenes/Build/First/Boot";

struct Ended {
    testsupport::ChildEnd end;
    std::string out;
    std::string err;
};

// The game's main with `args` after the program name, in a child process (its globals stay its own),
// with its stdout and stderr read back from files in `folder`, and EARFLIP_ASSETS set to `assetsVariable`
// when one is given.
Ended RunGame(const fs::path& folder, std::vector<std::string> args, const char* assetsVariable = nullptr) {
    args.insert(args.begin(), "earflip");
    const fs::path out = folder / "stdout.txt";
    const fs::path err = folder / "stderr.txt";
    Ended run;
    run.end = testsupport::RunInChild([&] {
        std::vector<const char*> argv;
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) {
            testsupport::ExitChild(99);
        }
        if (assetsVariable && ::setenv("EARFLIP_ASSETS", assetsVariable, 1) != 0) testsupport::ExitChild(99);
        engine::Log::SetStderrEnabled(true);
        testsupport::ExitChild(engine::Engine::Main(static_cast<int>(argv.size()), argv.data(), kBootScene));
    });
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// The shipped earflip-cloud-setup (built beside the tests' folder) with `args` and a password in its
// environment, its stderr read back from a file in `folder`.
Ended RunCloudSetup(const fs::path& folder, const std::vector<std::string>& args) {
    const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "earflip-cloud-setup";
    const fs::path err = folder / "stderr.txt";
    Ended run;
    run.end = testsupport::RunInChild([&] {
        std::vector<char*> argv;
        std::string name = tool.string();
        argv.push_back(name.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (!std::freopen(err.c_str(), "w", stderr) || ::setenv("EARFLIP_CLOUD_ADMIN_PASSWORD", "secret", 1) != 0) {
            testsupport::ExitChild(99);
        }
        ::execv(name.c_str(), argv.data());
        testsupport::ExitChild(98);
    });
    run.err = ReadFile(err);
    return run;
}

struct ToolResult {
    int code;
    std::string err;
};

ToolResult RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    engine::Log::SetStderrEnabled(false);
    const int code = SaveDataCommand::Run(args, out, err);
    engine::Log::SetStderrEnabled(true);
    return {code, err.str()};
}

std::optional<engine::Options> ParseGame(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "earflip");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return engine::Options::Parse(static_cast<int>(argv.size()), argv.data(), error);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// An empty value is no value: `--data-dir ""` must not fall back to the player's real data folder, nor
// `--scene ""` to the start-up scene. Each option is refused empty (exit code 2, "needs a value") and
// taken with a value.
TEST(CommandLine, EveryOptionThatTakesAValueRefusesAnEmptyOne) {
    TempFolder temp("empty-values");
    struct Case {
        const char* option;
        const char* good;
    };
    const Case gameCases[] = {
        {"--data-dir", "data"},    {"--frames", "1"},
        {"--dt", "0.5"},           {"--seed", "1"},
        {"--scene", kBootScene},   {"--screenshot", "1:a.png"},
        {"--window", "540x960"},   {"--difficulty", "easy"},
        {"--autoplay-plays", "1"}, {"--cloud", "http://127.0.0.1:5984/earflip"},
        {"--assets", "assets"},
    };
    for (const Case& c : gameCases) {
        SCOPED_TRACE(std::string("earflip ") + c.option);
        std::string error;
        EXPECT_FALSE(ParseGame({"--autoplay", c.option, ""}, error));
        EXPECT_EQ(error, std::string(c.option) + " needs a value");
        std::optional<engine::Options> taken = ParseGame({"--autoplay", c.option, c.good}, error);
        EXPECT_TRUE(taken) << error;
        const Ended run = RunGame(temp.path(), {"--headless", "--frames", "1", "--autoplay", c.option, ""});
        EXPECT_TRUE(run.end.exited);
        EXPECT_EQ(run.end.code, engine::Engine::kExitUsage);
        EXPECT_NE(run.err.find(std::string(c.option) + " needs a value"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: earflip"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(temp / "data")) << "nothing ran";

    const std::string file = (temp / "export.json").string();
    const Case toolCases[] = {{"--data-dir", "data"},
                              {"--scene", kBootScene},
                              {"--out", "export.json"},
                              {"--format", "json"},
                              {"--assets", "assets"}};
    for (const Case& c : toolCases) {
        SCOPED_TRACE(std::string("earflip-savedata ") + c.option);
        std::vector<std::string> args = {"--out", file, "langID:Int", c.option, ""};
        const ToolResult empty = RunTool(args);
        EXPECT_EQ(empty.code, SaveDataCommand::kBadArguments);
        EXPECT_NE(empty.err.find(std::string(c.option) + " needs a value"), std::string::npos) << empty.err;
        args.back() = c.good;
        const ToolResult taken = RunTool(args);
        EXPECT_EQ(taken.err.find("needs a value"), std::string::npos) << taken.err;
    }
    EXPECT_FALSE(fs::exists(file));

    // earflip-cloud-setup takes no options but two arguments, which must not be empty either, and a URL
    // the game could take (as --cloud checks it). With both given it goes on to the server, here a port
    // where nothing listens: a failed step, not bad usage.
    const std::string url = "http://127.0.0.1:9/earflip";
    struct Arguments {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const Arguments setups[] = {{{"", "admin"}, 2, "URL needs a value"},
                                {{url, ""}, 2, "ADMIN needs a value"},
                                {{"couch.example.net/earflip", "admin"}, 2, "the URL couch.example.net/earflip "},
                                {{"http://127.0.0.1:9/ear\nflip", "admin"}, 2, "the control character \\n"},
                                {{url + std::string(2049 - url.size(), 'e'), "admin"}, 2, "more than the 2048"},
                                {{url + std::string(2048 - url.size(), 'e'), "admin"}, 1, "cannot make the database"},
                                {{url, "admin"}, 1, "cannot make the database"}};
    for (const Arguments& c : setups) {
        SCOPED_TRACE(std::string("earflip-cloud-setup '") + c.args[0] + "' '" + c.args[1] + "'");
        const Ended run = RunCloudSetup(temp.path(), c.args);
        EXPECT_TRUE(run.end.exited);
        EXPECT_EQ(run.end.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// A scene is named as a scene path, the same with the ".scene.json" of its file, or that file's own path
// (inside the assets, which gives the scene path, or anywhere else); both programs read them alike.
TEST(CommandLine, BothProgramsTakeASceneWithOrWithoutItsFileEnding) {
    TempFolder temp("scene-forms");
    const fs::path assets = engine::Runtime::DefaultAssetRoot();
    const fs::path placeholderFile = assets / "Scenes" / "Placeholder.scene.json";
    const fs::path bootFile = assets / "Scenes" / "Build" / "First" / "Boot.scene.json";
    ASSERT_TRUE(fs::is_regular_file(placeholderFile));
    ASSERT_TRUE(fs::is_regular_file(bootFile));
    WriteFile(temp / "Own.scene.json", ReadFile(placeholderFile));
    const std::string own = fs::weakly_canonical(temp / "Own").string();

    struct Case {
        std::string given;
        std::string scene;
    };
    const Case cases[] = {
        {"Assets/Scenes/Placeholder", "Assets/Scenes/Placeholder"},
        {"Assets/Scenes/Placeholder.scene.json", "Assets/Scenes/Placeholder"},
        {placeholderFile.string(), "Assets/Scenes/Placeholder"},
        {fs::relative(placeholderFile).string(), "Assets/Scenes/Placeholder"},
        {(temp / "Own.scene.json").string(), own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("earflip --scene " + c.given);
        std::string error;
        std::optional<engine::Options> options = ParseGame({"--scene", c.given}, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->scene, c.scene);
        const Ended run = RunGame(
            temp.path(), {"--headless", "--frames", "2", "--data-dir", (temp / "data").string(), "--scene", c.given});
        EXPECT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.err;
    }
    const Ended missing = RunGame(temp.path(), {"--headless", "--frames", "2", "--data-dir", (temp / "data").string(),
                                                "--scene", "Assets/Scenes/Nowhere.scene.json"});
    EXPECT_EQ(missing.end.code, engine::Engine::kExitFailure);
    EXPECT_NE(missing.err.find("the scene 'Assets/Scenes/Nowhere' did not load"), std::string::npos) << missing.err;

    // The export tool reads the start-up scene's key the same ways.
    {
        engine::testing::World world;
        ASSERT_TRUE(world.LoadScene(kBootScene)) << world.LogText();
        engine::Keepbox store(temp / "save");
        engine::Keepbox::SetCurrent(&store);
        game::AESHelper::SetEncryptedInt("langID", 1);
        EXPECT_TRUE(store.Save());
        engine::Keepbox::SetCurrent(&world.prefs());
    }
    const std::string bootForms[] = {kBootScene, std::string(kBootScene) + ".scene.json", bootFile.string(),
                                     fs::relative(bootFile).string()};
    for (const std::string& scene : bootForms) {
        SCOPED_TRACE("earflip-savedata --scene " + scene);
        const fs::path file = temp / "export.txt";
        fs::remove(file);
        const ToolResult result =
            RunTool({"--data-dir", (temp / "save").string(), "--scene", scene, "--out", file.string(), "langID:Int"});
        EXPECT_EQ(result.code, SaveDataCommand::kDone) << result.err;
        EXPECT_EQ(ReadFile(file), "キー: langID, 保存された値: 1\n");
    }
    const ToolResult nowhere =
        RunTool({"--data-dir", (temp / "save").string(), "--scene", "Assets/Scenes/Nowhere.scene.json", "--out",
                 (temp / "x.txt").string(), "langID:Int"});
    EXPECT_EQ(nowhere.code, SaveDataCommand::kFailed);
    EXPECT_NE(nowhere.err.find("the scene Assets/Scenes/Nowhere cannot be loaded"), std::string::npos) << nowhere.err;
}

// The log file keeps every line; the terminal shows warnings and errors, and every line with --verbose.
// The run fails on purpose (a screenshot that cannot be written), so that it has an error line to show.
TEST(CommandLine, TheTerminalShowsInformationLinesOnlyWhenVerbose) {
    TempFolder temp("verbose");
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        const fs::path data = temp / (verbose ? "verbose" : "quiet");
        std::vector<std::string> args = {
            "--headless", "--frames", "30", "--data-dir", data.string(), "--screenshot", "2:/proc/forbidden.png"};
        if (verbose) args.push_back("--verbose");
        const Ended run = RunGame(temp.path(), args);
        EXPECT_TRUE(run.end.exited);
        EXPECT_EQ(run.end.code, engine::Engine::kExitFailure);
        const std::vector<std::string> file = Lines(ReadFile(data / "logs" / "earflip.log"));
        int info = 0;
        int errors = 0;
        for (const std::string& line : file) {
            const bool isInfo = line.starts_with("[info] ");
            info += isInfo ? 1 : 0;
            errors += line.starts_with("[error] ") ? 1 : 0;
            const bool shown = run.err.find(line + "\n") != std::string::npos;
            EXPECT_EQ(shown, verbose || !isInfo) << line;
        }
        EXPECT_GT(info, 0) << "the start-up scene logs information lines";
        EXPECT_GT(errors, 0) << "the screenshot's failure is an error line";
        EXPECT_NE(run.err.find("[error] [Engine] exit code 1:"), std::string::npos) << run.err;
    }
}

// A --cloud URL that could break a line of the terminal or the log, or is longer than the cap, is bad
// usage: exit code 2 before anything runs, one line that says why (never the URL, which may hold a
// password) and the usage after it. The longest URL taken is taken.
TEST(CommandLine, ACloudUrlWithAControlCharacterOrOverTheCapIsBadUsage) {
    TempFolder temp("cloud-url-text");
    const std::string server = "http://127.0.0.1:9/";
    const std::string atCap = server + std::string(engine::cloud::kMaxCloudUrlBytes - server.size(), 'a');
    struct Case {
        const char* name;
        std::string url;
        std::string says;
    };
    const Case cases[] = {
        {"a newline in the host", "http://127.0.0.1\n[error] [Keepbox] forged:9/earflip",
         "holds the control character \\n (byte 17)"},
        {"a newline in the path", "http://127.0.0.1:9/ear\nflip", "holds the control character \\n (byte 23)"},
        {"a carriage return", "http://127.0.0.1:9/earflip\r", "holds the control character \\r"},
        {"a tab", "http://127.0.0.1:9/ear\tflip", "holds the control character \\t"},
        {"DEL", "http://127.0.0.1:9/ear\x7F", "holds the control character \\x7F"},
        {"an escape", "http://127.0.0.1:9/\x1B[2Jearflip", "holds the control character \\x1B"},
        {"one byte over the cap", atCap + "a", "is 2049 bytes long, more than the 2048 a cloud URL may have"},
    };
    const fs::path data = temp / "data";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ended run =
            RunGame(temp.path(), {"--headless", "--frames", "1", "--data-dir", data.string(), "--cloud", c.url});
        EXPECT_TRUE(run.end.exited);
        EXPECT_EQ(run.end.code, engine::Engine::kExitUsage);
        const std::string line = "earflip: --cloud refuses the URL: it " + c.says;
        ASSERT_TRUE(run.err.starts_with(line)) << run.err.substr(0, 300);
        const std::size_t end = run.err.find('\n');
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(run.err.substr(end + 1), engine::Options::Usage()) << "one line, then the usage";
        EXPECT_FALSE(testsupport::HasRawControl(run.err.substr(0, end))) << run.err.substr(0, end);
        EXPECT_EQ(run.err.find("forged"), std::string::npos) << "the URL is not echoed";
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(data)) << "nothing ran";

    // At the cap the game runs and the cloud goes to that server (where nothing listens).
    const Ended run =
        RunGame(temp.path(), {"--headless", "--frames", "2", "--data-dir", data.string(), "--cloud", atCap});
    EXPECT_TRUE(run.end.exited);
    EXPECT_NE(run.end.code, engine::Engine::kExitUsage) << run.err.substr(0, 300);
    const std::string log = ReadFile(data / "logs" / "earflip.log");
    EXPECT_NE(log.find("[Kelvane] the cloud keeps its data in the database at " + server + "aaaa"), std::string::npos)
        << log.substr(0, 2000);
}

// The log shows a cloud URL's scheme, server, port and path and nothing else: no name or password
// (before the server, or past a "/" a password held), no query, no fragment, wherever the URL is named.
TEST(CommandLine, ACloudUrlIsLoggedWithoutItsCredentialsQueryOrFragment) {
    TempFolder temp("cloud-url-masked");
    struct Case {
        const char* name;
        std::string url;
        std::string shown;
    };
    const Case cases[] = {
        {"credentials, a path with an @, a query and a fragment",
         "http://player:pw1secret@127.0.0.1:9/db2secret@x?password=q3secret#f4secret",
         "http://<credentials>@x?<query>#<fragment>"},
        {"a query and a fragment", "http://127.0.0.1:9/earflip?password=q3secret#f4secret",
         "http://127.0.0.1:9/earflip?<query>#<fragment>"},
        {"a password with a slash", "http://player:pw1/secret@127.0.0.1:9/earflip",
         "http://<credentials>@127.0.0.1:9/earflip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = temp / "data";
        fs::remove_all(data);
        const Ended run =
            RunGame(temp.path(), {"--headless", "--frames", "2", "--data-dir", data.string(), "--cloud", c.url});
        EXPECT_TRUE(run.end.exited) << run.end.Describe();
        const std::string log = ReadFile(data / "logs" / "earflip.log");
        EXPECT_NE(log.find("[Kelvane] the cloud keeps its data in the database at " + c.shown + "\n"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("[error] [Kelvane] the cloud URL " + c.shown + " "), std::string::npos) << log;
        EXPECT_EQ(log.find("secret"), std::string::npos) << log;
        EXPECT_EQ(run.err.find("secret"), std::string::npos) << run.err;
    }
}

// Names the command line gives (a scene, a screenshot's file, a tool's key or option) are outside text: a
// newline in one shows as "\n" where the log or the terminal quotes it, and every line of the log is a
// line the game wrote.
TEST(CommandLine, NamesFromTheCommandLineAreQuotedOnOneLine) {
    TempFolder temp("names-quoted");
    const std::string forged = "\n[error] [Keepbox] forged";
    const std::string shown = "\\n[error] [Keepbox] forged";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string quoted;
    };
    const Case cases[] = {
        {"--scene",
         {"--scene", "Assets/Scenes/Nowhere" + forged},
         "the scene 'Assets/Scenes/Nowhere" + shown + "' did not load"},
        {"--screenshot",
         {"--screenshot", "1:/proc/nowhere" + forged + ".png"},
         "the screenshot /proc/nowhere" + shown + ".png could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = temp / "data";
        fs::remove_all(data);
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", data.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ended run = RunGame(temp.path(), args);
        EXPECT_TRUE(run.end.exited);
        EXPECT_EQ(run.end.code, engine::Engine::kExitFailure);
        const std::string log = ReadFile(data / "logs" / "earflip.log");
        EXPECT_NE(log.find("[error] [Engine] exit code 1: " + c.quoted), std::string::npos) << log;
        for (const std::string& line : Lines(log)) {
            EXPECT_TRUE(line.starts_with("[info] ") || line.starts_with("[warning] ") || line.starts_with("[error] "))
                << line;
            EXPECT_FALSE(line.starts_with("[error] [Keepbox] forged")) << line;
        }
        EXPECT_EQ(run.err.find(forged), std::string::npos) << run.err;
    }

    // earflip's own usage errors and earflip-savedata's echo what they refuse the same way.
    const Ended unknown = RunGame(temp.path(), {"--headless", "--nowhere" + forged});
    EXPECT_EQ(unknown.end.code, engine::Engine::kExitUsage);
    EXPECT_TRUE(unknown.err.starts_with("earflip: unknown option '--nowhere" + shown + "'\n")) << unknown.err;
    const ToolResult tool = RunTool({"--out", (temp / "x.json").string(), "langID" + forged});
    EXPECT_EQ(tool.code, SaveDataCommand::kBadArguments);
    EXPECT_NE(tool.err.find("'langID" + shown + "' is not KEY:Type"), std::string::npos) << tool.err;
    EXPECT_EQ(tool.err.find(forged), std::string::npos) << tool.err;
}

// Both programs read their assets from --assets DIR, else from EARFLIP_ASSETS, else the build's own (here
// the checkout's, through the file beside the test suite); a folder named that will not do stops them
// with exit code 1 and one line saying what is wrong where, before the game writes anything.
TEST(CommandLine, BothProgramsTakeTheAssetsNamedAndStopWithoutThem) {
    TempFolder temp("assets-option");
    const fs::path shipped = engine::Runtime::DefaultAssetRoot();
    ASSERT_FALSE(shipped.empty());
    // The shipped assets with one more scene that only this folder has, so a run that loads it shows
    // which folder it read.
    const fs::path mine = temp / "mine";
    fs::create_directories(mine / "Scenes");
    for (const char* part : {"Data", "Prefabs", "Resources", "art", "audio"}) {
        fs::create_directory_symlink(shipped / part, mine / part);
    }
    fs::create_directory_symlink(shipped / "Scenes" / "Build", mine / "Scenes" / "Build");
    WriteFile(mine / "Scenes" / "Mine.scene.json", ReadFile(shipped / "Scenes" / "Placeholder.scene.json"));
    const fs::path nowhere = temp / "nowhere";
    const fs::path incomplete = temp / "incomplete";
    fs::create_directories(incomplete / "Scenes");
    const std::string mineScene = "Assets/Scenes/Mine";

    struct Case {
        const char* label;
        std::vector<std::string> args;
        const char* variable;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"--assets", {"--assets", mine.string(), "--scene", mineScene}, nullptr, 0, ""},
        {"--assets over the variable", {"--assets", mine.string(), "--scene", mineScene}, nowhere.c_str(), 0, ""},
        {"the variable", {"--scene", mineScene}, mine.c_str(), 0, ""},
        {"the build's own", {"--scene", mineScene}, nullptr, 1, "the scene '" + mineScene + "' did not load"},
        {"--assets missing",
         {"--assets", nowhere.string()},
         mine.c_str(),
         1,
         "earflip: cannot find the game's assets: --assets '" + nowhere.string() + "': no such folder\n"},
        {"the variable incomplete",
         {},
         incomplete.c_str(),
         1,
         "earflip: cannot find the game's assets: EARFLIP_ASSETS '" + incomplete.string() +
             "': incomplete, without Scenes/Build/First/Boot.scene.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path data = temp / "data";
        fs::remove_all(data);
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", data.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ended run = RunGame(temp.path(), args, c.variable);
        EXPECT_TRUE(run.end.exited) << run.end.Describe();
        EXPECT_EQ(run.end.code, c.code) << run.err;
        if (!c.message.empty()) {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
        // Without its assets the game starts nothing: not even the data folder is made.
        const bool noAssets = c.message.find("cannot find the game's assets") != std::string::npos;
        EXPECT_EQ(fs::exists(data), !noAssets);
    }

    // A scene file inside the named folder gives its scene path wherever --assets stands on the line.
    for (const bool assetsFirst : {true, false}) {
        SCOPED_TRACE(assetsFirst ? "--assets first" : "--scene first");
        std::vector<std::string> args = {"--scene", (mine / "Scenes" / "Mine.scene.json").string()};
        args.insert(assetsFirst ? args.begin() : args.end(), {"--assets", mine.string()});
        std::string error;
        const std::optional<engine::Options> options = ParseGame(args, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->scene, mineScene);
        EXPECT_EQ(options->assets, mine.string());
    }

    // The export tool finds the start-up scene's key in the folder named, and stops without one.
    {
        engine::testing::World world;
        ASSERT_TRUE(world.LoadScene(kBootScene)) << world.LogText();
        engine::Keepbox store(temp / "save");
        engine::Keepbox::SetCurrent(&store);
        game::AESHelper::SetEncryptedInt("langID", 1);
        EXPECT_TRUE(store.Save());
        engine::Keepbox::SetCurrent(&world.prefs());
    }
    const fs::path file = temp / "export.txt";
    const std::vector<std::string> exportArgs = {"--data-dir", (temp / "save").string(), "--out", file.string(),
                                                 "langID:Int"};
    auto exportWith = [&](std::vector<std::string> assets) {
        fs::remove(file);
        assets.insert(assets.end(), exportArgs.begin(), exportArgs.end());
        return RunTool(assets);
    };
    const ToolResult named = exportWith({"--assets", mine.string()});
    EXPECT_EQ(named.code, SaveDataCommand::kDone) << named.err;
    EXPECT_EQ(ReadFile(file), "キー: langID, 保存された値: 1\n");
    const ToolResult missing = exportWith({"--assets", nowhere.string()});
    EXPECT_EQ(missing.code, SaveDataCommand::kFailed);
    EXPECT_NE(missing.err.find("earflip-savedata: cannot find the game's assets: --assets '" + nowhere.string() +
                               "': no such folder\n"),
              std::string::npos)
        << missing.err;
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(::setenv("EARFLIP_ASSETS", incomplete.c_str(), 1), 0);
    const ToolResult fromVariable = exportWith({});
    const ToolResult optionOverVariable = exportWith({"--assets", mine.string()});
    ::unsetenv("EARFLIP_ASSETS");
    EXPECT_EQ(fromVariable.code, SaveDataCommand::kFailed);
    EXPECT_NE(fromVariable.err.find("EARFLIP_ASSETS '" + incomplete.string() + "': incomplete"), std::string::npos)
        << fromVariable.err;
    EXPECT_EQ(optionOverVariable.code, SaveDataCommand::kDone) << optionOverVariable.err;

    // Both programs' usage names the option.
    EXPECT_NE(std::string(engine::Options::Usage()).find("[--assets DIR]"), std::string::npos);
    EXPECT_NE(std::string(SaveDataCommand::Usage()).find("[--assets DIR]"), std::string::npos);
}
