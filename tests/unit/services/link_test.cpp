/*
 * Covers the way a link takes from text to the system: percent-encoding, the check of store links,
 * and OpenUrl with its replaceable opener. The first two are table tests of plain functions. The
 * OpenUrl tests install a RecordingOpener and look at what reaches it and what is logged. Opener
 * and log capture are shared by the whole process, so the fixture puts both back after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/services/OpenLink.h"
#include "platform/services/Url.h"

namespace tv {
namespace {

struct EncodeCase {
  std::string text;
  std::string encoded;
};
// Prints the encoded form, since the raw text may hold control bytes that would garble the test
// output.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.encoded); }

class UrlEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodeTest, EncodesAllButUnreserved) { EXPECT_EQ(UrlEncode(GetParam().text), GetParam().encoded); }

// Encoding works on bytes, not characters: the two bytes C3 A9 become %C3%A9. A percent sign is
// encoded like the rest, so "100%" gives "100%25". The last case passes its length because it
// starts with a NUL.
INSTANTIATE_TEST_SUITE_P(Table, UrlEncodeTest,
                         ::testing::Values(EncodeCase{"", ""},
                                           EncodeCase{"AZaz09-._~", "AZaz09-._~"},
                                           EncodeCase{"com.example.game", "com.example.game"},
                                           EncodeCase{"a b", "a%20b"},
                                           EncodeCase{"a+b", "a%2Bb"},
                                           EncodeCase{"x=1&y=2", "x%3D1%26y%3D2"},
                                           EncodeCase{"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
                                           EncodeCase{"100%", "100%25"},
                                           EncodeCase{"caf\xC3\xA9", "caf%C3%A9"},
                                           EncodeCase{std::string("\0\n\x7F\xFF", 4), "%00%0A%7F%FF"}));

struct LinkCase {
  std::string name;
  std::string url;
  // The scheme as configured; it may carry a trailing ":" or "://", and its case doesn't matter.
  std::string storeScheme;
  bool allowed;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.name); }

class StoreLinkTest : public ::testing::TestWithParam<LinkCase> {};

// Configuration can't widen the rule at will: http, javascript and file are refused even when
// named as the store scheme.
TEST_P(StoreLinkTest, AcceptsOnlyHttpsAndTheStoreScheme) {
  const auto& c = GetParam();
  EXPECT_EQ(IsAllowedStoreLink(c.url, c.storeScheme), c.allowed) << c.url;
}

// Having the right scheme isn't enough. An https link needs slashes and a host, and "store:" alone
// has nothing to open. Whitespace or a control character refuses the link wherever it stands, even
// if the configured scheme contains the same newline.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreLinkTest,
    ::testing::Values(
        LinkCase{"Https", "https://store.example/details?id=com.example.game", "store", true},
        LinkCase{"HttpsUpperCase", "HTTPS://store.example/details", "store", true},
        LinkCase{"HttpsWithoutHost", "https:///details", "store", false},
        LinkCase{"HttpsWithoutSlashes", "https:store.example", "store", false},
        LinkCase{"StoreScheme", "store://details?id=com.example.game", "store", true},
        LinkCase{"StoreSchemeConfiguredWithSlashes", "store://details?id=x", "store://", true},
        LinkCase{"StoreSchemeConfiguredWithColon", "store://details?id=x", "store:", true},
        LinkCase{"StoreSchemeOtherCase", "Store://details?id=x", "STORE", true},
        LinkCase{"StoreSchemeNothingAfter", "store:", "store", false},
        LinkCase{"OtherScheme", "shop://details?id=x", "store", false},
        LinkCase{"Http", "http://store.example/details", "store", false},
        LinkCase{"HttpConfiguredAsStore", "http://store.example/details", "http", false},
        LinkCase{"Javascript", "javascript:alert(1)", "store", false},
        LinkCase{"JavascriptConfiguredAsStore", "javascript:alert(1)", "javascript", false},
        LinkCase{"File", "file:///etc/passwd", "store", false},
        LinkCase{"FileConfiguredAsStore", "file:///etc/passwd", "file", false},
        LinkCase{"Empty", "", "store", false},
        LinkCase{"EmptyConfiguredScheme", "store://x", "", false},
        LinkCase{"NoScheme", "store.example/details", "store", false},
        LinkCase{"NewlineInScheme", "st\nore://details?id=x", "st\nore", false},
        LinkCase{"NewlineInHttpsScheme", "ht\ntps://store.example/", "store", false},
        LinkCase{"NewlineAfterScheme", "https://store.example/\nX-Injected", "store", false},
        LinkCase{"LeadingSpace", " https://store.example/", "store", false},
        LinkCase{"TabInside", "https://store.example/\tx", "store", false}),
    [](const auto& info) { return info.param.name; });

// Stands in for the system's handler: it keeps the links in order of arrival and answers with
// whatever the test has put in succeeds.
class RecordingOpener : public LinkOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return succeeds;
  }
  std::vector<std::string> opened;
  bool succeeds = true;
};

class OpenLinkTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Done here and not at the end of each test, so it also happens when an ASSERT leaves the test
    // early.
    SetLinkOpener(nullptr);
    log::SetCapture(nullptr);
  }
};

TEST_F(OpenLinkTest, InstalledOpenerReceivesEveryLink) {
  auto opener = std::make_shared<RecordingOpener>();
  // Ownership is shared, so the test can still read the recorded links after handing the opener
  // over.
  SetLinkOpener(opener);
  EXPECT_TRUE(OpenUrl("store://details?id=a"));
  EXPECT_TRUE(OpenUrl("store://details?id=a"));
  // The same link twice must arrive twice; repeats aren't merged.
  EXPECT_EQ(opener->opened, (std::vector<std::string>{"store://details?id=a", "store://details?id=a"}));
}

TEST_F(OpenLinkTest, DefaultOpenerLogsTheLink) {
  std::vector<std::string> captured;
  log::SetCapture(&captured);
  // With no opener installed, writing the link to the log counts as success.
  EXPECT_TRUE(OpenUrl("https://store.example/details?id=a"));
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_NE(captured[0].find("https://store.example/details?id=a"), std::string::npos);
}

TEST_F(OpenLinkTest, ResettingRestoresTheDefault) {
  auto opener = std::make_shared<RecordingOpener>();
  SetLinkOpener(opener);
  // The setter returns the opener it replaces, and null selects the default one again.
  EXPECT_EQ(SetLinkOpener(nullptr), opener);
  OpenUrl("https://a.example/");
  EXPECT_TRUE(opener->opened.empty());
}

TEST_F(OpenLinkTest, UnprintableLinksNeverReachTheOpener) {
  auto opener = std::make_shared<RecordingOpener>();
  SetLinkOpener(opener);
  std::vector<std::string> captured;
  log::SetCapture(&captured);
  // An empty link, a newline and a plain space are each refused before the opener is asked.
  for (const std::string url : {"", "https://a.example/\nfake log line", "https://a.example/ x"}) {
    EXPECT_FALSE(OpenUrl(url));
  }
  EXPECT_TRUE(opener->opened.empty());
  EXPECT_EQ(captured.size(), 3u);
  // Each refusal logs one line without the text after the newline, so a link can't place a line of
  // its own in the log.
  for (const auto& line : captured) EXPECT_EQ(line.find("fake log line"), std::string::npos);
}

TEST_F(OpenLinkTest, FailedOpenLogsOneLineAndReturnsFalse) {
  auto opener = std::make_shared<RecordingOpener>();
  opener->succeeds = false;
  SetLinkOpener(opener);
  std::vector<std::string> captured;
  log::SetCapture(&captured);
  // The opener's false is passed on to the caller. The link was still handed over once, so there
  // is no second try.
  EXPECT_FALSE(OpenUrl("store://details?id=a"));
  EXPECT_EQ(opener->opened, (std::vector<std::string>{"store://details?id=a"}));
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_NE(captured[0].find("did not open store://details?id=a"), std::string::npos) << captured[0];
}

// The system's handler gets the link as a command argument: a link must
// start with a scheme, so none can pass for an option.
TEST_F(OpenLinkTest, LinksWithoutASchemeNeverReachTheOpener) {
  auto opener = std::make_shared<RecordingOpener>();
  SetLinkOpener(opener);
  std::vector<std::string> captured;
  log::SetCapture(&captured);
  // A scheme starts with a letter and continues with letters, digits or a few signs. These fail in
  // turn by having no colon (the first two), an empty scheme, a leading digit, and an underscore.
  for (const std::string url : {"--help", "details?id=a", ":x", "1https://a.example/", "ht_tps://a.example/"})
    EXPECT_FALSE(OpenUrl(url)) << url;
  EXPECT_TRUE(opener->opened.empty());
  EXPECT_EQ(captured.size(), 5u);
  // The counterpart: plus, dot and digit are fine after the first letter. OpenUrl checks only the
  // form of the scheme; which schemes a store link may use is decided separately by
  // IsAllowedStoreLink.
  EXPECT_TRUE(OpenUrl("web+store.v2://x"));
}

}  // namespace
}  // namespace tv
