/*
 * Computes digests, HMACs and symmetric ciphers over whole byte buffers. Digests and HMACs go
 * straight to Qt, while each cipher call ends in crypt(), which fits the key and vector, picks an
 * OpenSSL cipher by name and runs init, update and final on a context made for that call. The AES
 * and RC4 helpers only choose the algorithm and options before passing on to encryptedData() or
 * decryptedData(). Calls share just the deferred libcrypto and one library context, both made at
 * first use. A cipher failure gives an absent result without its cause.
 */
#include "HVCore/Foundation/Data+Crypto.h"

#include "HVCore/System/DeferredLibrary.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <limits>

namespace {

using namespace HV::Data::Crypto;

// OpenSSL's ciphers, from libcrypto loaded when a cipher is first used: few
// runs encrypt anything, and the library (bound at once, thousands of
// symbols) would cost every start of every program its loader's time.
struct Cipher
{
    // One library object serves all the entries below; as a function-local static it is
    // constructed at the first call, once even with several threads.
    static DeferredLibrary& library()
    {
        static DeferredLibrary crypto(QStringLiteral("libcrypto.so.3"));
        return crypto;
    }

    HV_DEFERRED_FUNCTION(library(), OSSL_LIB_CTX_new);
    HV_DEFERRED_FUNCTION(library(), OSSL_PROVIDER_load);
    HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_fetch);
    HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_free);
    HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_get_block_size);
    HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_get_iv_length);
    HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_CTX_new);
    HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_CTX_free);
    HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_CTX_get_key_length);
    HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_CTX_set_key_length);
    HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_CTX_set_padding);
    HV_DEFERRED_FUNCTION(library(), EVP_CipherInit_ex2);
    HV_DEFERRED_FUNCTION(library(), EVP_CipherUpdate);
    HV_DEFERRED_FUNCTION(library(), EVP_CipherFinal_ex);
};

// A library context of our own with the default and the legacy provider, so
// that RC4, DES, CAST, RC2 and Blowfish are there without changing what the
// rest of the process gets from OpenSSL.
OSSL_LIB_CTX* cipherLibraryContext(const Cipher& openSSL)
{
    // Runs once, also when threads arrive together. A null result is kept too, so after a failed
    // creation each later crypt() gives nothing.
    static OSSL_LIB_CTX* context = [&] {
        OSSL_LIB_CTX* created = openSSL.OSSL_LIB_CTX_new();
        if (created) {
            // Loading a provider by name stops OpenSSL from adding the default one by itself, so
            // both are named; with "legacy" alone AES and triple DES would be missing. A provider
            // that does not load shows only later, when crypt() fetches one of its ciphers and
            // gets null.
            openSSL.OSSL_PROVIDER_load(created, "default");
            openSSL.OSSL_PROVIDER_load(created, "legacy");
        }
        return created;
    }();
    return context;
}

// Carries the entry table because the free functions, too, are reached through the deferred
// library. The overloads let one deleter type serve both the cipher and its context.
struct CipherDeleter
{
    const Cipher* openSSL;
    void operator()(EVP_CIPHER* cipher) const { openSSL->EVP_CIPHER_free(cipher); }
    void operator()(EVP_CIPHER_CTX* context) const { openSSL->EVP_CIPHER_CTX_free(context); }
};

// The key length matters for AES alone and must already be fitted to 16, 24 or 32. RC4 is a stream
// cipher, so the ECB choice has no effect on it. An unknown number gives null, which crypt() turns
// into an absent result.
const char* cipherName(std::uint32_t algorithm, qsizetype keyLength, bool ecb)
{
    switch (algorithm) {
    case AES:
        if (keyLength == 16)
            return ecb ? "AES-128-ECB" : "AES-128-CBC";
        if (keyLength == 24)
            return ecb ? "AES-192-ECB" : "AES-192-CBC";
        return ecb ? "AES-256-ECB" : "AES-256-CBC";
    case DES:
        return ecb ? "DES-ECB" : "DES-CBC";
    case TripleDES:
        return ecb ? "DES-EDE3-ECB" : "DES-EDE3-CBC";
    case CAST:
        return ecb ? "CAST5-ECB" : "CAST5-CBC";
    case RC4:
        return "RC4";
    case RC2:
        return ecb ? "RC2-ECB" : "RC2-CBC";
    case Blowfish:
        return ecb ? "BF-ECB" : "BF-CBC";
    default:
        return nullptr;
    }
}

