#include "DatabaseKey.h"

#include "base/LazyLibrary.h"
#include "base/LibraryNames.h"
#include "base/Utf8Path.h"

#include <openssl/evp.h>

#include <fstream>
#include <map>

namespace tanvel {

namespace {

// OpenSSL, opened with the first database as SQLCipher (which needs it too) is: see SqliteLibrary.h.
struct Libcrypto {
    LazyLibrary library{kCryptoLibrary};
    TANVEL_LAZY_FUNCTION(library, PKCS5_PBKDF2_HMAC_SHA1);
};

} // namespace

std::string KeyForFile(const std::string &path, std::string_view passphrase)
{
    Salt salt;
    std::ifstream f(Utf8Path(path), std::ios::binary);
    const bool salted = f.read(reinterpret_cast<char *>(salt.data()), std::streamsize(salt.size())) &&
                        f.gcount() == std::streamsize(salt.size());
    if (!salted)
        return std::string(passphrase);

    using Key = std::array<unsigned char, 32>;
    static std::map<std::pair<std::string, Salt>, Key> known;
    auto [it, added] = known.try_emplace({std::string(passphrase), salt});
    const Libcrypto *crypto = LoadedFunctions<Libcrypto>();
    if (added && (!crypto ||
        crypto->PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                               static_cast<int>(salt.size()), kKeyRounds, static_cast<int>(it->second.size()),
                               it->second.data()) != 1)) {
        known.erase(it);
        return std::string(passphrase); // SQLCipher stretches it itself
    }

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string raw = "x'";
    for (unsigned char b : it->second) {
        raw += kHex[b >> 4];
        raw += kHex[b & 15];
    }
    raw += '\'';
    return raw;
}

} // namespace tanvel
