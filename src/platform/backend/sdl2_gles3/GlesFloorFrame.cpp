/*
 * Draws one textured, lit and fogged triangle over the whole screen, a fixed amount of shading per
 * pixel. Create builds the program, texture and vertex array and sets the uniforms once; Draw then
 * only binds and draws, Finish waits for the GPU, and PixelsShaded gives the pixel count to relate
 * the cost to. The window's GL context must be current for creation, drawing and destruction.
 */
#include "platform/backend/sdl2_gles3/GlesFloorFrame.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/sdl2_gles3/GlesShaders.h"
#include "platform/base/Log.h"

namespace tv {
namespace {

// One screen-covering triangle; the varyings vary across the screen so
// nothing folds into a constant: a tiled texture coordinate, a normal bending
// with the position, and a view distance running through the fog range.
const char* const FLOOR_VS = R"(#version 300 es
out vec2 v_uv;
out vec3 v_normal;
out float v_viewDistance;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p * vec2(12.0, 7.0);
  v_normal = vec3(p.x - 0.5, 1.0, p.y - 0.5);
  v_viewDistance = mix(4.0, 70.0, p.y);
  gl_Position = vec4(p * 2.0 - 1.0, 0.5, 1.0);
}
)";

// The lit material's work for one pixel, with the display encoding at the end.
const char* const FLOOR_FS = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 v_uv;
in vec3 v_normal;
in float v_viewDistance;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  t.rgb = pow(t.rgb, vec3(2.2));
  vec4 base = u_color * t;
  vec3 n = normalize(v_normal);
  float d = max(dot(n, -u_lightDirection), 0.0);
  vec3 c = base.rgb * (u_ambient + u_lightColor * d);
  float f = clamp((u_fogRange.y - v_viewDistance) / max(u_fogRange.y - u_fogRange.x, 0.0001), 0.0, 1.0);
  c = clamp(mix(u_fogColor, c, f), 0.0, 1.0);
  c = mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
  o_color = vec4(c, base.a);
}
)";

}  // namespace

// Zero means not created, which lets the destructor clean up after a Create that stopped halfway.
struct GlesFloorFrame::Gl {
  GLuint program = 0, texture = 0, vao = 0;
};

GlesFloorFrame::GlesFloorFrame(Window& window) : _window(window), _gl(std::make_unique<Gl>()) {}

GlesFloorFrame::~GlesFloorFrame() {
  if (_gl->program) glDeleteProgram(_gl->program);
  if (_gl->texture) glDeleteTextures(1, &_gl->texture);
  if (_gl->vao) glDeleteVertexArrays(1, &_gl->vao);
}

std::unique_ptr<GlesFloorFrame> GlesFloorFrame::Create(Window& window) {
  if (!window.HasGlContext()) {
    LogError("Floor frame: needs a window with an OpenGL ES context");
    return nullptr;
  }
  std::unique_ptr<GlesFloorFrame> self(new GlesFloorFrame(window));
  Gl& g = *self->_gl;
  std::string error;
  g.program = gles_shaders::LinkProgram(FLOOR_VS, FLOOR_FS, error);
  if (!g.program) {
    LogError("Floor frame: the shader does not build: ", error);
    return nullptr;
  }
  // A stone-like pattern, mipmapped like every game texture.
  constexpr int SIZE = 256;
  std::vector<std::uint8_t> pixels(std::size_t(SIZE) * SIZE * 4);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < std::size_t(SIZE) * SIZE; ++i) {
    // A fixed seed gives the same texture on every run. The top 6 bits of the state add 0 to 63,
    // so v runs from 150 to 213 and the subtractions below can't wrap.
    state = state * 1664525u + 1013904223u;
    const std::uint8_t v = std::uint8_t(150 + (state >> 26));
    pixels[i * 4 + 0] = v;
    pixels[i * 4 + 1] = std::uint8_t(v - 6);
    pixels[i * 4 + 2] = std::uint8_t(v - 14);
    pixels[i * 4 + 3] = 255;
  }
  glGenTextures(1, &g.texture);
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Must follow the upload, since the smaller levels are computed from level 0; the mipmapped
  // minifying filter needs them all.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenVertexArrays(1, &g.vao);

  // glUniform calls write to the program in use, and the values stay with it, so Draw doesn't set
  // them again.
  glUseProgram(g.program);
  auto u = [&](const char* name) { return glGetUniformLocation(g.program, name); };
  glUniform1i(u("u_texture"), 0);
  glUniform4f(u("u_color"), 0.62f, 0.6f, 0.56f, 1.0f);
  // The shader normalises the surface normal but not this vector, so it has to be about unit
  // length. It points from the light to the surface and is negated there.
  glUniform3f(u("u_lightDirection"), -0.42f, -0.77f, -0.48f);
  glUniform3f(u("u_lightColor"), 1.1f, 0.97f, 0.8f);
  glUniform3f(u("u_ambient"), 0.07f, 0.08f, 0.12f);
  glUniform3f(u("u_fogColor"), 0.26f, 0.32f, 0.39f);
  // View distance runs from 4 at the bottom of the screen to 70 at the top: (60 - 4) / 48 clamps
  // to 1, no fog, and (60 - 70) / 48 clamps to 0, full fog.
  glUniform2f(u("u_fogRange"), 12.0f, 60.0f);
  glUseProgram(0);
  return self;
}

void GlesFloorFrame::Clear(Window& window) {
  const DisplayMetrics m = window.Metrics();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, std::max(1, m.drawableWidth), std::max(1, m.drawableHeight));
  // Scissor and write masks also limit glClear, so state left by earlier drawing could otherwise
  // keep parts of the old frame.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0.55f, 0.6f, 0.66f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlesFloorFrame::Draw() {
  DrawEmpty();
  const Gl& g = *_gl;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(g.program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glBindVertexArray(g.vao);
  // No vertex buffers are needed: the shader turns vertex numbers 0, 1 and 2 into the corners
  // (-1,-1), (3,-1) and (-1,3), which cover the whole screen.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

// Blocks until the GPU has completed the commands issued so far, so a time taken afterwards
// includes their work.
void GlesFloorFrame::Finish() { glFinish(); }

// The triangle covers each pixel once, so this is width times height, with the same floor of 1 as
// the viewport in Clear. Widening before the multiplication avoids int overflow.
long long GlesFloorFrame::PixelsShaded() const {
  const DisplayMetrics m = _window.Metrics();
  return (long long)std::max(1, m.drawableWidth) * std::max(1, m.drawableHeight);
}

}  // namespace tv
