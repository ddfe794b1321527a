#include "csv_import.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "code_page.h"
#include "command_util.h"
#include "csv.h"
#include "input_coding.h"
#include "input_file.h"
#include "interrupt.h"
#include "progress.h"

namespace pyk {

namespace {

// The input is read in blocks of this size.
constexpr std::size_t kBlockSize = 1 << 20;
// A batch of records goes to the engine at this many records or bytes.
constexpr std::size_t kBatchRecords = 8192;
constexpr std::size_t kBatchBytes = 4 << 20;

// The end of every refusal of the input.
constexpr char kNothingImported[] = "; nothing was imported";

// "FILE, line N: " for messages about the input.
std::string Where(const std::string& file, int line) {
  return ShownInput(file) + ", line " + std::to_string(line) + ": ";
}

// Why the database cannot store `value` (`what` names it), or "".
std::string ValueProblem(std::string_view value, const std::string& where,
                         const std::string& what) {
  const std::string problem = StorableProblem(value, what);
  if (problem.empty()) return "";
  return where + problem + kNothingImported;
}

// Why the header row `header` cannot name the fields, or "".
std::string HeaderProblem(const std::vector<std::string>& header,
                          const std::string& where) {
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string& name = header[i];
    if (name.empty()) {
      return where + "field name " + std::to_string(i + 1) +
             " of the header row is empty" + kNothingImported;
    }
    std::string problem =
        ValueProblem(name, where, "the field name '" + name + "'");
    if (!problem.empty()) return problem;
    if (!seen.insert(NameKey(name)).second) {
      return where + "the field name '" + name +
             "' appears twice in the header row" + kNothingImported;
    }
  }
  return "";
}

const char* SeparatorName(char separator) {
  return separator == '\t' ? "tab" : separator == ';' ? "';'" : "','";
}

class Importer {
 public:
  Importer(Session& s, const std::string& table, const std::string& file,
           const Options& options)
      : s_(s),
        table_(table),
        file_(file),
        o_(options),
        decoder_(options.encoding) {}

  int Run();

 private:
  // Reads the next block and appends its decoded text to `*text`; at the
  // end of the input the verdict on its coding is taken. kExitOk, or the
  // status after a refusal (of the coding too) or an interrupt.
  int DecodeBlock(std::string* text);
  // Reads and decodes until `want` more bytes of text are there or the
  // input ends. kExitOk, or the status after a refusal of the coding.
  int ReadMore(std::size_t want);
  // Drops what `reader` consumed and gives it more text.
  template <class Reader>
  int More(Reader& reader);
  // Finds the separator of CSV text from its header line, or from its
  // first records when the header line ties. kExitOk, or the status after
  // a refusal.
  int FindSeparator();
  // Reads the header and the records with `reader` and adds them.
  template <class Reader>
  int ReadRecords(Reader& reader);
  // A refusal of the input: the coding of the whole input is decided
  // first (a refused coding is the refusal then), the notes on what was
  // found follow, then `report` says what is wrong.
  int Refused(const std::function<int()>& report);
  int Refused(const std::string& message) {
    return Refused([&] { return Refuse(message); });
  }
  // A refusal of the input for `what` at line `line`.
  int RefusedAt(int line, const std::string& what) {
    return Refused(At(line, what));
  }
  int CodingRefused(const DecodeResult& r) {
    return Refuse(At(r.line, r.error));
  }
  // The message that `what` is wrong at line `line`.
  std::string At(int line, const std::string& what) const {
    return Where(file_, line) + what + kNothingImported;
  }
  void Notes();
  // Runs `work`, a call of the engine that returns "" when it succeeded
  // and else what failed, with the engine's messages held back; they are
  // shown after a success when `show_when_done`. A failure refuses the
  // input: with what `cause` finds when it finds something (the messages
  // held back are dropped then), else the messages held back and then the
  // failure are shown once the rest of the input is read (see
  // EngineFailed).
  int CallEngine(const std::function<std::string()>& work, bool show_when_done,
                 const std::function<std::string()>& cause = nullptr);
  // Makes the table and its missing fields.
  int MakeTable();
  // Adds the records of the batch.
  int AddBatch();

