/*
 * Replays a recorded RenderQueue into a window through OpenGL ES 3. Creation links the built-in
 * shaders, with a flat fallback for those that fail, and sets up the shared buffers; mesh and
 * texture ids then map to GL objects held in one state struct. Each submitted frame uploads the
 * streamed line and UI vertices, draws the camera passes, runs the full-screen effect passes when
 * the frame plan needs them, and puts screen UI on top. A pixel count, when requested, replays the
 * same queue through the same drawing code into a separate target.
 */
#include "platform/backend/sdl2_gles3/GlesRenderDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/backend/sdl2_gles3/GlesShaders.h"
#include "platform/base/Log.h"

namespace tv {
namespace {

// Attribute slots shared by each vertex array set up below. The vertex shaders have to read from
// the same slots, so a change here needs the same change there.
constexpr GLuint LOC_POSITION = 0, LOC_NORMAL = 1, LOC_UV = 2, LOC_COLOR = 3;

// The sRGB decoding curve: linear near black, a power curve above it. A stored 0.5 becomes ((0.5 +
// 0.055) / 1.055)^2.4, about 0.214.
float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// Alpha is coverage, not light, so it passes through unchanged.
Color ToLinear(Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a}; }

// A linked program with its uniform locations. One struct serves all the shaders: a location stays
// -1 where the shader has no such uniform, and the setters below skip it. The flag fallback tells
// the drawing code that only the matrices can be set.
struct Program {
  GLuint id = 0;
  bool fallback = false;
  GLint model = -1, view = -1, viewProj = -1, normalMatrix = -1, mvp = -1, useMvp = -1;
  GLint texture = -1, color = -1, emission = -1, lit = -1;
  GLint lightDirection = -1, lightColor = -1, ambient = -1;
  GLint fog = -1, fogColor = -1, fogRange = -1;
  GLint text = -1;
  GLint scene = -1, depth = -1, blur = -1, dofParams = -1, texel = -1, projection = -1;

  // Needs a linked id. GL gives -1 for a name the linked shader does not use, so one lookup list
  // fits each program.
  void Locate() {
    auto u = [&](const char* name) { return glGetUniformLocation(id, name); };
    model = u("u_model"); view = u("u_view"); viewProj = u("u_viewProj"); normalMatrix = u("u_normalMatrix");
    mvp = u("u_mvp"); useMvp = u("u_useMvp");
    texture = u("u_texture"); color = u("u_color"); emission = u("u_emission"); lit = u("u_lit");
    lightDirection = u("u_lightDirection"); lightColor = u("u_lightColor"); ambient = u("u_ambient");
    fog = u("u_fog"); fogColor = u("u_fogColor"); fogRange = u("u_fogRange");
    text = u("u_text");
    scene = u("u_scene"); depth = u("u_depth"); blur = u("u_blur"); dofParams = u("u_dofParams");
    texel = u("u_texel"); projection = u("u_projection");
  }
};

struct GlMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct GlTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  TextureFormat format = TextureFormat::RGBA8;
  bool mipmaps = false;
};

// The matrix goes over untransposed, so Data() has to be in column-major order.
void SetMatrix(GLint loc, const Matrix4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.Data());
}
void SetColor3(GLint loc, Color c) {
  if (loc >= 0) glUniform3f(loc, c.r, c.g, c.b);
}
void SetInt(GLint loc, int v) {
  if (loc >= 0) glUniform1i(loc, v);
}

// Upper 3x3 of the inverse transpose, so non-uniform scale keeps normals perpendicular.
void SetNormalMatrix(GLint loc, const Matrix4& model) {
  // Leaves early so that the matrix inverse is not computed for a shader that does not read it.
  if (loc < 0) return;
  const Matrix4 n = model.Inverse().Transpose();
  // Takes the first three of each group of four values, which drops the translation and the fourth
  // row. A model scaled by 2 along x gives 0.5 for x here, which tilts normals the right way once
  // they are normalised.
  const float m3[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
  glUniformMatrix3fv(loc, 1, GL_FALSE, m3);
}

}  // namespace

// All GL state of the device. The struct frees nothing by itself: the device's destructor deletes
// the objects, and a name of 0 means not made. The line and UI capacities are in bytes,
// uiQuadCapacity is in quads.
struct GlesRenderDevice::Gl {
  Program mesh, lines, ui, copy, dofBlur, dofComposite, fallback, count;
  std::vector<GlMesh> meshes;      // index = id - 1
  std::vector<GlTexture> textures;  // index = id - 1
  GLuint white = 0;
  GLuint linesVao = 0, linesVbo = 0;
  GLsizeiptr linesCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  GLsizeiptr uiCapacity = 0;
  std::uint32_t uiQuadCapacity = 0;
  std::vector<std::uint32_t> quadIndices;
  GLuint emptyVao = 0;
  // Made on the first frame that needs them, resized with the 3D view.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  // Zero sizes stand for no target, so the next EnsureTargets sees a difference and allocates.
  int sceneWidth = 0, sceneHeight = 0;
  GLuint blurFbo = 0, blurColor = 0;
  int blurWidth = 0, blurHeight = 0;
  // Stays set after one failure, so later frames draw straight to the window and neither retry nor
  // log again.
  bool targetFailed = false;
  GLuint countFbo = 0, countColor = 0, countDepth = 0;
  int countWidth = 0, countHeight = 0;
  std::vector<std::uint8_t> countPixels;
  bool anyFallback = false;
  // The program last bound through Use(). It is only right while nothing else binds a program,
  // which is why Draw() resets it.
  GLuint currentProgram = 0;
  std::vector<float> meshScratch;

