#pragma once
// The install's own random key: 32 bytes from libsodium's CSPRNG, kept as 64 hex digits in
// a file of the data folder that only its owner may read. The desktop social-login stand-in
// derives its user ids and its profile-server credential from it, so nothing typed on
// another install (or into another data folder) reaches this install's accounts.

#include <string>

namespace platform {

// The key in `file`, made and written there when the file is missing. A file that cannot be
// read or written, or does not hold a key, is left as it is (logged) and a key for this run
// only is returned; "" for `file` gives such a key too. Always 32 bytes.
std::string LoadOrMakeInstallKey(const std::string& file);

// BLAKE2b of `message` keyed with `key`, `bytes` long (16 to 64), as lower-case hex.
std::string KeyedHashHex(const std::string& key, const std::string& message, size_t bytes);

}  // namespace platform
