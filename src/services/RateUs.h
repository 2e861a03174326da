#pragma once
// RateUs: the handler of the rate buttons. The menu's button binds
// OnRateUsClicked with true, the one shown during play with false. Each press
// queues the matching analytics event (when an Analytics component exists)
// and then opens the store page through Functions::RateGame. No fields.
// Main thread.
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace tv {

class RateUs : public Component {
  TV_COMPONENT(RateUs)

 public:
  void OnRateUsClicked(bool inMenu);

  static void Reflect(Reflector<RateUs>& r) { r.Method("OnRateUsClicked", &RateUs::OnRateUsClicked); }
};

}  // namespace tv