  GlesDeviceOptions options;
  bool effectProgramsBuilt = false;
  int framesWithoutEffect = 0;

  // Links a built-in program; a failure logs once and draws flat magenta.
  void Build(Program& p, const char* name, ShaderKind kind, const char* vs, const char* fs) {
    // An override replaces only the fragment shader; the vertex shader remains the built-in one,
    // so the override has to match its outputs.
    const std::string& over = options.fragmentOverride[std::size_t(kind)];
    std::string err;
    p.id = gles_shaders::LinkProgram(vs, over.empty() ? fs : over.c_str(), err);
    if (!p.id) {
      LogError("Render: shader \"", name, "\" failed, drawing it flat magenta: ", err);
      // Copies the whole fallback, including its id, locations and flag. Several programs may thus
      // share one GL program, which matters when they are deleted and when uniforms are set.
      p = fallback;
      anyFallback = true;
      return;
    }
    p.Locate();
  }
  // The full-screen programs are linked on the first frame with an effect:
  // each linked program holds compiled code, and most frames need none.
  void BuildEffectPrograms() {
    if (effectProgramsBuilt) return;
    // Set before linking, so a program that fails is not linked again on each later frame.
    effectProgramsBuilt = true;
    // The Unlit slot overrides the copy pass, the Transparent one the depth of field.
    Build(copy, "copy", ShaderKind::Unlit, gles_shaders::FULLSCREEN_VS, gles_shaders::COPY_FS);
    Build(dofBlur, "depth-of-field blur", ShaderKind::Transparent, gles_shaders::FULLSCREEN_VS,
          gles_shaders::DOF_BLUR_FS);
    Build(dofComposite, "depth-of-field composite", ShaderKind::Transparent, gles_shaders::FULLSCREEN_VS,
          gles_shaders::DOF_COMPOSITE_FS);
  }
  // Offscreen targets are given back after this many frames without an effect.
  static constexpr int KEEP_TARGETS_FRAMES = 180;
  // Deleting the name 0 does nothing in GL, so this also works when the blur target was not made.
  // Names and sizes must be reset together: with an old size left in place EnsureTargets would
  // take a deleted target for a usable one.
  void ReleaseTargets() {
    const GLuint textures[] = {sceneColor, sceneDepth, blurColor};
    glDeleteTextures(3, textures);
    const GLuint fbos[] = {sceneFbo, blurFbo};
    glDeleteFramebuffers(2, fbos);
    sceneFbo = sceneColor = sceneDepth = blurFbo = blurColor = 0;
    sceneWidth = sceneHeight = blurWidth = blurHeight = 0;
  }

  // Skips the bind when the program is already current. Uniform values belong to the program and
  // outlast a switch, so per-camera values need setting only once per pass.
  void Use(const Program& p) {
    if (currentProgram != p.id) {
      glUseProgram(p.id);
      currentProgram = p.id;
    }
  }
};

GlesRenderDevice::GlesRenderDevice(Window& window) : _window(window), _gl(std::make_unique<Gl>()) {}

// Needs the GL context still alive and current. Slots of destroyed meshes and textures hold zeros
// and are skipped.
GlesRenderDevice::~GlesRenderDevice() {
  Gl& g = *_gl;
  for (GlMesh& m : g.meshes) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
  }
  for (GlTexture& t : g.textures) {
    if (t.id) glDeleteTextures(1, &t.id);
  }
  const GLuint buffers[] = {g.linesVbo, g.uiVbo, g.uiIbo};
  glDeleteBuffers(3, buffers);
  const GLuint vaos[] = {g.linesVao, g.uiVao, g.emptyVao};
  glDeleteVertexArrays(3, vaos);
  const GLuint textures[] = {g.white, g.sceneColor, g.sceneDepth, g.blurColor};
  glDeleteTextures(4, textures);
  const GLuint fbos[] = {g.sceneFbo, g.blurFbo};
  glDeleteFramebuffers(2, fbos);
  if (g.countFbo) glDeleteFramebuffers(1, &g.countFbo);
  const GLuint countBuffers[] = {g.countColor, g.countDepth};
  glDeleteRenderbuffers(2, countBuffers);
  if (g.count.id) glDeleteProgram(g.count.id);
  // Programs that failed to link carry the fallback's id, so they are skipped here and the shared
  // program is deleted once, last.
  for (Program* p : {&g.mesh, &g.lines, &g.ui, &g.copy, &g.dofBlur, &g.dofComposite}) {
    if (p->id && p->id != g.fallback.id) glDeleteProgram(p->id);
  }
  if (g.fallback.id) glDeleteProgram(g.fallback.id);
}

