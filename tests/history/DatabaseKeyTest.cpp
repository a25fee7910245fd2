#include "DatabaseKey.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <fstream>

using namespace tanvel;

namespace {

StretchedKey Reference(const std::string &passphrase, const Salt &salt, int rounds)
{
    StretchedKey key{};
    PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                           static_cast<int>(salt.size()), rounds, static_cast<int>(key.size()), key.data());
    return key;
}

Salt Counting(std::uint8_t from)
{
    Salt s;
    for (auto &b : s)
        b = from++;
    return s;
}

} // namespace

// Against OpenSSL's own PBKDF2: the first round alone, a few, the program's count, and passphrases
// that are empty, exactly one SHA-1 block and longer than a block (hashed first).
TEST(DatabaseKey, StretchMatchesPbkdf2HmacSha1)
{
    const struct {
        std::string passphrase;
        Salt salt;
        int rounds;
    } cases[] = {
        {std::string("rovt_pelgam"), Counting(0), 1},
        {std::string("rovt_pelgam"), Counting(200), 2},
        {std::string("rovt_pelgam"), Counting(17), kKeyRounds},
        {"", Counting(3), 5},
        {std::string(64, 'k'), Counting(9), 7},
        {std::string(65, 'k'), Counting(9), 7},
        {std::string(300, '\xE5'), Salt{}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.passphrase.size() << " bytes, " << c.rounds << " rounds");
        EXPECT_EQ(StretchKey(c.passphrase, c.salt, c.rounds), Reference(c.passphrase, c.salt, c.rounds));
    }
}

TEST(DatabaseKey, FileWithoutSaltGetsThePassphrase)
{
    TempFolder folder;
    std::ofstream(folder.file("empty.mdb"));
    std::ofstream(folder.file("short.mdb")) << std::string(kSaltSize - 1, 's');
    for (const char *name : {"missing.mdb", "empty.mdb", "short.mdb"})
        EXPECT_EQ(KeyForFile(folder.file(name), "rovt_pelgam"), "rovt_pelgam") << name;
}

TEST(DatabaseKey, FileWithSaltGetsTheRawKeyForIt)
{
    TempFolder folder;
    const Salt salt = Counting(0x41);
    std::ofstream(folder.file("a.mdb"), std::ios::binary)
        << std::string(salt.begin(), salt.end()) << std::string(4000, '\0');
    const std::string key = KeyForFile(folder.file("a.mdb"), "rovt_pelgam");

    std::string expected = "x'";
    char hex[3];
    for (std::uint8_t b : Reference("rovt_pelgam", salt, kKeyRounds)) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        expected += hex;
    }
    expected += '\'';
    EXPECT_EQ(key, expected);
    // Another passphrase over the same salt is another key, not the one kept for the first.
    EXPECT_NE(KeyForFile(folder.file("a.mdb"), "another"), key);
}
