// How the service shows a term's bytes, and which Host names it answers.
#include "web/text_display.h"

#include <gtest/gtest.h>

#include "web/host_check.h"
#include "web/picture.h"

namespace {

// Characters are judged whole but escaped byte by byte: ED A0 80 is refused as one sequence and
// comes out as three escapes, each with two upper-case hex digits.
TEST(TextDisplay, VisibleShowsEveryByte) {
  // The NUL case gives its length, because a string made from the bare literal would end at the
  // NUL and hold only "a".
  const std::pair<std::string, std::string> cases[] = {
      {"cat", "cat"},
      {"", ""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},  // UTF-8 stays
      {"a\x01z", "a\\x01z"},           // control characters spelled out
      {std::string("a\0z", 3), "a\\x00z"},
      {"tab\there", "tab\\x09here"},
      {"del\x7f", "del\\x7F"},
      {"bad\xFF", "bad\\xFF"},                       // not UTF-8
      {"\xC3", "\\xC3"},                             // cut short
      {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
      {"\xF0\x9F\x90\xB1", "\xF0\x9F\x90\xB1"},      // four bytes
      {"<b>&amp;", "<b>&amp;"},                      // HTML is the templates' job
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(web::visible(text), shown) << text;
}

TEST(TextDisplay, PercentEncodingRoundTrips) {
  const std::pair<std::string, std::string> cases[] = {
      {"cat", "cat"},
      {"a b/c?d#e%f", "a%20b%2Fc%3Fd%23e%25f"},
      {"\"<>'", "%22%3C%3E%27"},
      {"caf\xC3\xA9\xFF", "caf%C3%A9%FF"},
      {"-._~", "-._~"},
      {"", ""},
  };
  // Each row is checked in both directions, so the encoded form must match exactly, upper-case hex
  // included, and decode to the same bytes.
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(web::percent_encode(text), encoded);
    EXPECT_EQ(web::percent_decode(encoded), text);
  }
  // A percent sign without two hex digits after it stays as it is, and a plus stays a plus instead
  // of turning into a space.
  EXPECT_EQ(web::percent_decode("100%"), "100%");
  EXPECT_EQ(web::percent_decode("%zz+%4"), "%zz+%4");
}

TEST(TextDisplay, LoggableKeepsOneLine) {
  EXPECT_EQ(web::loggable("/term/a\nb\x1b", 100), "/term/a\\x0Ab\\x1B");
  // The limit counts the text kept, not the dots: with 3, six characters become "abc" and then
  // "...".
  EXPECT_EQ(web::loggable("abcdef", 3), "abc...");
  // The backslash is escaped too, so a request that spells out \x0A cannot look like an escaped
  // newline in the log.
  EXPECT_EQ(web::loggable("a\\b", 10), "a\\x5Cb");
}

// Names match whole, without regard to case, port or a final dot: wiki.example.org lets in neither
// example.org nor, for localhost, a longer name such as localhost.evil.
TEST(HostCheck, LoopbackAndTheListenedAddress) {
  web::HostCheck loopback("127.0.0.1", {});
  web::HostCheck wide("192.0.2.7", {"wiki.example.org"});
  web::HostCheck six("::1", {});
  // The rows hold references, so the three checks must be declared before the table and outlive
  // it.
  const struct {
    const web::HostCheck& check;
    const char* host;
    bool allowed;
  } cases[] = {
      {loopback, "127.0.0.1:8420", true},  {loopback, "localhost", true},
      {loopback, "LocalHost:1", true},     {loopback, "localhost.", true},
      {loopback, "[::1]:8420", true},      {loopback, "", false},
      {loopback, "192.0.2.7", false},      {loopback, "evil.example", false},
      {loopback, "localhost.evil", false}, {wide, "192.0.2.7:8420", true},
      {wide, "wiki.example.org", true},    {wide, "WIKI.example.org:443", true},
      {wide, "example.org", false},        {six, "[::1]:80", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check.allows(c.host), c.allowed) << c.host;
  // An IPv6 address needs brackets here, or its colons would run into the port's.
  EXPECT_EQ(six.origin(8420), "[::1]:8420");
  EXPECT_EQ(loopback.origin(80), "127.0.0.1:80");
}

TEST(Picture, OnlyTheSvgElementWithTermsShown) {
  const std::string svg =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<svg width=\"1pt\">\n"
      "<!-- a&amp;b\x01 -->\n<g id=\"node1\" class=\"node\">\n<title>t0</title>\n"
      "<a xlink:title=\"c\x02\">\n<text>a&amp;b\x01\xFF</text>\n</g>\n</svg>\n";
  const std::string shown = web::page_svg(svg);
  // Searching backwards from position 0 can match only there, so this asks whether the text starts
  // with <svg.
  EXPECT_EQ(shown.rfind("<svg", 0), 0u) << shown;
  EXPECT_EQ(shown.find("<!--"), std::string::npos) << shown;
  // An attribute cannot hold elements, so its escape is plain text, while in the text element
  // below each escaped byte gets a tspan of its own.
  EXPECT_NE(shown.find("<a xlink:title=\"c\\x02\">\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("<text>a&amp;b<tspan class=\"byte\">\\x01</tspan><tspan class=\"byte\">"
                       "\\xFF</tspan></text>\n</g>\n</svg>\n"),
            std::string::npos)
      << shown;
}

}  // namespace
