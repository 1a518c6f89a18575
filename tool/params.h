// The parsed form of one command: its kind and up to two argument words.
#ifndef ONTOLOGIE_TOOL_PARAMS_H_
#define ONTOLOGIE_TOOL_PARAMS_H_

#include <cstdint>
#include <string>

namespace tool {

enum CommandName : std::uint32_t {
  CMD_NONE = 0,     // the text holds no command word
  CMD_UNKNOWN = 1,  // the command word is no keyword
  CMD_INSREL = 2,
  CMD_REMREL = 3,
  CMD_INSTERM = 4,
  CMD_REMTERM = 5,
  CMD_GEN = 6,
  CMD_GENALL = 7,
  CMD_QUIT = 8,
  CMD_NEWONT = 9,
};

struct Params {
  CommandName cmd = CMD_NONE;
  std::string arg1;  // lowercase ASCII letters and digits only, maybe empty
  std::string arg2;  // likewise
};

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_PARAMS_H_
