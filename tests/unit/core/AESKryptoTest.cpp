/*
 * Checks AESKrypto at three depths: the cipher by itself, the typed getters and setters that keep
 * values encrypted in a preferences store, and the reading of its key from the config. The fixture
 * loads the global config once per suite and requires a shared key before each test, so the tests
 * that take a key have one. Because equal text encrypts to equal text, a test can compute the
 * stored form of an entry name and place or inspect that entry directly. The tables hold functions
 * instead of finished cipher texts, and the test bodies run them.
 */
#include "core/AESKrypto.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/storage/MemoryPreferencesStore.h"

namespace tv {
namespace {

class AESKryptoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Config::Global().LoadFile(Config::DefaultPath()).ok()); }
  void SetUp() override { ASSERT_TRUE(AESKrypto::SharedKey().ok()); }

  // Works on a copy of the shared key and flips one bit of one byte. XOR with a non-zero value
  // changes the byte whatever it holds, so the result differs from the shared key under every
  // config.
  static AESKrypto::CipherKey OtherKey() {
    AESKrypto::CipherKey key = AESKrypto::SharedKey().value();
    key.key[5] ^= 0x20;
    return key;
  }

 public:
  // Table entries are evaluated inside the test body, after SetUp.
  static AESKrypto::CipherKey OtherKeyForTable() { return OtherKey(); }

 protected:
  // Gives the name under which the setters file an entry. This works only while encryption is
  // deterministic; tests use it to plant damaged entries and to look at what is stored.
  static std::string StoreKey(std::string_view stringKey) { return AESKrypto().Encrypt(stringKey).value(); }

  // gtest builds a new fixture object for each test, so every test starts with an empty store.
  MemoryPreferencesStore _store;
};

// Entry names are encrypted too, so a lookup finds an entry only if the same name gives the same
// cipher text each time.
TEST_F(AESKryptoTest, EncryptionIsDeterministicAndSavedataIsOneBlock) {
  const auto once = AESKrypto().Encrypt("savedata");
  const auto twice = AESKrypto().Encrypt("savedata");
  ASSERT_TRUE(once.ok());
  EXPECT_EQ(once.value(), twice.value());
  // The 8 bytes are padded to one block of 16. In base64 that is five groups of three bytes and
  // one byte over: 20 characters, then 2 more and "==", 24 in all.
  EXPECT_EQ(once.value().size(), 24u);
  EXPECT_EQ(once.value().substr(22), "==");
  EXPECT_NE(AESKrypto(OtherKey()).Encrypt("savedata").value(), once.value());
}

// The parameter is the length of the plain text in bytes.
class StoredLengthTest : public AESKryptoTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(StoredLengthTest, StoredTextIsBase64OfWholePaddedBlocks) {
  const std::size_t n = GetParam();
  const auto cipher = AESKrypto().Encrypt(std::string(n, 'k'));
  ASSERT_TRUE(cipher.ok());
  // Padding adds at least one byte, so a text that already fills its blocks gains a whole one: n =
  // 15 gives 16 bytes and 24 characters, while n = 16 gives 32 bytes and 44 characters. The
  // division in the next check rounds up to whole groups of three bytes.
  const std::size_t bytes = 16 * (n / 16 + 1);
  EXPECT_EQ(cipher.value().size(), (bytes + 2) / 3 * 4);
  const auto plain = AESKrypto().Decrypt(cipher.value());
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value(), std::string(n, 'k'));
}

// The lengths sit on both sides of the block edges at 16 and 32, where the number of blocks
// changes, and include the empty text, which still takes one block.
INSTANTIATE_TEST_SUITE_P(Table, StoredLengthTest, ::testing::Values(0, 1, 8, 15, 16, 17, 31, 32, 100));

// The byte overloads return raw cipher bytes without base64, so 7 bytes become 16. The data ends
// in 16 and 0, which removing the padding must not mistake for padding. Each call uses a new
// AESKrypto, so nothing carries over from encrypting to decrypting.
TEST_F(AESKryptoTest, BytesRoundTripThroughFreshContexts) {
  const crypto::Bytes bytes = {0, 1, 2, 255, 254, 16, 0};
  const auto cipher = AESKrypto().Encrypt(std::span<const std::uint8_t>(bytes));
  ASSERT_TRUE(cipher.ok());
  EXPECT_EQ(cipher.value().size(), 16u);
  const auto plain = AESKrypto().Decrypt(std::span<const std::uint8_t>(cipher.value()));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value(), bytes);
}

// The text is a function because gtest builds the table before the suite's set-up has loaded the
// config, and some entries need the key.
struct BadCipherText {
  const char* name;
  std::function<std::string()> text;
};

