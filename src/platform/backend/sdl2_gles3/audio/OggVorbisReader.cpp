// The decoder is compiled here from its single header; as a system header its
// own warnings stay out of our build.
//
// Its allocations go through a tracker: on some damaged streams it returns
// an error without freeing what it allocated, so whatever a decode leaves
// behind is freed after it. (Its own arena mode would avoid that, but it
// takes a corrupt length's negative size and writes past the arena.) Its
// floor goes through a clamp (ClampedFloor).
#include <alloca.h>
#include <assert.h>
#include <cmath>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <unordered_set>

namespace {

// The blocks the running decode holds; null outside a decode. Main-thread
// decodes only, one at a time per thread.
thread_local std::unordered_set<void*>* g_live = nullptr;

// A corrupt length asks for gigabytes (or a negative size seen unsigned);
// no block of a sound file's decoder needs more than this.
constexpr size_t MAX_BLOCK_BYTES = size_t{64} << 20;

void* TrackedMalloc(size_t size) {
  if (size > MAX_BLOCK_BYTES) return nullptr;
  void* p = ::malloc(size);
  if (p && g_live) g_live->insert(p);
  return p;
}
void TrackedFree(void* p) {
  if (p && g_live) g_live->erase(p);
  ::free(p);
}
void* TrackedRealloc(void* old, size_t size) {
  if (size > MAX_BLOCK_BYTES) return nullptr;
  void* p = ::realloc(old, size);
  if (p && g_live) {
    if (old) g_live->erase(old);
    g_live->insert(p);
  }
  return p;
}

// The decoder calls floor only to turn a codebook's lookup size into an int;
// a zero dimension makes that value infinite (or NaN), and converting it is
// undefined. Clamped, the decoder's own checks then refuse the codebook.
double ClampedFloor(double x) {
  if (!(x == x)) return 0;
  constexpr double LIMIT = double(1 << 30);
  return std::floor(x < -LIMIT ? -LIMIT : (x > LIMIT ? LIMIT : x));
}

}  // namespace

#define malloc(size) TrackedMalloc(size)
#define free(p) TrackedFree(p)
#define realloc(p, size) TrackedRealloc(p, size)
#define floor(x) ClampedFloor(x)
#include <stb/stb_vorbis.h>
#undef malloc
#undef free
#undef realloc
#undef floor

#include "platform/audio/OggVorbisReader.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/audio/OggCommentCheck.h"

namespace tv {

bool OggVorbisReader::Recognises(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

namespace {

// Frees what a decode left allocated, whatever way it ended.
class DecodeAllocations {
 public:
  DecodeAllocations() { g_live = &_live; }
  ~DecodeAllocations() {
    g_live = nullptr;
    for (void* p : _live) ::free(p);
  }

 private:
  std::unordered_set<void*> _live;
};

}  // namespace

Result<DecodedPcm> OggVorbisReader::Decode(std::span<const std::uint8_t> bytes) {
  if (!Recognises(bytes) || bytes.size() > static_cast<std::size_t>(INT_MAX)) return Failure{"not an Ogg Vorbis file"};
  // The decoder cannot take a comment header whose lengths overrun it.
  if (Status comments = CheckOggCommentHeader(bytes); !comments)
    return Failure{"corrupt Ogg Vorbis stream (" + comments.error() + ")"};
  const DecodeAllocations allocations;
  int error = VORBIS__no_error;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (!v) return Failure{"corrupt Ogg Vorbis stream"};
  const int channels = v->channels;
  const int kept = channels > 2 ? 2 : channels;
  DecodedPcm out;
  out.sampleRate = static_cast<int>(v->sample_rate);
  out.channels = kept;
  std::vector<short> frame(static_cast<std::size_t>(channels) * 4096);
  for (;;) {
    const int n = stb_vorbis_get_frame_short_interleaved(v, channels, frame.data(), static_cast<int>(frame.size()));
    if (n <= 0) break;
    for (int f = 0; f < n; ++f)
      for (int c = 0; c < kept; ++c) out.samples.push_back(frame[static_cast<std::size_t>(f) * channels + c]);
  }
  stb_vorbis_close(v);
  if (channels < 1 || out.sampleRate <= 0) return Failure{"corrupt Ogg Vorbis stream"};
  return out;
}

}  // namespace tv
