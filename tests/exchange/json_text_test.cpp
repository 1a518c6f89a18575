// JSON that keeps a term's bytes: text as the JSON library writes it, and
// each byte that is not part of valid UTF-8 as a lone surrogate escape.
#include "ontologie/exchange/json_text.h"

#include <gtest/gtest.h>

namespace ontologie::exchange {
namespace {

TEST(JsonText, TextIsWrittenAsTheLibraryWritesItAndStrayBytesAsSurrogates) {
  // Valid UTF-8: the same bytes as dump() gives, so that replies of UTF-8
  // terms stay as they were.
  const std::string texts[] = {"",
                               "cat",
                               "caf\xC3\xA9",
                               "\xF0\x9F\x90\x88",
                               "q\"b\\s/",
                               std::string("\0\x01\x1f\x7f", 4),
                               "\b\f\n\r\t",
                               "\xE2\x80\xA8"};
  for (const std::string& text : texts) {
    EXPECT_EQ(json_text(nlohmann::json(text)), nlohmann::json(text).dump()) << text;
  }
  const std::pair<std::string, std::string> stray[] = {
      {"caf\xE9", "\"caf\\udce9\""},
      {"\xFF\xFE", "\"\\udcff\\udcfe\""},
      {"\x80", "\"\\udc80\""},
      // Overlong forms, a surrogate's own UTF-8 form, a sequence cut short,
      // and a valid character after a stray byte.
      {"\xC0\xAF", "\"\\udcc0\\udcaf\""},
      {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},
      {"a\xC3", "\"a\\udcc3\""},
      {"\xE9\xC3\xA9", "\"\\udce9\xC3\xA9\""},
  };
  for (const auto& [bytes, written] : stray) EXPECT_EQ(json_text(nlohmann::json(bytes)), written);
}

TEST(JsonText, DocumentsAreWrittenCompactlyInTheirOrder) {
  nlohmann::ordered_json document = {
      {"term", "caf\xE9"}, {"broader", {"top", "\xFF"}}, {"n", 3}, {"t", true}, {"x", nullptr}};
  EXPECT_EQ(
      json_text(document),
      "{\"term\":\"caf\\udce9\",\"broader\":[\"top\",\"\\udcff\"],\"n\":3,\"t\":true,\"x\":null}");
  nlohmann::json sorted = {{"b", {{"k\xE9", 1.5}}}, {"a", nlohmann::json::array()}};
  EXPECT_EQ(json_text(sorted), "{\"a\":[],\"b\":{\"k\\udce9\":1.5}}");
}

}  // namespace
}  // namespace ontologie::exchange