class DecryptErrorTest : public AESKryptoTest, public ::testing::WithParamInterface<BadCipherText> {};

// Text that cannot be decrypted must come back as an error with a message, not as an empty or
// garbled value.
TEST_P(DecryptErrorTest, FailsWithAnError) {
  const auto plain = AESKrypto().Decrypt(GetParam().text());
  ASSERT_FALSE(plain.ok());
  EXPECT_FALSE(plain.error().empty());
}

// Puts 'A' at the index, or 'B' where 'A' already stands, so the text always changes and a changed
// letter stays within the base64 alphabet. The damage then shows in the cipher and not in the
// decoding. An index past the end appends '?' instead.
std::string FlipCharacter(std::string text, std::size_t index) {
  if (index >= text.size()) return text + "?";
  char& c = text.at(index);
  c = c == 'A' ? 'B' : 'A';
  return text;
}

// For bad_padding, 17 bytes of text make 32 cipher bytes. Character 30 starts at bit 180, which is
// in byte 22 and so in the last block, where the padding is. The text "AAAA" decodes to 3 bytes,
// less than one block.
INSTANTIATE_TEST_SUITE_P(
    Table, DecryptErrorTest,
    ::testing::Values(
        BadCipherText{"empty", [] { return std::string(); }},
        BadCipherText{"not_base64", [] { return std::string("this is not base64!!"); }},
        BadCipherText{"line_break", [] { return std::string("AAAAAAAAAAAA\nAAAAAAAAAAA="); }},
        BadCipherText{"short_block", [] { return std::string("AAAA"); }},
        BadCipherText{"bad_padding",
                      [] { return FlipCharacter(AESKrypto().Encrypt("some stored value").value(), 30); }},
        BadCipherText{"wrong_key", [] { return AESKrypto(AESKryptoTest::OtherKeyForTable()).Encrypt("{\"a\":1}").value(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Writing and reading are separate functions so that a case can write with one type and read with
// another, as bool_written_as_True does to see the stored text. Both must use the entry name "k".
struct TypedCase {
  const char* name;
  std::function<Status(IPreferencesStore&)> set;
  std::function<void(const IPreferencesStore&)> check;
};

class TypedValueTest : public AESKryptoTest, public ::testing::WithParamInterface<TypedCase> {};

// The setters change the store but do not flush it; that is left to the caller.
TEST_P(TypedValueTest, SetThenGetGivesTheValue) {
  ASSERT_TRUE(GetParam().set(_store).ok());
  EXPECT_EQ(_store.FlushCount(), 0u);
  GetParam().check(_store);
}

// T is deduced from both the getter and the expected value, so the two must agree exactly; hence
// the int32_t and std::string around the literals. With the default "-1" a lost entry would read
// as -1 in the number getters, which tells it from the 0 that unreadable text gives.
template <typename T>
std::function<void(const IPreferencesStore&)> Expect(
    Result<T> (*get)(const IPreferencesStore&, std::string_view, bool, std::string_view), T expected) {
  return [get, expected](const IPreferencesStore& store) {
    const auto got = get(store, "k", true, "-1");
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), expected);
  };
}

// Writes any text, so the typed getters also meet text that their own setters would not produce.
std::function<Status(IPreferencesStore&)> SetString(std::string value) {
  return [value](IPreferencesStore& s) { return AESKrypto::SetStringValue(s, "k", value); };
}

// Text that decrypts but does not parse is no error: numbers read as 0 and bools as false. So
// 2147483648, one past the largest int32, gives 0, and so does 1.5 read as an int. The smallest
// int32 is written as -2147483647 - 1 because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedValueTest,
    ::testing::Values(
        TypedCase{"int", [](IPreferencesStore& s) { return AESKrypto::SetIntValue(s, "k", 42); },
                  Expect(&AESKrypto::GetIntValue, std::int32_t{42})},
        TypedCase{"negative_int", [](IPreferencesStore& s) { return AESKrypto::SetIntValue(s, "k", -2147483647 - 1); },
                  Expect(&AESKrypto::GetIntValue, std::int32_t{-2147483647 - 1})},
        TypedCase{"bool_true", [](IPreferencesStore& s) { return AESKrypto::SetBoolValue(s, "k", true); },
                  Expect(&AESKrypto::GetBoolValue, true)},
        TypedCase{"bool_written_as_True", [](IPreferencesStore& s) { return AESKrypto::SetBoolValue(s, "k", true); },
                  Expect(&AESKrypto::GetStringValue, std::string("True"))},
        TypedCase{"bool_false", [](IPreferencesStore& s) { return AESKrypto::SetBoolValue(s, "k", false); },
                  Expect(&AESKrypto::GetStringValue, std::string("False"))},
        TypedCase{"float", [](IPreferencesStore& s) { return AESKrypto::SetFloatValue(s, "k", 0.1f); },
                  Expect(&AESKrypto::GetFloatValue, 0.1f)},
        TypedCase{"float_text_has_a_point", [](IPreferencesStore& s) { return AESKrypto::SetFloatValue(s, "k", 2.5f); },
                  Expect(&AESKrypto::GetStringValue, std::string("2.5"))},
        TypedCase{"string", SetString("Grüße, 石の塔 🧩"), Expect(&AESKrypto::GetStringValue, std::string("Grüße, 石の塔 🧩"))},
        TypedCase{"empty_string", SetString(""), Expect(&AESKrypto::GetStringValue, std::string())},
        TypedCase{"int_from_text", SetString("not a number"), Expect(&AESKrypto::GetIntValue, std::int32_t{0})},
        TypedCase{"int_with_spaces", SetString(" 12 "), Expect(&AESKrypto::GetIntValue, std::int32_t{12})},
        TypedCase{"int_overflow", SetString("2147483648"), Expect(&AESKrypto::GetIntValue, std::int32_t{0})},
        TypedCase{"int_fraction", SetString("1.5"), Expect(&AESKrypto::GetIntValue, std::int32_t{0})},
        TypedCase{"bool_lower_case", SetString("true"), Expect(&AESKrypto::GetBoolValue, true)},
        TypedCase{"bool_upper_case", SetString("FALSE"), Expect(&AESKrypto::GetBoolValue, false)},
        TypedCase{"bool_other_text", SetString("yes"), Expect(&AESKrypto::GetBoolValue, false)},
        TypedCase{"float_text", SetString("1.5"), Expect(&AESKrypto::GetFloatValue, 1.5f)},
        TypedCase{"float_exponent", SetString("1e-3"), Expect(&AESKrypto::GetFloatValue, 0.001f)},
        TypedCase{"float_comma_is_not_a_number", SetString("1,5"), Expect(&AESKrypto::GetFloatValue, 0.0f)},
        TypedCase{"float_garbage", SetString("abc"), Expect(&AESKrypto::GetFloatValue, 0.0f)},
        TypedCase{"int_plus_sign", SetString("+7"), Expect(&AESKrypto::GetIntValue, std::int32_t{7})},
        TypedCase{"int_two_signs", SetString("+-7"), Expect(&AESKrypto::GetIntValue, std::int32_t{0})},
        TypedCase{"float_two_signs", SetString("+-1.5"), Expect(&AESKrypto::GetFloatValue, 0.0f)},
        TypedCase{"float_nan_text", SetString("nan"), Expect(&AESKrypto::GetFloatValue, 0.0f)},
        TypedCase{"float_infinity_text", SetString("-inf"), Expect(&AESKrypto::GetFloatValue, 0.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AESKryptoTest, KeysAndValuesAreStoredOnlyEncrypted) {
  ASSERT_TRUE(AESKrypto::SetStringValue(_store, "savedata", "{\"currentLevel\":1}").ok());
  // This must stop the test on failure, since the next line dereferences the first entry.
  ASSERT_EQ(_store.Size(), 1u);
  const auto& [key, value] = *_store.Entries().begin();
  EXPECT_EQ(key, StoreKey("savedata"));
  EXPECT_EQ(key.find("savedata"), std::string::npos);
  EXPECT_EQ(value.find("currentLevel"), std::string::npos);
  EXPECT_EQ(AESKrypto().Decrypt(value).value(), "{\"currentLevel\":1}");
}

// The default goes through the same parsing as a stored value, so "-1" becomes -1 and "True"
// becomes true. Reading an absent entry does not create it.
TEST_F(AESKryptoTest, AbsentEntriesGiveTheDefaultWithoutDecrypting) {
  EXPECT_EQ(AESKrypto::GetStringValue(_store, "savedata", true, "-1").value(), "-1");
  EXPECT_EQ(AESKrypto::GetIntValue(_store, "n", true, "-1").value(), -1);
  EXPECT_TRUE(AESKrypto::GetBoolValue(_store, "b", true, "True").value());
  EXPECT_EQ(AESKrypto::GetFloatValue(_store, "f", true, "0.25").value(), 0.25f);
  EXPECT_EQ(_store.Size(), 0u);
}

// With the flag false the default is not used at all, and an absent entry is an error.
TEST_F(AESKryptoTest, ReadingWithoutADefaultDecryptsAndSoFailsWhenAbsent) {
  EXPECT_FALSE(AESKrypto::GetStringValue(_store, "savedata", false, "ignored").ok());
  EXPECT_FALSE(AESKrypto::GetIntValue(_store, "savedata", false, "1").ok());
  ASSERT_TRUE(AESKrypto::SetStringValue(_store, "savedata", "x").ok());
  EXPECT_EQ(AESKrypto::GetStringValue(_store, "savedata", false, "ignored").value(), "x");
}

// "-1" is not base64, so decrypting it would fail. The read succeeds because text equal to the
// default is returned before any decryption.
TEST_F(AESKryptoTest, StoredTextEqualToTheDefaultIsReturnedAsIs) {
  ASSERT_TRUE(_store.Set(StoreKey("savedata"), "-1").ok());
  const auto got = AESKrypto::GetStringValue(_store, "savedata", true, "-1");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value(), "-1");
}

struct DamagedEntry {
  const char* name;
  std::function<std::string()> stored;
};

class DamagedEntryTest : public AESKryptoTest, public ::testing::WithParamInterface<DamagedEntry> {};

// Damage must not pass for an absent entry: the getters fail even where a default is allowed, and
// the stored text is neither replaced nor removed.
TEST_P(DamagedEntryTest, ReadFailsAndLeavesTheStoredTextAlone) {
  const std::string stored = GetParam().stored();
  ASSERT_TRUE(_store.Set(StoreKey("savedata"), stored).ok());
  EXPECT_FALSE(AESKrypto::GetStringValue(_store, "savedata", true, "-1").ok());
  EXPECT_FALSE(AESKrypto::GetIntValue(_store, "savedata", true, "-1").ok());
  EXPECT_FALSE(AESKrypto::GetBoolValue(_store, "savedata", false, "").ok());
  EXPECT_FALSE(AESKrypto::GetFloatValue(_store, "savedata", true, "0").ok());
  EXPECT_EQ(_store.Get(StoreKey("savedata"), "<gone>"), stored);
  EXPECT_EQ(_store.Size(), 1u);
}

// 40 bytes make 48 cipher bytes and 64 characters. The first 44 characters decode to 33 bytes,
// which is no whole number of blocks. Character 60 starts at bit 360, in byte 45, so it damages
// the last block.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedEntryTest,
    ::testing::Values(
        DamagedEntry{"written_with_another_key",
                     [] { return AESKrypto(AESKryptoTest::OtherKeyForTable()).Encrypt("{\"currentLevel\":3}").value(); }},
        DamagedEntry{"plain_text", [] { return std::string("{\"currentLevel\":3}"); }},
        DamagedEntry{"truncated", [] { return AESKrypto().Encrypt(std::string(40, 'r')).value().substr(0, 44); }},
        DamagedEntry{"damaged_last_block", [] { return FlipCharacter(AESKrypto().Encrypt(std::string(40, 'r')).value(), 60); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AESKryptoConfigTest, MissingOrMalformedKeyIsAnErrorThatNamesOnlyTheKey) {
  Config config;
  EXPECT_FALSE(AESKrypto::KeyFromConfig(config).ok());
  // The length is right but the last two digits are not hexadecimal. The error must name the
  // setting without repeating any of its digits.
  config.Set(AESKrypto::KEY_CONFIG, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeZZ");
  config.Set(AESKrypto::VECTOR_CONFIG, "000102030405060708090a0b0c0d0e0f");
  const auto key = AESKrypto::KeyFromConfig(config);
  ASSERT_FALSE(key.ok());
  EXPECT_NE(key.error().find("aes_key"), std::string::npos);
  EXPECT_EQ(key.error().find("00112233"), std::string::npos);
  config.Set(AESKrypto::KEY_CONFIG, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
  EXPECT_TRUE(AESKrypto::KeyFromConfig(config).ok());
  // The key is valid by now, so this failure comes from the vector alone, which has 2 bytes
  // instead of 16.
  config.Set(AESKrypto::VECTOR_CONFIG, "0001");
  EXPECT_FALSE(AESKrypto::KeyFromConfig(config).ok());
}

TEST(AESKryptoTextTest, FloatTextIsShortestAndReadsBack) {
  // The values include the largest finite float and the smallest one above zero. The comparison is
  // exact: the text must lead back to the same float.
  for (float f : {0.0f, 1.0f, 0.1f, -2.75f, 1e10f, 3.4028235e38f, 1e-45f}) {
    EXPECT_EQ(AESKrypto::ParseFloat(AESKrypto::FormatFloat(f)), f) << AESKrypto::FormatFloat(f);
  }
  EXPECT_EQ(AESKrypto::FormatFloat(0.1f), "0.1");
  EXPECT_EQ(AESKrypto::FormatFloat(-2.75f), "-2.75");
}

}  // namespace
}  // namespace tv
