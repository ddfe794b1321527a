/*
 * Reads and writes CSV and pyk's TSV text. DetectSeparator counts candidate separators on the
 * header line and, on a tie, tries each one with a CsvReader through RecordsFitHeader. Both
 * readers walk a string_view with a position, and each Next yields one record as a flat string
 * plus end offsets. NextCells splits that into cells. On kNeedMore a reader rolls back to the
 * record's start, so the caller passes the unread rest plus new text to Continue. CsvWriter
 * decides quoting through a 256-entry table built once in its constructor.
 */
#include "csv.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>

#include "word_bytes.h"

namespace pyk {

namespace {

// Whether with `separator` each of the first kSeparatorTieRecords records
// of `text` has as many values as its header. Sets `*need_more` when
// `text` ends before that is known.
bool RecordsFitHeader(std::string_view text, bool at_end, char separator,
                      bool* need_more) {
  CsvReader reader(text, separator);
  // Continue sets at_end_, which the constructor leaves true; pos_ stays 0.
  reader.Continue(text, at_end);
  std::vector<std::string> cells;
  std::string error;
  // The first record is the header; its width is what each data record must match.
  CsvReader::Result r = reader.Next(&cells, &error);
  if (r == CsvReader::kNeedMore) {
    *need_more = true;
    return false;
  }
  if (r != CsvReader::kRecord) return false;
  const std::size_t fields = cells.size();
  for (int k = 0; k < kSeparatorTieRecords; ++k) {
    r = reader.Next(&cells, &error);
    // Fewer data records than kSeparatorTieRecords still fit when all of them match.
    if (r == CsvReader::kEnd) break;
    if (r == CsvReader::kNeedMore) {
      *need_more = true;
      return false;
    }
    if (r == CsvReader::kError || cells.size() != fields) return false;
  }
  return true;
}

}  // namespace

char DetectSeparator(std::string_view text, bool at_end, bool* complete,
                     std::string* tied) {
  int comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  bool line_ends = false;
  if (complete) *complete = false;
  if (tied) tied->clear();
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;  // a doubled quote toggles twice
    } else if (quoted) {
      // Everything inside quotes is skipped, line breaks included, so a quoted header value may
      // span lines.
      continue;
    } else if (c == '\r' || c == '\n') {
      line_ends = true;
      break;
    } else if (c == ',') {
      ++comma;
    } else if (c == ';') {
      ++semicolon;
    } else if (c == '\t') {
      ++tab;
    }
  }
  // The header line is not complete yet: ',' is returned with *complete left false.
  if (!line_ends && !at_end) return ',';
  // For example, the header a;b,c;d counts one comma and two semicolons, so ';' wins alone.
  const int most = std::max({comma, semicolon, tab});
  std::string best;
  if (most > 0) {
    if (comma == most) best.push_back(',');
    if (semicolon == most) best.push_back(';');
    if (tab == most) best.push_back('\t');
  }
  if (best.size() <= 1) {
    if (complete) *complete = true;
    return best.empty() ? ',' : best[0];
  }
  // A tie: the data rows decide.
  if (tied) *tied = best;
  // For example, the header a,b;c ties ',' and ';'. A row x;y gives one value with ',' and two
  // with ';', so only ';' fits and is returned.
  char fits = 0;
  int fitting = 0;
  for (const char separator : best) {
    bool need_more = false;
    if (RecordsFitHeader(text, at_end, separator, &need_more)) {
      fits = separator;
      ++fitting;
    }
    // *tied is already set here, but *complete stays false.
    if (need_more) return ',';
  }
  if (complete) *complete = true;
  return fitting == 1 ? fits : 0;
}

namespace {

// Reads the next record of `reader` into `*cells`, through the reader's
// Next(values, ends).
template <class Reader>
CsvReader::Result NextCells(Reader& reader, std::vector<std::string>* cells,
                            std::string* error) {
  cells->clear();
  std::string values;
  std::vector<std::size_t> ends;
  const CsvReader::Result result = reader.Next(&values, &ends, error);
  std::size_t from = 0;
  for (const std::size_t end : ends) {
    // `ends` holds cumulative offsets: values "abcd" with ends {1, 4} give the cells "a" and
    // "bcd".
    cells->emplace_back(values, from, end - from);
    from = end;
  }
  return result;
}

}  // namespace

CsvReader::Result CsvReader::Next(std::vector<std::string>* cells,
                                  std::string* error) {
  return NextCells(*this, cells, error);
}

