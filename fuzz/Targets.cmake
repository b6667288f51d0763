# The fuzz targets, one line each: the name (its corpus folder fuzz/corpus/<name>, its crash folder
# fuzz/crashes/<name> and the argument of scripts/fuzz), its source in fuzz/, and the name its entry
# function takes when the test suite compiles the source to replay those folders.
set(EARFLIP_FUZZ_TARGETS keepbox aeshelper savedata scene base64 clouddb cloudjournal)
set(EARFLIP_FUZZ_TARGET_keepbox KeepboxFuzz.cpp FuzzKeepbox)
set(EARFLIP_FUZZ_TARGET_aeshelper AESHelperFuzz.cpp FuzzAESHelper)
set(EARFLIP_FUZZ_TARGET_savedata SaveDataFuzz.cpp FuzzSaveData)
set(EARFLIP_FUZZ_TARGET_scene SceneLoaderFuzz.cpp FuzzSceneLoader)
set(EARFLIP_FUZZ_TARGET_base64 Base64Fuzz.cpp FuzzBase64)
set(EARFLIP_FUZZ_TARGET_clouddb CloudDatabaseFuzz.cpp FuzzCloudDatabase)
set(EARFLIP_FUZZ_TARGET_cloudjournal CloudJournalFuzz.cpp FuzzCloudJournal)

set(EARFLIP_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# Compiles every target's source into `target` under its replay name, and tells it where the folders
# are (EARFLIP_FUZZ_DIR).
function(earflip_add_fuzz_replay target)
  foreach(name IN LISTS EARFLIP_FUZZ_TARGETS)
    list(GET EARFLIP_FUZZ_TARGET_${name} 0 source)
    list(GET EARFLIP_FUZZ_TARGET_${name} 1 entry)
    target_sources(${target} PRIVATE ${EARFLIP_FUZZ_DIR}/${source})
    set_source_files_properties(${EARFLIP_FUZZ_DIR}/${source} PROPERTIES COMPILE_DEFINITIONS
                                                                         "EARFLIP_FUZZ_ENTRY=${entry}")
  endforeach()
  target_compile_definitions(${target} PRIVATE EARFLIP_FUZZ_DIR="${EARFLIP_FUZZ_DIR}")
endfunction()
