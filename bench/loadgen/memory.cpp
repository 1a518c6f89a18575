/*
 * Reads process sizes and parentage from the text files under /proc. memory_of takes two fields of
 * one process, while live_children_of scans all processes and keeps those whose parent matches.
 * Processes may end during the scan, so an unreadable file means zeros or a skipped entry, not an
 * error.
 */
#include "bench/loadgen/memory.h"

#include <dirent.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace loadgen {

namespace {

// -1 marks a line with another name, as 0 is a real size. "Rss:   1234 kB" gives 1234, since atol
// skips the blanks and stops before the unit.
long field_kb(const std::string& line, const char* name) {
  std::size_t length = std::char_traits<char>::length(name);
  if (line.compare(0, length, name) != 0) return -1;
  return std::atol(line.c_str() + length);
}

// The state letter and the parent of a process, from /proc/PID/stat; the
// command name in parentheses may itself hold blanks, so read after its ')'.
bool state_and_parent(pid_t pid, char* state, pid_t* parent) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  // The last ')' is the one to use, because the name may contain some too: "12 (a) b) S 1" leaves
  // " S 1", state S and parent 1.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream rest(text.substr(close + 1));
  long ppid = 0;
  if (!(rest >> *state >> ppid)) return false;
  *parent = static_cast<pid_t>(ppid);
  return true;
}

}  // namespace

ProcessMemory memory_of(pid_t pid) {
  ProcessMemory memory;
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    long value;
    // The colon is part of the name, so longer names such as "Pss_Anon:" do not match.
    if ((value = field_kb(line, "Rss:")) >= 0) memory.rss_kb = value;
    if ((value = field_kb(line, "Pss:")) >= 0) memory.pss_kb = value;
  }
  return memory;
}

std::vector<pid_t> live_children_of(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (dirent* entry = readdir(proc)) {
    // Only the process directories start with a digit; other entries of /proc are passed over.
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
    char state = '?';
    pid_t its_parent = 0;
    if (state_and_parent(pid, &state, &its_parent) && its_parent == parent && state != 'Z')
      children.push_back(pid);
  }
  closedir(proc);
  return children;
}

}  // namespace loadgen