  Session& s_;
  const std::string& table_;
  const std::string& file_;
  const Options& o_;
  InputFile in_;
  InputDecoder decoder_;
  std::string block_;       // the read buffer, kBlockSize bytes once used
  std::string text_;        // decoded text not yet consumed
  bool text_ends_ = false;  // the input is decoded to its end
  DecodeResult verdict_;    // the coding, once text_ends_
  char separator_ = ',';
  bool separator_by_records_ = false;  // a tie on the header line
  bool tsv_ = false;                   // pyk's own TSV, not CSV
  std::vector<std::string> header_;
  // The batch: values one after the other, the end of each, the line of
  // each record.
  std::string values_;
  std::vector<std::size_t> ends_;
  std::vector<int> lines_;
  std::vector<std::string_view> views_;
};

int Importer::DecodeBlock(std::string* text) {
  // Sized once: resizing for each read would fill it with zeros each time.
  if (block_.size() != kBlockSize) block_.resize(kBlockSize);
  std::size_t n = 0;
  if (const int st = in_.Read(block_.data(), block_.size(), &n)) return st;
  if (!decoder_.Feed(std::string_view(block_.data(), n), text)) {
    return CodingRefused(decoder_.result());
  }
  if (in_.eof()) {
    verdict_ = decoder_.Finish(text);
    text_ends_ = true;
    if (!verdict_.ok) return CodingRefused(verdict_);
  }
  return kExitOk;
}

int Importer::ReadMore(std::size_t want) {
  const std::size_t before = text_.size();
  while (!text_ends_ && text_.size() - before < want) {
    if (const int st = DecodeBlock(&text_)) return st;
  }
  return kExitOk;
}

template <class Reader>
int Importer::More(Reader& reader) {
  text_.erase(0, reader.position());
  // A record longer than a block needs at least as much again, so that
  // reading it again and again stays linear.
  if (const int st = ReadMore(std::max(kBlockSize, text_.size()))) return st;
  reader.Continue(text_, text_ends_);
  return kExitOk;
}

int Importer::Refused(const std::function<int()>& report) {
  std::string scratch;
  while (!text_ends_) {
    scratch.clear();
    if (const int st = DecodeBlock(&scratch)) return st;
  }
  Notes();
  return report();
}

void Importer::Notes() {
  const std::string shown = ShownInput(file_);
  if (o_.encoding == Encoding::kAuto && verdict_.coding != InputCoding::kUtf8 &&
      verdict_.coding != InputCoding::kUtf8WithBom) {
    Note(o_, shown + ": read as " + CodingName(verdict_.coding));
  }
  if (!tsv_ && !o_.separator && separator_ != ',' && separator_ != 0) {
    Note(o_, shown + ": the values are separated by " +
                 SeparatorName(separator_) +
                 (separator_by_records_ ? " (as the first records show)"
                                        : " (as in the header line)"));
  }
}

int Importer::CallEngine(const std::function<std::string()>& work,
                         bool show_when_done,
                         const std::function<std::string()>& cause) {
  PykPlatform& p = s_.platform();
  const int before = p.messages();
  p.StartCapture();
  const std::string failure = work();
  const std::vector<pyssloarkiv::MessageRequest> said = p.StopCapture();
  const auto show_said = [&] {
    for (const auto& m : said) p.ShowMessage(m);
  };
  if (failure.empty()) {
    if (show_when_done) show_said();
    return kExitOk;
  }
  if (cause) {
    const std::string found = cause();
    if (!found.empty()) return Refused(found);
  }
  return Refused([&] {
    show_said();
    return EngineFailed(p, before, failure);
  });
}

int Importer::MakeTable() {
  pyssloarkiv::PyssloArkiv& db = s_.db();
  return CallEngine(
      [&]() -> std::string {
        if (!db.FinnsTabell(table_) && !db.NyTabell(table_, true)) {
          return s_.path() + ": cannot add table '" + table_ + "'";
        }
        return AddMissingFields(s_, table_, header_);
      },
      true);
}

int Importer::AddBatch() {
  if (lines_.empty()) return kExitOk;
  views_.clear();
  std::size_t from = 0;
  for (const std::size_t end : ends_) {
    views_.emplace_back(values_.data() + from, end - from);
    from = end;
  }
  // When the engine refuses the batch, the line of the first value that a
  // database cannot store is named, as the checks of each line always did.
  const auto value_problem = [&]() -> std::string {
    const std::size_t fields = header_.size();
    for (std::size_t r = 0; r < lines_.size(); ++r) {
      for (std::size_t f = 0; f < fields; ++f) {
        std::string problem =
            ValueProblem(views_[r * fields + f], Where(file_, lines_[r]),
                         "the value of '" + header_[f] + "'");
        if (!problem.empty()) return problem;
      }
    }
    return "";
  };
  if (const int st = CallEngine(
          [&]() -> std::string {
            if (s_.db().NyaPoster(table_, header_, views_, true) >= 0) {
              return "";
            }
            return At(lines_[0], "the record was not added");
          },
          false, value_problem)) {
    return st;
  }
  values_.clear();
  ends_.clear();
  lines_.clear();
  return kExitOk;
}

int Importer::FindSeparator() {
  std::string tied;
  while (true) {
    bool complete = false;
    separator_ = DetectSeparator(text_, text_ends_, &complete, &tied);
    if (complete || text_ends_) break;
    if (const int st = ReadMore(std::max(kBlockSize, text_.size()))) {
      return st;
    }
  }
  separator_by_records_ = !tied.empty();
  if (separator_ != 0) return kExitOk;
  std::string names;
  for (std::size_t i = 0; i < tied.size(); ++i) {
    names += i == 0 ? "" : i + 1 == tied.size() ? " and " : ", ";
    names += SeparatorName(tied[i]);
  }
  return RefusedAt(1, "the header line holds " + names +
                          " equally often, and its first " +
                          std::to_string(kSeparatorTieRecords) +
                          " records do not tell which one separates the "
                          "values (--separator decides)");
}

int Importer::Run() {
  if (const int st = in_.Open(file_)) return st;
  if (const int st = ReadMore(kBlockSize)) return st;
  tsv_ = o_.format && *o_.format == "tsv";
  if (tsv_) {
    TsvReader reader(text_);
    reader.Continue(text_, text_ends_);
    return ReadRecords(reader);
  }
  if (o_.separator) {
    separator_ = *o_.separator;
  } else if (const int st = FindSeparator()) {
    return st;
  }
  CsvReader reader(text_, separator_);
  reader.Continue(text_, text_ends_);
  return ReadRecords(reader);
}

template <class Reader>
int Importer::ReadRecords(Reader& reader) {
  std::string error;
  CsvReader::Result result;
  while ((result = reader.Next(&header_, &error)) == CsvReader::kNeedMore) {
    if (const int st = More(reader)) return st;
  }
  if (result == CsvReader::kEnd) {
    return Refused(ShownInput(file_) + " holds no header row" +
                   kNothingImported);
  }
  if (result == CsvReader::kError) {
    return RefusedAt(reader.line(), error);
  }
  const std::string problem =
      HeaderProblem(header_, Where(file_, reader.line()));
  if (!problem.empty()) return Refused(problem);
  // In TSV an empty line is the empty value of a table of one field.
  if constexpr (std::is_same_v<Reader, TsvReader>) {
    reader.set_skip_empty(header_.size() != 1);
  }
  if (const int st = MakeTable()) return st;

  ProgressBar bar("import", in_.size(), ShouldShowProgress(o_.quiet));
  while (true) {
    if (Interrupted()) return kExitInterrupted;
    const std::size_t values_before = values_.size();
    const std::size_t ends_before = ends_.size();
    result = reader.Next(&values_, &ends_, &error);
    if (result == CsvReader::kNeedMore) {
      if (const int st = More(reader)) return st;
      continue;
    }
    if (result == CsvReader::kEnd) break;
    // An earlier line may hold a value that cannot be stored: the batch
    // goes first.
    if (result == CsvReader::kError) {
      const int line = reader.line();
      if (const int st = AddBatch()) return st;
      return RefusedAt(line, error);
    }
    const std::size_t count = ends_.size() - ends_before;
    if (count != header_.size()) {
      values_.resize(values_before);
      ends_.resize(ends_before);
      const int line = reader.line();
      if (const int st = AddBatch()) return st;
      return RefusedAt(line, std::to_string(count) +
                                 (count == 1 ? " value" : " values") +
                                 ", but the header row has " +
                                 std::to_string(header_.size()));
    }
    lines_.push_back(reader.line());
    if (lines_.size() >= kBatchRecords || values_.size() >= kBatchBytes) {
      if (const int st = AddBatch()) return st;
    }
    if (in_.size() > 0) bar.Update(in_.done());
  }
  if (const int st = AddBatch()) return st;
  Notes();
  bar.Finish();
  return kExitOk;
}

}  // namespace

int ImportCsv(Session& s, const std::string& table, const std::string& file,
              const Options& options) {
  Importer importer(s, table, file, options);
  return importer.Run();
}

}  // namespace pyk
