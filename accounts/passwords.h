// Passwords, kept only as Argon2id hashes (libsodium's crypto_pwhash_str):
// each hash carries its own salt and cost, so a hash made at one cost
// verifies after the cost has changed, and is made again at the new one
// on the next sign-in.
#ifndef ONTOLOGIE_ACCOUNTS_PASSWORDS_H_
#define ONTOLOGIE_ACCOUNTS_PASSWORDS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace accounts {

// What a hash costs: memory in MiB and passes over it. Never below the
// floor of 19 MiB and 2 passes.
struct PasswordCost {
  std::size_t memory_mib = 64;
  unsigned passes = 2;
};
const std::size_t kFloorMemoryMib = 19;
const unsigned kFloorPasses = 2;

// The cost from ONTOLOGIE_PASSWORD_MEMORY_MIB (19 to 4096, default 64)
// and ONTOLOGIE_PASSWORD_PASSES (2 to 10, default 2). Raises
// std::invalid_argument naming the variable when one is out of range.
PasswordCost password_cost_from_environment();

// The longest password taken, in bytes; the shortest is kShortestPassword.
const std::size_t kLongestPassword = 1024;
const std::size_t kShortestPassword = 8;

// Why password cannot be one, or "" when it can.
std::string password_problem(std::string_view password);

// A new hash of password at cost, in crypto_pwhash_str's text form. Raises
// std::runtime_error when memory runs out.
std::string hash_password(std::string_view password, const PasswordCost& cost);

// Whether password is the one that hash was made from. A hash that is no
// hash (empty, damaged) verifies nothing. At most a few verifications run
// at once in a process, so that a burst of sign-ins cannot take all of
// its memory; the others wait.
bool verify_password(std::string_view password, const std::string& hash);

// Whether hash was made at another cost than cost.
bool needs_rehash(const std::string& hash, const PasswordCost& cost);

// A hash of no one's password at cost, made once per process: verifying
// against it when a name is unknown takes as long as for a known one.
const std::string& decoy_hash(const PasswordCost& cost);

}  // namespace accounts

#endif  // ONTOLOGIE_ACCOUNTS_PASSWORDS_H_
