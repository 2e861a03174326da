#pragma once
// The yardstick of the frame benchmarks: what a frame costs at the least on
// this window. Draw() clears and shades every pixel of the window once with a
// lit, fogged, textured shader (a mipmapped texture read, sun and ambient
// light, fog, colour decoded and encoded like the game's lit material),
// straight into the window; DrawEmpty() (and Clear, before anything is made)
// only clears it. None of them swaps.
// Needs the GL context of a live SdlWindow (created first, destroyed after
// this). Main thread only. It changes the bound program, vertex array,
// texture and depth/blend state; the game's device sets all of those again
// at the start of each frame.
#include <memory>

#include "platform/render/Window.h"

namespace tv {

class GlesFloorFrame {
 public:
  // Null (with one error line) without a GL context or when the shader fails.
  static std::unique_ptr<GlesFloorFrame> Create(Window& window);
  ~GlesFloorFrame();

  void Draw();
  void DrawEmpty() { Clear(_window); }
  // Clears the window as DrawEmpty does, with nothing made on the context.
  static void Clear(Window& window);
  // Blocks until every GL command issued so far has completed.
  static void Finish();
  // Pixels Draw() shades: the drawable's size.
  long long PixelsShaded() const;

  struct Gl;

 private:
  explicit GlesFloorFrame(Window& window);
  Window& _window;
  std::unique_ptr<Gl> _gl;
};

}  // namespace tv
