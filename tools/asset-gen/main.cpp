// asset-gen: writes the game's generated sounds and textures.
//   asset-gen --out DIR     writes DIR/sounds/*.wav, DIR/textures/*.png (the
//                           lines puzzle's anchor sprites anchor_N.png and the
//                           tutorial's finger.png and the puzzles' colour-free
//                           cues cue_*.png too),
//                           the application icon DIR/icon/tovrin.png and
//                           DIR/manifest.txt (one written file a line)
// The output depends only on the program: the same bytes on every run.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "AnchorArt.h"
#include "CueArt.h"
#include "IconArt.h"
#include "SoundBank.h"
#include "TextureBank.h"
#include "WavWriter.h"

// Runs the generators in a fixed order, and adds a file to the manifest text only after its write
// succeeded. The first failure returns 1 at once: files already written stay, and a manifest from
// an earlier run is left as it was, because the new one is written last. Bad arguments return 2
// before anything is created.
int main(int argc, char** argv) {
  using namespace tv::assetgen;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    // A trailing --out with no value fails this test and is reported as an unknown argument. When
    // --out is given twice, the last one counts.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "asset-gen: unknown argument '%s'\nusage: asset-gen --out DIR\n", argv[i]);
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: asset-gen --out DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(out) / "sounds", ec);
  // Each call clears ec when it succeeds, so without these guards a later success would hide an
  // earlier failure.
  if (!ec) fs::create_directories(fs::path(out) / "textures", ec);
  if (!ec) fs::create_directories(fs::path(out) / "icon", ec);
  if (ec) {
    std::fprintf(stderr, "asset-gen: cannot create '%s': %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  std::string manifest;
  for (const SoundAsset& a : SoundAssets()) {
    std::string rel = "sounds/" + a.file;
    if (!WriteWav((fs::path(out) / rel).string(), a.make())) {
      std::fprintf(stderr, "asset-gen: cannot write '%s'\n", rel.c_str());
      return 1;
    }
    // A looping sound gets a second word on its line, as in "sounds/x.wav loop". The parentheses
    // matter, since + binds tighter than ?:.
    manifest += rel + (a.loop ? " loop\n" : "\n");
  }
  for (const TextureAsset& a : TextureAssets()) {
    std::string rel = "textures/" + a.file;
    if (!WritePng((fs::path(out) / rel).string(), a.make())) {
      std::fprintf(stderr, "asset-gen: cannot write '%s'\n", rel.c_str());
      return 1;
    }
    manifest += rel + "\n";
  }
  // Anchors count from 1 to ANCHOR_SHAPES inclusive, and the same number picks both the file name
  // and the drawing.
  for (int line = 1; line <= ANCHOR_SHAPES; ++line) {
    std::string rel = "textures/" + AnchorFile(line);
    if (!WriteAnchorPng((fs::path(out) / rel).string(), DrawAnchor(line))) {
      std::fprintf(stderr, "asset-gen: cannot write '%s'\n", rel.c_str());
      return 1;
    }
    manifest += rel + "\n";
  }
  {
    const std::string rel = std::string("textures/") + FINGER_FILE;
    if (!WriteAnchorPng((fs::path(out) / rel).string(), DrawFinger())) {
      std::fprintf(stderr, "asset-gen: cannot write '%s'\n", rel.c_str());
      return 1;
    }
    manifest += rel + "\n";
  }
  for (const CueFile& cue : CueFiles()) {
    const std::string rel = "textures/" + cue.name;
    if (!WriteAnchorPng((fs::path(out) / rel).string(), cue.rgba)) {
      std::fprintf(stderr, "asset-gen: cannot write '%s'\n", rel.c_str());
      return 1;
    }
    manifest += rel + "\n";
  }
  if (!WriteIconPng((fs::path(out) / "icon" / "tovrin.png").string(), DrawIcon())) {
    std::fprintf(stderr, "asset-gen: cannot write 'icon/tovrin.png'\n");
    return 1;
  }
  manifest += "icon/tovrin.png\n";
  // A failed open leaves the stream in a failed state and turns the insertion into a no-op, so the
  // one test after it covers both.
  std::ofstream m(fs::path(out) / "manifest.txt", std::ios::trunc);
  m << manifest;
  if (!m) {
    std::fprintf(stderr, "asset-gen: cannot write the manifest\n");
    return 1;
  }
  return 0;
}
