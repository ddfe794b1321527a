// One engine object with its database, opened and saved the way every pyk
// command does it, and the terminal services it speaks through.

#ifndef PYK_SESSION_H_
#define PYK_SESSION_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "args.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv/terminal.h"

namespace pyk {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;
// Standard output was a pipe whose reader went away: the status a shell
// shows for a process ended by SIGPIPE. Main ends the process by that
// signal once everything is cleaned up.
inline constexpr int kExitPipe = 141;

// Terminal services that show the engine's messages as pyk's own ("pyk: ",
// the database's path when the text does not name it, then the engine's
// text unchanged), count them, hold back information messages under
// --quiet (a failing command shows them after all: they say why it failed),
// can decline questions silently, and answer questions without showing them
// under --quiet with --yes or --no.
class PykPlatform : public pyssloarkiv::TerminalPlatform {
 public:
  // Takes --yes/--no and --quiet from `options`.
  explicit PykPlatform(const Options& options);

  pyssloarkiv::MessageAnswer ShowMessage(
      const pyssloarkiv::MessageRequest& request) override;

  // While true every question is answered No without being shown.
  bool decline_questions = false;
  // While true information messages are dropped (neither shown nor
  // counted).
  bool drop_information = false;
  // While true messages (not questions) are kept aside uncounted;
  // TakeSilenced returns them.
  bool silent = false;
  std::vector<pyssloarkiv::MessageRequest> TakeSilenced();

  // The database the messages are about.
  void set_database(const std::string& path) { database_ = path; }

  // How many messages were shown or held back so far.
  int messages() const { return messages_; }
  // Shows the information messages held back by --quiet.
  void ShowHeldMessages();

  // From StartCapture to StopCapture, messages (not questions) are kept
  // instead of shown; StopCapture returns them.
  void StartCapture() { capturing_ = true; }
  std::vector<pyssloarkiv::MessageRequest> StopCapture();

 private:
  void Print(const std::string& text) const;

  bool hold_information_;
  bool quiet_answers_;
  int messages_ = 0;
  std::string database_;
  std::vector<std::string> held_;
  bool capturing_ = false;
  std::vector<pyssloarkiv::MessageRequest> captured_;
  std::vector<pyssloarkiv::MessageRequest> silenced_;
};

// A database opened by one command.
class Session {
 public:
  // Uses the password, encipherment and answers of `options`.
  explicit Session(const Options& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  pyssloarkiv::PyssloArkiv& db() { return *db_; }
  PykPlatform& platform() { return platform_; }

  // Opens `path` for reading. A write lock held by someone else is left to
  // them (the question whether to take it over is answered No: reading
  // needs no write right, and a running holder is not mentioned). With
  // --read-only the lock is not looked at at all. Returns false after the
  // engine said why.
  //
  // A database that needs a password when none was given (option, file or
  // environment) asks for it on the terminal; without a terminal (with
  // --read-only: when standard input is no terminal) the open is refused
  // with a message that says how to give one.
  bool OpenToRead(const std::string& path);

  // Opens `path` for a change: the write right is needed, so the take-over
  // question is asked (or answered by --yes/--no) when the holder has gone.
  // A running holder is waited for up to --wait seconds; then, or without
  // --wait, the open fails naming the holder. Returns false, after a
  // message, when it does not open or stays read-only.
  bool OpenToChange(const std::string& path);

  // Creates `*path` (".pyk" appended when missing) as an empty database
  // with the password and encipherment of the options. A running holder of
  // its lock is waited for as by OpenToChange.
  bool Create(std::string* path);

  // Saves the database with the password it had and the encipherment of
  // the options. Returns false after the engine said why.
  bool Save();

  // Whether the opened database holds a password.
  bool has_password() const { return has_password_; }
  // The path of the database as given.
  const std::string& path() const { return path_; }

 private:
  bool Open(const std::string& path);
  bool OpenWith(const std::string& path, const std::string& password);
  // Runs `attempt` (an open or a create of `*path`), and again, with a new
  // engine object, while it leaves the database read-only because a
  // running program holds its lock and --wait has time left. Only the last
  // attempt's messages are shown. Returns what the last attempt returned.
  bool WaitingForHolder(const std::string* path,
                        const std::function<bool()>& attempt);

  Options options_;
  std::string password_;
  bool password_given_;
  bool has_password_ = false;
  std::string path_;
  PykPlatform platform_;
  std::unique_ptr<pyssloarkiv::PyssloArkiv> db_;
};

// Prints "pyk: `message`" on stderr and returns kExitFailed. The message
// names the file or table it is about.
int Refuse(const std::string& message);

// Reports that an engine operation failed: the messages it held back are
// shown, and when it said nothing since `messages_before`, "pyk: `fallback`"
// is printed. Returns kExitFailed.
int EngineFailed(PykPlatform& platform, int messages_before,
                 const std::string& fallback);

}  // namespace pyk

#endif  // PYK_SESSION_H_
