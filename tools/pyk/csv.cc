/*
 * Reads and writes CSV text. DetectSeparator guesses the separator from the first line. CsvReader
 * works on a window of text that may stop mid-record: each Next either appends one record's values
 * end to end, with the end offset of each, or returns kNeedMore after rewinding to the record's
 * start, so the caller can hand over longer text and call again. The overload for a vector of
 * strings cuts those offsets into separate strings. CsvWriter quotes a value only when it holds a
 * byte marked special, and ends each record with CRLF.
 */
#include "csv.h"

#include <bit>
#include <cstdint>

#include "word_bytes.h"

namespace pyk {

// Counts commas, semicolons and tabs outside quotes up to the first line break; `complete` says
// whether that break was reached. Ties go to comma, then semicolon, so "a;b,c" gives ',', and a
// line with none of them also gives ','.
char DetectSeparator(std::string_view text, bool* complete) {
  int comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  if (complete) *complete = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;  // a doubled quote toggles twice
    } else if (quoted) {
      continue;
    } else if (c == '\r' || c == '\n') {
      if (complete) *complete = true;
      break;
    } else if (c == ',') {
      ++comma;
    } else if (c == ';') {
      ++semicolon;
    } else if (c == '\t') {
      ++tab;
    }
  }
  if (comma >= semicolon && comma >= tab) return ',';
  return semicolon >= tab ? ';' : '\t';
}

CsvReader::Result CsvReader::Next(std::vector<std::string>* cells,
                                  std::string* error) {
  cells->clear();
  std::string values;
  std::vector<std::size_t> ends;
  const Result result = Next(&values, &ends, error);
  // Example: values "abcd" with ends {1, 4} give the cells "a" and "bcd"; after kNeedMore or
  // kError the values were undone, so no cells come out.
  std::size_t from = 0;
  for (const std::size_t end : ends) {
    cells->emplace_back(values, from, end - from);
    from = end;
  }
  return result;
}

std::size_t CsvReader::FindValueEnd(std::size_t pos) const {
  // Eight bytes at a time; the lowest hit is the first byte that ends the
  // value.
  const std::uint64_t sep = Broadcast(separator_);
  const std::size_t n = text_.size();
  // Written as n - pos so it cannot wrap; the loop stops with fewer than eight bytes left, which
  // the byte loop below finishes.
  while (n - pos >= 8) {
    const std::uint64_t word = LoadWord(text_.data() + pos);
    const std::uint64_t hits = ZeroBytes(word ^ sep) |
                               ZeroBytes(word ^ Broadcast('\r')) |
                               ZeroBytes(word ^ Broadcast('\n'));
    if (hits != 0) {
      // countr_zero gives the bit index of the lowest hit and dividing by 8 gives its byte, so a
      // hit in byte 2 of the word returns pos + 2.
      return pos + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
    pos += 8;
  }
  while (pos < n) {
    const char c = text_[pos];
    if (c == separator_ || c == '\r' || c == '\n') break;
    ++pos;
  }
  // Returns n when no separator or line break follows; a quote never ends an unquoted value.
  return pos;
}

CsvReader::Result CsvReader::Next(std::string* values,
                                  std::vector<std::size_t>* ends,
                                  std::string* error) {
  const std::size_t n = text_.size();
  // Empty lines hold no record.
  while (true) {
    if (pos_ >= n) return at_end_ ? kEnd : kNeedMore;
    const char c = text_[pos_];
    if (c == '\n') {
      ++pos_;
    } else if (c == '\r') {
      // Whether an LF follows is not known yet.
      if (pos_ + 1 >= n && !at_end_) return kNeedMore;
      ++pos_;
      if (pos_ < n && text_[pos_] == '\n') ++pos_;
    } else {
      break;
    }
    ++line_;
  }
  const std::size_t start = pos_;
  const int start_line = line_;
  const std::size_t values_before = values->size();
  const std::size_t ends_before = ends->size();
  // Set before parsing, so an error or a partial record names the line where the record starts.
  record_line_ = line_;
  const auto undo = [&] {
    values->resize(values_before);
    ends->resize(ends_before);
  };
  // Rewinds pos_ and line_ and drops the record's values, so the whole record is parsed again from
  // its start once more text is given.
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
        // A doubled quote inside a quoted value adds one quote: "a""b" yields a"b.
        if (pos_ < n && text_[pos_] == '"') {
          values->push_back('"');
          ++pos_;
          continue;
        }
        break;
      }
      if (pos_ < n && text_[pos_] != separator_ && text_[pos_] != '\r' &&
          text_[pos_] != '\n') {
        return fail("text follows a closing quote");
      }
    } else {
      const std::size_t from = pos_;
      pos_ = FindValueEnd(pos_);
      // An unquoted value that reaches the end of the window may continue in text not yet given.
      if (pos_ >= n && !at_end_) return need_more();
      values->append(text_.substr(from, pos_ - from));
    }
    ends->push_back(values->size());
    // At the end of complete text a record needs no line break; "a," ends in an empty second
    // value, since FindValueEnd returns n at once.
    if (pos_ >= n) {
      if (!at_end_) return need_more();
      return kRecord;
    }
    const char c = text_[pos_];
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
    ++line_;
    return kRecord;
  }
}

CsvWriter::CsvWriter(char separator) : separator_(separator) {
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
    // Copies up to and including each quote, then adds a second one, so a"b becomes "a""b".
    out->append(value.substr(from, q + 1 - from));
    out->push_back('"');
    from = q + 1;
  }
  out->push_back('"');
}

void CsvWriter::AppendRecord(const std::vector<std::string_view>& values,
                             std::string* out) const {
  // A lone empty value would otherwise give a bare CRLF, which the reader skips as an empty line.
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
