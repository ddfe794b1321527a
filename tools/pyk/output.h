// Where a command writes its text: standard output, or a file that appears
// under its own name only once it is complete.

#ifndef PYK_OUTPUT_H_
#define PYK_OUTPUT_H_

#include <string>
#include <string_view>

namespace pyk {

class Output {
 public:
  // Writes to standard output until OpenFile is called.
  Output() = default;
  // Removes the temporary file of an output that was not finished, so an
  // interrupted or failed command leaves nothing behind.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Directs the output to `path` ("-" keeps standard output). The text goes
  // to a temporary file in the same folder, renamed to `path` by Finish; a
  // device or named pipe at `path` is written to directly instead.
  // Returns false with `*error` set when the file cannot be made.
  bool OpenFile(const std::string& path, std::string* error);

  // Appends text (buffered). A failure is remembered and reported by Finish.
  void Write(std::string_view text);

  // The buffer itself, for text appended in place; call Wrote() after
  // appending.
  std::string& buffer() { return buffer_; }
  void Wrote() {
    if (buffer_.size() >= kBufferSize) Flush();
  }

  // True once a write failed (for standard output: also a closed pipe).
  bool failed() const { return errno_ != 0; }

  // Writes out the buffer; for a file, renames it into place.
  // Returns false with `*error` set on any write failure. A closed pipe on
  // standard output leaves `*error` empty: the reader went away on purpose.
  bool Finish(std::string* error);

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;

  void Flush();

  int fd_ = 1;
  std::string path_;
  std::string temp_path_;
  std::string buffer_;
  int errno_ = 0;
};

}  // namespace pyk

#endif  // PYK_OUTPUT_H_