std::size_t CsvReader::FindValueEnd(std::size_t pos) const {
  // Eight bytes at a time; the lowest hit is the first byte that ends the
  // value.
  const std::uint64_t sep = Broadcast(separator_);
  const std::size_t n = text_.size();
  // Whole words are read only while at least eight bytes remain, so LoadWord never passes the end.
  while (n - pos >= 8) {
    const std::uint64_t word = LoadWord(text_.data() + pos);
    const std::uint64_t hits = ZeroBytes(word ^ sep) |
                               ZeroBytes(word ^ Broadcast('\r')) |
                               ZeroBytes(word ^ Broadcast('\n'));
    if (hits != 0) {
      // countr_zero gives the bit index of the lowest flagged high bit, and /8 turns it into its
      // byte: a hit in byte 3 sets bit 31, and 31 / 8 = 3.
      return pos + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
    pos += 8;
  }
  // The last zero to seven bytes are checked one by one.
  while (pos < n) {
    const char c = text_[pos];
    if (c == separator_ || c == '\r' || c == '\n') break;
    ++pos;
  }
  return pos;
}

CsvReader::Result CsvReader::Next(std::string* values,
                                  std::vector<std::size_t>* ends,
                                  std::string* error) {
  const std::size_t n = text_.size();
  // Empty lines hold no record.
  while (true) {
    // Nothing is consumed here; kNeedMore only means more text is needed.
    if (pos_ >= n) return at_end_ ? kEnd : kNeedMore;
    const char c = text_[pos_];
    if (c == '\n') {
      ++pos_;
    } else if (c == '\r') {
      // Whether an LF follows is not known yet.
      if (pos_ + 1 >= n && !at_end_) return kNeedMore;
      ++pos_;
      // CRLF is consumed as one line break.
      if (pos_ < n && text_[pos_] == '\n') ++pos_;
    } else {
      break;
    }
    ++line_;
  }
  // The start is saved so that need_more can rewind pos_ and line_, and the next text from
  // position() on begins with this record again.
  const std::size_t start = pos_;
  const int start_line = line_;
  const std::size_t values_before = values->size();
  const std::size_t ends_before = ends->size();
  record_line_ = line_;
  // Removes only what this call appended, so the caller's buffers hold whole records only.
  const auto undo = [&] {
    values->resize(values_before);
    ends->resize(ends_before);
  };
  const auto need_more = [&] {
    undo();
    pos_ = start;
    line_ = start_line;
    return kNeedMore;
  };
  const auto fail = [&](const char* why) {
    undo();
    *error = why;
    return kError;
  };
  while (true) {
    if (pos_ < n && text_[pos_] == '"') {
      ++pos_;
      while (true) {
        const std::size_t q = text_.find('"', pos_);
        if (q == std::string_view::npos) {
          // An unclosed quote is an error only when no more text can come.
          return at_end_ ? fail("a quoted value is not closed") : need_more();
        }
        const std::string_view part = text_.substr(pos_, q - pos_);
        for (std::size_t k = 0; k < part.size(); ++k) {
          // A CRLF inside a value counts as one line.
          if (part[k] == '\n' || (part[k] == '\r' && (k + 1 == part.size() ||
                                                      part[k + 1] != '\n'))) {
            ++line_;
          }
        }
        values->append(part);
        pos_ = q + 1;
        // A quote at the end may be the first of two.
        if (pos_ >= n && !at_end_) return need_more();
        if (pos_ < n && text_[pos_] == '"') {
          values->push_back('"');
          ++pos_;
          continue;
        }
        break;
      }
      // After a closing quote only a separator, a line break or the end may follow: "ab"c is
      // refused.
      if (pos_ < n && text_[pos_] != separator_ && text_[pos_] != '\r' &&
          text_[pos_] != '\n') {
        return fail("text follows a closing quote");
      }
    } else {
      // A quote here is kept as text, because FindValueEnd stops only at the separator, CR or LF.
      const std::size_t from = pos_;
      pos_ = FindValueEnd(pos_);
      // A value reaching the end of the text may go on in the next piece.
      if (pos_ >= n && !at_end_) return need_more();
      values->append(text_.substr(from, pos_ - from));
    }
    // An end is pushed for every value, even an empty one, so a,,b gives three ends.
    ends->push_back(values->size());
    if (pos_ >= n) {
      if (!at_end_) return need_more();
      return kRecord;
    }
    const char c = text_[pos_];
    // A separator just before a line break, as in "a,\n", leads to one more empty value, because
    // FindValueEnd returns at once.
    if (c == separator_) {
      ++pos_;
      continue;
    }
    if (c == '\r') {
      if (pos_ + 1 >= n && !at_end_) return need_more();
      ++pos_;
      if (pos_ < n && text_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;  // LF
    }
    // line_ moves past the break, while record_line_ keeps the line where the record started.
    ++line_;
    return kRecord;
  }
}

CsvReader::Result TsvReader::Next(std::vector<std::string>* cells,
                                  std::string* error) {
  return NextCells(*this, cells, error);
}

namespace {

// What `\` followed by `c` stands for in TSV, or -1.
int Unescaped(char c) {
  // An int is returned so that -1 cannot be mistaken for a character.
  switch (c) {
    case '\\':
      return '\\';
    case 't':
      return '\t';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    default:
      return -1;
  }
}

// The message for a backslash before the text `rest` (which may be empty:
// the line ends there).
std::string BadEscape(std::string_view rest) {
  if (rest.empty()) {
    return "a backslash ends the line, which no TSV escape does (pyk writes "
           "\\t \\n \\r \\\\ only)";
  }
  // The whole character after the backslash.
  std::size_t n = 1;
  // UTF-8 continuation bytes (10xxxxxx) are taken along, so a character of several bytes such as
  // 'é' is shown whole.
  while (n < rest.size() &&
         (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) {
    ++n;
  }
  const auto c = static_cast<unsigned char>(rest[0]);
  std::string shown = "'" + std::string(rest.substr(0, n)) + "'";
  // A control character is shown as hex instead of as itself.
  if (c < 0x20 || c == 0x7F) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "the control character 0x%02X", c);
    shown = buf;
  }
  return "a backslash before " + shown +
         " is no TSV escape (pyk writes \\t \\n \\r \\\\ only)";
}

}  // namespace

CsvReader::Result TsvReader::Next(std::string* values,
                                  std::vector<std::size_t>* ends,
                                  std::string* error) {
  const std::size_t n = text_.size();
  while (true) {
    if (pos_ >= n) return at_end_ ? kEnd : kNeedMore;
    const std::size_t lf = text_.find('\n', pos_);
    // A line without an LF is complete only at the end of the text.
    if (lf == std::string_view::npos && !at_end_) return kNeedMore;
    const std::size_t next = lf == std::string_view::npos ? n : lf + 1;
    std::size_t stop = lf == std::string_view::npos ? n : lf;
    // A CR before the line's end belongs to a CRLF; pyk writes a CR in a
    // value as \r.
    if (stop > pos_ && text_[stop - 1] == '\r') --stop;
    record_line_ = line_;
    // With skipping off, an empty line falls through and yields one empty value, because one end
    // is pushed below.
    if (stop == pos_ && skip_empty_) {
      pos_ = next;
      ++line_;
      continue;
    }
    const std::size_t values_before = values->size();
    const std::size_t ends_before = ends->size();
    std::size_t i = pos_;
    while (true) {
      // Plain runs are copied whole; a tab or backslash stops a run.
      const std::size_t hit = text_.substr(0, stop).find_first_of("\t\\", i);
      const std::size_t run_end = hit == std::string_view::npos ? stop : hit;
      values->append(text_.substr(i, run_end - i));
      i = run_end;
      if (i < stop && text_[i] == '\\') {
        // A backslash that is the line's last character has nothing to escape, so it gets -1.
        const int c = i + 1 < stop ? Unescaped(text_[i + 1]) : -1;
        if (c < 0) {
          values->resize(values_before);
          ends->resize(ends_before);
          *error = BadEscape(text_.substr(i + 1, stop - i - 1));
          return kError;
        }
        values->push_back(static_cast<char>(c));
        i += 2;
        continue;
      }
      // The tab itself is never copied: a\tb gives the ends 1 and 2.
      ends->push_back(values->size());
      if (i >= stop) break;
      ++i;  // the tab
    }
    pos_ = next;
    ++line_;
    return kRecord;
  }
}

CsvWriter::CsvWriter(char separator) : separator_(separator) {
  // With a tab separator, commas and semicolons still cause quoting.
  for (const char c : {separator, ',', ';', '"', '\r', '\n'}) {
    special_[static_cast<unsigned char>(c)] = true;
  }
}

void CsvWriter::AppendValue(std::string_view value, std::string* out) const {
  bool quote = false;
  for (const char c : value) {
    if (special_[static_cast<unsigned char>(c)]) {
      quote = true;
      break;
    }
  }
  if (!quote) {
    out->append(value);
    return;
  }
  out->push_back('"');
  std::size_t from = 0;
  while (true) {
    const std::size_t q = value.find('"', from);
    if (q == std::string_view::npos) {
      out->append(value.substr(from));
      break;
    }
    // Each quote is copied and then doubled: a"b becomes "a""b".
    out->append(value.substr(from, q + 1 - from));
    out->push_back('"');
    from = q + 1;
  }
  out->push_back('"');
}

void CsvWriter::AppendRecord(const std::vector<std::string_view>& values,
                             std::string* out) const {
  // An empty vector writes only CRLF, which a reader skips as an empty line.
  if (values.size() == 1 && values[0].empty()) {
    out->append("\"\"\r\n");
    return;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out->push_back(separator_);
    AppendValue(values[i], out);
  }
  out->append("\r\n");
}

}  // namespace pyk
