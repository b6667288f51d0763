// The save-data export's decoding of every type over arbitrary stored texts (fuzz/StoredText.h says
// how an input becomes one); the file it would write is not the point here.
//
// Each type is exported on its own, so that one that does not decode does not hide the others. An
// export either decodes its value or throws StoredValueError, as earflip-savedata reports it; any other
// way out is a fault.

#include "engine/core/GameObject.h"
#include "engine/testing/World.h"

#include "storage/AESDataExploration.h"
#include "storage/AESHelper.h"

#include <filesystem>

#include "fuzz/FuzzEntry.h"
#include "fuzz/StoredText.h"

using game::AESDataExploration;
using game::DataType;

extern "C" int EARFLIP_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    const fuzzsupport::StoredText text = fuzzsupport::StoredText::FromInput(data, size);
    engine::testing::World world;
    fuzzsupport::LoadKeyManager(world, text.useEncryption);
    world.prefs().SetString("fuzzed", text.stored);

    auto& exploration = engine::GameObject::Create("Export").AddComponent<AESDataExploration>();
    // Every value is decoded before the file is written; a path under a device, which no folder can be,
    // keeps the export from writing anything once it has.
    const std::filesystem::path nowhere = "/dev/null/export";
    for (const auto& [name, type] : engine::EnumNames<DataType>::values) {
        exploration.keyValueList = {{"fuzzed", type}};
        for (game::FileExtension format : {game::FileExtension::Json, game::FileExtension::Txt}) {
            try {
                if (exploration.ExportTo(nowhere, format)) fuzzsupport::FuzzFault();
            } catch (const game::StoredValueError&) {
                // The entry does not decode as this type: reported by name, as it should be.
            }
        }
    }
    return 0;
}
