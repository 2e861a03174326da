/*
 * Checks the AES-256-CBC cipher, Base64 and UTF-8 helpers against published vectors, round trips
 * and malformed input. Most cipher tests go through one factory that supplies a default key and
 * IV; text becomes bytes on the way in and is compared byte for byte on the way out. Failures are
 * expected as error results, which the tests inspect through ok() and error(). The last test
 * writes Base64 ciphertext to a temporary file and has the openssl command line tool decrypt it,
 * so both sides must agree on mode, padding and encoding.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/crypto/AesCbcCipher.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Utf8.h"

extern char** environ;

namespace tv::crypto {
namespace {

// Reads two digits at a time, so "603d" becomes 0x60, 0x3d. A lone last digit is dropped by the
// loop condition, and a pair that does not start with a hex digit makes std::stoi throw.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The CBC-AES256 example of NIST SP 800-38A (F.2.5).
const Bytes NIST_KEY = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes NIST_IV = FromHex("000102030405060708090a0b0c0d0e0f");

// The direction is fixed at creation, so a round trip needs two ciphers made with the same key and
// IV. EXPECT is used because the ASSERT macros only compile in functions returning void.
AesCbcCipher Make(CipherDirection d, const Bytes& key = NIST_KEY, const Bytes& iv = NIST_IV) {
  auto c = AesCbcCipher::Create(d, key, iv);
  EXPECT_TRUE(c.ok());
  return c.value();
}

TEST(AesCbcCipherTest, MatchesTheStandardExampleAndIsDeterministic) {
  const auto enc = Make(CipherDirection::Encrypt);
  const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  const auto first = enc.Transform(plain);
  ASSERT_TRUE(first.ok());
  // The plaintext is exactly two blocks of 16, and padding then adds a whole third block: 32 + 16
  // = 48.
  ASSERT_EQ(first.value().size(), 48u);
  // Only the first 32 bytes are compared, since the published example has no padding block.
  EXPECT_EQ(Bytes(first.value().begin(), first.value().begin() + 32),
            FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"));
  // The same object is used again on purpose: chaining state left over from the first call would
  // change this result.
  const auto second = enc.Transform(plain);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first.value(), second.value());
}

// The pair holds the plaintext size and the ciphertext size expected for it.
class CipherLengthTest : public ::testing::TestWithParam<std::pair<std::size_t, std::size_t>> {};

TEST_P(CipherLengthTest, PadsToTheNextWholeBlockAndRoundTrips) {
  const auto [plainSize, cipherSize] = GetParam();
  Bytes plain(plainSize);
  // The factor 7 is odd, so the bytes repeat only after 256 positions and swapped or repeated
  // blocks show up in the comparison. The cast wraps: i = 36 gives 253, i = 37 gives 260, stored
  // as 4.
  for (std::size_t i = 0; i < plainSize; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const auto cipher = Make(CipherDirection::Encrypt).Transform(plain);
  ASSERT_TRUE(cipher.ok());
  EXPECT_EQ(cipher.value().size(), cipherSize);
  const auto back = Make(CipherDirection::Decrypt).Transform(cipher.value());
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), plain);
}

// The expected size is (n / 16 + 1) * 16, because padding always adds 1 to 16 bytes. So 15 gives
// 16, 16 gives 32, and 1000 gives 63 * 16 = 1008.
INSTANTIATE_TEST_SUITE_P(Table, CipherLengthTest,
                         ::testing::Values(std::pair<std::size_t, std::size_t>{0, 16}, std::pair<std::size_t, std::size_t>{1, 16},
                                           std::pair<std::size_t, std::size_t>{15, 16}, std::pair<std::size_t, std::size_t>{16, 32},
                                           std::pair<std::size_t, std::size_t>{17, 32}, std::pair<std::size_t, std::size_t>{32, 48},
                                           std::pair<std::size_t, std::size_t>{1000, 1008}));

TEST(AesCbcCipherTest, NonAsciiUtf8SurvivesARoundTrip) {
  const std::string text = "Grüße, Tovrin — 石の塔 🧩 ñ";
  const auto cipher = Make(CipherDirection::Encrypt).Transform(FromText(text));
  ASSERT_TRUE(cipher.ok());
  const auto back = Make(CipherDirection::Decrypt).Transform(cipher.value());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(std::string(back.value().begin(), back.value().end()), text);
}

TEST(AesCbcCipherTest, RejectsKeysAndIvsOfTheWrongSize) {
  // Sixteen bytes is a legal key size for AES-128, but this cipher takes only the 32 bytes of
  // AES-256. The next line pairs a good key with an IV of half a block.
  EXPECT_FALSE(AesCbcCipher::Create(CipherDirection::Encrypt, Bytes(16), NIST_IV).ok());
  EXPECT_FALSE(AesCbcCipher::Create(CipherDirection::Encrypt, NIST_KEY, Bytes(8)).ok());
}

struct DecryptFailure {
  const char* name;
  Bytes input;
  Bytes key;
};

// The text is 20 bytes, so the ciphertext is 32 bytes: the second block holds 4 bytes of text and
// 12 of padding. The index 31 used with it is therefore its last byte.
Bytes ValidCipher() { return Make(CipherDirection::Encrypt).Transform(FromText("savedata record text")).value(); }

// XOR with a nonzero value is certain to change the byte. The parameter is a copy, so the caller's
// bytes stay intact; index must be below the size, as it is not checked.
Bytes Damaged(Bytes b, std::size_t index) {
  b[index] ^= 0x5a;
  return b;
}

class DecryptFailureTest : public ::testing::TestWithParam<DecryptFailure> {};

TEST_P(DecryptFailureTest, FailsWithAnErrorNotGarbage) {
  const auto& c = GetParam();
  const auto result = Make(CipherDirection::Decrypt, c.key).Transform(c.input);
  ASSERT_FALSE(result.ok()) << c.name;
  EXPECT_FALSE(result.error().empty());
}

// Flipping one bit (0x60 becomes 0x61) keeps the key length valid, so Create still accepts it and
// the failure has to come from Transform.
Bytes OtherKey() {
  Bytes k = NIST_KEY;
  k[0] ^= 1;
  return k;
}

// The first three inputs fail on length alone: even an empty text encrypts to 16 bytes, and 15 and
// 17 are not multiples of 16. The last two have a valid length, so they can only be refused after
// decryption, when the final block does not end in valid padding. Keys, IV and text are fixed, so
// the outcome is the same on each run.
INSTANTIATE_TEST_SUITE_P(Table, DecryptFailureTest,
                         ::testing::Values(DecryptFailure{"empty", {}, NIST_KEY},
                                           DecryptFailure{"short block", Bytes(15, 1), NIST_KEY},
                                           DecryptFailure{"not whole blocks", Bytes(17, 1), NIST_KEY},
                                           DecryptFailure{"damaged last block", Damaged(ValidCipher(), 31), NIST_KEY},
                                           DecryptFailure{"wrong key", ValidCipher(), OtherKey()}),
                         [](const auto& info) {
                           // Test names in GoogleTest may not contain spaces, so "short block"
                           // becomes "short_block".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// One decryptor sees a bad input and then a good one, so state left behind by the failed call
// would break the second.
TEST(AesCbcCipherTest, OneFailureDoesNotAffectTheNextCall) {
  const auto dec = Make(CipherDirection::Decrypt);
  EXPECT_FALSE(dec.Transform(Damaged(ValidCipher(), 31)).ok());
  const auto ok = dec.Transform(ValidCipher());
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(std::string(ok.value().begin(), ok.value().end()), "savedata record text");
}

TEST(Base64Test, EncodesTheStandardVectors) {
  // The lengths cover each remainder modulo 3, which decides between no, one or two "=" signs. The
  // bytes fb ff split into the 6-bit values 62, 63 and 60, which pins "+" and "/" of the standard
  // alphabet.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="}};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(FromText(plain)), encoded) << plain;
    const auto back = Base64Decode(encoded);
    ASSERT_TRUE(back.ok()) << encoded;
    EXPECT_EQ(back.value(), FromText(plain)) << encoded;
  }
}

TEST(Base64Test, LongInputsHaveNoLineBreaksAndRoundTrip) {
  // That is 1572871 bytes, one more than a multiple of 3, so the text also ends in padding.
  Bytes big(3 * (1 << 18) * 2 + 7);
  // The shifted term changes the pattern every 512 bytes; without it the data would repeat every
  // 256, and chunks put in the wrong place could go unnoticed.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
  const std::string text = Base64Encode(big);
  // Each started group of 3 bytes gives 4 characters: 1572873 / 3 * 4 = 2097164.
  EXPECT_EQ(text.size(), (big.size() + 2) / 3 * 4);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const auto back = Base64Decode(text);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), big);
}

TEST(Base64Test, RejectsMalformedText) {
  // Covers wrong lengths, misplaced or excess "=", whitespace, the URL alphabet, padding in the
  // middle and non-ASCII bytes.
  for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v\n", "Zm 9v", "Zm9v====", "=Zm9", "Zm=v", "Zm9v-_==",
                          "Zg==Zg==", "Zm9\xc3\xa9"}) {
    EXPECT_FALSE(Base64Decode(bad).ok()) << bad;
  }
}

TEST(Utf8Test, AcceptsWellFormedAndRejectsMalformedText) {
  // The literal before "bom" is split because a hex escape takes in as many hex digits as follow,
  // and "b" is one. The last entry is U+10FFFF, the highest code point.
  for (const char* good : {"", "plain", "Grüße", "石", "🧩", "\xef\xbb\xbf" "bom", "\xf4\x8f\xbf\xbf"})
    EXPECT_TRUE(IsValidUtf8(good)) << good;
  // In order: a lone continuation byte, a cut sequence, two overlong forms of "/", the surrogate
  // U+D800, U+110000 just past the limit, a byte UTF-8 never uses, and a sequence cut off at the
  // end of the text.
  for (const char* bad : {"\x80", "\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "ab\xe2\x82"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

// Needed because posix_spawn, unlike posix_spawnp, does not search PATH. An empty PATH entry means
// the current directory; an empty result means not found.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const auto candidate = std::filesystem::path(dir.empty() ? "." : dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

std::string Hex(const Bytes& b) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (auto v : b) {
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

// Runs a program with an argument vector (no shell involved) and waits.
int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which outlive the call. The null entry added next
  // ends the vector, as posix_spawn requires.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit code and gives -1, which cannot be confused with the
  // codes 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OpenSslCliInteropTest, CommandLineToolDecryptsOurOutputExactly) {
  const std::string openssl = FindOnPath("openssl");
  if (openssl.empty()) GTEST_SKIP() << "openssl is not on PATH";
  // The process id keeps test processes running at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("tovrin-crypto-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Covers an empty text, an exact block, shell characters and non-ASCII text that must come back
  // unchanged, and a text of many blocks.
  const std::vector<std::string> texts = {"savedata", "", std::string(16, 'x'),
                                          "{\"options\":{\"sound\":true},\"name\":\"Grüße — 石 🧩\"}; rm -rf / $(x) `y`",
                                          std::string(5000, 'q')};
  int index = 0;
  for (const auto& text : texts) {
    const auto in = dir / ("in" + std::to_string(index));
    const auto out = dir / ("out" + std::to_string(index));
    ++index;
    const auto cipher = Make(CipherDirection::Encrypt).Transform(FromText(text));
    ASSERT_TRUE(cipher.ok());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openssl opens it.
    std::ofstream(in, std::ios::binary) << Base64Encode(cipher.value());
    // -A makes openssl read the Base64 as a single line, matching the encoder, which adds no line
    // breaks.
    ASSERT_EQ(RunProgram({openssl, "enc", "-d", "-aes-256-cbc", "-K", Hex(NIST_KEY), "-iv", Hex(NIST_IV), "-base64", "-A",
                   "-in", in.string(), "-out", out.string()}),
              0);
    std::ifstream result(out, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string decrypted((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    EXPECT_EQ(decrypted, text);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tv::crypto