// Returns null, after logging, without a GL context or when the fallback program does not link.
// Any other shader failure still gives a working device, which UsingFallbackShader() reports.
std::unique_ptr<GlesRenderDevice> GlesRenderDevice::Create(Window& window, const GlesDeviceOptions& options) {
  if (!window.HasGlContext()) {
    LogError("Render: the GL device needs a window with an OpenGL ES context");
    return nullptr;
  }
  std::unique_ptr<GlesRenderDevice> self(new GlesRenderDevice(window));
  Gl& g = *self->_gl;

  std::string error;
  // Linked first, because Build() copies it when another program fails. It bypasses Build(), so no
  // override can replace it.
  g.fallback.id = gles_shaders::LinkProgram(gles_shaders::FALLBACK_VS, gles_shaders::FALLBACK_FS, error);
  if (!g.fallback.id) {
    LogError("Render: even the fallback shader does not compile: ", error);
    return nullptr;
  }
  g.fallback.fallback = true;
  g.fallback.Locate();
  // Has to be stored before the first Build(), which reads the overrides from it.
  g.options = options;

  g.Build(g.mesh, "mesh", ShaderKind::Lit, gles_shaders::MESH_VS, gles_shaders::MESH_FS);
  g.Build(g.lines, "lines", ShaderKind::Lines, gles_shaders::LINES_VS, gles_shaders::LINES_FS);
  g.Build(g.ui, "ui", ShaderKind::UI, gles_shaders::UI_VS, gles_shaders::UI_FS);

  // Rows are packed without padding. With GL's default alignment of 4, a one-byte-per-pixel image
  // 5 wide would be read 8 bytes per row and come out sheared.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Bound in place of a texture id that does not resolve, so shaders can sample without a special
  // case.
  glGenTextures(1, &g.white);
  glBindTexture(GL_TEXTURE_2D, g.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with a single level the texture would be
  // incomplete and read as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &g.linesVao);
  glGenBuffers(1, &g.linesVbo);
  glBindVertexArray(g.linesVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.linesVbo);
  glEnableVertexAttribArray(LOC_POSITION);
  // The pointer call records the buffer bound at that moment in the vertex array. Draw() can later
  // give the buffer new storage without repeating this setup.
  glVertexAttribPointer(LOC_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<const void*>(offsetof(LineVertex, position)));
  glEnableVertexAttribArray(LOC_COLOR);
  glVertexAttribPointer(LOC_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<const void*>(offsetof(LineVertex, color)));

  glGenVertexArrays(1, &g.uiVao);
  glGenBuffers(1, &g.uiVbo);
  glGenBuffers(1, &g.uiIbo);
  glBindVertexArray(g.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
  // The index buffer binding is part of the vertex array, so this must come while uiVao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIbo);
  glEnableVertexAttribArray(LOC_POSITION);
  glVertexAttribPointer(LOC_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                        reinterpret_cast<const void*>(offsetof(UIVertex, position)));
  glEnableVertexAttribArray(LOC_UV);
  glVertexAttribPointer(LOC_UV, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                        reinterpret_cast<const void*>(offsetof(UIVertex, uv)));
  glEnableVertexAttribArray(LOC_COLOR);
  glVertexAttribPointer(LOC_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                        reinterpret_cast<const void*>(offsetof(UIVertex, color)));
  // Lines and UI enable no normal array, so a shader that reads normals gets this constant. It is
  // context state, not part of the vertex array bound here.
  glVertexAttrib3f(LOC_NORMAL, 0, 0, -1);
  // For the full-screen triangles, which are drawn without any vertex attributes.
  glGenVertexArrays(1, &g.emptyVao);
  glBindVertexArray(0);

  return self;
}

// Can turn true after creation, since the effect programs are linked only when first needed.
bool GlesRenderDevice::UsingFallbackShader() const { return _gl->anyFallback; }

void GlesRenderDevice::Finish() { glFinish(); }

// Never below 1, so a window reporting a zero size does not lead to a division by zero or an empty
// target.
int GlesRenderDevice::DrawableWidth() const { return std::max(1, _window.Metrics().drawableWidth); }
int GlesRenderDevice::DrawableHeight() const { return std::max(1, _window.Metrics().drawableHeight); }

// Ids start at 1 and index the table as id - 1; the table grows to the highest id seen. The vertex
// array is set up once here, and OnUpdateMesh fills the buffers.
bool GlesRenderDevice::OnCreateMesh(MeshId mesh, const MeshData& data) {
  Gl& g = *_gl;
  if (g.meshes.size() < mesh) g.meshes.resize(mesh);
  GlMesh& m = g.meshes[mesh - 1];
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  // Twelve interleaved floats, 48 bytes a vertex: position at float 0, normal at 3, uv at 6,
  // colour at 8. OnUpdateMesh has to write the same order.
  constexpr GLsizei STRIDE = 12 * sizeof(float);
  glEnableVertexAttribArray(LOC_POSITION);
  glVertexAttribPointer(LOC_POSITION, 3, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(LOC_NORMAL);
  glVertexAttribPointer(LOC_NORMAL, 3, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(LOC_UV);
  glVertexAttribPointer(LOC_UV, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(LOC_COLOR);
  glVertexAttribPointer(LOC_COLOR, 4, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(8 * sizeof(float)));
  glBindVertexArray(0);
  return OnUpdateMesh(mesh, data);
}

// Replaces the whole content, so the vertex and index counts may change. Normals and uvs must be
// at least as long as positions; colours may be empty, which means white. False means that GL
// reported an error.
bool GlesRenderDevice::OnUpdateMesh(MeshId mesh, const MeshData& data) {
  Gl& g = *_gl;
  GlMesh& m = g.meshes[mesh - 1];
  const std::size_t n = data.positions.size();
  // The scratch vector is kept between calls to save reallocating it for meshes that change often.
  g.meshScratch.resize(n * 12);
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &g.meshScratch[i * 12];
    const Vector3 p = data.positions[i], nn = data.normals[i];
    const Vector2 uv = data.uvs[i];
    const Color c = data.colors.empty() ? Color{1, 1, 1, 1} : data.colors[i];
    const float values[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    std::copy(values, values + 12, v);
  }
  // Binding an index buffer alters the bound vertex array. Without this unbind, a mesh update
  // could swap the indices of whichever array was bound last.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.meshScratch.size() * sizeof(float)), g.meshScratch.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  m.indexCount = GLsizei(data.indices.size());
  return glGetError() == GL_NO_ERROR;
}

void GlesRenderDevice::OnDestroyMesh(MeshId mesh) {
  GlMesh& m = _gl->meshes[mesh - 1];
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  // Zeroes the slot instead of removing it, since removal would shift the index behind each later
  // id.
  m = GlMesh{};
}

// Level 0 gets its storage here even when pixels is null, and OnUpdateTexture can fill it later.
bool GlesRenderDevice::OnCreateTexture(TextureId texture, int width, int height, TextureFormat format,
                                       const std::uint8_t* pixels, TextureFilter filter) {
  Gl& g = *_gl;
  if (g.textures.size() < texture) g.textures.resize(texture);
  GlTexture& t = g.textures[texture - 1];
  t.width = width;
  t.height = height;
  t.format = format;
  // Mipmaps for colour textures only: the glyph atlas changes too often.
  t.mipmaps = format == TextureFormat::RGBA8 && filter == TextureFilter::Linear;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  if (format == TextureFormat::R8) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  const GLint mag = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  // Only the minifying filter can use mipmaps; the magnifying one takes nearest or linear.
  const GLint min = t.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  // Clamping keeps filtering at the border of an R8 texture from picking up texels of the opposite
  // edge. Colour textures repeat, so uvs beyond 0 to 1 tile.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, format == TextureFormat::R8 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, format == TextureFormat::R8 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  // With null pixels there is nothing to reduce yet; OnUpdateTexture builds the levels once it has
  // uploaded data.
  if (t.mipmaps && pixels) glGenerateMipmap(GL_TEXTURE_2D);
  return glGetError() == GL_NO_ERROR;
}

// Overwrites the full image in the existing storage, so the record must still have the size and
// format the texture was created with.
bool GlesRenderDevice::OnUpdateTexture(TextureId texture, const TextureRecord& record, const std::uint8_t* pixels) {
  GlTexture& t = _gl->textures[texture - 1];
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, record.width, record.height,
                  record.format == TextureFormat::R8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The smaller levels do not follow level 0 by themselves and would go on showing the old picture
  // at a distance.
  if (t.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return glGetError() == GL_NO_ERROR;
}

void GlesRenderDevice::OnDestroyTexture(TextureId texture) {
  GlTexture& t = _gl->textures[texture - 1];
  glDeleteTextures(1, &t.id);
  t = GlTexture{};
}

// The visible frame is drawn first; the count replays the queue and adds nothing to the other
// statistics.
void GlesRenderDevice::Submit(const RenderQueue& queue, FrameStats& stats) {
  Draw(queue, stats, false);
  if (PixelCountRequested()) stats.pixelsShaded = CountShadedPixels(queue);
}

// Draws the queue with additive blending, then sums the red bytes: a pixel covered by three
// fragments that pass the depth test holds 3. A byte stops at 255, so more layers than that on one
// pixel are not seen. Returns -1 when the count shader does not link.
long long GlesRenderDevice::CountShadedPixels(const RenderQueue& queue) {
  Gl& g = *_gl;
  const int w = DrawableWidth(), h = DrawableHeight();
  if (!g.count.id) {
    std::string error;
    g.count.id = gles_shaders::LinkProgram(gles_shaders::FALLBACK_VS, gles_shaders::COUNT_FS, error);
    if (!g.count.id) {
      LogError("Render: the pixel-count shader does not compile: ", error);
      return -1;
    }
    // Makes drawMesh take the short path that sets only the matrices, as this program has no
    // material inputs.
    g.count.fallback = true;
    g.count.Locate();
  }
  if (!g.countFbo || g.countWidth != w || g.countHeight != h) {
    if (!g.countFbo) {
      glGenFramebuffers(1, &g.countFbo);
      glGenRenderbuffers(1, &g.countColor);
      glGenRenderbuffers(1, &g.countDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, g.countColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, g.countDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, g.countFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.countColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.countDepth);
    g.countWidth = w;
    g.countHeight = h;
  }
  // A separate FrameStats keeps the replayed draw calls and triangles out of the real frame's
  // numbers. Draw() only adds to pixelsShaded, hence the explicit zero.
  FrameStats scratch;
  scratch.pixelsShaded = 0;
  Draw(queue, scratch, true);
  glBindFramebuffer(GL_FRAMEBUFFER, g.countFbo);
  g.countPixels.resize(std::size_t(w) * std::size_t(h) * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, g.countPixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  long long total = scratch.pixelsShaded;
  // Steps over four bytes at a time to read red alone.
  for (std::size_t i = 0; i < g.countPixels.size(); i += 4) total += g.countPixels[i];
  // A debug count: its target and read-back buffer are not kept.
  glDeleteFramebuffers(1, &g.countFbo);
  const GLuint buffers[] = {g.countColor, g.countDepth};
  glDeleteRenderbuffers(2, buffers);
  g.countFbo = g.countColor = g.countDepth = 0;
  g.countWidth = g.countHeight = 0;
  // Swapping with an empty vector gives the memory back, whereas clear() would keep it: 1920 by
  // 1080 pixels take about 8.3 million bytes.
  std::vector<std::uint8_t>().swap(g.countPixels);
  return total;
}

// Makes the offscreen targets match the plan, reallocating only on a size change; the blur target
// is made only for depth of field. False tells Draw() to render straight to the window. It leaves
// framebuffer 0 bound, so the caller must bind its target afterwards.
bool GlesRenderDevice::EnsureTargets(const FramePlan& plan) {
  Gl& g = *_gl;
  if (g.targetFailed) return false;
  g.BuildEffectPrograms();
  auto colorTexture = [](GLuint texture, int w, int h) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear filtering smooths the picture when it is stretched to another size, and a filter
    // without mipmaps is needed for a single-level texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  bool ok = true;
  if (plan.sceneWidth != g.sceneWidth || plan.sceneHeight != g.sceneHeight) {
    if (!g.sceneFbo) {
      glGenFramebuffers(1, &g.sceneFbo);
      glGenTextures(1, &g.sceneColor);
      glGenTextures(1, &g.sceneDepth);
    }
    colorTexture(g.sceneColor, plan.sceneWidth, plan.sceneHeight);
    glBindTexture(GL_TEXTURE_2D, g.sceneDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, plan.sceneWidth, plan.sceneHeight, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // ES 3 does not filter depth textures that are read as plain values; a linear filter would
    // make this one incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.sceneColor, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.sceneDepth, 0);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    g.sceneWidth = plan.sceneWidth;
    g.sceneHeight = plan.sceneHeight;
  }
  if (ok && plan.depthOfField && (plan.blurWidth != g.blurWidth || plan.blurHeight != g.blurHeight)) {
    if (!g.blurFbo) {
      glGenFramebuffers(1, &g.blurFbo);
      glGenTextures(1, &g.blurColor);
    }
    colorTexture(g.blurColor, plan.blurWidth, plan.blurHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, g.blurFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.blurColor, 0);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    g.blurWidth = plan.blurWidth;
    g.blurHeight = plan.blurHeight;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    LogError("Render: cannot create an offscreen render target; depth of field and render scale are off");
    g.targetFailed = true;
  }
  return ok;
}

// Runs the whole frame, to the window or, when counting, to the count target. Both modes share the
// pass order and depth rules, so the count follows the same drawing. The helpers below hide the
// differences: when counting, blend changes do nothing and clears are black.
void GlesRenderDevice::Draw(const RenderQueue& queue, FrameStats& stats, bool counting) {
  Gl& g = *_gl;
  // Anything else on this context (a benchmark's floor frame) may have
  // changed the bound program since the last frame.
  g.currentProgram = 0;
  const int w = DrawableWidth(), h = DrawableHeight();
  FramePlan plan = Plan();
  // When the targets cannot be made, the frame goes on at window size without effects. A counting
  // run needs no effect targets.
  if (plan.offscreen && !counting && !EnsureTargets(plan)) plan = FramePlan{false, false, w, h};
  if (!counting) {
    g.framesWithoutEffect = plan.offscreen ? 0 : g.framesWithoutEffect + 1;
    // The equality makes the release happen once per idle stretch; the next frame with an effect
    // sets the counter back to 0.
    if (g.framesWithoutEffect == Gl::KEEP_TARGETS_FRAMES && g.sceneFbo) g.ReleaseTargets();
  }
  const int sw = plan.offscreen ? plan.sceneWidth : w, sh = plan.offscreen ? plan.sceneHeight : h;

  auto bindTexture = [&](TextureId id) {
    GLuint name = g.white;
    if (FindTexture(id)) name = g.textures[id - 1].id;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
  };
  // Counting replays the frame with one flat program adding 1/255 per
  // fragment into a target of its own; full-screen passes are added by hand.
  const Program& meshProgram = counting ? g.count : g.mesh;
  const Program& linesProgram = counting ? g.count : g.lines;
  const Program& uiProgram = counting ? g.count : g.ui;
  // Counting relies on the additive blending set before the passes, so neither helper may touch it
  // then.
  auto blendOff = [&] {
    if (!counting) glDisable(GL_BLEND);
  };
  auto blendOn = [&] {
    if (counting) return;
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent over 1
    // gives 0.5 + 1 * 0.5 = 1. With the colour factors it would drop to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  };
  auto clearColor = [&](Color c) {
    if (counting) glClearColor(0, 0, 0, 0);
    else glClearColor(c.r, c.g, c.b, c.a);
  };
  // Empty ranges issue no GL call and are not counted. Lines count as draw calls but add no
  // triangles.
  auto draw = [&](GLenum mode, GLsizei count, bool indexed, const void* offset = nullptr, GLint first = 0) {
    if (count <= 0) return;
    if (indexed) glDrawElements(mode, count, GL_UNSIGNED_INT, offset);
    else glDrawArrays(mode, first, count);
    ++stats.drawCalls;
    if (mode == GL_TRIANGLES) stats.triangles += count / 3;
  };

  // Streamed geometry: one upload per frame, buffers only ever grow.
  const auto& lines = queue.LineVertices();
  if (!lines.empty()) {
    const GLsizeiptr bytes = GLsizeiptr(lines.size() * sizeof(LineVertex));
    glBindBuffer(GL_ARRAY_BUFFER, g.linesVbo);
    if (bytes > g.linesCapacity) {
      // At least doubles, so steady growth reallocates rarely: from 1000 bytes, a need of 1200
      // gives 2000 and a need of 5000 gives 5000.
      g.linesCapacity = std::max(bytes, g.linesCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, g.linesCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, lines.data());
  }
  const auto& ui = queue.UIVertices();
  if (!ui.empty()) {
    const GLsizeiptr bytes = GLsizeiptr(ui.size() * sizeof(UIVertex));
    // Bound before any index upload below, because the index buffer target refers to the bound
    // vertex array's buffer.
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    if (bytes > g.uiCapacity) {
      g.uiCapacity = std::max(bytes, g.uiCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, g.uiCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, ui.data());
    // UI vertices come in fours, one quad each. The index pattern is the same for any content, so
    // it is rebuilt only when more quads are needed than before.
    const std::uint32_t quads = std::uint32_t(ui.size() / 4);
    if (quads > g.uiQuadCapacity) {
      g.uiQuadCapacity = std::max(quads, g.uiQuadCapacity * 2);
      g.quadIndices.resize(std::size_t(g.uiQuadCapacity) * 6);
      for (std::uint32_t q = 0; q < g.uiQuadCapacity; ++q) {
        const std::uint32_t b = q * 4;
        // Two triangles sharing the diagonal; quad 1 gives 4, 5, 6 and 4, 6, 7.
        const std::uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(idx, idx + 6, &g.quadIndices[std::size_t(q) * 6]);
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.quadIndices.size() * sizeof(std::uint32_t)),
                   g.quadIndices.data(), GL_STATIC_DRAW);
    }
  }

  auto drawUIBatch = [&](const UIBatch& batch, const Matrix4& mvp) {
    const Program& p = uiProgram;
    g.Use(p);
    SetMatrix(p.mvp, mvp);
    // Set for each batch, since the mesh and UI may run on the same program when counting or after
    // a failed link, and drawMesh switches this off.
    SetInt(p.useMvp, 1);
    SetInt(p.text, batch.params.shader == ShaderKind::Text ? 1 : 0);
    SetInt(p.texture, 0);
    bindTexture(batch.params.texture);
    glBindVertexArray(g.uiVao);
    // Turns a vertex position into a byte offset in the index buffer: firstVertex 8 is quad 2,
    // index 12, byte 48. firstVertex has to be a multiple of 4.
    const std::size_t offset = std::size_t(batch.firstVertex / 4) * 6 * sizeof(std::uint32_t);
    draw(GL_TRIANGLES, GLsizei(batch.vertexCount / 4 * 6), true, reinterpret_cast<const void*>(offset));
  };

  const DirectionalLight& light = Light();
  const FogParams& fog = Fog();
  // Colours are decoded once per frame, and intensity scales the linear value, so doubling it
  // doubles the light.
  const Color lightColor = ToLinear(light.color) * light.intensity;
  const Color ambient = ToLinear(light.ambient);
  const Color fogColor = ToLinear(fog.color);
  const Vector3 lightDir = light.direction.Normalized();

  const GLuint windowTarget = counting ? g.countFbo : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, plan.offscreen && !counting ? g.sceneFbo : windowTarget);
  glViewport(0, 0, sw, sh);
  // glClear obeys the scissor and the write masks, so they are reset first; otherwise parts of the
  // last picture or depth could remain.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (counting) {
    glEnable(GL_BLEND);
    // Plain addition, so each fragment raises the stored count, whatever its alpha.
    glBlendFunc(GL_ONE, GL_ONE);
  }
  // Display-space colours from here on: lit materials encode their own result.
  clearColor(queue.ClearColor());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Clockwise triangles are front faces, the opposite of GL's default.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  auto drawMesh = [&](const MeshDrawCommand& cmd) {
    const MeshRecord* rec = FindMesh(cmd.mesh);
    // A command may name a mesh that no longer exists; it is skipped.
    if (!rec) return;
    const GlMesh& m = g.meshes[cmd.mesh - 1];
    const Program& p = meshProgram;
    g.Use(p);
    if (p.fallback) {
      SetInt(p.useMvp, 0);
    } else {
      // Colour and tint are multiplied in linear space, 0.5 by 0.5 giving about 0.214 * 0.214 =
      // 0.046. Their alphas multiply as stored.
      const Color c = ToLinear(cmd.material.color) * ToLinear(cmd.material.tint);
      glUniform4f(p.color, c.r, c.g, c.b, cmd.material.color.a * cmd.material.tint.a);
      SetColor3(p.emission, ToLinear(cmd.material.emission));
      SetInt(p.lit, cmd.material.shader == ShaderKind::Lit ? 1 : 0);
      SetNormalMatrix(p.normalMatrix, cmd.model);
      SetInt(p.texture, 0);
      bindTexture(cmd.material.texture);
    }
    SetMatrix(p.model, cmd.model);
    glBindVertexArray(m.vao);
    draw(GL_TRIANGLES, m.indexCount, true);
  };

  // The effect passes take their projection from the last camera drawn; with no pass it stays
  // null.
  const CameraPass* lastPass = nullptr;
  for (const CameraPass& pass : queue.Passes()) {
    lastPass = &pass;
    const ViewportRect& r = pass.camera.viewport;
    // The viewport is a fraction of the target being drawn, so it follows the render scale: x 0.5
    // on a target 1280 wide starts at 640. The size is at least one pixel.
    const int vx = int(std::lround(Clamp01(r.x) * float(sw))), vy = int(std::lround(Clamp01(r.y) * float(sh)));
    const int vw = std::max(1, int(std::lround(Clamp01(r.width) * float(sw))));
    const int vh = std::max(1, int(std::lround(Clamp01(r.height) * float(sh))));
    glViewport(vx, vy, vw, vh);
    if (pass.camera.clear != ClearFlags::None) {
      // glClear ignores the viewport. Without the scissor, a small camera view would wipe what
      // earlier passes drew around it.
      glEnable(GL_SCISSOR_TEST);
      glScissor(vx, vy, vw, vh);
      glDepthMask(GL_TRUE);
      GLbitfield bits = GL_DEPTH_BUFFER_BIT;
      if (pass.camera.clear == ClearFlags::ColorAndDepth) {
        clearColor(pass.camera.clearColor);
        bits |= GL_COLOR_BUFFER_BIT;
      }
      glClear(bits);
      glDisable(GL_SCISSOR_TEST);
    }

    // Per-camera uniforms of the mesh program.
    const Program& mp = meshProgram;
    g.Use(mp);
    SetMatrix(mp.viewProj, pass.viewProjection);
    SetMatrix(mp.view, pass.camera.view);
    if (mp.lightDirection >= 0) glUniform3f(mp.lightDirection, lightDir.x, lightDir.y, lightDir.z);
    SetColor3(mp.lightColor, lightColor);
    SetColor3(mp.ambient, ambient);
    SetInt(mp.fog, fog.enabled ? 1 : 0);
    SetColor3(mp.fogColor, fogColor);
    if (mp.fogRange >= 0) glUniform2f(mp.fogRange, fog.start, fog.end);

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface drawn again at the very same depth still show.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    blendOff();
    for (std::uint32_t i = pass.opaque.begin; i < pass.opaque.end; ++i) drawMesh(queue.Opaque()[i]);

    // Lines come after the opaque meshes, with blending and with depth writes still on, so they
    // can hide transparent things drawn behind them later. Culling is off, so the winding of thick
    // lines does not matter.
    glDisable(GL_CULL_FACE);
    blendOn();
    if (!pass.thinLines.Empty() || !pass.thickLines.Empty()) {
      g.Use(linesProgram);
      SetMatrix(linesProgram.viewProj, pass.viewProjection);
      // Line vertices are already in world space, hence the identity. The values are set again
      // here because this program is not the one given the camera above.
      SetMatrix(linesProgram.model, Matrix4::Identity());
      SetInt(linesProgram.useMvp, 0);
      glBindVertexArray(g.linesVao);
      draw(GL_LINES, GLsizei(pass.thinLines.Count()), false, nullptr, GLint(pass.thinLines.begin));
      draw(GL_TRIANGLES, GLsizei(pass.thickLines.Count()), false, nullptr, GLint(pass.thickLines.begin));
    }

    // Transparent meshes and world UI are tested against depth but do not write it, so one cannot
    // cut out another that is drawn after it. They blend in queue order.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    if (!pass.transparent.Empty()) {
      g.Use(meshProgram);
      for (std::uint32_t i = pass.transparent.begin; i < pass.transparent.end; ++i) drawMesh(queue.Transparent()[i]);
    }
    // World UI is visible from both sides.
    glDisable(GL_CULL_FACE);
    for (std::uint32_t i = pass.worldUI.begin; i < pass.worldUI.end; ++i) {
      const UIBatch& b = queue.WorldUIBatches()[i];
      drawUIBatch(b, pass.viewProjection * b.params.model);
    }
    // Restored for the next camera, whose opaque meshes need to write depth.
    glDepthMask(GL_TRUE);
  }

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Full-screen passes, only while an effect needs them: the half-resolution
  // blur, then the composite (or plain copy) stretched onto the window.
  if (plan.offscreen) {
    if (counting) {
      // The effect passes are not replayed; their areas are added instead. A 640 by 360 blur and a
      // 1280 by 720 window add 230,400 + 921,600 pixels.
      stats.pixelsShaded += (long long)plan.blurWidth * plan.blurHeight + (long long)w * h;
    } else {
      blendOff();
      glBindVertexArray(g.emptyVao);
      // Units are fixed for the effect shaders: 0 scene colour, 1 scene depth, 2 blur. Unit 0 is
      // made active again after each binding.
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, g.sceneDepth);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, g.sceneColor);
      const DepthOfFieldParams& dof = DepthOfField();
      // Serves the blur, composite and copy programs alike, as uniforms a program lacks are
      // skipped.
      auto setDof = [&](const Program& p) {
        SetInt(p.scene, 0);
        SetInt(p.depth, 1);
        SetInt(p.blur, 2);
        if (p.dofParams >= 0) glUniform4f(p.dofParams, dof.aperture, dof.focusDistance, dof.focusRange, dof.maxBlurPixels);
        if (p.texel >= 0) glUniform2f(p.texel, 1.0f / float(sw), 1.0f / float(sh));
        if (lastPass && p.projection >= 0) {
          const Matrix4& pr = lastPass->camera.projection;
          // An orthographic matrix has 1 at element 15 and 0 at element 11, while a perspective
          // one has 0 at element 15. The shader gets this flag because stored depth maps to
          // distance differently in the two cases.
          const bool ortho = pr.m[15] == 1.0f && pr.m[11] == 0.0f;
          glUniform3f(p.projection, pr.m[10], pr.m[14], ortho ? 1.0f : 0.0f);
        }
      };
      // Plain copy unless depth of field is on, which is the case when only the render scale needs
      // the offscreen target.
      const Program* composite = &g.copy;
      if (plan.depthOfField) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.blurFbo);
        glViewport(0, 0, plan.blurWidth, plan.blurHeight);
        g.Use(g.dofBlur);
        setDof(g.dofBlur);
        draw(GL_TRIANGLES, 3, false);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, g.blurColor);
        glActiveTexture(GL_TEXTURE0);
        composite = &g.dofComposite;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, w, h);
      // The fallback program cannot fill the window from a draw without vertex data, so a magenta
      // clear stands in and counts as one draw call.
      if (composite->fallback) {
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ++stats.drawCalls;
      } else {
        g.Use(*composite);
        setDof(*composite);
        draw(GL_TRIANGLES, 3, false);
      }
    }
  }

  // Screen-space UI over the finished picture, at the window's resolution.
  glBindFramebuffer(GL_FRAMEBUFFER, windowTarget);
  glViewport(0, 0, w, h);
  if (!queue.ScreenUIBatches().empty()) {
    blendOn();
    // One UI unit is one drawable pixel, whatever the render scale of the 3D view.
    const Matrix4 ortho = Matrix4::Orthographic(0, float(w), 0, float(h), -1, 1);
    for (const UIBatch& b : queue.ScreenUIBatches()) drawUIBatch(b, ortho);
  }
  // Also ends the additive blending of a counting run.
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Reads the window's back buffer, so call it after drawing and before the swap, which leaves that
// buffer's content undefined. On failure it logs, empties the image and returns false.
bool GlesRenderDevice::ReadPixels(Image& out) {
  const int w = DrawableWidth(), h = DrawableHeight();
  out.width = w;
  out.height = h;
  out.rgba.resize(std::size_t(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  if (glGetError() != GL_NO_ERROR) {
    LogError("Render: glReadPixels failed");
    out = Image{};
    return false;
  }
  // GL delivers the bottom row first; the flip puts the top row first.
  FlipRows(w, h, out.rgba);
  return true;
}

}  // namespace tv
