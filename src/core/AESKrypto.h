#pragma once
// The cipher wrapper of the preferences store, and the typed store
// operations built on it.
//
// Every entry of the store is encrypted, key and value alike: AES-256-CBC,
// PKCS#7 padding, UTF-8 text, standard padded Base64 on one line. The IV is
// fixed, so the same text always gives the same stored text, which is what
// makes an encrypted key usable as a lookup key.
//
// The key and IV are configuration values ("aes_key": 64 hex digits,
// "aes_iv": 32 hex digits, read from Config::Global() the first time they
// are needed and then fixed for the process). An instance is cheap; the
// typed operations make a new one for every single encryption or
// decryption, and each Transform runs on a fresh cipher context.
//
// Nothing here throws: failures (a missing or malformed key in the
// configuration, text that is not Base64 or not whole blocks, bad padding
// from a wrong key or a damaged value, bytes that are not UTF-8) come back
// as errors, and the store is left as it was. Key material is never logged.
// Main thread only (the shared key is guarded, the store is not).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/Config.h"
#include "platform/base/Result.h"
#include "platform/crypto/AesCbcCipher.h"
#include "platform/storage/IPreferencesStore.h"

namespace tv {

class AESKrypto {
 public:
  static constexpr const char* KEY_CONFIG = "aes_key";
  static constexpr const char* VECTOR_CONFIG = "aes_iv";

  struct CipherKey {
    std::array<std::uint8_t, crypto::AES_KEY_SIZE> key{};
    std::array<std::uint8_t, crypto::AES_BLOCK_SIZE> vector{};
  };

  // The process-wide key and IV: taken from Config::Global() on the first
  // successful call and kept from then on. An error (logged once) until the
  // configuration holds both values in the right form.
  static Result<CipherKey> SharedKey();
  static Result<CipherKey> KeyFromConfig(const Config& config);

  // With SharedKey(); when that is unavailable every operation fails.
  AESKrypto();
  explicit AESKrypto(const CipherKey& key);

  // UTF-8 text -> encrypted -> Base64. Fails for text that is not UTF-8.
  Result<std::string> Encrypt(std::string_view text) const;
  // Base64 -> decrypted, padding removed -> UTF-8 text.
  Result<std::string> Decrypt(std::string_view text) const;
  Result<crypto::Bytes> Encrypt(std::span<const std::uint8_t> bytes) const;
  Result<crypto::Bytes> Decrypt(std::span<const std::uint8_t> bytes) const;

  // Runs the whole buffer through `context` including the final padded
  // block; the context is finished whether or not it succeeds.
  static Result<crypto::Bytes> Transform(std::span<const std::uint8_t> bytes, const crypto::AesCbcCipher& context);

  // Typed reads. The store key is Encrypt(stringKey). With a default: an
  // absent entry, or a stored text equal to defaultValue, gives defaultValue
  // itself without decrypting; otherwise the stored text is decrypted.
  // Without a default the stored text (empty when absent) is always
  // decrypted, so an absent entry is an error.
  static Result<std::string> GetStringValue(const IPreferencesStore& store, std::string_view stringKey,
                                            bool hasDefaultValue, std::string_view defaultValue);
  // Decimal 32-bit integer (surrounding white space allowed); 0 if the
  // plain text does not parse.
  static Result<std::int32_t> GetIntValue(const IPreferencesStore& store, std::string_view stringKey,
                                          bool hasDefaultValue, std::string_view defaultValue);
  // "True" / "False" in any letter case; false for anything else.
  static Result<bool> GetBoolValue(const IPreferencesStore& store, std::string_view stringKey, bool hasDefaultValue,
                                   std::string_view defaultValue);
  // A decimal number with '.' as the decimal mark whatever the device's
  // locale (so a record reads the same everywhere); 0 if it does not parse.
  static Result<float> GetFloatValue(const IPreferencesStore& store, std::string_view stringKey,
                                     bool hasDefaultValue, std::string_view defaultValue);

  // Typed writes: Encrypt(text of value) under Encrypt(stringKey), in the
  // store's memory image only (the caller flushes). Integers in decimal,
  // bools as "True" / "False", floats as the shortest text that reads back
  // to the same value, with '.' as the decimal mark.
  static Status SetStringValue(IPreferencesStore& store, std::string_view stringKey, std::string_view value);
  static Status SetIntValue(IPreferencesStore& store, std::string_view stringKey, std::int32_t value);
  static Status SetBoolValue(IPreferencesStore& store, std::string_view stringKey, bool value);
  static Status SetFloatValue(IPreferencesStore& store, std::string_view stringKey, float value);

  // The text forms used by the typed operations.
  static std::int32_t ParseInt(std::string_view text);
  static bool ParseBool(std::string_view text);
  static float ParseFloat(std::string_view text);
  static std::string FormatFloat(float value);

 private:
  std::optional<crypto::AesCbcCipher> _encryptor;
  std::optional<crypto::AesCbcCipher> _decryptor;
  std::string _error;
};

}  // namespace tv
