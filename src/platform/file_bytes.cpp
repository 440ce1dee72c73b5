/*
 * Reads a file into memory in one go, and writes one through a temporary neighbour that is renamed
 * into place.
 */
#include "platform/file_bytes.h"

#include <fstream>
#include <iterator>

namespace platform {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty vector, which is not the same as no result.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteFileWhole(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  fs::path temp = path;
  // Staying in the same folder keeps the rename within one file system.
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late failure such as a full disk shows in the check below.
    out.close();
    if (!out) {
      error = "cannot write " + temp.string();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot move " + path.string() + " into place: " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace platform
