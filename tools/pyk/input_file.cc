/*
 * Reads an input's raw bytes from a file or, for "-", from standard input. Open picks the
 * descriptor and, for a regular file, notes how many bytes remain from the current offset. Read
 * retries reads cut short by a signal, checks for an interrupt after each read, and keeps the
 * count read so far and the end-of-input flag. ReadInput uses the known size to choose its buffer,
 * then reads until Read reports the end.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "interrupt.h"
#include "session.h"

namespace pyk {

InputFile::~InputFile() {
  // Descriptor 0 is left open because it was not opened here. A failed Open leaves fd_ negative.
  if (fd_ >= 0 && path_ != "-") ::close(fd_);
}

int InputFile::Open(const std::string& path) {
  path_ = path;
  // O_CLOEXEC keeps the descriptor from passing to a program started with exec.
  fd_ = path == "-" ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    return Refuse("cannot read '" + path + "': " + std::strerror(errno));
  }
  struct stat st;
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    // The size counts from the current offset, so standard input redirected from a file already
    // partly read reports only what remains. An offset past the end leaves size_ at 0.
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at >= 0 && at <= st.st_size) {
      size_ = static_cast<std::uint64_t>(st.st_size - at);
    }
  }
  return kExitOk;
}

int InputFile::Read(char* data, std::size_t size, std::size_t* n) {
  while (true) {
    const ssize_t got = ::read(fd_, data, size);
    // Checked after every read, even one that returned data, and also when a signal made the read
    // fail with EINTR, so an interrupt is never missed.
    if (Interrupted()) return kExitInterrupted;
    if (got >= 0) {
      *n = static_cast<std::size_t>(got);
      done_ += *n;
      // The end is reached only on a read that returns no bytes; a short read is not the end.
      eof_ = got == 0;
      return kExitOk;
    }
    // EINTR retries the read; any other error is refused.
    if (errno != EINTR) {
      return Refuse("cannot read '" + path_ + "': " + std::strerror(errno));
    }
  }
}

int ReadInput(const std::string& path, std::string* bytes) {
  InputFile in;
  if (const int st = in.Open(path)) return st;
  // One byte more than a regular file holds, so that the read that fills
  // the rest ends the loop by finding nothing more.
  const std::size_t room = in.size() > 0
                               ? static_cast<std::size_t>(in.size()) + 1
                               : std::size_t{1} << 16;
  bytes->clear();
  std::size_t done = 0;
  int status = kExitOk;
  while (!in.eof()) {
    // Grows the buffer only when it is full. A 1000-byte file gets 1001 bytes; the first read
    // fills 1000 and the second finds nothing and ends the loop. An input of unknown size grows by
    // at least 64 KiB, and by half of what was read once that is more.
    if (done == bytes->size()) bytes->resize(done + std::max(room, done / 2));
    std::size_t n = 0;
    status = in.Read(bytes->data() + done, bytes->size() - done, &n);
    if (status != kExitOk) break;
    done += n;
  }
  // Trims to the bytes read. After a failure or an interrupt, `*bytes` keeps what was read before
  // it.
  bytes->resize(done);
  return status;
}

}  // namespace pyk
