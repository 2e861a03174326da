/*
 * Adds four component types to the registry, once per process.
 */
#include "services/RegisterServices.h"

#include "core/WebSettings.h"
#include "platform/engine/Reflection.h"
#include "services/AdsController.h"
#include "services/Analytics.h"
#include "services/RateUs.h"

namespace tv {

void RegisterServiceComponents() {
  // The initialiser of a local static runs on the first call only, so repeated calls register
  // nothing twice.
  static const bool registered = [] {
    ComponentRegistry& registry = ComponentRegistry::Get();
    registry.Register<Analytics>();
    registry.Register<AdsController>();
    registry.Register<RateUs>();
    registry.Register<WebSettings>();
    return true;
  }();
  (void)registered;
}

}  // namespace tv
