/*
 * Draws a fixed showcase scene through a RenderDevice. The constructor creates the meshes once,
 * and Draw places them anew in each frame with matrices, so positions and sizes live in Draw. A
 * frame sets light, fog, depth of field and camera first, then submits meshes and lines, and last
 * the screen-space panel and text, all between BeginFrame and EndFrame. The font, text layouts and
 * vertex buffer are members and carry over from frame to frame.
 */
#include "DemoScene.h"

#include "platform/render/MeshGen.h"

namespace tv {
namespace {

constexpr Color STONE{0.66f, 0.62f, 0.55f, 1};
constexpr Color DARK_STONE{0.42f, 0.40f, 0.37f, 1};
constexpr Color SKY{0.70f, 0.76f, 0.82f, 1};

// Appends rather than replaces, so several layouts can share one draw call. With a drawable 720
// high the title moves by (190, 632), taking a vertex at (-10, 5) to (180, 637).
void AppendShifted(std::vector<UIVertex>& out, const std::vector<UIVertex>& in, float dx, float dy) {
  for (UIVertex v : in) {
    v.position.x += dx;
    v.position.y += dy;
    out.push_back(v);
  }
}

}  // namespace

DemoScene::DemoScene(RenderDevice& device) : _device(device) {
  _ground = device.CreateMesh(MakePlane(60, 60, 4, 4));
  // Unit dimensions let the scale in each TRS matrix act as the real size; the bevel is stretched
  // along with it.
  _block = device.CreateMesh(MakeBevelledBox({1, 1, 1}, 0.08f, 2));
  _pillar = device.CreateMesh(MakeCylinder(0.35f, 1, 32));
  _ball = device.CreateMesh(MakeSphere(0.5f, 16, 32));
  _glass = device.CreateMesh(MakeBox({1, 1, 1}));
  _uiScratch.reserve(512);
}

void DemoScene::Draw(float aperture, float time) {
  const int w = _device.DrawableWidth(), h = _device.DrawableHeight();
  _device.BeginFrame(SKY);
  DirectionalLight light;
  light.direction = Vector3{0.55f, -0.75f, 0.35f};
  light.color = {1.0f, 0.95f, 0.85f, 1};
  light.ambient = {0.42f, 0.45f, 0.52f, 1};
  _device.SetLight(light);
  // Fog and background share SKY, so distant blocks fade into the background instead of standing
  // out against it.
  _device.SetFog({true, SKY, 6.0f, 34.0f});
  _device.SetDepthOfField({aperture, 7.0f, 3.0f, 5.0f});

  CameraParams cam;
  // The eye drifts 0.1 units along x per second. A time of 0 gives the same view in every frame.
  const Vector3 eye{-3.2f + time * 0.1f, 2.6f, -7.5f};
  cam.view = Matrix4::LookAtView(eye, Vector3{0.3f, 1.1f, 0.0f});
  // Both sides are cast because integer division would turn 1280 / 720 into 1.
  cam.projection = Matrix4::Perspective(55.0f, float(w) / float(h), 0.1f, 200.0f);
  cam.clearColor = SKY;
  _device.SetCamera(cam);

  MaterialParams ground;
  ground.color = DARK_STONE;
  _device.DrawMesh(_ground, ground, Matrix4::Identity());

  MaterialParams stone;
  stone.color = STONE;
  // A stepped tower and a row of blocks receding into the fog.
  const struct {
    Vector3 pos, size;
    float yaw;
  } blocks[] = {
      {{0, 0.6f, 0}, {2.4f, 1.2f, 2.4f}, 0},     {{0, 1.75f, 0}, {1.8f, 1.1f, 1.8f}, 12},
      {{0, 2.75f, 0}, {1.2f, 0.9f, 1.2f}, 24},   {{3.2f, 0.5f, 1.5f}, {1, 1, 1}, 20},
      {{4.6f, 0.5f, 5}, {1, 1, 1}, 35},          {{6.0f, 0.5f, 10}, {1, 1, 1}, 50},
      {{7.4f, 0.5f, 16}, {1, 1, 1}, 65},         {{-4.0f, 0.4f, 4}, {1.6f, 0.8f, 1.2f}, -15},
      {{-6.5f, 0.9f, 14}, {2, 1.8f, 2}, 10},
  };
  for (const auto& b : blocks) {
    _device.DrawMesh(_block, stone, Matrix4::TRS(b.pos, Quaternion::Euler(0, b.yaw, 0), b.size));
  }
  MaterialParams pillar = stone;
  pillar.color = {0.58f, 0.55f, 0.50f, 1};
  _device.DrawMesh(_pillar, pillar, Matrix4::TRS({-2.2f, 1.1f, 1.2f}, Quaternion::Identity(), {1, 2.2f, 1}));
  MaterialParams orb;
  orb.color = {0.25f, 0.55f, 0.75f, 1};
  orb.emission = {0.05f, 0.18f, 0.30f, 1};
  _device.DrawMesh(_ball, orb, Matrix4::TRS({0, 3.6f, 0}, Quaternion::Identity(), {0.7f, 0.7f, 0.7f}));
  MaterialParams glass;
  glass.shader = ShaderKind::Transparent;
  glass.color = {0.55f, 0.80f, 0.95f, 0.35f};
  _device.DrawMesh(_glass, glass, Matrix4::TRS({1.9f, 0.45f, -1.6f}, Quaternion::Euler(0, 30, 0), {0.9f, 0.9f, 0.9f}));

  // Starts at the pillar's top, 1.1 + 2.2 / 2 = 2.2, and ends at the orb's centre, so it must
  // follow if either moves.
  _device.DrawLine({-2.2f, 2.2f, 1.2f}, {0, 3.6f, 0}, 0.06f, {1.0f, 0.80f, 0.30f, 1});
  const LineVertex grid[] = {
      {{-3, 0.01f, -2.5f}, {0.9f, 0.9f, 0.8f, 1}}, {{3, 0.01f, -2.5f}, {0.9f, 0.9f, 0.8f, 1}},
  };
  _device.DrawLines(grid);

  // Title panel, screen space: a translucent plate with the word centred on it.
  const float panelW = 300, panelH = 96;
  const float cx = 40.0f + panelW * 0.5f, cy = float(h) - 40.0f - panelH * 0.5f;
  const Color plate{0.08f, 0.09f, 0.11f, 0.55f};
  const UIVertex panel[4] = {
      {{cx - panelW / 2, cy + panelH / 2, 0}, {0, 0}, plate},
      {{cx + panelW / 2, cy + panelH / 2, 0}, {1, 0}, plate},
      {{cx + panelW / 2, cy - panelH / 2, 0}, {1, 1}, plate},
      {{cx - panelW / 2, cy - panelH / 2, 0}, {0, 1}, plate},
  };
  _device.DrawUI(panel, UIDrawParams{});

  TextSettings title;
  title.size = 64;
  title.rectWidth = panelW;
  title.rectHeight = panelH;
  title.alignH = TextAlignH::Center;
  title.alignV = TextAlignV::Middle;
  title.color = {0.96f, 0.93f, 0.85f, 1};
  LayoutText(_font, "Tovrin", title, _title);
  TextSettings caption;
  caption.size = 20;
  // Centred on w / 2, a width of w - 40 leaves a margin of 20 on both sides.
  caption.rectWidth = float(w) - 40;
  caption.rectHeight = 40;
  caption.alignH = TextAlignH::Right;
  caption.alignV = TextAlignV::Bottom;
  caption.color = {0.15f, 0.16f, 0.18f, 1};
  LayoutText(_font, "render demo \xe2\x80\x94 <color=#7a3b10>stone</color>, fog & light", caption, _caption);

  // Drops the last frame's vertices but keeps the capacity; without it the text would pile up.
  _uiScratch.clear();
  AppendShifted(_uiScratch, _title.vertices, cx, cy);
  AppendShifted(_uiScratch, _caption.vertices, float(w) * 0.5f, 30.0f);
  UIDrawParams text;
  text.shader = ShaderKind::Text;
  // Synced after both layouts, so that glyphs they put into the font are in the texture before the
  // draw uses it.
  text.texture = _font.SyncTexture(_device);
  _device.DrawUI(_uiScratch, text);
  _device.EndFrame();
}

}  // namespace tv
