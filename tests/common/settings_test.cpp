// Reading the settings from the environment.
#include "common/settings.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace common {

namespace {

void set(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

TEST(Settings, KbPortDefaultsTo42000AndRejectsWhatIsNoPort) {
  struct {
    const char* value;
    int port;
  } cases[] = {{nullptr, 42000}, {"", 42000},   {"1", 1},     {"65535", 65535},
               {"0", -1},        {"65536", -1}, {"-1", -1},   {"+80", -1},
               {" 80", -1},      {"80x", -1},   {"port", -1}, {"99999999999999999999", -1}};
  for (const auto& c : cases) {
    set("ONTOLOGIE_KB_PORT", c.value);
    EXPECT_EQ(read_kb_port(), c.port) << (c.value ? c.value : "(unset)");
  }
  unsetenv("ONTOLOGIE_KB_PORT");
}

TEST(Settings, KbAddressDefaultsToAnyAddress) {
  in_addr address;
  unsetenv("ONTOLOGIE_KB_ADDRESS");
  ASSERT_EQ(read_kb_address(&address), 0);
  EXPECT_EQ(address.s_addr, htonl(INADDR_ANY));
  setenv("ONTOLOGIE_KB_ADDRESS", "127.0.0.1", 1);
  ASSERT_EQ(read_kb_address(&address), 0);
  EXPECT_EQ(address.s_addr, htonl(INADDR_LOOPBACK));
  for (const char* bad : {"localhost", "127.1", "256.0.0.1", "::1"}) {
    setenv("ONTOLOGIE_KB_ADDRESS", bad, 1);
    EXPECT_EQ(read_kb_address(&address), -1) << bad;
  }
  unsetenv("ONTOLOGIE_KB_ADDRESS");
}

TEST(Settings, DatabaseSettingsHaveTheServerDefaults) {
  for (const char* name : {"ONTOLOGIE_DB_HOST", "ONTOLOGIE_DB_PORT", "ONTOLOGIE_DB_SOCKET",
                           "ONTOLOGIE_DB_USER", "ONTOLOGIE_DB_PASSWORD", "ONTOLOGIE_DB_NAME"})
    unsetenv(name);
  DbSettings s;
  ASSERT_EQ(read_db_settings(&s), 0);
  EXPECT_STREQ(s.host, "127.0.0.1");
  EXPECT_EQ(s.port, 0u);
  EXPECT_EQ(s.socket, nullptr);
  EXPECT_STREQ(s.user, "root");
  EXPECT_EQ(s.password, nullptr);
  EXPECT_STREQ(s.database, "ontologie");

  setenv("ONTOLOGIE_DB_PORT", "3307", 1);
  setenv("ONTOLOGIE_DB_SOCKET", "/run/db.sock", 1);
  setenv("ONTOLOGIE_DB_PASSWORD", "", 1);  // empty: none
  ASSERT_EQ(read_db_settings(&s), 0);
  EXPECT_EQ(s.port, 3307u);
  EXPECT_STREQ(s.socket, "/run/db.sock");
  EXPECT_EQ(s.password, nullptr);
  setenv("ONTOLOGIE_DB_PORT", "70000", 1);
  EXPECT_EQ(read_db_settings(&s), -1);
  for (const char* name : {"ONTOLOGIE_DB_PORT", "ONTOLOGIE_DB_SOCKET", "ONTOLOGIE_DB_PASSWORD"})
    unsetenv(name);
}

}  // namespace

}  // namespace common
