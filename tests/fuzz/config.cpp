// The configuration file (tovrin.conf or --config FILE), as a user may
// edit it: loading never crashes, a failed load changes nothing, and every
// consumer of its values answers (key and IV, server address, caps, link).
#include "FuzzSupport.h"
#include "core/AESKrypto.h"
#include "core/Functions.h"
#include "core/WebSettings.h"
#include "platform/base/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  static const bool quiet = (fuzz::Quiet(), true);
  (void)quiet;
  Config& config = Config::Global();
  config.Clear();
  config.Set("canary", "kept");
  const Status loaded = config.LoadText(fuzz::Text(data, size), "fuzz.conf");
  fuzz::Check(config.GetString("canary", "") == "kept" || loaded.ok(), "a failed load changes nothing");
  (void)AESKrypto::KeyFromConfig(config);
  (void)WebSettings::SettingsUrl();
  const std::string link = Functions::StoreLink();
  fuzz::Check(link.empty() || link.rfind("https://", 0) == 0 || link.find(':') != std::string::npos,
              "a store link has a scheme");
  (void)WebSettings::ConfiguredLimits();
  (void)config.GetInt("remote_hint_count_max", 0);
  (void)config.GetBool("analytics", true);
  (void)config.GetHexBytes("aes_iv", 16);
  return 0;
}
