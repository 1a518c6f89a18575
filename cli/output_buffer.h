// Standard output as a stream buffer that remembers why a write failed, so
// that a run can end by saying its results were lost and why. A reader that
// went away (EPIPE) is no failure: the program then ends at once, silently,
// killed by SIGPIPE as a filter without a handler would be.
#ifndef ONTOLOGIE_CLI_OUTPUT_BUFFER_H_
#define ONTOLOGIE_CLI_OUTPUT_BUFFER_H_

#include <streambuf>
#include <vector>

namespace ontologie::cli {

class OutputBuffer : public std::streambuf {
 public:
  // Writes to the file descriptor fd, which stays open.
  explicit OutputBuffer(int fd);
  ~OutputBuffer() override;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The errno of the first write that failed, or 0. After it, everything
  // is dropped and the stream over this buffer goes bad.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  int fd_;
  std::vector<char> buffer_;
  int error_ = 0;
};

}  // namespace ontologie::cli

#endif  // ONTOLOGIE_CLI_OUTPUT_BUFFER_H_
