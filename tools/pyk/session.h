// One engine object with its database, opened and saved the way every pyk
// command does it, and the terminal services it speaks through.

#ifndef PYK_SESSION_H_
#define PYK_SESSION_H_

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

// Terminal services that count the messages shown, hold back information
// messages under --quiet (a failing command shows them after all: they say
// why it failed) and can decline questions silently.
class PykPlatform : public pyssloarkiv::TerminalPlatform {
 public:
  // Takes --yes/--no and --quiet from `options`.
  explicit PykPlatform(const Options& options);

  pyssloarkiv::MessageAnswer ShowMessage(
      const pyssloarkiv::MessageRequest& request) override;

  // While true every question is answered No without being shown.
  bool decline_questions = false;

  // How many messages were shown or held back so far.
  int messages() const { return messages_; }
  // Whether the last message shown was a question.
  bool last_was_question() const { return last_was_question_; }
  // Shows the information messages held back by --quiet.
  void ShowHeldMessages();

 private:
  bool hold_information_;
  int messages_ = 0;
  bool last_was_question_ = false;
  std::vector<std::string> held_;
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
  // needs no write right). Returns false after the engine said why.
  // With `learn_password`, has_password() tells afterwards whether the
  // database holds a password.
  bool OpenToRead(const std::string& path, bool learn_password = false);

  // Opens `path` for a change: the write right is needed, so the take-over
  // question is asked (or answered by --yes/--no). Returns false, after a
  // message, when it does not open or stays read-only.
  bool OpenToChange(const std::string& path);

  // Creates `*path` (".pyk" appended when missing) as an empty database
  // with the password and encipherment of the options.
  bool Create(std::string* path);

  // Saves the database with the password it had and the encipherment of
  // the options. Returns false after the engine said why.
  bool Save();

  // Whether the opened database holds a password (known after an open with
  // a password; false otherwise).
  bool has_password() const { return has_password_; }
  // The password given (option or environment); "" when none.
  const std::string& password() const { return password_; }

 private:
  bool Open(const std::string& path);
  // Finds out whether the database at `path` holds a password.
  void LearnPassword(const std::string& path);

  Options options_;
  std::string password_;
  bool has_password_ = false;
  PykPlatform platform_;
  std::unique_ptr<pyssloarkiv::PyssloArkiv> db_;
};

// Prints "pyk: `message`" on stderr and returns kExitFailed.
int Refuse(const std::string& message);

// Reports that an engine operation failed: the messages it held back are
// shown, and when it said nothing since `messages_before`, "pyk: `fallback`"
// is printed. Returns kExitFailed.
int EngineFailed(PykPlatform& platform, int messages_before,
                 const std::string& fallback);

}  // namespace pyk

#endif  // PYK_SESSION_H_
