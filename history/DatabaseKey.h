#pragma once

// The key handed to SQLCipher for a database file. SQLCipher stretches the program's passphrase
// with 64,000 rounds of PBKDF2-HMAC-SHA1 over the file's salt (its first 16 bytes) at every open,
// which through OpenSSL's generic interface took longer than everything else in a start-up, and a
// start-up opens two files (the backup is checked, then the database opened). The same stretch done
// here runs several times faster and is kept per salt; the backup is a copy of the database, so
// both files share one. The program derives it on a thread of its own while Qt starts. The result is given to SQLCipher as a raw key, which it uses exactly as it
// would have used its own stretch: the files are the same either way.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tanvel {

inline constexpr std::size_t kSaltSize = 16;
inline constexpr int kKeyRounds = 64000; // SQLCipher 3's default

using Salt = std::array<std::uint8_t, kSaltSize>;
using StretchedKey = std::array<std::uint8_t, 32>;

// PBKDF2-HMAC-SHA1 of passphrase over salt, 32 bytes.
StretchedKey StretchKey(std::string_view passphrase, const Salt &salt, int rounds = kKeyRounds);

// What to pass to sqlite3_key for the file at path: the raw key "x'…'" for the file's own salt, or
// the passphrase itself when the file has no salt yet (missing or new, so SQLCipher makes one).
std::string KeyForFile(const std::string &path, std::string_view passphrase);

} // namespace tanvel
