// One encrypted store value (Base64, AES-256-CBC with PKCS#7, UTF-8), as a
// tampered store hands it to the typed reads. Decrypting never crashes;
// what decrypts encrypts back to a text that decrypts the same; the typed
// reads answer; any UTF-8 text survives encryption.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "core/AESKrypto.h"
#include "platform/base/Config.h"
#include "platform/crypto/Utf8.h"
#include "platform/storage/MemoryPreferencesStore.h"

namespace {

const tv::AESKrypto::CipherKey& Key() {
  // The typed reads use the process-wide key, so it comes from the
  // build's own configuration, as in the game.
  static const tv::AESKrypto::CipherKey key = [] {
    tv::fuzz::Check(tv::Config::Global().LoadFile(tv::Config::DefaultPath()).ok(), "the configuration loads");
    auto k = tv::AESKrypto::SharedKey();
    tv::fuzz::Check(k.ok(), "the configuration holds a cipher key");
    return k.value();
  }();
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  static const bool quiet = (fuzz::Quiet(), true);
  (void)quiet;
  const AESKrypto krypto(Key());
  const std::string_view text = fuzz::Text(data, size);

  Result<std::string> plain = krypto.Decrypt(text);
  if (plain.ok()) {
    Result<std::string> again = krypto.Encrypt(plain.value());
    fuzz::Check(again.ok(), "decrypted text encrypts");
    Result<std::string> back = krypto.Decrypt(again.value());
    fuzz::Check(back.ok() && back.value() == plain.value(), "encrypted text decrypts the same");
  }
  if (crypto::IsValidUtf8(text)) {
    Result<std::string> sealed = krypto.Encrypt(text);
    fuzz::Check(sealed.ok(), "UTF-8 text encrypts");
    Result<std::string> opened = krypto.Decrypt(sealed.value());
    fuzz::Check(opened.ok() && opened.value() == text, "UTF-8 text survives encryption");
  }

  // The typed reads on the value as it would sit in the store.
  MemoryPreferencesStore store;
  Result<std::string> storeKey = krypto.Encrypt("value");
  fuzz::Check(storeKey.ok(), "the key encrypts");
  if (!store.Set(storeKey.value(), text).ok()) return 0;
  FuzzedDataProvider provider(data, size);
  const bool withDefault = provider.ConsumeBool();
  (void)AESKrypto::GetStringValue(store, "value", withDefault, "-1");
  (void)AESKrypto::GetIntValue(store, "value", withDefault, "-1");
  (void)AESKrypto::GetBoolValue(store, "value", withDefault, "False");
  (void)AESKrypto::GetFloatValue(store, "value", withDefault, "0");
  return 0;
}
