// An input named on the command line ("-": standard input), read as raw
// bytes: block by block, or whole.

#ifndef PYK_INPUT_FILE_H_
#define PYK_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace pyk {

// The bytes of one input, read from where its file descriptor stands.
class InputFile {
 public:
  InputFile() = default;
  // Closes a file it opened (never standard input).
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path` ("-": standard input). Returns kExitOk, or kExitFailed
  // after "cannot read 'PATH': why".
  int Open(const std::string& path);

  // Reads at most `size` bytes into `data`, their count into `*n` (0 at
  // the end of the input, when eof() becomes true). An interrupt wins over
  // what the read gave. Returns kExitOk, or the status after a refusal or
  // an interrupt.
  int Read(char* data, std::size_t size, std::size_t* n);

  bool eof() const { return eof_; }
  // For a regular file, the bytes from where reading starts to its end;
  // else 0 (not known).
  std::uint64_t size() const { return size_; }
  // The bytes read so far.
  std::uint64_t done() const { return done_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool eof_ = false;
  std::uint64_t size_ = 0;
  std::uint64_t done_ = 0;
};

// Reads all of `path` ("-": standard input) into `*bytes`, straight into
// the string: a regular file with one read of its size, anything else in
// growing blocks. Returns kExitOk, or the status after a refusal or an
// interrupt.
int ReadInput(const std::string& path, std::string* bytes);

}  // namespace pyk

#endif  // PYK_INPUT_FILE_H_
