/*
 * Exports named entries of a saved game to a file from the command line. Parse turns the arguments
 * into one record or an error text, and Run then goes through stages that each end early with an
 * exit code on failure: load the save into a store in memory, install that store as the current
 * one, load a scene for its key manager, and hand the requested pairs to an exploration component
 * that writes the file. The current store is shared state, so a guard object swaps it and puts the
 * old one back on each way out.
 */
#include "storage/SaveDataCommand.h"

#include "engine/app/DataDir.h"
#include "engine/core/AssetFolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Printable.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"

#include "storage/AESDataExploration.h"
#include "storage/EncryptionKeyManager.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Printable;

constexpr const char* kToolName = "earflip-savedata";
// The start-up scene, which holds the game's key manager.
constexpr const char* kStartupScene = "Assets/Scenes/Build/First/Boot";

// Parse rejects empty option values, so an empty dataDir or assets can only mean that the option
// was not given, and an empty format leaves the choice to the file extension. Unless help is set,
// a parsed record has a non-empty out and at least one pair.
struct Arguments {
    std::string dataDir;
    std::string assets;
    std::string scene = kStartupScene;
    std::string out;
    std::optional<FileExtension> format;
    std::vector<AESDataExploration::KeyValuePair> pairs;
    bool help = false;
};

// The parsed command line, or nullopt with `error` set.
std::optional<Arguments> Parse(const std::vector<std::string>& args, std::string& error) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Reads the value of the current option and moves the loop index onto it, so the value is
        // not parsed again as an argument. For "--out a.json" at index 0, i becomes 1 and the loop
        // goes on at 2.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--data-dir") {
            if (!value(parsed.dataDir)) return std::nullopt;
        } else if (arg == "--scene") {
            if (!value(parsed.scene)) return std::nullopt;
        } else if (arg == "--assets") {
            if (!value(parsed.assets)) return std::nullopt;
        } else if (arg == "--out") {
            if (!value(parsed.out)) return std::nullopt;
        } else if (arg == "--format") {
            std::string format;
            if (!value(format)) return std::nullopt;
            if (format == "json") {
                parsed.format = FileExtension::Json;
            } else if (format == "txt") {
                parsed.format = FileExtension::Txt;
            } else {
                error = "--format takes json or txt, not '" + Printable(format) + "'";
                return std::nullopt;
            }
        } else if (arg.starts_with("-")) {
            // Tested after the known options and before KEY:Type, so a key that begins with a dash
            // cannot be named.
            error = "unknown option '" + Printable(arg) + "'";
            return std::nullopt;
        } else {
            // Searching from the end lets a key contain colons: "a:b:Int" gives the key "a:b" and
            // the type "Int". A colon at position 0 would leave an empty key and is refused.
            const std::size_t colon = arg.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                error = "'" + Printable(arg) + "' is not KEY:Type";
                return std::nullopt;
            }
            std::optional<DataType> type = AESDataExploration::ParseDataType(std::string_view(arg).substr(colon + 1));
            if (!type) {
                error = "'" + Printable(arg.substr(colon + 1)) + "' in '" + Printable(arg) +
                        "' is not a type (Int, Float, String, Bool, List, Vector2, Vector3, Dictionary)";
                return std::nullopt;
            }
            parsed.pairs.push_back({arg.substr(0, colon), *type});
        }
    }
    // Decided after the loop, so help is given without --out or a key, but a malformed argument
    // beside it is still an error.
    if (parsed.help) return parsed;
    if (parsed.out.empty()) {
        error = "--out FILE is required";
        return std::nullopt;
    }
    if (parsed.pairs.empty()) {
        error = "name at least one KEY:Type to export";
        return std::nullopt;
    }
    return parsed;
}

// Installs a store as the current one and puts the previous one back.
class InstalledStore {
public:
    // Remembers the current store before replacing it. Only addresses are kept, so both stores
    // must outlive this object.
    explicit InstalledStore(engine::Keepbox& store) : previous_(&engine::Keepbox::Current()) {
        engine::Keepbox::SetCurrent(&store);
    }
    ~InstalledStore() { engine::Keepbox::SetCurrent(previous_); }
    InstalledStore(const InstalledStore&) = delete;
    InstalledStore& operator=(const InstalledStore&) = delete;

private:
    engine::Keepbox* previous_;
};

}  // namespace

const char* SaveDataCommand::Usage() {
    return "usage: earflip-savedata [--data-dir D] [--assets DIR] [--scene PATH] --out FILE [--format json|txt]\n"
           "                        KEY:Type ...\n"
           "  Exports the listed preference keys of the game, decrypted, to FILE.\n"
           "  --data-dir D   the game's data folder (default: the game's own)\n"
           "  --assets DIR   the game's asset folder (default: the one the game finds)\n"
           "  --scene PATH   the scene whose EncryptionKeyManager holds the key: a scene path\n"
           "                 (default: Assets/Scenes/Build/First/Boot), with or without .scene.json,\n"
           "                 or a .scene.json file\n"
           "  --out FILE     the export file, outside the data folder; its folder is created when missing\n"
           "  --format F     json or txt (default: txt for a .txt FILE, json otherwise)\n"
           "  KEY:Type       a key and the type it is read as: Int, Float, String, Bool, List,\n"
           "                 Vector2, Vector3 or Dictionary, e.g. langID:Int HighScore_Normal:List\n"
           "  Exit codes: 0 every key exported; 1 the export failed; 2 bad usage;\n"
           "  3 written, but some keys are not stored (named on stderr, marked absent in FILE)\n";
}

int SaveDataCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<Arguments> parsed = Parse(args, error);
    if (!parsed) {
        err << kToolName << ": " << error << "\n" << Usage();
        return kBadArguments;
    }
    if (parsed->help) {
        out << Usage();
        return kDone;
    }
    auto fail = [&](const std::string& message) {
        err << kToolName << ": " << message << "\n";
        return kFailed;
    };

    const fs::path dataDir = parsed->dataDir.empty() ? fs::path(engine::DefaultDataDir()) : fs::path(parsed->dataDir);
    const fs::path stored = dataDir / "keepbox.json";
    // The export is decrypted and in another form: over the save (or anything else of the game's) it
    // would be taken for damaged data at the next start and the player's progress moved aside.
    if (engine::LeadsIntoDataFolder(parsed->out, dataDir)) {
        err << kToolName << ": --out " << Printable(parsed->out) << " is in the game's data folder "
            << Printable(dataDir.string()) << " and would replace its save data; write the export outside that folder\n"
            << Usage();
        return kBadArguments;
    }
    std::error_code ec;
    if (!fs::exists(stored, ec)) {
        return fail("no saved data: " + Printable(stored.string()) + " does not exist");
    }

    // The player's file is read into memory and never written, moved or copied: no copy of a save can
    // outlive the tool, even a crashed one, and a damaged file is reported, not moved aside.
    engine::Keepbox store;
    std::string fault;
    std::vector<engine::Keepbox::LeftOut> leftOut;
    if (!store.LoadReadOnly(stored, fault, leftOut)) {
        // A file that could not be read at all says nothing of its contents: it is not called damaged.
        if (!store.ReadFault().empty()) return fail(Printable(stored.string()) + " " + fault);
        return fail(Printable(stored.string()) + " " + fault +
                    ": it is damaged or of another version and cannot be read");
    }
    // Limits the lines that a save with many unreadable entries can produce; the rest are only
    // counted. With 12 entries left out and a limit of 10, ten are named and the next message
    // tells of 2 more.
    const std::size_t named = std::min(leftOut.size(), engine::Keepbox::kLeftOutNamed);
    for (std::size_t i = 0; i < named; ++i) {
        err << kToolName << ": " << Printable(stored.string()) << " " << leftOut[i].fault
            << "; the entry is left out\n";
    }
    if (leftOut.size() > named) {
        err << kToolName << ": " << Printable(stored.string()) << " has " << leftOut.size() - named
            << " more entries that cannot be read; they are left out too\n";
    }
    // Declared after store and before the runtime: destruction runs in reverse, so the runtime is
    // torn down while this store is still installed, and the previous one is back before store
    // itself goes.
    InstalledStore installed(store);

    // The key lies in a scene of the game's assets, found as the game finds them.
    const engine::AssetFolder assets = engine::FindAssetFolder(engine::ProcessAssetLookup(parsed->assets));
    if (!assets.found()) return fail(assets.error);
    // Read as the game reads its own --scene: a scene path, with or without ".scene.json", or a file.
    parsed->scene = engine::SceneArgumentPath(parsed->scene, assets.root);
    engine::Runtime runtime({.assetRoot = assets.root});
    engine::SceneLoader::Install(runtime);
    if (!runtime.LoadSceneNow(parsed->scene))
        return fail("the scene " + Printable(parsed->scene) + " cannot be loaded");
    // Instance() gives nothing without a registered manager or a running runtime, so this has to
    // follow the scene load. The call also registers the manager it finds, and checking here stops
    // the tool before any output folder is made.
    if (!EncryptionKeyManager::Instance()) {
        return fail("the scene " + Printable(parsed->scene) +
                    " has no active EncryptionKeyManager, so there is no key");
    }

    const fs::path outFile(parsed->out);
    // A bare name such as save.json has no parent path and needs no folder. The error code is
    // tested rather than the result, which is also false when the folder already exists.
    if (outFile.has_parent_path()) {
        fs::create_directories(outFile.parent_path(), ec);
        if (ec)
            return fail("cannot create the folder " + Printable(outFile.parent_path().string()) + ": " + ec.message());
    }
    // An explicit --format wins over the name. Otherwise the extension is compared with case:
    // report.txt gives Txt, while report.TXT and report give Json.
    const FileExtension format =
        parsed->format.value_or(outFile.extension() == ".txt" ? FileExtension::Txt : FileExtension::Json);

    auto& exploration = engine::GameObject::Create(kToolName).AddComponent<AESDataExploration>();
    exploration.keyValueList = parsed->pairs;
    std::vector<std::string> absent;
    try {
        // Two kinds of failure are kept apart: false means the file could not be written, an
        // exception that the export broke off. Keys without an entry are neither; they are
        // collected in absent.
        if (!exploration.ExportTo(outFile, format, &absent)) return fail("cannot write " + Printable(outFile.string()));
    } catch (const std::exception& exception) {
        return fail(std::string("the export stopped: ") + exception.what());
    }
    // Counts the requested pairs, absent ones included: three pairs with one missing print "wrote
    // 3 values" and the run still ends with kSomeAbsent.
    out << "wrote " << parsed->pairs.size() << (parsed->pairs.size() == 1 ? " value" : " values") << " to "
        << Printable(outFile.string()) << "\n";
    if (absent.empty()) return kDone;
    std::string names;
    for (const std::string& key : absent) names += (names.empty() ? "" : ", ") + Printable(key);
    err << kToolName << ": " << Printable(stored.string()) << " has no readable entry for: " << names
        << " (marked absent in " << Printable(outFile.string()) << ")\n";
    return kSomeAbsent;
}

}  // namespace game
