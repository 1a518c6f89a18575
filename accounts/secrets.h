// The secrets that accounts hand out, and how they are kept: random
// tokens from libsodium's generator, and their digests, which are all the
// tables hold. A token is 256 random bits, so a fast keyless hash is as
// good as a slow one for it; only passwords need Argon2 (passwords.h).
#ifndef ONTOLOGIE_ACCOUNTS_SECRETS_H_
#define ONTOLOGIE_ACCOUNTS_SECRETS_H_

#include <string>
#include <string_view>

namespace accounts {

// Starts libsodium once; every function here and in passwords.h calls it.
// Raises std::runtime_error when the library cannot start.
void start_sodium();

// 32 random bytes as 43 characters of unpadded base64url, fit for a
// cookie, a header and a form field alike.
std::string random_token();

// Whether text has the shape random_token gives (43 base64url
// characters), so that anything else is refused before a lookup.
bool token_shaped(std::string_view text);

// The BLAKE2b-256 digest of token, as 64 lowercase hex digits: what a
// table keeps in place of the token.
std::string token_digest(std::string_view token);

// A second secret derived from token under a label ("csrf"): as
// unguessable as the token, yet it reveals nothing of it, so that a form
// may carry it where the cookie may not be read.
std::string derived_token(std::string_view token, std::string_view label);

// a == b in a time that depends on their lengths only.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace accounts

#endif  // ONTOLOGIE_ACCOUNTS_SECRETS_H_
