#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

/// The errno that ReadRegularFile leaves when the path names something that is neither a regular file
/// nor a folder (a FIFO, a device, a socket; a folder gives EISDIR). ReadErrorText says so in words.
inline constexpr int kNotRegularFileError = EMEDIUMTYPE;

/// The one way a file from outside is read, whatever it holds (saves, cloud files, scenes, art, sounds):
/// opened without blocking, so a FIFO or a device in its place can never stall the game, and refused
/// unless it is a regular file once open (a link to one is followed). Reads at most `maxBytes` + 1 bytes
/// into `text` (one more than allowed tells a file that is too big). False with errno set when it cannot
/// be opened or read, or is no regular file (EISDIR for a folder, else kNotRegularFileError).
bool ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text);

/// The reason for a failed read as it follows "cannot be read (": the system's text, or "not a regular
/// file" for kNotRegularFileError.
std::string ReadErrorText(int error);

}  // namespace engine
