#pragma once
// Plain data shared by the render device interface, its backends and the
// backend-free helpers (mesh generation, text layout).
// Units: positions in metres (world) or pixels (screen-space UI), angles in
// degrees, colours as authored (sRGB-encoded, 0..1); the device converts to
// linear where it lights and blends the 3D scene.
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Vector.h"

namespace tv {

// 0 is "none" for every id. Ids are never reused within one device.
using MeshId = std::uint32_t;
using TextureId = std::uint32_t;

struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // same count as positions
  std::vector<Vector2> uvs;      // same count as positions
  std::vector<Color> colors;     // empty, or same count as positions
  std::vector<std::uint32_t> indices;  // triangles; clockwise seen from the front (see MeshGen.h)
};

enum class TextureFormat { RGBA8, R8 };
enum class TextureFilter { Linear, Nearest };

enum class ShaderKind {
  Lit,          // one directional light + ambient, colour x texture, emission, fog
  Unlit,        // colour x texture, opaque
  Transparent,  // colour x texture, alpha blended, sorted back to front
  UI,           // quads: texture x vertex colour
  Text,         // quads: R8 atlas coverage as alpha x vertex colour
  Lines,        // vertex colour, no lighting
};

struct MaterialParams {
  ShaderKind shader = ShaderKind::Lit;
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};  // added after lighting (rgb)
  Color tint{1, 1, 1, 1};      // multiplies the colour (for per-object fades)
  TextureId texture = 0;       // 0 = white
};

struct DirectionalLight {
  Vector3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels, world space
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  Color ambient{0.35f, 0.37f, 0.42f, 1};
};

struct FogParams {
  bool enabled = false;
  Color color{0.6f, 0.65f, 0.7f, 1};
  float start = 10.0f;  // view distance in metres where fog begins
  float end = 60.0f;    // where it is complete
};

// Depth of field: pixels further than focusRange from focusDistance (view
// depth, metres) blur, by an amount growing with that distance and with
// aperture (0 = off), up to maxBlurPixels (pixels of the 3D view). Applied
// once, over the whole frame, with the depth of the last camera drawn: a
// blur at half resolution mixed into the sharp picture by the blur amount.
struct DepthOfFieldParams {
  float aperture = 0.0f;
  float focusDistance = 5.0f;
  float focusRange = 2.0f;
  float maxBlurPixels = 6.0f;
};

// Normalised camera rectangle: 0..1 of the drawable, origin bottom-left.
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
};

enum class ClearFlags { ColorAndDepth, DepthOnly, None };

struct CameraParams {
  Matrix4 view;        // world -> view (left-handed, looking down +z)
  Matrix4 projection;  // view -> clip
  ViewportRect viewport;
  ClearFlags clear = ClearFlags::ColorAndDepth;
  Color clearColor{0, 0, 0, 1};
};

// A UI or text vertex. Screen-space: pixels of the drawable, origin
// bottom-left, y up; world-space: local units transformed by the model matrix.
struct UIVertex {
  Vector3 position;
  Vector2 uv;
  Color color{1, 1, 1, 1};
};

enum class UISpace { Screen, World };

struct UIDrawParams {
  ShaderKind shader = ShaderKind::UI;  // UI or Text
  UISpace space = UISpace::Screen;
  Matrix4 model = Matrix4::Identity();  // world-space only
  TextureId texture = 0;                // 0 = white
};

struct LineVertex {
  Vector3 position;
  Color color{1, 1, 1, 1};
};

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;  // meshes skipped by frustum culling
  int cameras = 0;
  int postPasses = 0;        // full-screen passes (0 when drawn straight to the window)
  int offscreenTargets = 0;  // render targets other than the window drawn into
  // Fragments the frame shaded, full-screen passes included; -1 unless the
  // frame was asked to count them (RenderDevice::CountPixelsNextFrame).
  long long pixelsShaded = -1;
};

}  // namespace tv
