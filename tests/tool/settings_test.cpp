// Settings from the environment; this process's own environment is changed,
// so every test restores what it touched.
#include "tool/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace tool {

namespace {

const char* const kVariables[] = {"ONTOLOGIE_DB_HOST",     "ONTOLOGIE_DB_PORT",
                                  "ONTOLOGIE_DB_SOCKET",   "ONTOLOGIE_DB_USER",
                                  "ONTOLOGIE_DB_PASSWORD", "ONTOLOGIE_DB_NAME"};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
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

TEST_F(SettingsTest, DefaultsWhenUnsetOrEmpty) {
  setenv("ONTOLOGIE_DB_HOST", "", 1);
  setenv("ONTOLOGIE_DB_PORT", "", 1);
  const DbSettings s = db_settings_from_environment();
  EXPECT_EQ(s.host, "localhost");
  EXPECT_EQ(s.port, std::optional<unsigned int>(0));
  EXPECT_EQ(s.socket, "");
  EXPECT_EQ(s.user, "root");
  EXPECT_EQ(s.password, "");
  EXPECT_EQ(s.database, "ontologie");
}

TEST_F(SettingsTest, VariablesReplaceDefaults) {
  setenv("ONTOLOGIE_DB_HOST", "127.0.0.1", 1);
  setenv("ONTOLOGIE_DB_PORT", "3307", 1);
  setenv("ONTOLOGIE_DB_SOCKET", "/run/db.sock", 1);
  setenv("ONTOLOGIE_DB_USER", "onto", 1);
  setenv("ONTOLOGIE_DB_PASSWORD", "secret", 1);
  setenv("ONTOLOGIE_DB_NAME", "ontotest", 1);
  const DbSettings s = db_settings_from_environment();
  EXPECT_EQ(s.host, "127.0.0.1");
  EXPECT_EQ(s.port, std::optional<unsigned int>(3307));
  EXPECT_EQ(s.socket, "/run/db.sock");
  EXPECT_EQ(s.user, "onto");
  EXPECT_EQ(s.password, "secret");
  EXPECT_EQ(s.database, "ontotest");
}

TEST_F(SettingsTest, PortMustBeANumberUpTo65535) {
  const struct {
    const char* text;
    std::optional<unsigned int> port;
  } cases[] = {
      {"0", 0u},
      {"65535", 65535u},
      {"00080", 80u},
      {"65536", std::nullopt},
      {"-1", std::nullopt},
      {"80x", std::nullopt},
      {" 80", std::nullopt},
      {"999999", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    setenv("ONTOLOGIE_DB_PORT", c.text, 1);
    EXPECT_EQ(db_settings_from_environment().port, c.port) << c.text;
  }
}

}  // namespace

}  // namespace tool
