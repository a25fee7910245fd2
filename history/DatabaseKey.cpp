/*
 * Turns the passphrase into a SQLCipher raw key for a given file. It stretches the passphrase once
 * per passphrase and salt, then reuses the result. KeyForFile reads the salt from the file's start
 * and asks StretchPassphrase for the key. StretchPassphrase uses Nettle when its header was found
 * at build time and the library loads. Otherwise it falls back to OpenSSL's libcrypto.
 */
#include "DatabaseKey.h"

#include "base/LazyLibrary.h"
#include "base/LibraryNames.h"
#include "base/Utf8Path.h"

#if __has_include(<nettle/pbkdf2.h>)
#include <nettle/pbkdf2.h>
// __has_include decides at compile time, so the Nettle path exists only where its header was
// present.
#define TANVEL_HAS_NETTLE 1
#endif
#include <openssl/evp.h>

#include <fstream>
#include <map>

namespace tanvel {

namespace {

// Both opened with the first database, as SQLCipher (which needs OpenSSL too) is: see
// SqliteLibrary.h. OpenSSL stands in where Nettle is missing.
#ifdef TANVEL_HAS_NETTLE
struct Nettle {
    LazyLibrary library{kNettleLibrary};
    TANVEL_LAZY_FUNCTION(library, nettle_pbkdf2_hmac_sha1);
};
#endif

struct Libcrypto {
    LazyLibrary library{kCryptoLibrary};
    TANVEL_LAZY_FUNCTION(library, PKCS5_PBKDF2_HMAC_SHA1);
};

} // namespace

bool StretchPassphrase(std::string_view passphrase, std::span<const std::uint8_t> salt, int rounds,
                       std::span<std::uint8_t> key)
{
#ifdef TANVEL_HAS_NETTLE
    // If Nettle fails to load at run time, control falls through to OpenSSL.
    if (const Nettle *nettle = LoadedFunctions<Nettle>()) {
        nettle->nettle_pbkdf2_hmac_sha1(passphrase.size(), reinterpret_cast<const std::uint8_t *>(passphrase.data()),
                                        static_cast<unsigned>(rounds), salt.size(), salt.data(), key.size(), key.data());
        return true;
    }
#endif
    const Libcrypto *crypto = LoadedFunctions<Libcrypto>();
    // OpenSSL reports success by returning 1. Every size is narrowed to int for its interface.
    return crypto && crypto->PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                                                    static_cast<int>(salt.size()), rounds, static_cast<int>(key.size()),
                                                    key.data()) == 1;
}

std::string KeyForFile(const std::string &path, std::string_view passphrase)
{
    Salt salt;
    std::ifstream f(Utf8Path(path), std::ios::binary);
    // A missing or short file yields no salt, so the passphrase is returned for SQLCipher to salt
    // itself.
    const bool salted = f.read(reinterpret_cast<char *>(salt.data()), std::streamsize(salt.size())) &&
                        f.gcount() == std::streamsize(salt.size());
    if (!salted)
        return std::string(passphrase);

    using Key = std::array<std::uint8_t, 32>;
    static std::map<std::pair<std::string, Salt>, Key> known;
    // The entry is made before stretching. A failed stretch erases it, so no unfilled key remains
    // cached for a later call.
    auto [it, added] = known.try_emplace({std::string(passphrase), salt});
    if (added && !StretchPassphrase(passphrase, salt, kKeyRounds, it->second)) {
        known.erase(it);
        return std::string(passphrase); // SQLCipher stretches it itself
    }

    static constexpr char kHex[] = "0123456789ABCDEF";
    // Each byte becomes two uppercase hex digits, so 0x0A then 0xF3 gives "x'0AF3…'". 32 bytes
    // make 64 digits, 67 characters in all.
    std::string raw = "x'";
    for (std::uint8_t b : it->second) {
        raw += kHex[b >> 4];
        raw += kHex[b & 15];
    }
    raw += '\'';
    return raw;
}

} // namespace tanvel
