/*
 * Keeps a random 32-byte key in a file as hex text and computes keyed hashes with such a key. A
 * stored key is read back and checked; a missing file is created with a new one. When the file can
 * be neither used nor written, the caller still gets a random key, which lasts only as long as the
 * caller keeps it.
 */
#include "platform/services/install_key.h"

#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/file_bytes.h"
#include "platform/log.h"

namespace platform {

namespace {

constexpr size_t kKeyBytes = 32;

bool SodiumReady() {
  // sodium_init returns 1 when the library was already set up, so only a negative result is a
  // failure. The static makes the call happen once.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string RandomKey() {
  if (!SodiumReady()) log::error("social: libsodium cannot be initialised");
  std::string key(kKeyBytes, '\0');
  randombytes_buf(key.data(), key.size());
  return key;
}

}  // namespace

std::string LoadOrMakeInstallKey(const std::string& file) {
  if (file.empty()) return RandomKey();
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    auto bytes = ReadFileBytes(file);
    std::string key(kKeyBytes, '\0');
    size_t length = 0;
    // The newline is skipped as the file's line end; other stray characters fail the parse. The
    // length check refuses short keys: 62 digits give only 31 bytes.
    if (bytes && SodiumReady() &&
        sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(),
                       reinterpret_cast<const char*>(bytes->data()), bytes->size(), "\n", &length, nullptr) == 0 &&
        length == kKeyBytes)
      return key;
    log::error("social: the install key {} is unreadable or not a key; it is kept as it is and this run logs in "
               "with a key of its own (its accounts are not the install's)",
               file);
    return RandomKey();
  }
  std::string key = RandomKey();
  // 64 digits plus the NUL that sodium_bin2hex writes; the NUL's place then takes the newline.
  std::string hex(kKeyBytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size());
  hex.back() = '\n';
  std::string error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  if (!WriteFileWhole(file, std::vector<uint8_t>(hex.begin(), hex.end()), error)) {
    log::error("social: the install key cannot be written to {}: {}; this run's key is its own", file, error);
    return key;
  }
  ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
  log::info("social: made the install key {}", file);
  return key;
}

std::string KeyedHashHex(const std::string& key, const std::string& message, size_t bytes) {
  SodiumReady();
  std::vector<unsigned char> hash(bytes);
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                     reinterpret_cast<const unsigned char*>(key.data()), key.size());
  // For 16 bytes this is 33 characters: 32 digits and a NUL, which pop_back removes.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  hex.pop_back();
  return hex;
}

}  // namespace platform
