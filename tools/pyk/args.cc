/*
 * Defines pyk's command table and turns the words after the program name into an Invocation.
 * ParseArguments first walks the words once, splitting options from plain arguments and storing
 * each option through Apply as soon as it is read. It then takes the first plain word as the
 * command and checks the stored options against it: option groups, --read-only against
 * --set/--delete, --format against the command's format list, and the argument count. The group
 * bits in CommandInfo::options and OptionDef::groups tie the two tables together.
 * Invocation::format later falls back to the first entry of the command's format list.
 */
#include "args.h"

#include <charconv>

namespace pyk {

namespace {

// Short alias so the table rows below stay on one line.
constexpr unsigned kDb = kDatabaseOptions;

}  // namespace

// Built once on the first call; the returned reference and pointers into it (FindCommand) stay
// valid for the whole run. Each row gives name, least and most argument count (-1 for no upper
// limit), accepted option groups, formats, synopsis and help text.
const std::vector<CommandInfo>& Commands() {
  // The group mask of the read-only listing commands: database options, --format and --read-only.
  constexpr unsigned kListing = kDb | kFormatOption | kReadOnlyOption;
  // The first entry of a format list is the default, since Invocation::format takes the text
  // before the first '|'.
  static constexpr char kText[] = "text|json";
  static constexpr char kTable[] = "csv|tsv|json|sql";
  // dump and export allow one argument fewer than their synopsis because --all stands in for
  // TABLE; that case is not checked here.
  static const std::vector<CommandInfo> commands = {
      {"create", 1, 1, kDb, "", "DB",
       "Creates an empty database file (\".pyk\" is added when missing).\n"
       "An existing file is not replaced unless --yes is given."},
      {"info", 1, 1, kListing, kText, "DB [--format text|json]",
       "Lists each table with its field count and record count."},
      {"tables", 1, 1, kListing, kText, "DB [--format text|json]",
       "Lists the table names, one per line."},
      {"fields", 2, 2, kListing, kText, "DB TABLE [--format text|json]",
       "Lists the field names of a table, one per line."},
      {"count", 2, 2, kListing, kText, "DB TABLE [--format text|json]",
       "Prints the record count of a table."},
      {"get", 4, 4, kListing, kText,
       "DB TABLE FIELD INDEX [--format text|json]",
       "Prints one value (records are numbered from 0)."},
      {"dump", 1, 2,
       kDb | kFormatOption | kAllOption | kBomOption | kSeparatorOption |
           kReadOnlyOption,
       kTable,
       "DB (TABLE | --all) [--format csv|tsv|json|sql] [--separator S] "
       "[--bom]",
       "Prints a whole table: CSV (RFC 4180, header row of field names,\n"
       "default; --separator , ; or tab), TSV (\\t \\n \\r \\\\ escaped), "
       "JSON\n"
       "(an array of objects) or SQL (BEGIN, CREATE TABLE with TEXT\n"
       "fields, INSERTs, COMMIT; loads into sqlite3 and PostgreSQL).\n"
       "--all with --format sql dumps every table. --bom starts CSV or TSV\n"
       "with a UTF-8 byte order mark for spreadsheets."},
      {"search", 4, 4, kListing | kSearchOptions, kText,
       "DB TABLE FIELD VALUE [--kind 0-3] [--from N] [--set NEW] [--delete]",
       "Prints the index of the first record at or after --from whose value\n"
       "matches, or -1. Kinds: 0 equal ignoring case (default), 1 contains\n"
       "ignoring case, 2 equal, 3 contains. --set changes the value found,\n"
       "--delete removes the record found."},
      {"add-table", 2, 2, kDb, "", "DB TABLE", "Adds a table."},
      {"rename-table", 3, 3, kDb, "", "DB TABLE NEW-NAME",
       "Renames a table (the old name must match exactly)."},
      {"drop-table", 2, 2, kDb, "", "DB TABLE",
       "Removes a table with its fields and records."},
      {"add-field", 3, 3, kDb, "", "DB TABLE FIELD",
       "Adds a field (and the table when missing)."},
      {"rename-field", 4, 4, kDb, "", "DB TABLE FIELD NEW-NAME",
       "Renames a field (the old name must match exactly)."},
      {"drop-field", 3, 3, kDb, "", "DB TABLE FIELD",
       "Removes a field with its values."},
      {"add-record", 2, -1, kDb, "", "DB TABLE [FIELD=VALUE ...]",
       "Adds a record and prints its index."},
      {"set", 5, 5, kDb, "", "DB TABLE FIELD INDEX VALUE",
       "Changes one value of an existing record."},
      {"delete-record", 2, 3, kDb | kAllOption, "", "DB TABLE (INDEX | --all)",
       "Removes one record, or every record with --all."},
      {"import", 3, 3, kDb | kFormatOption | kSeparatorOption | kEncodingOption,
       "csv|tsv",
       "DB TABLE FILE [--format csv|tsv] [--separator S] [--encoding E]",
       "Adds one record per CSV row (\"-\" reads standard input), or per\n"
       "line of pyk's TSV with --format tsv (\\t \\n \\r \\\\ undone).\n"
       "The header row names the fields; a missing table or field is\n"
       "created, and a missing database file too. The separator (, ; or\n"
       "tab) is the one the header line uses (on a tie, the one that fits\n"
       "the first 20 rows) unless --separator names it. --encoding auto\n"
       "(default) reads UTF-8 (with or without BOM), UTF-16 with a BOM, or\n"
       "Windows-1252 when no line is UTF-8, and refuses a file that mixes\n"
       "them; --encoding utf-8 or cp1252 decides. A row with the wrong\n"
       "number of values, or a value the database cannot hold, refuses the\n"
       "whole import: nothing is saved."},
      {"export", 2, 3,
       kDb | kFormatOption | kAllOption | kBomOption | kSeparatorOption, kTable,
       "DB (TABLE | --all) FILE [--format csv|tsv|json|sql] [--separator S] "
       "[--bom]",
       "Writes a table into a file (\"-\" for standard output) in the\n"
       "formats of dump; the file appears only once it is complete."},
      {"transform", 0, 2, kTransformOptions, "",
       "--action N [--password P] [--count K] [IN [OUT]]",
       "Packs, unpacks, enciphers or deciphers bytes (standard input and\n"
       "output by default): 1 pack, 2 unpack, 4 encipher, 5 pack+encipher,\n"
       "8 decipher, 10 decipher+unpack. --count repeats the cipher."},
      {"backup", 2, 2, kDb, "", "DB FOLDER",
       "Copies a database into a folder; --yes replaces an existing copy."},
      {"restore", 2, 2, kDb, "", "FILE FOLDER",
       "Copies a backup into a folder; --yes replaces an existing file."},
      {"check", 1, 1, kListing, kText, "DB [--format text|json]",
       "Opens a database and reports its tables, fields and records and\n"
       "whether it is enciphered or has a password."},
      {"help", 0, 1, 0, "", "[COMMAND]", "Shows the help of pyk or a command."},
  };
  return commands;
}

// Linear scan with an exact, case-sensitive comparison; the first matching row wins.
const CommandInfo* FindCommand(std::string_view name) {
  for (const CommandInfo& c : Commands()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// std::from_chars in base 10 rejects a leading '+' or blank, and an out-of-range value sets ec.
// Requiring ptr == end rejects trailing text: "12x" stops at 'x' and gives nullopt, while "-5"
// gives -5.
std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

namespace {

// One long option as written after "--"; groups holds OptionGroup bits, and the option is accepted
// by a command whose CommandInfo::options shares any of them.
struct OptionDef {
  const char* name;
  bool takes_value;
  unsigned groups;  // 0: accepted everywhere
};

// Looked up by exact name; --password and --quiet belong to two groups so both database and
// transform commands accept them.
constexpr OptionDef kOptionDefs[] = {
    {"help", false, 0},
    {"version", false, 0},
    {"password", true, kDatabaseOptions | kTransformOptions},
    {"password-file", true, kDatabaseOptions | kTransformOptions},
    {"crypt", true, kDatabaseOptions},
    {"yes", false, kDatabaseOptions},
    {"no", false, kDatabaseOptions},
    {"quiet", false, kDatabaseOptions | kTransformOptions},
    {"wait", true, kDatabaseOptions},
    {"read-only", false, kReadOnlyOption},
    {"format", true, kFormatOption},
    {"kind", true, kSearchOptions},
    {"from", true, kSearchOptions},
    {"set", true, kSearchOptions},
    {"delete", false, kSearchOptions},
    {"all", false, kAllOption},
    {"bom", false, kBomOption},
    {"action", true, kTransformOptions},
    {"count", true, kTransformOptions},
    {"separator", true, kSeparatorOption},
    {"encoding", true, kEncodingOption},
};

// Stores option `name` with `value`; false with `*error` on a bad value.
bool Apply(std::string_view name, const std::string& value, Invocation* inv,
           std::string* error) {
  // A repeated option overwrites the earlier value (the last --password wins), except --yes and
  // --no, which conflict.
  Options& o = inv->options;
  // Parses value with ParseInt and checks the inclusive range, writing *out only on success;
  // --kind 4 gives "--kind needs a whole number from 0 to 3, not '4'".
  const auto number = [&](std::int32_t low, std::int32_t high,
                          std::int32_t* out) {
    const auto n = ParseInt(value);
    if (!n || *n < low || *n > high) {
      *error = "--" + std::string(name) + " needs a whole number from " +
               std::to_string(low) + " to " + std::to_string(high) + ", not '" +
               value + "'";
      return false;
    }
    *out = *n;
    return true;
  };
  if (name == "help") {
    inv->help = true;
  } else if (name == "version") {
    inv->version = true;
  } else if (name == "password") {
    o.password = value;
  } else if (name == "password-file") {
    o.password_file = value;
  } else if (name == "crypt") {
    return number(0, 1000000, &o.crypt);
  } else if (name == "yes" || name == "no") {
    const bool yes = name == "yes";
    if (o.answer && *o.answer != yes) {
      *error = "--yes and --no cannot be given together";
      return false;
    }
    o.answer = yes;
  } else if (name == "quiet") {
    o.quiet = true;
  } else if (name == "wait") {
    return number(0, 86400, &o.wait);
  } else if (name == "read-only") {
    o.read_only = true;
  } else if (name == "format") {
    o.format = value;  // checked against the command's formats later
  } else if (name == "separator") {
    // Accepts the word "tab" as well as a literal tab character, which is awkward to type in a
    // shell.
    if (value == "," || value == ";") {
      o.separator = value[0];
    } else if (value == "tab" || value == "\t") {
      o.separator = '\t';
    } else {
      *error = "--separator must be ',', ';' or tab, not '" + value + "'";
      return false;
    }
  } else if (name == "encoding") {
    if (value == "auto") {
      o.encoding = Encoding::kAuto;
    } else if (value == "utf-8" || value == "utf8") {
      o.encoding = Encoding::kUtf8;
    } else if (value == "cp1252" || value == "windows-1252") {
      o.encoding = Encoding::kCp1252;
    } else {
      *error = "--encoding must be auto, utf-8 or cp1252, not '" + value + "'";
      return false;
    }
  } else if (name == "kind") {
    return number(0, 3, &o.kind);
  } else if (name == "from") {
    // The lower bound 0 keeps the starting record index non-negative.
    return number(0, INT32_MAX, &o.from);
  } else if (name == "set") {
    o.set = value;
  } else if (name == "delete") {
    o.remove = true;
  } else if (name == "all") {
    o.all = true;
  } else if (name == "bom") {
    o.bom = true;
  } else if (name == "action") {
    std::int32_t a = 0;
    // The range check comes first, so 11 gets the "whole number" message while 3 passes it and is
    // then refused by the list of allowed actions.
    if (!number(1, 10, &a)) return false;
    if (a != 1 && a != 2 && a != 4 && a != 5 && a != 8 && a != 10) {
      *error = "--action must be 1, 2, 4, 5, 8 or 10, not '" + value + "'";
      return false;
    }
    o.action = a;
  } else if (name == "count") {
    return number(0, 1000000, &o.count);
  }
  // Flags and names without a branch of their own end here with success.
  return true;
}

}  // namespace

// An explicit --format is returned as given, because ParseArguments has already checked it against
// the command. Otherwise the default is the text before the first '|': "csv|tsv|json|sql" gives
// "csv", and an empty list gives "".
std::string Invocation::format() const {
  if (options.format) return *options.format;
  if (command == nullptr) return "";
  const std::string formats = command->formats;
  return formats.substr(0, formats.find('|'));
}

// Options are applied as they appear, but their group check waits until the command word is known,
// since the command may come after them.
bool ParseArguments(const std::vector<std::string>& argv, Invocation* inv,
                    std::string* error) {
  std::vector<std::string> plain;
  // Points into kOptionDefs; a repeated option is listed once per occurrence.
  std::vector<const OptionDef*> given;  // for the group check
  bool options_ended = false;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // A word is plain after "--", when it is a lone "-", when it does not start with '-', or when
    // it has one dash and is not -h, -q or -V. So "-5" and "-x" both become arguments, not errors.
    if (options_ended || arg.size() < 2 || arg[0] != '-' ||
        (arg[1] != '-' && arg != "-h" && arg != "-q" && arg != "-V")) {
      plain.push_back(arg);
      continue;
    }
    // The "--" itself is dropped and not passed on as an argument.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::string name = arg == "-h"   ? "help"
                       : arg == "-q" ? "quiet"
                       : arg == "-V" ? "version"
                                     : arg.substr(2);
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--set=a=b" gives the value "a=b"; "--set=" gives a
    // present, empty value.
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const OptionDef* def = nullptr;
    // There is no break, so the last row with the same name would win.
    for (const OptionDef& d : kOptionDefs) {
      if (name == d.name) def = &d;
    }
    if (def == nullptr) {
      *error = "unknown option '" + arg + "'";
      return false;
    }
    // The next word is taken as the value whatever it looks like, so "--password --yes" sets the
    // password to "--yes".
    if (def->takes_value && !value) {
      if (i + 1 >= argv.size()) {
        *error = "option --" + name + " needs a value";
        return false;
      }
      value = argv[++i];
    } else if (!def->takes_value && value) {
      *error = "option --" + name + " takes no value";
      return false;
    }
    // Flags reach Apply with an empty value, which their branches ignore.
    if (!Apply(name, value.value_or(""), inv, error)) return false;
    given.push_back(def);
  }
  // With no plain word, only --help or --version is enough, and command stays null.
  if (plain.empty()) {
    if (inv->help || inv->version) return true;
    *error = "no command given";
    return false;
  }
  // The command is the first plain word wherever it stands, so "--quiet info db" works.
  inv->command = FindCommand(plain[0]);
  if (inv->command == nullptr) {
    *error = "unknown command '" + plain[0] + "'";
    return false;
  }
  inv->args.assign(plain.begin() + 1, plain.end());
  // Help and version skip every later check, so "pyk get --help" works without the arguments get
  // needs.
  if (inv->help || inv->version) return true;
  const CommandInfo& c = *inv->command;
  for (const OptionDef* d : given) {
    // Options with groups 0 (--help, --version) pass for any command; the help command has options
    // 0, so it refuses every grouped option.
    if (d->groups != 0 && (d->groups & c.options) == 0) {
      *error = std::string("option --") + d->name + " does not apply to '" +
               c.name + "'";
      return false;
    }
  }
  // Read-only opens take no write lock, so options that change the database are refused with it.
  if (inv->options.read_only && (inv->options.set || inv->options.remove)) {
    *error = "--read-only cannot be given with --set or --delete";
    return false;
  }
  if (inv->options.format) {
    // Wrapping the list in '|' makes the search match whole entries: "ts" is not found in
    // "|csv|tsv|". A value that is empty or holds '|' is refused first, since "csv|tsv" would
    // otherwise match.
    const std::string formats = std::string("|") + c.formats + "|";
    const std::string& f = *inv->options.format;
    if (f.empty() || f.find('|') != std::string::npos ||
        formats.find("|" + f + "|") == std::string::npos) {
      std::string list = c.formats;
      // Shows the list with commas in the message, e.g. "csv,tsv".
      for (char& ch : list) ch = ch == '|' ? ',' : ch;
      *error = std::string("--format of '") + c.name + "' is one of " + list +
               ", not '" + f + "'";
      return false;
    }
  }
  const int n = static_cast<int>(inv->args.size());
  // Counts only the plain words after the command; max_args -1 leaves the upper end open.
  if (n < c.min_args || (c.max_args >= 0 && n > c.max_args)) {
    *error = std::string("wrong number of arguments: pyk ") + c.name + " " +
             c.synopsis;
    return false;
  }
  return true;
}

}  // namespace pyk
