// Whole-file commands: transform, backup, restore and check.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "command_util.h"
#include "commands.h"
#include "input_file.h"
#include "output.h"
#include "session.h"
#include "table_format.h"

namespace pyk {

namespace {

bool FileExists(const std::string& path) {
  struct stat st;
  // Only a regular file counts, so a directory given as the source is refused as not found.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int Copy(const Invocation& inv, pyssloarkiv::pykSäkerhetskopiering typ) {
  const std::string& file = inv.args[0];
  const std::string& folder = inv.args[1];
  if (!FileExists(file)) return Refuse("cannot find the file '" + file + "'");
  // An existing file is replaced only with --yes or a yes on the terminal.
  const std::string name = file.substr(file.rfind('/') + 1);
  // A '/' is added only when missing: folder "bak" gives "bak/a.pyk"; an empty folder gives
  // "a.pyk".
  const std::string target =
      (folder.empty() || folder.back() == '/' ? folder : folder + "/") + name;
  struct stat st;
  // With no answer given, an existing target is refused at once unless both standard input and
  // standard error are terminals.
  if (!inv.options.answer && ::stat(target.c_str(), &st) == 0 &&
      !(isatty(STDIN_FILENO) && isatty(STDERR_FILENO))) {
    return Refuse("'" + target +
                  "' exists; nothing was copied (--yes replaces it)");
  }
  PykPlatform platform(inv.options);
  // `db` is declared after `platform`, so it is destroyed first and never outlives the platform it
  // points to.
  const auto db = pyssloarkiv::SkapaPyssloArkiv(&platform);
  const int before = platform.messages();
  const bool copied =
      db->Sakerhetskopiera(0, typ, file, folder, inv.options.answer == true);
  if (copied) return kExitOk;
  return EngineFailed(platform, before,
                      "'" + file + "' was not copied into '" + folder + "'");
}

}  // namespace

int RunTransform(const Invocation& inv) {
  const Options& o = inv.options;
  if (!o.action) return UsageError("transform needs --action N");
  const std::string in = inv.args.size() > 0 ? inv.args[0] : "-";
  const std::string out_path = inv.args.size() > 1 ? inv.args[1] : "-";
  std::string bytes;
  // With no arguments, input is standard input and output is standard output.
  if (const int st = ReadInput(in, &bytes)) return st;
  // Empty input skips the engine entirely; an empty output is still written.
  if (!bytes.empty()) {
    // The engine transforms the bytes as they are, in place where it can.
    PykPlatform platform(o);
    const auto db = pyssloarkiv::SkapaPyssloArkiv(&platform);
    const int before = platform.messages();
    // The same string is both the source and the destination of the transform.
    if (!db->FixaBytes(bytes,
                       static_cast<pyssloarkiv::pykTextAction>(*o.action),
                       &bytes, o.password.value_or(""), o.count, true)) {
      return EngineFailed(platform, before,
                          ShownInput(in) + ": the transform failed");
    }
  }
  Output out;
  std::string error;
  // The output is opened only after the transform succeeded, so a failed transform leaves an
  // existing output file untouched.
  if (!out.OpenFile(out_path, &error)) return Refuse(error);
  out.Write(bytes);
  return FinishOutput(out);
}

int RunBackup(const Invocation& inv) {
  return Copy(inv, pyssloarkiv::pykKopiera);
}

int RunRestore(const Invocation& inv) {
  return Copy(inv, pyssloarkiv::pykÅterställ);
}

int RunCheck(const Invocation& inv) {
  const std::string& path = inv.args[0];
  Session s(inv.options);
  if (const int st = OpenToRead(s, path)) return st;
  pyssloarkiv::PyssloArkiv& db = s.db();
  // 64-bit totals, so sums over many tables cannot overflow a 32-bit count.
  std::int64_t fields = 0, records = 0;
  for (const std::string& t : db.HamtaTabeller(true)) {
    fields += db.AntalFalt(t);
    records += db.AntalPoster(t, true);
  }
  // The encipher count comes from the options given, not from the file.
  const std::int32_t crypt = inv.options.crypt;
  std::string text;
  if (inv.format() == "json") {
    text = "{\"file\": ";
    AppendJsonString(db.Filnamn(), &text);
    text += ", \"tables\": " + std::to_string(db.AntalTabeller()) +
            ", \"fields\": " + std::to_string(fields) +
            ", \"records\": " + std::to_string(records) +
            ", \"enciphered_times\": " + std::to_string(crypt) +
            ", \"password\": " + (s.has_password() ? "true" : "false") +
            ", \"write_lock_held_by_another\": " +
            (inv.options.read_only ? "null"
             : db.Skrivskyddad()   ? "true"
                                   : "false") +
            "}\n";
  } else {
    text += "file:       " + Escaped(db.Filnamn()) + "\n";
    text += "tables:     " + std::to_string(db.AntalTabeller()) + "\n";
    text += "fields:     " + std::to_string(fields) + "\n";
    text += "records:    " + std::to_string(records) + "\n";
    // A count of 1 reads "yes, 1 time"; a count of 3 reads "yes, 3 times"; 0 or less reads "no".
    text += "enciphered: " +
            (crypt > 0 ? "yes, " + std::to_string(crypt) +
                             (crypt == 1 ? " time" : " times")
                       : std::string("no")) +
            "\n";
    text +=
        std::string("password:   ") + (s.has_password() ? "yes" : "no") + "\n";
    // A held lock is checked further: LasHallarenBorta tells a lock left by a program that stopped
    // from one held by another user.
    text += std::string("write lock: ") +
            (inv.options.read_only ? "not looked at (--read-only)"
             : !db.Skrivskyddad()  ? "free"
             : pyssloarkiv::LasHallarenBorta(s.platform(), path)
                 ? "left by a program that no longer runs"
                 : "held by another user") +
            "\n";
  }
  Output out;
  out.Write(text);
  return FinishOutput(out);
}

}  // namespace pyk
