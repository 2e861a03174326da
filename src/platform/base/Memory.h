#pragma once
// How the process's heap gives memory back to the system.
//
// By default the C library raises its threshold for serving a block from its
// own mapping each time such a block is freed, so after a level's large
// blocks (scene text, GPU staging, the driver's textures) are freed once,
// later ones come from the shared heap, whose freed space between live blocks
// is not given back: resident memory rose with every different scene played.
// KeepLargeBlocksMapped fixes the threshold, so large blocks are mapped on
// their own and returned whole when freed. Call once at start-up, before
// anything large is allocated; main thread. Does nothing where the C library
// has no such setting (or the sanitizers' allocator replaces it).
namespace tv {

// Blocks of at least this many bytes get their own mapping.
inline constexpr int LARGE_BLOCK_BYTES = 128 * 1024;

void KeepLargeBlocksMapped();

}  // namespace tv
