/*
 * Produces random hex secrets and checks presented ones against stored hashes. HashSecret works on
 * the hex text itself, not on the bytes behind it, and SecretMatches repeats that hash and
 * compares the two hex strings. Random generation and hashing both pass through EnsureSodium
 * first.
 */
#include "profile_server/auth.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace profile_server {

namespace {

// libsodium must be initialised once before its random numbers are used.
void EnsureSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot be initialised");
}

std::string Hex(const unsigned char* bytes, size_t size) {
  // sodium_bin2hex also writes a terminating NUL: 16 bytes need 33 characters, and pop_back leaves
  // the 32 digits.
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

template <size_t N>
std::string RandomHex() {
  EnsureSodium();
  std::array<unsigned char, N> bytes;
  randombytes_buf(bytes.data(), bytes.size());
  std::string hex = Hex(bytes.data(), bytes.size());
  sodium_memzero(bytes.data(), bytes.size());
  return hex;
}

}  // namespace

std::string NewSessionToken() { return RandomHex<16>(); }

std::string NewSecret() { return RandomHex<32>(); }

std::string HashSecret(std::string_view secret) {
  EnsureSodium();
  std::array<unsigned char, crypto_generichash_BYTES> hash;
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                     nullptr, 0);
  return Hex(hash.data(), hash.size());
}

bool SecretMatches(std::string_view secret, std::string_view storedHash) {
  if (secret.empty() || storedHash.empty()) return false;
  std::string presented = HashSecret(secret);
  if (presented.size() != storedHash.size()) return false;  // the length of a hash is no secret
  return sodium_memcmp(presented.data(), storedHash.data(), presented.size()) == 0;
}

bool SecretMatchesAny(std::string_view secret, const std::vector<std::string>& storedHashes) {
  bool any = false;
  // SecretMatches stands left of || so that it runs for every hash; the other order would stop
  // comparing after the first match.
  for (const std::string& h : storedHashes) any = SecretMatches(secret, h) || any;
  return any;
}

}  // namespace profile_server