// Cuts at the end or appends zero bytes: a 20-byte key fitted to 24 gains four zeros. A length of
// 0 gives an empty array.
QByteArray fitted(QByteArray bytes, qsizetype length)
{
    if (bytes.size() > length)
        bytes.truncate(length);
    else if (bytes.size() < length)
        bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

enum class Direction { encrypt, decrypt };

std::optional<QByteArray> crypt(Direction direction, const QByteArray& input, std::uint32_t algorithm,
                                const KeyValue& keyValue, std::optional<QByteArray> initialVector,
                                std::uint32_t options)
{
    QByteArray key = keyValue.dataValue();
    if (algorithm == AES || algorithm == RC4) {
        qsizetype fittedLength = 0;
        // AES rounds the key up to the next variant: 10 bytes become 16, 20 become 24, and 40 are
        // cut to 32. An RC4 key is only capped, so a shorter one keeps its length.
        if (algorithm == AES)
            fittedLength = key.size() <= 16 ? 16 : key.size() <= 24 ? 24 : 32;
        else
            fittedLength = std::min<qsizetype>(key.size(), 512);
        key = fitted(key, fittedLength);
        // The vector is fitted again below to the cipher's own length. A 10-byte vector with a
        // 32-byte AES key grows to 32 here and is then cut to 16, the same bytes as fitting it
        // once.
        if (initialVector)
            initialVector = fitted(*initialVector, fittedLength);
    }
    if (key.isEmpty())
        return std::nullopt;

    const bool ecb = (options & ECBMode) != 0;
    const bool padding = (options & PKCS7Padding) != 0;
    const char* name = cipherName(algorithm, key.size(), ecb);
    const Cipher* openSSL = deferredEntries<Cipher>();
    if (!name || !openSSL)
        return std::nullopt;
    OSSL_LIB_CTX* libraryContext = cipherLibraryContext(*openSSL);
    if (!libraryContext)
        return std::nullopt;
    // Fetched from our own context, since the legacy ciphers are loaded only there.
    const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(openSSL->EVP_CIPHER_fetch(libraryContext, name, nullptr),
                                                            CipherDeleter{openSSL});
    const std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> context(openSSL->EVP_CIPHER_CTX_new(), CipherDeleter{openSSL});
    if (!cipher || !context)
        return std::nullopt;

    const int blockSize = openSSL->EVP_CIPHER_get_block_size(cipher.get());
    const int vectorLength = openSSL->EVP_CIPHER_get_iv_length(cipher.get());
    // The vector is always passed explicitly: an absent one is all zero bytes,
    // a present one is cut or zero-extended to the cipher's vector length.
    const QByteArray vector = fitted(initialVector.value_or(QByteArray()), vectorLength);

    const int encrypt = direction == Direction::encrypt ? 1 : 0;
    // Initialized in two passes: this one sets cipher and direction only, because the key length
    // has to be settled before the key is loaded.
    if (openSSL->EVP_CipherInit_ex2(context.get(), cipher.get(), nullptr, nullptr, encrypt, nullptr) != 1)
        return std::nullopt;
    // Ciphers of variable key length, such as Blowfish, take the key's size here. One of fixed
    // length, such as DES, refuses a size other than its own, and the call gives nothing.
    if (openSSL->EVP_CIPHER_CTX_get_key_length(context.get()) != key.size()
        && openSSL->EVP_CIPHER_CTX_set_key_length(context.get(), int(key.size())) != 1)
        return std::nullopt;
    const auto* vectorBytes = vectorLength > 0 ? reinterpret_cast<const unsigned char*>(vector.constData()) : nullptr;
    // The null cipher keeps the one from the first pass, together with the key length set on it.
    if (openSSL->EVP_CipherInit_ex2(context.get(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           vectorBytes, encrypt, nullptr)
        != 1)
        return std::nullopt;
    // OpenSSL pads unless told otherwise, so this is set in both cases. Without padding, a block
    // cipher's input must be a multiple of the block size, or the final step fails.
    openSSL->EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0);

    // The whole output, final block included; nothing to write is a failure.
    qsizetype outputLength = input.size();
    // Padding adds at least one byte: with 16-byte blocks, 20 bytes of input give 32, 16 give 32
    // and 0 give 16. So empty input can be encrypted with padding but fails without it.
    if (padding && encrypt && blockSize > 1)
        outputLength = input.size() + blockSize - input.size() % blockSize;
    // OpenSSL takes and returns lengths as int; the two blocks of margin keep the cast and the sum
    // of both output lengths in range.
    if (outputLength == 0 || input.size() > std::numeric_limits<int>::max() - 2 * blockSize)
        return std::nullopt;

    // One block more than expected, as an update may write up to a block beyond its input's
    // length. The bytes start uninitialized, so the truncation at the end must use the lengths
    // really written.
    QByteArray output(outputLength + blockSize, Qt::Uninitialized);
    auto* outputBytes = reinterpret_cast<unsigned char*>(output.data());
    int updateLength = 0;
    int finalLength = 0;
    if (openSSL->EVP_CipherUpdate(context.get(), outputBytes, &updateLength,
                         reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
        != 1)
        return std::nullopt;
    // Continues right behind the update's output. With padding it writes the last block; without,
    // it writes nothing and only checks that no partial block is left.
    if (openSSL->EVP_CipherFinal_ex(context.get(), outputBytes + updateLength, &finalLength) != 1)
        return std::nullopt;
    output.truncate(updateLength + finalLength);
    return output;
}

// An absent vector stays absent, leaving its replacement to crypt().
std::optional<QByteArray> vectorBytes(const std::optional<KeyValue>& initialVector)
{
    if (!initialVector)
        return std::nullopt;
    return initialVector->dataValue();
}

} // namespace

namespace HV::Data {

QByteArray Crypto::KeyValue::dataValue() const
{
    if (const auto* text = std::get_if<QString>(&m_value))
        return text->toUtf8();
    return std::get<QByteArray>(m_value);
}

QByteArray md5Digest(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray sha1Digest(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QByteArray sha256Digest(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray sha512Digest(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha512);
}

// Qt takes the message first and the key second; both are byte arrays, so swapping them would
// compile and give a different code.
QByteArray hmacSHA1(const QByteArray& data, const Crypto::KeyValue& key)
{
    return QMessageAuthenticationCode::hash(data, key.dataValue(), QCryptographicHash::Sha1);
}

QByteArray hmacSHA265(const QByteArray& data, const Crypto::KeyValue& key)
{
    return QMessageAuthenticationCode::hash(data, key.dataValue(), QCryptographicHash::Sha256);
}

std::optional<QByteArray> encryptedData(const QByteArray& data, std::uint32_t algorithm,
                                        const Crypto::KeyValue& key,
                                        const std::optional<QByteArray>& initialVector, std::uint32_t options)
{
    return crypt(Direction::encrypt, data, algorithm, key, initialVector, options);
}

// With no options the padding stays in the result: 5 bytes encrypted with PKCS7Padding under AES
// come back as 16, the last eleven each holding 11. Removing them is left to the caller.
std::optional<QByteArray> decryptedData(const QByteArray& data, std::uint32_t algorithm,
                                        const Crypto::KeyValue& key,
                                        const std::optional<QByteArray>& initialVector)
{
    return crypt(Direction::decrypt, data, algorithm, key, initialVector, 0);
}

// The name does not limit the key: one of 32 bytes runs AES-256.
std::optional<QByteArray> encryptedAES128Data(const QByteArray& data, const Crypto::KeyValue& key,
                                              const std::optional<Crypto::KeyValue>& initialVector,
                                              std::uint32_t options)
{
    return encryptedData(data, Crypto::AES, key, vectorBytes(initialVector), options);
}

std::optional<QByteArray> decryptedAES128Data(const QByteArray& data, const Crypto::KeyValue& key,
                                              const std::optional<Crypto::KeyValue>& initialVector)
{
    return decryptedData(data, Crypto::AES, key, vectorBytes(initialVector));
}

std::optional<QByteArray> decryptedAES256Data(const QByteArray& data, const Crypto::KeyValue& key,
                                              const std::optional<Crypto::KeyValue>& initialVector)
{
    return decryptedAES128Data(data, key, initialVector);
}

// The output is as long as the input, and empty data gives an absent result.
std::optional<QByteArray> encryptedRC4Data(const QByteArray& data, const Crypto::KeyValue& key)
{
    return encryptedData(data, Crypto::RC4, key, std::nullopt, 0);
}

std::optional<QByteArray> decryptedRC4Data(const QByteArray& data, const Crypto::KeyValue& key)
{
    return decryptedData(data, Crypto::RC4, key, std::nullopt);
}

} // namespace HV::Data
