/*
 * Hashes and verifies passwords through libsodium, at a cost that the environment may set.
 * hash_password and verify_password each hold one of the process-wide slots while libsodium works,
 * which bounds the memory in use at one time. decoy_hash goes through hash_password and so waits
 * for a slot as well.
 */
#include "accounts/passwords.h"

#include <sodium.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "accounts/secrets.h"

namespace accounts {

namespace {

const int kConcurrentHashes = 4;

std::size_t setting(const char* name, std::size_t fallback, std::size_t low, std::size_t high) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  // strtoull alone would skip leading blanks and take a sign, turning "-1" into a huge number, so
  // the first character must be a digit. The end check refuses "64x", and an overflow yields the
  // largest value, which lies above high.
  if (*end != '\0' || text[0] < '0' || text[0] > '9' || value < low || value > high) {
    throw std::invalid_argument(std::string(name) + ": a number from " + std::to_string(low) +
                                " to " + std::to_string(high) + " expected");
  }
  return value;
}

unsigned long long opslimit(const PasswordCost& cost) { return cost.passes; }
std::size_t memlimit(const PasswordCost& cost) { return cost.memory_mib * 1024 * 1024; }

// Counts the hashes being computed, so that no more than a few hold their
// memory at once.
class HashSlots {
 public:
  void take() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested again after each wake-up, so a spurious one, or a slot taken by
    // another thread meanwhile, cannot push busy_ past the limit.
    freed_.wait(lock, [this] { return busy_ < kConcurrentHashes; });
    ++busy_;
  }
  void give_back() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --busy_;
    }
    // Notifying after the lock is released lets the woken thread take the mutex at once.
    freed_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  int busy_ = 0;
};

HashSlots& slots() {
  static HashSlots shared;
  return shared;
}

// Holds a slot for its scope, so that the slot is given back also when hash_password throws.
// Copying is deleted because a copy would give the same slot back twice.
struct Slot {
  Slot() { slots().take(); }
  ~Slot() { slots().give_back(); }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
};

}  // namespace

PasswordCost password_cost_from_environment() {
  PasswordCost cost;
  cost.memory_mib =
      setting("ONTOLOGIE_PASSWORD_MEMORY_MIB", cost.memory_mib, kFloorMemoryMib, 4096);
  cost.passes =
      static_cast<unsigned>(setting("ONTOLOGIE_PASSWORD_PASSES", cost.passes, kFloorPasses, 10));
  return cost;
}

std::string password_problem(std::string_view password) {
  if (password.size() < kShortestPassword) {
    return "a password needs at least " + std::to_string(kShortestPassword) + " characters";
  }
  if (password.size() > kLongestPassword) {
    return "a password may have at most " + std::to_string(kLongestPassword) + " bytes";
  }
  if (password.find('\0') != std::string_view::npos) return "a password cannot hold a NUL byte";
  return "";
}

std::string hash_password(std::string_view password, const PasswordCost& cost) {
  start_sodium();
  char hash[crypto_pwhash_STRBYTES];
  Slot slot;
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), opslimit(cost), memlimit(cost),
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("not enough memory to hash a password");
  }
  return hash;
}

bool verify_password(std::string_view password, const std::string& hash) {
  start_sodium();
  // crypto_pwhash_STRBYTES counts the terminating NUL, so a real hash is at least one character
  // shorter.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  Slot slot;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool needs_rehash(const std::string& hash, const PasswordCost& cost) {
  start_sodium();
  // libsodium answers -1 for a text that it cannot read as a hash; that counts as needing a new
  // one too.
  return crypto_pwhash_str_needs_rehash(hash.c_str(), opslimit(cost), memlimit(cost)) != 0;
}

const std::string& decoy_hash(const PasswordCost& cost) {
  static std::mutex mutex;
  static std::string hash;
  // The lock is held while the first hash is computed, so callers arriving together wait for it
  // and do not each make their own. Only the first call's cost counts; afterwards the string never
  // changes, which keeps the returned reference valid without the lock.
  std::lock_guard<std::mutex> lock(mutex);
  if (hash.empty()) hash = hash_password(random_token(), cost);
  return hash;
}

}  // namespace accounts
