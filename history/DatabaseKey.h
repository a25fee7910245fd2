#pragma once

// The key handed to SQLCipher for a database file. SQLCipher stretches the program's passphrase
// with 64,000 rounds of PBKDF2-HMAC-SHA1 over the file's salt (its first 16 bytes) at every open,
// and a start-up opens the database and its backup, a copy with the same salt, more than once.
// The stretch is done here once per salt, and SQLCipher gets the result as a raw key, which it uses
// exactly as it would have used its own stretch: the files are the same either way. Nettle's
// PBKDF2 keeps the HMAC's inner and outer states prepared once for all rounds (some 10 ms where
// OpenSSL's, which sets them up again at every round, takes 35-45). Called from the GUI thread only.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tanvel {

inline constexpr std::size_t kSaltSize = 16;
inline constexpr int kKeyRounds = 64000; // SQLCipher 3's default

using Salt = std::array<std::uint8_t, kSaltSize>;

// What to pass to sqlite3_key for the file at path: the raw key "x'…'" for the file's own salt, or
// the passphrase itself when the file has no salt yet (missing or new, so SQLCipher makes one).
std::string KeyForFile(const std::string &path, std::string_view passphrase);

// PBKDF2-HMAC-SHA1 of the passphrase over the salt, key.size() bytes; false when neither Nettle nor
// OpenSSL can be loaded.
bool StretchPassphrase(std::string_view passphrase, std::span<const std::uint8_t> salt, int rounds,
                       std::span<std::uint8_t> key);

} // namespace tanvel
