/*
 * Reports a rate button press to analytics when possible, then opens the store page regardless.
 */
#include "services/RateUs.h"

#include "core/Functions.h"
#include "services/Analytics.h"

namespace tv {

void RateUs::OnRateUsClicked(bool inMenu) {
  if (Analytics* analytics = Analytics::Instance()) analytics->LogRateButton(inMenu);
  Functions::RateGame();
}

}  // namespace tv
