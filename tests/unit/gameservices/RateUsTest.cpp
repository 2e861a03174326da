/*
 * Tests the way from a press of the rate button to the store page. RateUs logs the press to
 * Analytics and opens the page, while Functions builds the link from the configured form and
 * package id, refuses unacceptable ones and hands the rest to the installed link opener. A
 * recording opener keeps the links it receives, so no page is really opened. A table covers
 * accepted and refused links, and the other tests cover the build's own configuration, scene
 * bindings, an opener that fails and a world without Analytics.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "core/Functions.h"
#include "services/Analytics.h"
#include "services/RateUs.h"

namespace tv {
namespace {

using testing::CountLines;
using Names = std::vector<std::string>;

class RateTest : public testing::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    opener = std::make_shared<testing::RecordingOpener>();
    SetLinkOpener(opener);
  }
  // The opener is global state, so it is taken out again before the base fixture is torn down.
  void TearDown() override {
    SetLinkOpener(nullptr);
    ServicesFixture::TearDown();
  }
  // Shared with the installed opener, so the test can read the recorded links and make opening
  // fail.
  std::shared_ptr<testing::RecordingOpener> opener;
};

struct LinkCase {
  const char* name;
  const char* form;
  const char* package;
  const char* storeScheme;  // nullptr: none configured
  const char* want;         // empty: refused
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

// An accepted form needs the {id} placeholder, no spaces, and either https with a host or the
// configured store scheme. Plain http, javascript and file are refused even when configured as
// that scheme. The package id is percent-encoded: in "a b&id=evil#x" the space becomes %20, &
// becomes %26, = becomes %3D and # becomes %23, so the id stays a single query value and can't add
// a parameter or a fragment.
const LinkCase LINK_CASES[] = {
    {"HttpsForm", "https://store.example.test/details?id={id}", "example.tovrin.game", nullptr,
     "https://store.example.test/details?id=example.tovrin.game"},
    {"PackageIdIsEncoded", "https://store.example.test/details?id={id}", "a b&id=evil#x", nullptr,
     "https://store.example.test/details?id=a%20b%26id%3Devil%23x"},
    {"StoreSchemeConfigured", "tvshop://details?id={id}", "example.tovrin.game", "tvshop",
     "tvshop://details?id=example.tovrin.game"},
    {"StoreSchemeNotConfigured", "tvshop://details?id={id}", "example.tovrin.game", nullptr, ""},
    {"OtherStoreScheme", "tvshop://details?id={id}", "example.tovrin.game", "shop", ""},
    {"PlainHttp", "http://store.example.test/details?id={id}", "example.tovrin.game", nullptr, ""},
    {"PlainHttpEvenWhenConfiguredAsTheScheme", "http://store.example.test/?id={id}", "example.tovrin.game", "http",
     ""},
    {"ScriptScheme", "javascript:alert('{id}')", "example.tovrin.game", "javascript", ""},
    {"FileScheme", "file:///etc/passwd?id={id}", "example.tovrin.game", "file", ""},
    {"HttpsWithoutHost", "https:///details?id={id}", "example.tovrin.game", nullptr, ""},
    {"FormWithoutPlaceholder", "https://store.example.test/details", "example.tovrin.game", nullptr, ""},
    {"EmptyForm", "", "example.tovrin.game", nullptr, ""},
    {"EmptyPackage", "https://store.example.test/details?id={id}", "", nullptr, ""},
    {"SpaceInForm", "https://store.example.test/det ails?id={id}", "example.tovrin.game", nullptr, ""},
};

class RateLink : public RateTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(RateLink, OnlyAcceptableLinksReachThePlatform) {
  const LinkCase& c = GetParam();
  Config::Global().Set("store_link_form", c.form);
  Config::Global().Set("package_id", c.package);
  // Set in every case, because the build configuration names a scheme of its own that would
  // otherwise still apply.
  Config::Global().Set("store_scheme", c.storeScheme ? c.storeScheme : "");
  lines.clear();

  const bool opened = Functions::RateGame();

  const std::string want = c.want;
  EXPECT_EQ(opened, !want.empty());
  if (want.empty()) {
    EXPECT_TRUE(opener->opened.empty());
    // A refusal must leave exactly one such line in the log and never reach the opener.
    EXPECT_EQ(CountLines(lines, "the store page is not opened"), 1u);
  } else {
    EXPECT_EQ(opener->opened, Names{want});
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, RateLink, ::testing::ValuesIn(LINK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateTest, BuildConfigurationGivesAnHttpsStoreLink) {
  EXPECT_EQ(Functions::StoreLink(), "https://store.tovrin.example/details?id=example.tovrin.game");
}

TEST_F(RateTest, BuildConfigurationNamesTheStoreScheme) {
  ASSERT_TRUE(Config::Global().Find("store_scheme").has_value()) << "store_scheme missing from tovrin.conf";
  // The scheme is read from the configuration, so the test still holds when the build names
  // another one.
  const std::string scheme = *Config::Global().Find("store_scheme");
  Config::Global().Set("store_link_form", scheme + "://details?id={id}");
  EXPECT_EQ(Functions::StoreLink(), scheme + "://details?id=example.tovrin.game");
}

TEST_F(RateTest, PressesReportTheirPlaceAndOpenThePageEachTime) {
  Analytics& a = world->CreateObject("Analytics").AddComponent<Analytics>();
  RateUs& rate = world->CreateObject("RateButton").AddComponent<RateUs>();
  Frames(1);
  rate.OnRateUsClicked(true);
  rate.OnRateUsClicked(true);
  rate.OnRateUsClicked(false);
  EXPECT_EQ(a.QueuedCount(), 3u);
  // Each press opens the page at once, even though the events are still waiting for the analytics
  // service to answer.
  EXPECT_EQ(opener->opened.size(), 3u);

  analytics->Answer(true, "available");
  Frames(3);
  EXPECT_EQ(analytics->sent, (Names{"rate_pressed_menu", "rate_pressed_menu", "rate_pressed_game"}));
}

TEST_F(RateTest, SceneDataCallsTheHandlerWithItsPlace) {
  world->CreateObject("Analytics").AddComponent<Analytics>();
  RateUs& rate = world->CreateObject("RateButton").AddComponent<RateUs>();
  Frames(1);
  const ComponentType* type = ComponentRegistry::Get().Find("RateUs");
  ASSERT_NE(type, nullptr);
  const auto method = type->methods.find("OnRateUsClicked");
  ASSERT_NE(method, type->methods.end());
  ASSERT_EQ(method->second.arg, ArgKind::Bool);
  BoundArg arg;
  arg.kind = ArgKind::Bool;
  // False must arrive as the in-game event, which shows that the bound argument reaches the
  // handler.
  arg.b = false;
  method->second.call(rate, arg);
  analytics->Answer(true, "available");
  Frames(1);
  EXPECT_EQ(analytics->sent, Names{"rate_pressed_game"});
  EXPECT_EQ(opener->opened.size(), 1u);
}

TEST_F(RateTest, APageThePlatformDoesNotOpenIsOneLineAndFalse) {
  // The link itself is acceptable and reaches the opener; only the opening fails, which is logged
  // differently from a refused link.
  opener->succeeds = false;
  lines.clear();
  EXPECT_FALSE(Functions::RateGame());
  EXPECT_EQ(opener->opened, Names{"https://store.tovrin.example/details?id=example.tovrin.game"});
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(CountLines(lines, "did not open https://store.tovrin.example/details?id=example.tovrin.game"), 1u);
}

TEST_F(RateTest, WithoutAnalyticsThePageStillOpens) {
  RateUs& rate = world->CreateObject("RateButton").AddComponent<RateUs>();
  // No Analytics component exists and no frame has run, so the press may depend on neither.
  rate.OnRateUsClicked(true);
  EXPECT_EQ(opener->opened.size(), 1u);
}

}  // namespace
}  // namespace tv
