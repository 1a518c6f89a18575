// Settings from the environment; this process's own environment is changed,
// so every test restores what it touched.
#include "tool/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace tool {

namespace {

// SetUp clears these names and TearDown puts them back. A variable that a test sets but this list
// lacks would stay set for the tests after it.
const char* const kVariables[] = {"ONTOLOGIE_DB_HOST",     "ONTOLOGIE_DB_PORT",
                                  "ONTOLOGIE_DB_SOCKET",   "ONTOLOGIE_DB_USER",
                                  "ONTOLOGIE_DB_PASSWORD", "ONTOLOGIE_DB_NAME"};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // Only a variable that was set gets an entry, so TearDown can tell unset from empty. The
      // text is copied because getenv's pointer need not outlive the unsetenv below.
      if (value != nullptr) saved_[name] = value;
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : kVariables) {
      auto it = saved_.find(name);
      if (it == saved_.end()) {
        unsetenv(name);
      } else {
        setenv(name, it->second.c_str(), 1);
      }
    }
  }

 private:
  std::map<std::string, std::string> saved_;
};

// A null field becomes a visible text, so that a failed comparison prints it; building a
// std::string from null would be undefined.
std::string text_of(const char* text) { return text != nullptr ? text : "(null)"; }

TEST_F(SettingsTest, DefaultsWhenUnsetOrEmpty) {
  // Host and port are set but empty, the other four stay unset from SetUp, so both kinds of
  // absence must give the defaults. An empty port counts as 0, not as a bad number.
  setenv("ONTOLOGIE_DB_HOST", "", 1);
  setenv("ONTOLOGIE_DB_PORT", "", 1);
  settings::DbSettings s;
  ASSERT_TRUE(read_settings(&s));
  EXPECT_STREQ(s.host, "localhost");
  EXPECT_EQ(s.port, 0u);
  EXPECT_EQ(s.socket, nullptr);
  EXPECT_STREQ(s.user, "root");
  EXPECT_EQ(s.password, nullptr);
  EXPECT_STREQ(s.database, "ontologie");
}

TEST_F(SettingsTest, VariablesReplaceDefaults) {
  setenv("ONTOLOGIE_DB_HOST", "127.0.0.1", 1);
  setenv("ONTOLOGIE_DB_PORT", "3307", 1);
  setenv("ONTOLOGIE_DB_SOCKET", "/run/db.sock", 1);
  setenv("ONTOLOGIE_DB_USER", "onto", 1);
  setenv("ONTOLOGIE_DB_PASSWORD", "secret", 1);
  setenv("ONTOLOGIE_DB_NAME", "ontotest", 1);
  settings::DbSettings s;
  ASSERT_TRUE(read_settings(&s));
  EXPECT_EQ(text_of(s.host), "127.0.0.1");
  EXPECT_EQ(s.port, 3307u);
  EXPECT_EQ(text_of(s.socket), "/run/db.sock");
  EXPECT_EQ(text_of(s.user), "onto");
  EXPECT_EQ(text_of(s.password), "secret");
  EXPECT_EQ(text_of(s.database), "ontotest");
}

TEST_F(SettingsTest, PortMustBeANumberUpTo65535) {
  // Leading zeros stay decimal, so "00080" is 80. The sign in "-1" and the space in " 80", which
  // strtoul would take, are refused.
  const struct {
    const char* text;
    bool valid;
    unsigned port;
  } cases[] = {
      {"0", true, 0},      {"65535", true, 65535}, {"00080", true, 80},
      {"65536", false, 0}, {"-1", false, 0},       {"80x", false, 0},
      {" 80", false, 0},   {"999999", false, 0},   {"abc", false, 0},
  };
  for (const auto& c : cases) {
    setenv("ONTOLOGIE_DB_PORT", c.text, 1);
    settings::DbSettings s;
    EXPECT_EQ(read_settings(&s), c.valid) << c.text;
    // The port is checked after a refusal too: "65536" must leave 0, not a cut-off value.
    EXPECT_EQ(s.port, c.port) << c.text;
  }
}

}  // namespace

}  // namespace tool
