#include "DatabaseKey.h"

#include "base/LazyLibrary.h"

#include <nettle/pbkdf2.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>

namespace tanvel {

namespace {

// Both opened with the first database, as SQLCipher (which needs OpenSSL too) is: see
// SqliteLibrary.h. OpenSSL stands in where Nettle is missing.
struct Nettle {
    LazyLibrary library{"libnettle.so.8"};
    TANVEL_LAZY_FUNCTION(library, nettle_pbkdf2_hmac_sha1);
};

struct Libcrypto {
    LazyLibrary library{"libcrypto.so.3"};
    TANVEL_LAZY_FUNCTION(library, PKCS5_PBKDF2_HMAC_SHA1);
};

} // namespace

bool StretchPassphrase(std::string_view passphrase, std::span<const std::uint8_t> salt, int rounds,
                       std::span<std::uint8_t> key)
{
    if (const Nettle *nettle = LoadedFunctions<Nettle>()) {
        nettle->nettle_pbkdf2_hmac_sha1(passphrase.size(), reinterpret_cast<const std::uint8_t *>(passphrase.data()),
                                        static_cast<unsigned>(rounds), salt.size(), salt.data(), key.size(), key.data());
        return true;
    }
    const Libcrypto *crypto = LoadedFunctions<Libcrypto>();
    return crypto && crypto->PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                                                    static_cast<int>(salt.size()), rounds, static_cast<int>(key.size()),
                                                    key.data()) == 1;
}

std::string KeyForFile(const std::string &path, std::string_view passphrase)
{
    Salt salt;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    const bool salted = f && std::fread(salt.data(), 1, salt.size(), f) == salt.size();
    if (f)
        std::fclose(f);
    if (!salted)
        return std::string(passphrase);

    using Key = std::array<std::uint8_t, 32>;
    static std::map<std::pair<std::string, Salt>, Key> known;
    auto [it, added] = known.try_emplace({std::string(passphrase), salt});
    if (added && !StretchPassphrase(passphrase, salt, kKeyRounds, it->second)) {
        known.erase(it);
        return std::string(passphrase); // SQLCipher stretches it itself
    }

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string raw = "x'";
    for (std::uint8_t b : it->second) {
        raw += kHex[b >> 4];
        raw += kHex[b & 15];
    }
    raw += '\'';
    return raw;
}

} // namespace tanvel
