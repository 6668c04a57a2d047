/*
 * Checks the digests, HMACs and ciphers of HV::Data against published vectors, then pins how keys,
 * vectors and data of awkward lengths are treated. The cipher calls return optionals: a refused
 * input yields no value, so tests assert a result before dereferencing it where several checks
 * depend on it. Encryption takes an options argument in which 0 means CBC without padding, while
 * decryption is given no options and leaves padding in place. The two helpers at the top build the
 * byte strings for expectations and for padded keys.
 */
#include "HVCore/Foundation/Data+Crypto.h"

#include <gtest/gtest.h>

namespace {

using HV::Data::Crypto::KeyValue;

// fromHex skips characters that are not hex digits, so a mistyped vector becomes other bytes and
// shows up as a failed comparison, not as a decoding error.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The byte comes first and the count second: repeated(0, 11) is eleven zero bytes.
QByteArray repeated(char byte, qsizetype count)
{
    return QByteArray(count, byte);
}

} // namespace

TEST(DataCrypto, DigestsMatchTheStandardVectors)
{
    const QByteArray abc = QByteArrayLiteral("abc");
    // These 56 bytes no longer fit one 64-byte block once the marker byte and the 8-byte length
    // are added (56 + 1 + 8 = 65), so SHA-1 and SHA-256 must carry their state into a second
    // block.
    const QByteArray twoBlocks = QByteArrayLiteral("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    // Empty data has a digest of its own; it does not give an empty result.
    EXPECT_EQ(HV::Data::md5Digest(QByteArray()), hex("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(HV::Data::md5Digest(abc), hex("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(HV::Data::sha1Digest(abc), hex("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(HV::Data::sha1Digest(twoBlocks), hex("84983e441c3bd26ebaae4aa1f95129e5e54670f1"));
    EXPECT_EQ(HV::Data::sha256Digest(abc), hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(HV::Data::sha256Digest(twoBlocks),
              hex("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"));
    EXPECT_EQ(HV::Data::sha512Digest(abc),
              hex("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                  "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"));
    EXPECT_EQ(HV::Data::md5Digest(abc).size(), 16); // raw bytes, never hex text
}

TEST(DataCrypto, HMACMatchesRFC2202AndRFC4231)
{
    const struct
    {
        QByteArray key;
        QByteArray data;
        QByteArray sha1;
        QByteArray sha256;
    } cases[] = {
        {repeated('\x0b', 20), "Hi There", hex("b617318655057264e28bc0b6fb378c8ef146be00"),
         hex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7")},
        {"Jefe", "what do ya want for nothing?", hex("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"),
         hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843")},
    };
    for (const auto& testCase : cases) {
        // The data goes first and the key second. HMAC is not symmetric in the two, so swapped
        // arguments would fail here.
        EXPECT_EQ(HV::Data::hmacSHA1(testCase.data, testCase.key), testCase.sha1);
        EXPECT_EQ(HV::Data::hmacSHA265(testCase.data, testCase.key), testCase.sha256);
    }
    // Keys longer than the block size are hashed first.
    const QByteArray longKeyData = "Test Using Larger Than Block-Size Key - Hash Key First";
    EXPECT_EQ(HV::Data::hmacSHA1(longKeyData, repeated('\xaa', 80)), hex("aa4ae5e15272d00e95705637ce8a3b55ed402112"));
    // 80 and 131 bytes both exceed the 64-byte block of SHA-1 and SHA-256, while the 20-byte and
    // 4-byte keys above take the zero-filled path.
    EXPECT_EQ(HV::Data::hmacSHA265(longKeyData, repeated('\xaa', 131)),
              hex("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"));
    // A key as text and as its UTF-8 bytes give the same code.
    EXPECT_EQ(HV::Data::hmacSHA265("data", KeyValue(QStringLiteral("schlüssel"))),
              HV::Data::hmacSHA265("data", KeyValue(QStringLiteral("schlüssel").toUtf8())));
}

TEST(DataCrypto, AESCBCMatchesNISTVectors)
{
    const QByteArray vector = hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plaintext = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const QByteArray aes128Key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray aes128Cipher = hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                        "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    // With options 0 the 64 bytes of plaintext give exactly 64 bytes of ciphertext. PKCS7 would
    // add a whole block of 16 and break the comparison.
    EXPECT_EQ(HV::Data::encryptedAES128Data(plaintext, aes128Key, KeyValue(vector), 0), aes128Cipher);
    EXPECT_EQ(HV::Data::decryptedAES128Data(aes128Cipher, aes128Key, KeyValue(vector)), plaintext);

    const QByteArray aes256Key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    // The 32-byte key selects AES-256 although the function is named for AES-128. One block is
    // enough, because in CBC the first ciphertext block does not depend on later plaintext.
    const auto aes256Cipher = HV::Data::encryptedAES128Data(plaintext.left(16), aes256Key, KeyValue(vector), 0);
    EXPECT_EQ(aes256Cipher, hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
}

TEST(DataCrypto, AESFitsKeysAndVectors)
{
    // This must be exactly 16 bytes: without padding a partial block is refused, and two results
    // without a value would compare equal and prove nothing.
    const QByteArray block = QByteArrayLiteral("sixteen byte blk");
    const auto encrypt = [&](const QByteArray& key, std::optional<KeyValue> vector = std::nullopt) {
        return HV::Data::encryptedAES128Data(block, key, vector, 0);
    };
    const QByteArray fiveByteKey = "abcde";
    // A key shorter than 16 bytes is filled with zeros: 5 + 11 = 16.
    EXPECT_EQ(encrypt(fiveByteKey), encrypt(fiveByteKey + repeated(0, 11)));

    const QByteArray twentyByteKey = "twenty-byte-key-1234";
    // Above 16 bytes the key is filled up to the next AES size, 20 + 4 = 24. The line after rules
    // out that it is cut to 16 instead.
    EXPECT_EQ(encrypt(twentyByteKey), encrypt(twentyByteKey + repeated(0, 4))); // AES-192
    EXPECT_NE(encrypt(twentyByteKey), encrypt(twentyByteKey.left(16)));

    const QByteArray fortyByteKey = "forty-byte-key-forty-byte-key-forty-byt";
    // The literal holds 39 bytes; the fortieth is appended where the long key is used.
    ASSERT_EQ(fortyByteKey.size() + 1, 40);
    // Nothing beyond 32 bytes of a key counts, so bytes 33 to 40 change nothing.
    EXPECT_EQ(encrypt(fortyByteKey + "e"), encrypt((fortyByteKey + "e").left(32))); // AES-256

    const QByteArray thirtyTwoByteKey = fortyByteKey.left(32);
    const QByteArray vector = "vector sixteen b";
    // Only the first 16 bytes of a longer vector are used.
    EXPECT_EQ(encrypt(thirtyTwoByteKey, KeyValue(vector)),
              encrypt(thirtyTwoByteKey, KeyValue(vector + repeated(0, 16))));
    // A missing vector means sixteen zero bytes. The next line shows that a given vector does
    // change the result.
    EXPECT_EQ(encrypt(thirtyTwoByteKey), encrypt(thirtyTwoByteKey, KeyValue(repeated(0, 16))));
    EXPECT_NE(encrypt(thirtyTwoByteKey), encrypt(thirtyTwoByteKey, KeyValue(vector)));
}

TEST(DataCrypto, AESPaddingAndBlockRules)
{
    const QByteArray key = "key";
    const QByteArray vector = "iv";
    const auto padded = HV::Data::encryptedAES128Data("hello", key, KeyValue(vector), HV::Data::Crypto::PKCS7Padding);
    ASSERT_TRUE(padded);
    // PKCS7 fills 5 bytes up to 16 with eleven bytes of value 11 (0x0B), which the caller has to
    // strip after decrypting.
    EXPECT_EQ(padded->size(), 16);
    // Decryption keeps the padding.
    EXPECT_EQ(HV::Data::decryptedAES128Data(*padded, key, KeyValue(vector)), QByteArray("hello") + repeated(0x0B, 11));
    // With this 3-byte key both functions agree, so the 256 in the name does not force a 32-byte
    // key.
    EXPECT_EQ(HV::Data::decryptedAES256Data(*padded, key, KeyValue(vector)),
              HV::Data::decryptedAES128Data(*padded, key, KeyValue(vector)));

    // Without padding the length must be a multiple of 16 and not zero: 5 and 0 bytes give no
    // value, 32 bytes do.
    EXPECT_FALSE(HV::Data::encryptedAES128Data("hello", key, std::nullopt, 0));
    EXPECT_EQ(HV::Data::encryptedAES128Data(repeated('x', 32), key, std::nullopt, 0)->size(), 32);
    EXPECT_FALSE(HV::Data::encryptedAES128Data(QByteArray(), key, std::nullopt, 0));
    // Empty data with PKCS7 becomes one full block of padding.
    EXPECT_EQ(HV::Data::encryptedAES128Data(QByteArray(), key, std::nullopt, HV::Data::Crypto::PKCS7Padding)->size(), 16);
    EXPECT_FALSE(HV::Data::decryptedAES128Data(QByteArray(), key, std::nullopt));
    // Ciphertext must be whole blocks too; 17 bytes is one too many.
    EXPECT_FALSE(HV::Data::decryptedAES128Data(repeated('x', 17), key, std::nullopt));

    // An ECB ciphertext is decrypted as CBC: with a zero vector only the first
    // block comes back.
    const QByteArray twoBlocks = repeated('a', 16) + repeated('b', 16);
    const auto ecb = HV::Data::encryptedAES128Data(twoBlocks, key, std::nullopt, HV::Data::Crypto::ECBMode);
    ASSERT_TRUE(ecb);
    const auto decrypted = HV::Data::decryptedAES128Data(*ecb, key, std::nullopt);
    ASSERT_TRUE(decrypted);
    // CBC decryption XORs each block with the ciphertext block before it. The first is XORed with
    // zeros and survives; the second is mixed with the first block of the ciphertext and does not.
    EXPECT_EQ(decrypted->left(16), twoBlocks.left(16));
    EXPECT_NE(decrypted->mid(16), twoBlocks.mid(16));
}

TEST(DataCrypto, RC4RoundTripAndKeyRules)
{
    // The widely published vector: key "Key", plaintext "Plaintext".
    EXPECT_EQ(HV::Data::encryptedRC4Data("Plaintext", KeyValue(QStringLiteral("Key"))), hex("bbf316e8d940af0ad3"));

    const QByteArray text = "A text that goes through RC4 and back.";
    const auto encrypted = HV::Data::encryptedRC4Data(text, "secret");
    ASSERT_TRUE(encrypted);
    EXPECT_NE(*encrypted, text);
    EXPECT_EQ(HV::Data::decryptedRC4Data(*encrypted, "secret"), text);

    // The key is 516 bytes long; RC4 uses the first 512 and ignores the tail.
    const QByteArray longKey = repeated('k', 512) + "tail";
    EXPECT_EQ(HV::Data::encryptedRC4Data(text, longKey), HV::Data::encryptedRC4Data(text, longKey.left(512)));
    // Neither empty data nor an empty key is accepted.
    EXPECT_FALSE(HV::Data::encryptedRC4Data(QByteArray(), "secret"));
    EXPECT_FALSE(HV::Data::encryptedRC4Data(text, QByteArray()));
}

TEST(DataCrypto, OtherAlgorithmsPassThroughToTheCipherLibrary)
{
    using namespace HV::Data::Crypto;
    const QByteArray text = "legacy cipher";
    const struct
    {
        std::uint32_t algorithm;
        QByteArray key;
    } cases[] = {
        {DES, "8bytekey"},
        {TripleDES, "twenty-four-byte-key-3de"},
        {CAST, "cast key"},
        {RC2, "rc2 key bytes"},
        {Blowfish, "blowfish key"},
    };
    for (const auto& testCase : cases) {
        const auto encrypted = HV::Data::encryptedData(text, testCase.algorithm, testCase.key, std::nullopt, PKCS7Padding);
        ASSERT_TRUE(encrypted) << testCase.algorithm;
        // These ciphers work on 8-byte blocks, so 13 bytes of text grow to 16 with three padding
        // bytes of value 3, which are still there after decryption.
        EXPECT_EQ(encrypted->size(), 16) << testCase.algorithm;
        const auto decrypted = HV::Data::decryptedData(*encrypted, testCase.algorithm, testCase.key, std::nullopt);
        EXPECT_EQ(decrypted, text + repeated(3, 3)) << testCase.algorithm;
    }
    // A DES key that is one byte short is refused, not filled with zeros as an AES key is.
    EXPECT_FALSE(HV::Data::encryptedData(text, DES, "7 bytes", std::nullopt, PKCS7Padding));
    // An algorithm number that is not known gives no value.
    EXPECT_FALSE(HV::Data::encryptedData(text, 99, "key", std::nullopt, PKCS7Padding));
}
