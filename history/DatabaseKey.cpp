#include "DatabaseKey.h"

// SHA1_Transform is the one call that hashes a prepared block without the per-call allocations of
// the EVP interface; OpenSSL 3 keeps it, marked deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace tanvel {

namespace {

constexpr std::size_t kDigest = SHA_DIGEST_LENGTH; // 20
constexpr std::size_t kBlock = SHA_CBLOCK;         // 64

void PutDigest(const SHA_CTX &c, std::uint8_t *out)
{
    const SHA_LONG h[5] = {c.h0, c.h1, c.h2, c.h3, c.h4};
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = static_cast<std::uint8_t>(h[i] >> 24);
        out[4 * i + 1] = static_cast<std::uint8_t>(h[i] >> 16);
        out[4 * i + 2] = static_cast<std::uint8_t>(h[i] >> 8);
        out[4 * i + 3] = static_cast<std::uint8_t>(h[i]);
    }
}

// HMAC-SHA1 with the key's inner and outer pads hashed once.
struct Hmac {
    SHA_CTX inner;
    SHA_CTX outer;

    explicit Hmac(std::string_view key)
    {
        std::uint8_t k[kBlock] = {};
        if (key.size() > kBlock)
            SHA1(reinterpret_cast<const unsigned char *>(key.data()), key.size(), k);
        else
            std::copy(key.begin(), key.end(), k);
        std::uint8_t pad[kBlock];
        std::transform(k, k + kBlock, pad, [](std::uint8_t b) { return b ^ 0x36; });
        SHA1_Init(&inner);
        SHA1_Update(&inner, pad, kBlock);
        std::transform(k, k + kBlock, pad, [](std::uint8_t b) { return b ^ 0x5c; });
        SHA1_Init(&outer);
        SHA1_Update(&outer, pad, kBlock);
    }
};

// Block `index` (1-based) of PBKDF2: U1 = HMAC(salt || index), Ui = HMAC(Ui-1), T = U1 ^ … ^ Un.
void StretchBlock(const Hmac &hmac, const Salt &salt, std::uint32_t index, int rounds, std::uint8_t *out)
{
    // Every later round hashes a 20-byte digest after a pad already hashed: one block each,
    // padded once here for a message of 64 + 20 bytes.
    std::uint8_t block[kBlock] = {};
    block[kDigest] = 0x80;
    constexpr unsigned bits = (kBlock + kDigest) * 8;
    block[kBlock - 2] = static_cast<std::uint8_t>(bits >> 8);
    block[kBlock - 1] = static_cast<std::uint8_t>(bits);

    SHA_CTX c = hmac.inner;
    SHA1_Update(&c, salt.data(), salt.size());
    const std::uint8_t be[4] = {static_cast<std::uint8_t>(index >> 24), static_cast<std::uint8_t>(index >> 16),
                                static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
    SHA1_Update(&c, be, sizeof be);
    SHA1_Final(block, &c);
    c = hmac.outer;
    SHA1_Transform(&c, block);
    PutDigest(c, block);

    std::uint8_t t[kDigest];
    std::copy(block, block + kDigest, t);
    for (int i = 1; i < rounds; ++i) {
        c = hmac.inner;
        SHA1_Transform(&c, block);
        PutDigest(c, block);
        c = hmac.outer;
        SHA1_Transform(&c, block);
        PutDigest(c, block);
        for (std::size_t j = 0; j < kDigest; ++j)
            t[j] ^= block[j];
    }
    std::copy(t, t + kDigest, out);
}

} // namespace

StretchedKey StretchKey(std::string_view passphrase, const Salt &salt, int rounds)
{
    const Hmac hmac(passphrase);
    std::uint8_t first[kDigest];
    std::uint8_t second[kDigest];
    StretchBlock(hmac, salt, 1, rounds, first);
    StretchBlock(hmac, salt, 2, rounds, second);
    StretchedKey key;
    std::copy(first, first + kDigest, key.begin());
    std::copy(second, second + (key.size() - kDigest), key.begin() + kDigest);
    return key;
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

    static std::mutex mutex;
    static std::map<std::pair<std::string, Salt>, StretchedKey> known;
    const std::lock_guard<std::mutex> lock(mutex);
    auto [it, added] = known.try_emplace({std::string(passphrase), salt});
    if (added)
        it->second = StretchKey(passphrase, salt);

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
