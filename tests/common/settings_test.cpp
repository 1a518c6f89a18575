// Reading the settings from the environment.
#include "common/settings.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace common {

namespace {

// A null value removes the variable, so the tables can tell an unset variable from an empty one.
// The final 1 lets setenv replace what an earlier row left there.
void set(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

TEST(Settings, KbPortDefaultsTo42000AndRejectsWhatIsNoPort) {
  // 65535 and 65536 lie on either side of the largest 16-bit port. The twenty nines exceed a
  // 64-bit integer, so an overflow must also end in -1. The signed and space-led rows matter
  // because strtol would accept both.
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
  // The environment belongs to the whole process, so the last row's value would otherwise reach
  // later tests.
  unsetenv("ONTOLOGIE_KB_PORT");
}

TEST(Settings, KbAddressDefaultsToAnyAddressAndTakesDottedIpv4Only) {
  const struct {
    const char* value;
    int result;
    in_addr_t address;  // in host order; checked only when the result is 0
  } cases[] = {
      {nullptr, 0, INADDR_ANY}, {"127.0.0.1", 0, INADDR_LOOPBACK},
      {"localhost", -1, 0},     {"127.1", -1, 0},
      {"256.0.0.1", -1, 0},     {"::1", -1, 0},
  };
  for (const auto& c : cases) {
    set("ONTOLOGIE_KB_ADDRESS", c.value);
    in_addr address;
    ASSERT_EQ(read_kb_address(&address), c.result) << (c.value ? c.value : "(unset)");
    if (c.result == 0) {
      // The table holds host order and s_addr network order, so the expected value is converted
      // before the comparison.
      EXPECT_EQ(address.s_addr, htonl(c.address)) << (c.value ? c.value : "(unset)");
    }
  }
  unsetenv("ONTOLOGIE_KB_ADDRESS");
}

TEST(Settings, DatabaseSettingsHaveTheServerDefaults) {
  const struct {
    const char* variable;
    const char* value;  // null: unset
    // A pointer to member lets one loop check a different field in each row.
    const char* DbSettings::*field;
    const char* expected;  // null: the field is null
  } cases[] = {
      {"ONTOLOGIE_DB_HOST", nullptr, &DbSettings::host, "127.0.0.1"},
      {"ONTOLOGIE_DB_HOST", "", &DbSettings::host, "127.0.0.1"},
      {"ONTOLOGIE_DB_HOST", "db.example", &DbSettings::host, "db.example"},
      {"ONTOLOGIE_DB_SOCKET", nullptr, &DbSettings::socket, nullptr},
      {"ONTOLOGIE_DB_SOCKET", "/run/db.sock", &DbSettings::socket, "/run/db.sock"},
      {"ONTOLOGIE_DB_USER", nullptr, &DbSettings::user, "root"},
      {"ONTOLOGIE_DB_PASSWORD", nullptr, &DbSettings::password, nullptr},
      {"ONTOLOGIE_DB_PASSWORD", "", &DbSettings::password, nullptr},
      {"ONTOLOGIE_DB_NAME", nullptr, &DbSettings::database, "ontologie"},
  };
  for (const auto& c : cases) {
    set(c.variable, c.value);
    DbSettings s;
    ASSERT_EQ(read_db_settings(&s), 0) << c.variable;
    const char* field = s.*c.field;
    // Null and the empty string are told apart here: an empty password variable must still give a
    // null field.
    if (c.expected == nullptr) {
      EXPECT_EQ(field, nullptr) << c.variable;
    } else {
      EXPECT_STREQ(field, c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
    }
    unsetenv(c.variable);
  }
}

TEST(Settings, DatabasePortDefaultsToTheLibrarysAndRejectsWhatIsNoPort) {
  const struct {
    const char* value;
    int result;
    unsigned port;
  } cases[] = {{nullptr, 0, 0}, {"3307", 0, 3307}, {"70000", -1, 0}};
  for (const auto& c : cases) {
    set("ONTOLOGIE_DB_PORT", c.value);
    DbSettings s;
    EXPECT_EQ(read_db_settings(&s), c.result) << (c.value ? c.value : "(unset)");
    // The port is compared after a failure too: 70000 must give -1 and leave 0 in the field.
    EXPECT_EQ(s.port, c.port) << (c.value ? c.value : "(unset)");
  }
  unsetenv("ONTOLOGIE_DB_PORT");
}

}  // namespace

}  // namespace common
