/*
 * Makes random tokens, checks their shape, and derives digests and second secrets from them. The
 * functions that need libsodium set up call start_sodium first, so callers need no order of their
 * own. Raw bytes become text through hex for digests and through unpadded base64url for tokens.
 */
#include "accounts/secrets.h"

#include <sodium.h>

#include <stdexcept>

namespace accounts {

namespace {

const std::size_t kTokenBytes = 32;
const int kBase64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

std::string hex(const unsigned char* bytes, std::size_t size) {
  // sodium_bin2hex also writes a terminating NUL: 32 bytes need 65 characters, and dropping the
  // last leaves 64.
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

std::string base64(const unsigned char* bytes, std::size_t size) {
  // The encoded length includes the terminating NUL, 44 for 32 bytes, which pop_back takes off
  // again.
  std::string out(sodium_base64_encoded_len(size, kBase64Variant), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, kBase64Variant);
  out.pop_back();
  return out;
}

}  // namespace

void start_sodium() {
  // The static is set once, even when threads race for it. sodium_init gives 1 when the library
  // was already started, which is fine too; a failure is remembered, so later calls throw as well.
  static const bool started = sodium_init() >= 0;
  if (!started) throw std::runtime_error("libsodium cannot start");
}

std::string random_token() {
  start_sodium();
  unsigned char bytes[kTokenBytes];
  randombytes_buf(bytes, sizeof bytes);
  std::string token = base64(bytes, sizeof bytes);
  // A plain memset before the return could be optimised away; sodium_memzero is not.
  sodium_memzero(bytes, sizeof bytes);
  return token;
}

bool token_shaped(std::string_view text) {
  // 32 bytes are 256 bits, and at 6 bits a character that takes 43 characters.
  if (text.size() != 43) return false;
  for (char c : text) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-' && c != '_') return false;
  }
  return true;
}

std::string token_digest(std::string_view token) {
  start_sodium();
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return hex(digest, sizeof digest);
}

std::string derived_token(std::string_view token, std::string_view label) {
  start_sodium();
  // The token keys the hash: BLAKE2b's keyed mode is a MAC.
  unsigned char key[crypto_generichash_KEYBYTES];
  crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  unsigned char derived[kTokenBytes];
  crypto_generichash(derived, sizeof derived, reinterpret_cast<const unsigned char*>(label.data()),
                     label.size(), key, sizeof key);
  sodium_memzero(key, sizeof key);
  return base64(derived, sizeof derived);
}

bool same_secret(std::string_view a, std::string_view b) {
  // sodium_memcmp takes one length for both sides, so unequal lengths must be settled before it.
  if (a.size() != b.size()) return false;
  return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace accounts
