// Hostile bytes on the line protocol: random binary requests, NUL bytes,
// CR without LF and lines of a megabyte. Each piece of at most 511 bytes
// gets exactly one reply, nothing is stored that the grammar does not
// admit, and nothing crashes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/reliability/net_support.h"
#include "tests/reliability/server_fixture.h"

namespace {

using reliability::count_lines;
using reliability::request_pieces;
using reliability::send_and_collect;

class HostileInput : public reliability::ServerOnTestDatabase {
 protected:
  // Sends the stream on one connection; every piece must get one reply.
  std::string expect_one_reply_per_piece(const std::string& stream) {
    std::string replies = send_and_collect(port(), stream);
    EXPECT_EQ(count_lines(replies), request_pieces(stream)) << "stream of " << stream.size();
    EXPECT_EQ(replies.find('\0'), std::string::npos) << "a NUL byte in a reply";
    if (!replies.empty()) {
      EXPECT_EQ(replies.back(), '\n') << "a reply without its LF";
    }
    return replies;
  }
};

// Random bytes, without the letter q so that no piece can be a quit.
std::string random_stream(std::mt19937& random, std::size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string stream;
  while (stream.size() < size) {
    char c = static_cast<char>(byte(random));
    if (c != 'q') stream.push_back(c);
  }
  return stream;
}

TEST_F(HostileInput, RandomBinaryRequests) {
  std::mt19937 random(20240611);
  for (std::size_t size : {1u, 17u, 511u, 512u, 1500u, 4096u, 20000u}) {
    expect_one_reply_per_piece(random_stream(random, size));
  }
  // Printable noise around real commands, as a confused client might send.
  std::string mixed;
  for (int i = 0; i < 200; ++i) {
    mixed += "insterm t" + std::to_string(i) + random_stream(random, i % 7) + "\n";
  }
  expect_one_reply_per_piece(mixed);
  expect_only_admitted_terms();
}

// A NUL stops the scan of a request with text after it: the request is
// malformed and runs nothing, wherever the NUL stands.
TEST_F(HostileInput, TextAfterANulByteRunsNothing) {
  std::string stream = std::string("insterm before\0after\n", 21) +
                       std::string("\0insterm hidden\n", 16) +
                       std::string("ins\0term split\n", 15) + std::string(600, '\0') + "\n";
  std::string replies = expect_one_reply_per_piece(stream);
  EXPECT_EQ(replies.substr(0, replies.find('\n') + 1), "error: error evaluating command\n");
  EXPECT_EQ(terms(), testsupport::Rows{});
}

TEST_F(HostileInput, CarriageReturnsWithoutLineFeeds) {
  std::string stream;
  for (int i = 0; i < 300; ++i) stream += "insterm cr" + std::to_string(i) + "\r";
  expect_one_reply_per_piece(stream);
  // A lone CR is white space: the first piece holds three tokens.
  expect_only_admitted_terms();
  EXPECT_EQ(terms(), testsupport::Rows{});
}

TEST_F(HostileInput, LinesOfAMegabyte) {
  const std::size_t megabyte = 1 << 20;
  std::string letters(megabyte, 'a');
  std::string replies = expect_one_reply_per_piece(letters + "\n");
  EXPECT_EQ(replies.substr(0, replies.find('\n') + 1), "error: error evaluating command\n");

  // The first piece reads as a command, but no piece of an overlong line
  // runs.
  replies = expect_one_reply_per_piece("insterm " + letters + "\n" + "insterm " + letters);
  EXPECT_EQ(replies.substr(0, replies.find('\n') + 1), "error: error evaluating command\n");

  std::mt19937 random(7);
  expect_one_reply_per_piece(random_stream(random, megabyte));
  expect_only_admitted_terms();
  EXPECT_EQ(terms(), testsupport::Rows{});
}

}  // namespace
