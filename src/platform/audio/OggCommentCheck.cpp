/*
 * Walks an Ogg stream's first pages and measures the lengths declared in its Vorbis comment header
 * against the bytes actually there. PageAt parses one page header, CommentPacket uses it to join
 * the packet's segments across pages, and CheckOggCommentHeader then moves a single cursor over
 * that joined copy. Layouts it does not recognise pass as Ok; only a length or count that does not
 * fit gives a Failure.
 */
#include "platform/audio/OggCommentCheck.h"

#include <cstring>
#include <optional>
#include <vector>

namespace tv {
namespace {

constexpr std::size_t PAGE_HEADER_BYTES = 27;
constexpr std::uint8_t CONTINUED_PACKET = 1;
constexpr std::uint8_t IDENTIFICATION_BYTES = 30;
constexpr std::uint8_t COMMENT_PACKET = 3;

struct Page {
  std::uint8_t flags;
  std::size_t segmentTable;
  std::size_t segments;
  std::size_t data;
};

std::optional<Page> PageAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < PAGE_HEADER_BYTES || std::memcmp(&bytes[at], "OggS", 4) != 0)
    return std::nullopt;
  const std::size_t segments = bytes[at + 26];
  if (bytes.size() - at - PAGE_HEADER_BYTES < segments) return std::nullopt;
  return Page{bytes[at + 5], at + PAGE_HEADER_BYTES, segments, at + PAGE_HEADER_BYTES + segments};
}

// The comment packet's bytes as the decoder reads them: from the second
// page's first segment to the first segment shorter than 255 bytes, through
// pages that continue it; only the bytes the file really holds.
std::vector<std::uint8_t> CommentPacket(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::vector<std::uint8_t> packet;
  for (bool first = true;; first = false) {
    const std::optional<Page> page = PageAt(bytes, at);
    // The packet starts on the first page read here, so only later pages need the continued flag.
    if (!page || (!first && !(page->flags & CONTINUED_PACKET))) return packet;
    std::size_t data = page->data;
    for (std::size_t s = 0; s < page->segments; ++s) {
      const std::size_t length = bytes[page->segmentTable + s];
      const std::size_t present = data >= bytes.size() ? 0 : std::min(length, bytes.size() - data);
      packet.insert(packet.end(), bytes.begin() + static_cast<std::ptrdiff_t>(data),
                    bytes.begin() + static_cast<std::ptrdiff_t>(data + present));
      data += length;
      // A packet of 510 bytes is stored as segments of 255, 255 and 0, so the zero-length segment
      // is what ends it.
      if (length < 255) return packet;
    }
    at = data;
  }
}

}  // namespace

Status CheckOggCommentHeader(std::span<const std::uint8_t> bytes) {
  // The decoder takes the identification header only as the first page's
  // one segment of 30 bytes and refuses any other first page itself.
  const std::optional<Page> first = PageAt(bytes, 0);
  if (!first || first->segments != 1 || bytes[first->segmentTable] != IDENTIFICATION_BYTES) return {};
  // With one segment the first page's data starts at 27 + 1 = 28, so the second page is looked for
  // at 58.
  const std::vector<std::uint8_t> packet = CommentPacket(bytes, first->data + IDENTIFICATION_BYTES);
  if (packet.size() < 7 || packet[0] != COMMENT_PACKET || std::memcmp(&packet[1], "vorbis", 6) != 0) return {};

  std::size_t at = 7;
  const auto next32 = [&](std::uint32_t& out) {
    // The cursor starts at 7 and moves only after a check, so it never passes the end and this
    // subtraction cannot wrap.
    if (packet.size() - at < 4) return false;
    out = static_cast<std::uint32_t>(packet[at]) | static_cast<std::uint32_t>(packet[at + 1]) << 8 |
          static_cast<std::uint32_t>(packet[at + 2]) << 16 | static_cast<std::uint32_t>(packet[at + 3]) << 24;
    at += 4;
    return true;
  };
  std::uint32_t vendor = 0;
  if (!next32(vendor) || vendor > packet.size() - at)
    return Failure{"its comment header's vendor text runs past the header"};
  at += vendor;
  std::uint32_t count = 0;
  // Each comment needs at least its 4-byte length, so 40 bytes left allow at most 10.
  if (!next32(count) || count > (packet.size() - at) / 4)
    return Failure{"its comment header counts more comments than it holds"};
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    if (!next32(length) || length > packet.size() - at)
      return Failure{"comment " + std::to_string(i + 1) + " of its comment header runs past the header"};
    at += length;
  }
  return {};
}

}  // namespace tv
