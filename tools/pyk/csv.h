// Comma-separated values as RFC 4180 describes them: reading with input
// code detection, and writing with the quoting that lets every value come
// back unchanged.

#ifndef PYK_CSV_H_
#define PYK_CSV_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pyk {

// The coding a CSV input was found to be in.
enum class InputCoding { kUtf8, kUtf8WithBom, kWindows1252 };

// Turns the raw bytes of a CSV input into UTF-8 in place: a UTF-8 byte order
// mark is removed; input that is not valid UTF-8 is read as Windows-1252.
// Returns the coding found.
InputCoding DecodeCsvInput(std::string* bytes);

// Reads records from UTF-8 CSV text. Records end at CRLF, LF or CR; a quoted
// value may hold separators, line breaks and doubled quotes. An empty line
// outside quotes holds no record and is skipped (a record of one empty value
// is written as ""). A quote inside an unquoted value is taken literally.
class CsvReader {
 public:
  enum Result { kRecord, kEnd, kError };

  // `text` must outlive the reader.
  explicit CsvReader(std::string_view text) : text_(text) {}

  // Reads the next record into `*cells`. On kError, `*error` says why and
  // line() names the line of the record's start.
  Result Next(std::vector<std::string>* cells, std::string* error);

  // The 1-based line on which the record last read (or refused) starts.
  int line() const { return record_line_; }
  // How many bytes of the text have been consumed.
  std::size_t position() const { return pos_; }

 private:
  // Consumes a line break at pos_ if there is one; returns whether it did.
  bool SkipLineBreak();

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int record_line_ = 0;
};

// Appends `value` as one CSV value, quoted when it holds a comma, a quote,
// CR or LF (quotes doubled), or a semicolon (which spreadsheet programs in
// many locales take for the separator).
void AppendCsvValue(std::string_view value, std::string* out);

// Appends one CSV record of `values` ending with CRLF. A record of a single
// empty value is written as "" so that it is not read as an empty line.
void AppendCsvRecord(const std::vector<std::string_view>& values,
                     std::string* out);

}  // namespace pyk

#endif  // PYK_CSV_H_
