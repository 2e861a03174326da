/*
 * Turns text into encrypted Base64 and back, and reads and writes typed preferences entries on top
 * of that. A typed operation goes through ReadPlain or WritePlain, which encrypt the entry's name
 * to get its store key and then decrypt or encrypt the value; the Parse functions and FormatFloat
 * convert between the plain text and the type. Instances made without a key take the shared key
 * and IV, which are read from the configuration under a mutex and cached after the first success.
 * Errors travel back as Result or Status values, and a write touches the store only after both
 * encryptions have worked.
 */
#include "core/AESKrypto.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Utf8.h"

namespace tv {

namespace {

// A leading '+' is allowed as in any decimal text, but not before another
// sign ("+-5" is not a number): that case is left for the parser to refuse.
std::string_view DropPlusSign(std::string_view s) {
  // std::from_chars accepts a minus sign but no plus, so "+5" has to become "5" to parse. A lone
  // "+" is left as it is and fails there.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

// The span borrows the text's memory, so it must not outlive the string behind it.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reading: the store key, then the stored text, then its plain text.
Result<std::string> ReadPlain(const IPreferencesStore& store, std::string_view stringKey, bool hasDefaultValue,
                              std::string_view defaultValue) {
  auto storeKey = AESKrypto().Encrypt(stringKey);
  if (!storeKey.ok()) return Failure{storeKey.error()};
  if (hasDefaultValue) {
    std::string stored = store.Get(storeKey.value(), defaultValue);
    if (stored == defaultValue) return stored;
    return AESKrypto().Decrypt(stored);
  }
  return AESKrypto().Decrypt(store.Get(storeKey.value(), ""));
}

Status WritePlain(IPreferencesStore& store, std::string_view stringKey, std::string_view text) {
  auto storeKey = AESKrypto().Encrypt(stringKey);
  if (!storeKey.ok()) return Failure{storeKey.error()};
  auto value = AESKrypto().Encrypt(text);
  if (!value.ok()) return Failure{value.error()};
  return store.Set(storeKey.value(), value.value());
}

}  // namespace

Result<AESKrypto::CipherKey> AESKrypto::KeyFromConfig(const Config& config) {
  auto key = config.GetHexBytes(KEY_CONFIG, crypto::AES_KEY_SIZE);
  if (!key.ok()) return Failure{key.error()};
  auto vector = config.GetHexBytes(VECTOR_CONFIG, crypto::AES_BLOCK_SIZE);
  if (!vector.ok()) return Failure{vector.error()};
  CipherKey result;
  // std::copy has no bound of its own here: the sizes asked of GetHexBytes above must stay the
  // sizes of the two arrays in CipherKey.
  std::copy(key.value().begin(), key.value().end(), result.key.begin());
  std::copy(vector.value().begin(), vector.value().end(), result.vector.begin());
  return result;
}

Result<AESKrypto::CipherKey> AESKrypto::SharedKey() {
  static std::mutex mutex;
  static std::optional<CipherKey> shared;
  std::lock_guard lock(mutex);
  // Only a success fills `shared`. After it a changed configuration has no effect, while a failure
  // is followed by a new attempt at the next call.
  if (shared) return *shared;
  auto key = KeyFromConfig(Config::Global());
  if (!key.ok()) {
    LogOnce("AESKrypto.SharedKey", "Preferences cipher unavailable: " + key.error(), LogLevel::Error);
    return key;
  }
  shared = key.value();
  return key;
}

// Builds a second instance from the shared key and assigns it over this one, so an error from
// creating the ciphers arrives in _error just like a missing key.
AESKrypto::AESKrypto() {
  auto key = SharedKey();
  if (!key.ok()) {
    _error = key.error();
    return;
  }
  *this = AESKrypto(key.value());
}

AESKrypto::AESKrypto(const CipherKey& key) {
  auto encryptor = crypto::AesCbcCipher::Create(crypto::CipherDirection::Encrypt, key.key, key.vector);
  auto decryptor = crypto::AesCbcCipher::Create(crypto::CipherDirection::Decrypt, key.key, key.vector);
  // Both directions or neither: if one cannot be created, both optionals stay empty, and Encrypt
  // and Decrypt then report the same _error.
  if (!encryptor.ok() || !decryptor.ok()) {
    _error = encryptor.ok() ? decryptor.error() : encryptor.error();
    return;
  }
  _encryptor = std::move(encryptor.value());
  _decryptor = std::move(decryptor.value());
}

Result<crypto::Bytes> AESKrypto::Transform(std::span<const std::uint8_t> bytes, const crypto::AesCbcCipher& context) {
  return context.Transform(bytes);
}

Result<crypto::Bytes> AESKrypto::Encrypt(std::span<const std::uint8_t> bytes) const {
  // An empty optional means that construction failed; _error holds the reason.
  if (!_encryptor) return Failure{_error};
  return Transform(bytes, *_encryptor);
}

Result<crypto::Bytes> AESKrypto::Decrypt(std::span<const std::uint8_t> bytes) const {
  if (!_decryptor) return Failure{_error};
  return Transform(bytes, *_decryptor);
}

Result<std::string> AESKrypto::Encrypt(std::string_view text) const {
  // Checked before encrypting because Decrypt refuses bytes that are not UTF-8: such a text could
  // be stored but not read back.
  if (!crypto::IsValidUtf8(text)) return Failure{"text to encrypt is not valid UTF-8"};
  auto cipher = Encrypt(AsBytes(text));
  if (!cipher.ok()) return Failure{cipher.error()};
  return crypto::Base64Encode(cipher.value());
}

Result<std::string> AESKrypto::Decrypt(std::string_view text) const {
  auto cipher = crypto::Base64Decode(text);
  if (!cipher.ok()) return Failure{cipher.error()};
  // The explicit span selects the byte overload, which does the decryption; this overload adds the
  // Base64 step before it and the UTF-8 check after it.
  auto plain = Decrypt(std::span<const std::uint8_t>(cipher.value()));
  if (!plain.ok()) return Failure{plain.error()};
  std::string result(plain.value().begin(), plain.value().end());
  // A wrong key passes the padding check about once in 256 tries; the
  // garbage it yields is almost never UTF-8.
  if (!crypto::IsValidUtf8(result)) return Failure{"decrypted text is not valid UTF-8"};
  return result;
}

Result<std::string> AESKrypto::GetStringValue(const IPreferencesStore& store, std::string_view stringKey,
                                              bool hasDefaultValue, std::string_view defaultValue) {
  return ReadPlain(store, stringKey, hasDefaultValue, defaultValue);
}

Result<std::int32_t> AESKrypto::GetIntValue(const IPreferencesStore& store, std::string_view stringKey,
                                            bool hasDefaultValue, std::string_view defaultValue) {
  auto plain = ReadPlain(store, stringKey, hasDefaultValue, defaultValue);
  if (!plain.ok()) return Failure{plain.error()};
  return ParseInt(plain.value());
}

Result<bool> AESKrypto::GetBoolValue(const IPreferencesStore& store, std::string_view stringKey, bool hasDefaultValue,
                                     std::string_view defaultValue) {
  auto plain = ReadPlain(store, stringKey, hasDefaultValue, defaultValue);
  if (!plain.ok()) return Failure{plain.error()};
  return ParseBool(plain.value());
}

Result<float> AESKrypto::GetFloatValue(const IPreferencesStore& store, std::string_view stringKey,
                                       bool hasDefaultValue, std::string_view defaultValue) {
  auto plain = ReadPlain(store, stringKey, hasDefaultValue, defaultValue);
  if (!plain.ok()) return Failure{plain.error()};
  return ParseFloat(plain.value());
}

Status AESKrypto::SetStringValue(IPreferencesStore& store, std::string_view stringKey, std::string_view value) {
  return WritePlain(store, stringKey, value);
}

Status AESKrypto::SetIntValue(IPreferencesStore& store, std::string_view stringKey, std::int32_t value) {
  return WritePlain(store, stringKey, std::to_string(value));
}

Status AESKrypto::SetBoolValue(IPreferencesStore& store, std::string_view stringKey, bool value) {
  return WritePlain(store, stringKey, value ? "True" : "False");
}

Status AESKrypto::SetFloatValue(IPreferencesStore& store, std::string_view stringKey, float value) {
  return WritePlain(store, stringKey, FormatFloat(value));
}

std::int32_t AESKrypto::ParseInt(std::string_view text) {
  text = DropPlusSign(text::Trim(text));
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12abc" stops before the "a" and gives 0, as do "1.5" and
  // "3000000000", which is too large for 32 bits. A caller cannot tell these from a stored 0.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return 0;
  return value;
}

bool AESKrypto::ParseBool(std::string_view text) { return text::EqualsIgnoringCase(text::Trim(text), "true"); }

float AESKrypto::ParseFloat(std::string_view text) {
  // Exponents are accepted as well, so "1e3" gives 1000; that is needed because FormatFloat may
  // choose that form. "1e39" is out of range for a float and gives 0.
  text = DropPlusSign(text::Trim(text));
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which are not decimal numbers.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return 0.0f;
  return value;
}

std::string AESKrypto::FormatFloat(float value) {
  char text[32];
  // Without a format argument to_chars picks the shortest text that restores the value, which fits
  // well within 32 characters. An infinity or NaN is written as "inf" or "nan", which ParseFloat
  // turns into 0.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc{} ? std::string(text, end) : std::string("0");
}

}  // namespace tv
