#include "csv.h"

namespace pyk {

char DetectSeparator(std::string_view text) {
  int comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;  // a doubled quote toggles twice
    } else if (quoted) {
      continue;
    } else if (c == '\r' || c == '\n') {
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

bool CsvReader::SkipLineBreak() {
  if (pos_ >= text_.size()) return false;
  if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  } else {
    return false;
  }
  ++line_;
  return true;
}

CsvReader::Result CsvReader::Next(std::vector<std::string>* cells,
                                  std::string* error) {
  cells->clear();
  while (SkipLineBreak()) {
  }
  if (pos_ >= text_.size()) return kEnd;
  record_line_ = line_;
  const std::size_t n = text_.size();
  while (true) {
    std::string& cell = cells->emplace_back();
    if (pos_ < n && text_[pos_] == '"') {
      ++pos_;
      while (true) {
        const std::size_t q = text_.find('"', pos_);
        if (q == std::string_view::npos) {
          *error = "a quoted value is not closed";
          return kError;
        }
        const std::string_view part = text_.substr(pos_, q - pos_);
        for (char c : part) {
          if (c == '\n' || (c == '\r')) ++line_;
        }
        // A CRLF inside a value counts as one line.
        for (std::size_t k = 0; k + 1 < part.size(); ++k) {
          if (part[k] == '\r' && part[k + 1] == '\n') --line_;
        }
        cell.append(part);
        pos_ = q + 1;
        if (pos_ < n && text_[pos_] == '"') {
          cell.push_back('"');
          ++pos_;
          continue;
        }
        break;
      }
      if (pos_ < n && text_[pos_] != separator_ && text_[pos_] != '\r' &&
          text_[pos_] != '\n') {
        *error = "text follows a closing quote";
        return kError;
      }
    } else {
      const std::size_t start = pos_;
      while (pos_ < n) {
        const char c = text_[pos_];
        if (c == separator_ || c == '\r' || c == '\n') break;
        ++pos_;
      }
      cell.assign(text_.substr(start, pos_ - start));
    }
    if (pos_ < n && text_[pos_] == separator_) {
      ++pos_;
      continue;
    }
    SkipLineBreak();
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
    out->append(value.substr(from, q + 1 - from));
    out->push_back('"');
    from = q + 1;
  }
  out->push_back('"');
}

void CsvWriter::AppendRecord(const std::vector<std::string_view>& values,
                             std::string* out) const {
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
