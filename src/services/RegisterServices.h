#pragma once
// Registers the service components (Analytics, AdsController, RateUs) and
// the remote settings component (WebSettings) with the component registry.
// Idempotent; the app calls it at start-up, tests in SetUp.
namespace tv {

void RegisterServiceComponents();

}  // namespace tv
