#pragma once
// A check of an Ogg Vorbis stream's comment header made before the stream
// reaches the decoder. The decoder trusts the vendor length, the comment
// count and each comment length it reads there: a count or length the
// packet cannot hold makes it allocate what it cannot fill and then free
// entries it never set (a crash on a crafted file). This reads the header
// the way the decoder will (second page on, across continued pages) and
// refuses the stream when a declared length runs past the packet's bytes.
// Pure function; any thread.
#include <cstdint>
#include <span>

#include "platform/base/Result.h"

namespace tv {

// Ok also when the stream is not laid out as the decoder expects (it
// refuses those itself before reading any comment); a failure names what
// does not fit, never the header's bytes.
Status CheckOggCommentHeader(std::span<const std::uint8_t> bytes);

}  // namespace tv
