#pragma once
// UIImage (scene type "Image"): a rectangle filled with a colour and an
// optional sprite (a texture file path, relative to the assets root; empty
// for plain colour). Assigning `sprite` (or SetSprite) swaps it at run time.
//
// Filled images draw part of the rect, by fillAmount (kept in 0..1; NaN is
// refused with a log line):
//   Horizontal: from the left (fillOrigin 0) or the right (1);
//   Vertical:   from the bottom (0) or the top (1);
//   Radial360:  a sweep around the centre starting at the bottom (0), right
//               (1), top (2) or left (3), clockwise unless fillClockwise is
//               false; fillAmount is the fraction of the full turn.
// UVs follow the rect (0..1 over the whole sprite, v down), so the visible
// part of the sprite does not stretch.
// Scene data names the image type "imageType" ("type" names the component):
//   {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.6}
#include <string>

#include "platform/ui/Graphic.h"

namespace tv {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

}  // namespace tv

TV_ENUM_NAMES(tv::ImageType, "Simple", "Filled")
TV_ENUM_NAMES(tv::FillMethod, "Horizontal", "Vertical", "Radial360")

namespace tv {

class UIImage : public Graphic {
 public:
  static constexpr std::string_view kTypeName = "Image";
  std::string_view TypeName() const override { return kTypeName; }

  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;

  float fillAmount() const;
  void SetFillAmount(float amount);
  void SetSprite(std::string path) { sprite = std::move(path); }

  TextureId ResolveTexture(UIResources& resources) override;

  static void Reflect(Reflector<UIImage>& r) {
    r.Inherit<Graphic>()
        .Field("sprite", &UIImage::sprite)
        .Field("imageType", &UIImage::type)
        .Field("fillMethod", &UIImage::fillMethod)
        .Field("fillOrigin", &UIImage::fillOrigin)
        .Field("fillClockwise", &UIImage::fillClockwise)
        .Field("fillAmount", &UIImage::_fillAmount);
  }

  // The quads of a rect (pivot-relative) for the given fill settings; used by
  // BuildQuads and by tests. Colour white.
  static void BuildFilled(const UIRect& rect, ImageType type, FillMethod method, int origin, bool clockwise,
                          float amount, Color color, std::vector<UIVertex>& out);

 protected:
  void BuildQuads(UIResources& resources, std::vector<UIVertex>& out) override;
  bool InputsChanged() const override;
  void OnBuilt() override;

 private:
  float _fillAmount = 1.0f;
  struct Built {
    ImageType type = ImageType::Simple;
    FillMethod method = FillMethod::Horizontal;
    int origin = -1;
    bool clockwise = true;
    float amount = -1;
  } _built;
};

}  // namespace tv
