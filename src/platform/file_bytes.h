#pragma once
// Whole files as bytes: the device caches (downloaded pictures and GIFs) are read and
// written through these.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The file's bytes; nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);

// Writes next to the file (`<path>.part`) and renames over it, creating the folder first,
// so the file is either the old one or the whole new one: a crash never leaves half a
// file that would count as cached. True when the new file is in place; otherwise `error`
// says what failed and no temporary file is left.
bool WriteFileWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace platform
