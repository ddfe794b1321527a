// Comma-separated values as RFC 4180 describes them, also with ';' or tab
// between the values as spreadsheets write them: reading, finding the
// separator, and writing with the quoting that lets every value come back
// unchanged.

#ifndef PYK_CSV_H_
#define PYK_CSV_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pyk {

// How many of the first data records decide a tie of separators on the
// header line.
constexpr int kSeparatorTieRecords = 20;

// The separator of CSV text: the one of ',' ';' and tab that occurs most
// often outside quotes on the header line (its first line; a quoted value
// may span lines); ',' when none occurs. When two or more occur equally
// often there, the data rows decide: the one with which each of the first
// kSeparatorTieRecords records (all of them when there are fewer) has as
// many values as the header. 0 when that too leaves no single one. `at_end`
// tells that nothing follows `text`; `*complete` (when given) whether
// `text` holds all that the answer depends on, so that more text could not
// change it. `*tied` (when given) receives the separators that tie on
// the header line, when two or more do.
char DetectSeparator(std::string_view text, bool at_end,
                     bool* complete = nullptr, std::string* tied = nullptr);

// Reads records from UTF-8 CSV text, given whole or in pieces. Records end
// at CRLF, LF or CR; a quoted value may hold separators, line breaks and
// doubled quotes. An empty line outside quotes holds no record and is
// skipped (a record of one empty value is written as ""). A quote inside
// an unquoted value is taken literally.
class CsvReader {
 public:
  // kNeedMore: the text given so far ends inside a record (or just after a
  // CR); give more with Continue.
  enum Result { kRecord, kEnd, kError, kNeedMore };

  // Reads the whole `text`, which must outlive the reader; `separator`
  // stands between values.
  explicit CsvReader(std::string_view text, char separator = ',')
      : text_(text), separator_(separator) {}

  // Reads the next record into `*cells`. On kError, `*error` says why and
  // line() names the line of the record's start.
  Result Next(std::vector<std::string>* cells, std::string* error);

  // Reads the next record, appending its values to `*values` one after the
  // other and the end offset (in `*values`) of each to `*ends`. On kError
  // and kNeedMore nothing is appended.
  Result Next(std::string* values, std::vector<std::size_t>* ends,
              std::string* error);

  // Goes on in `text`, which continues the text given before from
  // position() on (the rest of it, then new text); `at_end` when nothing
  // follows it.
  void Continue(std::string_view text, bool at_end) {
    text_ = text;
    pos_ = 0;
    at_end_ = at_end;
  }

  // The 1-based line on which the record last read (or refused) starts.
  int line() const { return record_line_; }
  // How many bytes of the current text have been consumed.
  std::size_t position() const { return pos_; }

 private:
  // The end of the unquoted value at `pos`: the next separator, CR or LF,
  // or the end of the text.
  std::size_t FindValueEnd(std::size_t pos) const;

  std::string_view text_;
  char separator_;
  bool at_end_ = true;
  std::size_t pos_ = 0;
  int line_ = 1;
  int record_line_ = 0;
};

// Reads records from UTF-8 TSV text as pyk's TSV output writes it, given
// whole or in pieces: one record per line (ending at LF or CRLF), values
// between tabs, and the escapes \t \n \r \\ for tab, LF, CR and
// backslash. A backslash before anything else is refused. An empty line is
// skipped until set_skip_empty(false), after which it is a record of one
// empty value (as a table of one field writes an empty value).
class TsvReader {
 public:
  using Result = CsvReader::Result;
  static constexpr Result kRecord = CsvReader::kRecord;
  static constexpr Result kEnd = CsvReader::kEnd;
  static constexpr Result kError = CsvReader::kError;
  static constexpr Result kNeedMore = CsvReader::kNeedMore;

  explicit TsvReader(std::string_view text) : text_(text) {}

  // Reads the next record into `*cells`. On kError, `*error` says why and
  // line() names the line.
  Result Next(std::vector<std::string>* cells, std::string* error);
  // As CsvReader::Next: appends the values to `*values` and their ends to
  // `*ends`; on kError and kNeedMore nothing is appended.
  Result Next(std::string* values, std::vector<std::size_t>* ends,
              std::string* error);
  // As CsvReader::Continue.
  void Continue(std::string_view text, bool at_end) {
    text_ = text;
    pos_ = 0;
    at_end_ = at_end;
  }
  void set_skip_empty(bool skip) { skip_empty_ = skip; }

  // The 1-based line of the record last read (or refused).
  int line() const { return record_line_; }
  // How many bytes of the current text have been consumed.
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  bool at_end_ = true;
  bool skip_empty_ = true;
  std::size_t pos_ = 0;
  int line_ = 1;
  int record_line_ = 0;
};

// Writes CSV values separated by one of ',' ';' and tab.
class CsvWriter {
 public:
  explicit CsvWriter(char separator = ',');

  // Appends `value` as one CSV value, quoted when it holds the separator, a
  // comma or a semicolon (which spreadsheet programs in many locales take
  // for the separator), a quote (doubled), CR or LF.
  void AppendValue(std::string_view value, std::string* out) const;

  // Appends one CSV record of `values` ending with CRLF. A record of a
  // single empty value is written as "" so that it is not read as an empty
  // line.
  void AppendRecord(const std::vector<std::string_view>& values,
                    std::string* out) const;

 private:
  char separator_;
  bool special_[256] = {};  // characters that make quoting necessary
};

}  // namespace pyk

#endif  // PYK_CSV_H_
