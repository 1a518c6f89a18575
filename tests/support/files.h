// Reading what programs and scripts leave in files for a test: a whole
// file, and the settings that scripts/db and scripts/cluster write as env
// files for a shell to source.
#ifndef ONTOLOGIE_TESTS_SUPPORT_FILES_H_
#define ONTOLOGIE_TESTS_SUPPORT_FILES_H_

#include <string>

namespace testsupport {

// Every byte of the file; empty when it cannot be read.
std::string read_file(const std::string& path);

// The value of `export NAME=value` or `export NAME='value'` in the env file
// at path, without the quotes; throws std::runtime_error when the file
// sets no NAME.
std::string env_file_value(const std::string& path, const std::string& name);

}  // namespace testsupport

#endif  // ONTOLOGIE_TESTS_SUPPORT_FILES_H_
