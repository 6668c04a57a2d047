#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// Digests, HMAC and symmetric ciphers of byte buffers. Pure functions: no
// state, no logging, no stored keys. Nothing in the system keeps secrets of
// its own with these ciphers; they serve callers that must speak an outside
// format.
namespace HV::Data {

namespace Crypto {

// A key or initialization vector given as text (its UTF-8 bytes) or as bytes.
class KeyValue final
{
public:
    KeyValue(QString text) : m_value(std::move(text)) {}
    KeyValue(const char* text) : m_value(QString::fromUtf8(text)) {}
    KeyValue(QByteArray bytes) : m_value(std::move(bytes)) {}

    QByteArray dataValue() const;

private:
    std::variant<QString, QByteArray> m_value;
};

// Algorithm numbers and option bits, as the system has always numbered them.
enum Algorithm : std::uint32_t {
    AES = 0,        // the fitted key length chooses AES-128, AES-192 or AES-256
    DES = 1,
    TripleDES = 2,
    CAST = 3,
    RC4 = 4,
    RC2 = 5,
    Blowfish = 6,
};

enum Option : std::uint32_t {
    PKCS7Padding = 0x1,
    ECBMode = 0x2, // without it a block cipher runs in CBC mode
};

} // namespace Crypto

// Raw digest bytes (not hex text) of the whole buffer.
QByteArray md5Digest(const QByteArray& data);
QByteArray sha1Digest(const QByteArray& data);
QByteArray sha256Digest(const QByteArray& data);
QByteArray sha512Digest(const QByteArray& data);

// HMAC (RFC 2104) of the whole buffer under a key of any length.
QByteArray hmacSHA1(const QByteArray& data, const Crypto::KeyValue& key);
QByteArray hmacSHA265(const QByteArray& data, const Crypto::KeyValue& key); // HMAC-SHA-256

// Encrypts or decrypts the whole buffer; absent on any failure (a key or
// input the cipher cannot take, an unknown algorithm). AES keys are cut or
// zero-extended to 16, 24 or 32 bytes and RC4 keys to at most 512; a vector is
// fitted to the same length. An absent vector is all zero bytes. Decryption
// runs with no options: it keeps any padding and always uses CBC mode.
std::optional<QByteArray> encryptedData(const QByteArray& data, std::uint32_t algorithm,
                                        const Crypto::KeyValue& key,
                                        const std::optional<QByteArray>& initialVector,
                                        std::uint32_t options);
std::optional<QByteArray> decryptedData(const QByteArray& data, std::uint32_t algorithm,
                                        const Crypto::KeyValue& key,
                                        const std::optional<QByteArray>& initialVector);

std::optional<QByteArray> encryptedAES128Data(const QByteArray& data, const Crypto::KeyValue& key,
                                              const std::optional<Crypto::KeyValue>& initialVector,
                                              std::uint32_t options);
std::optional<QByteArray> decryptedAES128Data(const QByteArray& data, const Crypto::KeyValue& key,
                                              const std::optional<Crypto::KeyValue>& initialVector);
// The same as decryptedAES128Data: the fitted key length chooses the variant.
std::optional<QByteArray> decryptedAES256Data(const QByteArray& data, const Crypto::KeyValue& key,
                                              const std::optional<Crypto::KeyValue>& initialVector);

std::optional<QByteArray> encryptedRC4Data(const QByteArray& data, const Crypto::KeyValue& key);
std::optional<QByteArray> decryptedRC4Data(const QByteArray& data, const Crypto::KeyValue& key);

} // namespace HV::Data
