#pragma once

// The key handed to SQLCipher for a database file. SQLCipher stretches the program's passphrase
// with 64,000 rounds of PBKDF2-HMAC-SHA1 over the file's salt (its first 16 bytes) at every open
// (some 30 ms), and a start-up opens the database and its backup, a copy with the same salt, more
// than once. OpenSSL's PBKDF2 does the same stretch once per salt here, and SQLCipher gets the
// result as a raw key, which it uses exactly as it would have used its own stretch: the files are
// the same either way. Called from the GUI thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tanvel {

inline constexpr std::size_t kSaltSize = 16;
inline constexpr int kKeyRounds = 64000; // SQLCipher 3's default

using Salt = std::array<std::uint8_t, kSaltSize>;

// What to pass to sqlite3_key for the file at path: the raw key "x'…'" for the file's own salt, or
// the passphrase itself when the file has no salt yet (missing or new, so SQLCipher makes one).
std::string KeyForFile(const std::string &path, std::string_view passphrase);

} // namespace tanvel
