#pragma once
// The server's secrets: login credentials and session tokens. Both are high-entropy random
// texts, so a plain cryptographic hash (BLAKE2b-256 through libsodium) is what the store keeps;
// a presented secret is hashed and compared with the stored hash in constant time. Nothing
// here logs or keeps a secret.

#include <string>
#include <string_view>
#include <vector>

namespace profile_server {

// A new session token: 128 bits from libsodium's CSPRNG as 32 lower-case hex digits.
std::string NewSessionToken();
// A random secret of 256 bits as 64 lower-case hex digits (the demo players' credentials).
std::string NewSecret();
// The hash the store keeps for a credential or a token: 64 lower-case hex digits.
std::string HashSecret(std::string_view secret);
// True when `secret` hashes to `storedHash`; the comparison takes the same time wherever the
// two differ. False for an empty secret or an empty stored hash.
bool SecretMatches(std::string_view secret, std::string_view storedHash);
// True when `secret` matches any of the hashes (each compared in constant time).
bool SecretMatchesAny(std::string_view secret, const std::vector<std::string>& storedHashes);

}  // namespace profile_server
