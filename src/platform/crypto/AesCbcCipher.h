#pragma once
// AES-256-CBC with PKCS#7 padding, one direction per object.
//
// The object keeps a copy of the key and initialisation vector (wiped when
// destroyed) and nothing else: every Transform call builds a fresh cipher
// context from them and finishes it, so no context state ever carries over
// from one text to the next, and a failed call leaves nothing behind.
// Transform is const and re-entrant; one object may be shared by threads.
//
// Failures (bad padding, input not a whole number of blocks when
// decrypting, library errors) come back as errors, never as exceptions.
// Error texts name what went wrong, never key material.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Result.h"

namespace tv::crypto {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t AES_KEY_SIZE = 32;
inline constexpr std::size_t AES_BLOCK_SIZE = 16;

enum class CipherDirection { Encrypt, Decrypt };

class AesCbcCipher {
 public:
  // Fails when the key is not 32 bytes or the IV not 16.
  static Result<AesCbcCipher> Create(CipherDirection direction, std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> iv);

  AesCbcCipher(const AesCbcCipher& other) = default;
  AesCbcCipher& operator=(const AesCbcCipher& other) = default;
  ~AesCbcCipher();

  CipherDirection Direction() const { return _direction; }

  // Encrypting: the whole input plus 1..16 bytes of padding (a whole block
  // when the input is a multiple of 16), so the output is
  // 16 * (n / 16 + 1) bytes. Decrypting: the input must be a non-empty
  // multiple of 16 bytes ending in valid padding, which is removed.
  Result<Bytes> Transform(std::span<const std::uint8_t> input) const;

 private:
  AesCbcCipher(CipherDirection direction, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv);

  CipherDirection _direction;
  std::array<std::uint8_t, AES_KEY_SIZE> _key{};
  std::array<std::uint8_t, AES_BLOCK_SIZE> _iv{};
};

}  // namespace tv::crypto
