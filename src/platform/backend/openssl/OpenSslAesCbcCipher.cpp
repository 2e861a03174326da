/*
 * Encrypts or decrypts whole buffers with AES-256-CBC through OpenSSL's EVP interface. Create
 * checks the key and vector sizes and builds the object; Transform then sets up a fresh context
 * from the stored key and vector on each call, so no cipher state carries over between calls.
 * Library failures come back as a Failure with text from TakeLibraryError.
 */
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "platform/crypto/AesCbcCipher.h"

namespace tv::crypto {

namespace {

// The library's error queue is per thread; reading it here and clearing it
// keeps one call's failure from being reported by the next.
std::string TakeLibraryError(const char* step) {
  // Takes the oldest queued error. Some codes have no reason text, and the generic string from
  // ERR_error_string_n stands in then.
  std::string message = std::string("AES-256-CBC ") + step + " failed";
  if (const unsigned long code = ERR_get_error(); code != 0) {
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    const char* reason = ERR_reason_error_string(code);
    message += ": ";
    message += reason ? reason : text;
  }
  ERR_clear_error();
  return message;
}

// Fetched once: an implicit fetch on every initialisation costs more than
// encrypting a whole save record. The cipher object is immutable and
// shared; contexts stay per call.
const EVP_CIPHER* Aes256Cbc() {
  static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  return cipher;
}

struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

// Copies without checking lengths, so the spans must already have the sizes that Create demands.
AesCbcCipher::AesCbcCipher(CipherDirection direction, std::span<const std::uint8_t> key,
                           std::span<const std::uint8_t> iv)
    : _direction(direction) {
  std::copy(key.begin(), key.end(), _key.begin());
  std::copy(iv.begin(), iv.end(), _iv.begin());
}

AesCbcCipher::~AesCbcCipher() {
  // OPENSSL_cleanse is used because a compiler may drop an ordinary memset on memory that is about
  // to die.
  OPENSSL_cleanse(_key.data(), _key.size());
  OPENSSL_cleanse(_iv.data(), _iv.size());
}

Result<AesCbcCipher> AesCbcCipher::Create(CipherDirection direction, std::span<const std::uint8_t> key,
                                          std::span<const std::uint8_t> iv) {
  if (key.size() != AES_KEY_SIZE) return Failure{"AES-256 key must be 32 bytes"};
  if (iv.size() != AES_BLOCK_SIZE) return Failure{"AES-CBC initialisation vector must be 16 bytes"};
  return AesCbcCipher(direction, key, iv);
}

Result<Bytes> AesCbcCipher::Transform(std::span<const std::uint8_t> input) const {
  const bool encrypt = _direction == CipherDirection::Encrypt;
  // Padded ciphertext has at least one block, so empty input is an error only when decrypting;
  // encrypting nothing gives one 16-byte block of padding.
  if (!encrypt && (input.empty() || input.size() % AES_BLOCK_SIZE != 0))
    return Failure{"AES-256-CBC decrypt failed: input is not a whole number of 16-byte blocks"};
  // The library takes lengths as int, and the output can be one block longer than the input.
  if (input.size() > static_cast<std::size_t>(INT_MAX) - AES_BLOCK_SIZE)
    return Failure{"AES-256-CBC input too large"};

  ERR_clear_error();
  std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return Failure{TakeLibraryError("context creation")};
  const EVP_CIPHER* cipher = Aes256Cbc();
  if (!cipher) return Failure{TakeLibraryError("cipher lookup")};
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, _key.data(), _iv.data(), encrypt ? 1 : 0) != 1)
    return Failure{TakeLibraryError("initialisation")};
  if (EVP_CIPHER_CTX_set_padding(ctx.get(), 1) != 1) return Failure{TakeLibraryError("padding setup")};

  // Room for one extra block: encrypting 16 bytes yields 32, because full input still gets a whole
  // block of padding.
  Bytes output(input.size() + AES_BLOCK_SIZE);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
    // A failed decryption may have left part of the plaintext here, so the buffer is wiped before
    // it is freed.
    OPENSSL_cleanse(output.data(), output.size());
    return Failure{TakeLibraryError(encrypt ? "encrypt" : "decrypt")};
  }
  int last = 0;
  // Always finished: this is where padding is added, or checked and removed.
  if (EVP_CipherFinal_ex(ctx.get(), output.data() + written, &last) != 1) {
    OPENSSL_cleanse(output.data(), output.size());
    return Failure{TakeLibraryError(encrypt ? "encrypt" : "decrypt")};
  }
  // Encrypting 20 bytes writes 16 in the update and 16 at the end, 32 in all. Decrypting those 32
  // writes 16, then 4 once the padding is removed.
  output.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
  return output;
}

}  // namespace tv::crypto
