// Transfers on a connected stream socket (or any descriptor). Nothing is
// buffered between calls, and interrupted calls are not retried: they fail
// like any other error.
#ifndef ONTOLOGIE_COMMON_STREAM_IO_H_
#define ONTOLOGIE_COMMON_STREAM_IO_H_

namespace common {

// Reads until count bytes are in buffer or the stream ends. Returns the
// number of bytes read (less than count only at the end of the stream), the
// negative result of a failing read call, or 0 when count <= 0.
int readn(int descriptor, char* buffer, int count);

// Writes all count bytes. Returns count on success, 0 when count <= 0, and
// otherwise the first write result that was 0 or negative; callers treat any
// result other than count as a failure.
int writen(int descriptor, const char* data, int count);

// Reads one line without taking any byte after the LF from the descriptor:
// on a socket it peeks at what has arrived and reads exactly the bytes up to
// the LF (two calls for a line that arrived whole, more for one that comes
// in pieces); on another descriptor it reads one byte per call. Stores at
// most size - 1 bytes (the LF included when it came) and a terminating NUL.
// Returns the number of bytes stored plus one (for the NUL), so a positive
// value, when at least one byte was stored; 0 at the end
// of the stream before any byte (buffer untouched) or when the peer reset
// the connection; -1 on any other read error. A size of 1 stores only the
// NUL and returns 1; a size below 1 stores nothing and returns -1.
int readline(int descriptor, char* buffer, int size);

}  // namespace common

#endif  // ONTOLOGIE_COMMON_STREAM_IO_H_
