/*
 * Builds the link to the game's store page from the configuration and opens it. When a value is
 * missing or the link is refused, StoreLink logs the reason and returns an empty string, and
 * RateGame then returns false without calling OpenUrl.
 */
#include "core/Functions.h"

#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/services/OpenLink.h"
#include "platform/services/Url.h"

namespace tv {

namespace {
constexpr std::string_view ID_PLACEHOLDER = "{id}";
}  // namespace

std::string Functions::StoreLink() {
  const Config& config = Config::Global();
  const std::string form = config.GetString("store_link_form", "");
  const std::string package = config.GetString("package_id", "");
  if (form.empty() || package.empty()) {
    LogError("RateGame: store_link_form or package_id is not configured; the store page is not opened");
    return {};
  }
  // Only the first placeholder is replaced; a second one would stay in the link.
  const auto at = form.find(ID_PLACEHOLDER);
  if (at == std::string::npos) {
    LogError("RateGame: store_link_form has no {id} for the package id; the store page is not opened");
    return {};
  }
  std::string link = form;
  link.replace(at, ID_PLACEHOLDER.size(), UrlEncode(package));
  // Checked after the replacement, so the test sees the very text that goes to OpenUrl.
  if (!IsAllowedStoreLink(link, config.GetString("store_scheme", ""))) {
    LogError("RateGame: store_link_form is neither an https link nor in the store's scheme; "
             "the store page is not opened");
    return {};
  }
  return link;
}

bool Functions::RateGame() {
  const std::string link = StoreLink();
  // OpenUrl logs a refusal or a failed open itself.
  return !link.empty() && OpenUrl(link);
}

}  // namespace tv
