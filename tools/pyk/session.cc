/*
 * Opens, creates and saves a database through one engine object that speaks through a PykPlatform,
 * which routes each engine message according to flags the Session sets around its calls. Open
 * first tries with no password while capturing messages, so it can tell whether a password is
 * needed before it prompts or uses the given one. OpenToChange and Create run their attempts
 * through WaitingForHolder. While a running program holds the lock and --wait has time left, it
 * replaces the engine and tries again. ShowMessage checks its cases in order: questions, capture,
 * silence, dropped information, then it counts the message and prints or holds it.
 */
#include "session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "interrupt.h"
#include "password.h"
#include "pyssloarkiv/types.h"

namespace pyk {

using pyssloarkiv::MessageAnswer;
using pyssloarkiv::MessageButtons;
using pyssloarkiv::MessageIcon;
using pyssloarkiv::MessageRequest;

// quiet_answers_ needs both --quiet and an answer, so dereferencing forced_answer in ShowMessage
// only happens once it has been set here.
PykPlatform::PykPlatform(const Options& options)
    : hold_information_(options.quiet),
      quiet_answers_(options.quiet && options.answer.has_value()) {
  if (options.answer) {
    forced_answer =
        *options.answer ? pyssloarkiv::kAnswerYes : pyssloarkiv::kAnswerNo;
  }
}

MessageAnswer PykPlatform::ShowMessage(const MessageRequest& request) {
  // Any buttons other than OK alone make a question, and questions bypass capture, silence and
  // counting.
  const bool question = request.buttons != MessageButtons::kOk;
  if (question) {
    if (decline_questions) return pyssloarkiv::kAnswerNo;
    if (quiet_answers_) return *forced_answer;
    return TerminalPlatform::ShowMessage(request);
  }
  // Captured messages count once they are shown.
  if (capturing_) {
    captured_.push_back(request);
    return pyssloarkiv::kAnswerOk;
  }
  // Capture is checked first, so a message arriving while both capture and silence are on goes to
  // captured_.
  if (silent) {
    silenced_.push_back(request);
    return pyssloarkiv::kAnswerOk;
  }
  if (drop_information && request.icon == MessageIcon::kInformation) {
    return pyssloarkiv::kAnswerOk;
  }
  // Held messages are counted too, so callers comparing messages() before and after an operation
  // see that the engine spoke even under --quiet.
  ++messages_;
  if (hold_information_ && request.icon == MessageIcon::kInformation) {
    held_.push_back(request.text);
  } else {
    Print(request.text);
  }
  return pyssloarkiv::kAnswerOk;
}

std::vector<MessageRequest> PykPlatform::TakeSilenced() {
  // Moving the vector out leaves silenced_ empty, so each call returns only what came since the
  // last one.
  return std::move(silenced_);
}

std::vector<MessageRequest> PykPlatform::StopCapture() {
  capturing_ = false;
  return std::move(captured_);
}

void PykPlatform::Print(const std::string& text) const {
  // For example, with database_ "a.pyk", a text containing 'a.pyk' prints as "pyk: <text>", and
  // any other text prints as "pyk: a.pyk: <text>".
  const bool named = !database_.empty() &&
                     text.find("'" + database_ + "'") != std::string::npos;
  const std::string where = database_.empty() || named ? "" : database_ + ": ";
  std::fprintf(stderr, "pyk: %s%s\n", where.c_str(), text.c_str());
}

void PykPlatform::ShowHeldMessages() {
  for (const std::string& text : held_) Print(text);
  held_.clear();
}

namespace {

pyssloarkiv::pykFilAction ReadAction(std::int32_t crypt) {
  // A positive crypt level means the file is read deciphered; zero or less means plain.
  return crypt > 0 ? pyssloarkiv::pykFilDekryptera : pyssloarkiv::pykFilInget;
}

// True when the engine refused to open `path` for a wrong password alone.
bool WrongPassword(const std::vector<MessageRequest>& messages,
                   const std::string& path) {
  // Only an exact single message counts, so any other or additional message is not treated as a
  // password refusal.
  return messages.size() == 1 &&
         messages[0].text ==
             "Kan inte öppna databasen '" + path + "', ogiltigt lösenord.";
}

}  // namespace

Session::Session(const Options& options)
    : options_(options),
      password_(options.password.value_or("")),
      password_given_(options.password.has_value()),
      platform_(options),
      db_(pyssloarkiv::SkapaPyssloArkiv(&platform_)) {}

// The engine object goes first: its destruction releases the write lock.
Session::~Session() { db_.reset(); }

bool Session::OpenWith(const std::string& path, const std::string& password) {
  std::string file = path;
  if (options_.read_only) {
    // A crypt level of zero or below is passed as 1.
    return db_->OppnaSkrivskyddad(file, password, ReadAction(options_.crypt),
                                  options_.crypt > 0 ? options_.crypt : 1,
                                  true);
  }
  return db_->Oppna(file, 0, password, ReadAction(options_.crypt),
                    options_.crypt > 0 ? options_.crypt : 1, true);
}

bool Session::Open(const std::string& path) {
  path_ = path;
  platform_.set_database(path);
  // First without a password: a database without one opens so (with any
  // password, so only this tells whether it has one), and one that needs a
  // password says so without anything else being touched.
  platform_.StartCapture();
  const bool opened = OpenWith(path, "");
  const std::vector<MessageRequest> said = platform_.StopCapture();
  const bool needs_password = !opened && WrongPassword(said, path);
  // The captured messages are not shown only when the sole failure was the password and one was
  // given, since the retry with it follows.
  if (!needs_password || !password_given_) {
    for (const MessageRequest& m : said) platform_.ShowMessage(m);
  }
  if (!needs_password) {
    has_password_ = false;
    return opened;
  }
  if (!password_given_) {
    // A read-only listing (say, for completion) never waits for a password
    // unless a user typed the command.
    const PromptResult prompted =
        options_.read_only && ::isatty(STDIN_FILENO) == 0
            ? PromptResult::kNoTerminal
            : PromptPassword("Lösenord för '" + path + "': ", &password_);
    switch (prompted) {
      case PromptResult::kAnswered:
        password_given_ = true;  // a retry asks no more
        break;
      case PromptResult::kNoTerminal:
        Refuse(path +
               " needs a password and there is no terminal to ask for it: "
               "give it with --password-file FILE or in the environment "
               "variable PYK_PASSWORD");
        return false;
      case PromptResult::kInterrupted:
        return false;
    }
  }
  // Reached with a password either given or typed; the second open uses it.
  has_password_ = true;
  return OpenWith(path, password_);
}

bool Session::OpenToRead(const std::string& path) {
  // Both flags are cleared after Open whatever it returned.
  platform_.decline_questions = true;
  platform_.drop_information = true;
  const bool opened = Open(path);
  platform_.decline_questions = false;
  platform_.drop_information = false;
  return opened;
}

bool Session::WaitingForHolder(const std::string* path,
                               const std::function<bool()>& attempt) {
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::seconds(options_.wait);
  for (;;) {
    const bool may_wait =
        options_.wait > 0 && std::chrono::steady_clock::now() < end;
    // Silencing keeps the messages of an attempt that will be retried from being shown.
    platform_.silent = may_wait;
    const bool done = attempt();
    platform_.silent = false;
    const std::vector<MessageRequest> said = platform_.TakeSilenced();
    if (may_wait && db_->Skrivskyddad() && !Interrupted() &&
        pyssloarkiv::LasAnvandsNu(*path)) {
      db_.reset();  // what it held goes
      // The new engine speaks through the same platform, so counts and flags carry over.
      db_ = pyssloarkiv::SkapaPyssloArkiv(&platform_);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    for (const MessageRequest& m : said) platform_.ShowMessage(m);
    return done;
  }
}

bool Session::OpenToChange(const std::string& path) {
  // Counting before the attempt lets the read-only case tell whether the engine explained itself.
  const int before = platform_.messages();
  if (!WaitingForHolder(&path, [&] { return Open(path); })) return false;
  if (db_->Skrivskyddad()) {
    // The engine has said why (a lock that could not be written).
    if (platform_.messages() > before) {
      platform_.ShowHeldMessages();
      return false;
    }
    Refuse("'" + path +
           (pyssloarkiv::LasHallarenBorta(platform_, path)
                ? "' is open read-only: the program that took its write lock "
                  "on this computer no longer runs (--yes takes the lock "
                  "over); nothing was changed"
                : "' is open read-only (another user holds its write lock, "
                  "or the lock could not be taken); nothing was changed"));
    return false;
  }
  return true;
}

bool Session::Create(std::string* path) {
  path_ = *path;
  platform_.set_database(*path);
  const std::string given = *path;
  if (!WaitingForHolder(path, [&] {
        *path = given;
        return db_->Skapa(*path, 0, password_, pyssloarkiv::pykFilInget, 1,
                          true);
      })) {
    return false;
  }
  path_ = *path;
  platform_.set_database(*path);
  // An empty password means the new database has none, and Save then writes none.
  has_password_ = !password_.empty();
  if (db_->Skrivskyddad()) {
    Refuse("'" + *path + "' is held by another user; nothing was created");
    return false;
  }
  // A new database is written plainly first; encipher it in a second save.
  return options_.crypt == 0 || Save();
}

bool Session::Save() {
  const bool enciphered = options_.crypt > 0;
  // Saving reuses the password only when the database had one, and enciphers whenever the options'
  // crypt level is positive.
  return db_->Spara(
      has_password_ ? password_ : "", 0,
      enciphered ? pyssloarkiv::pykFilKryptera : pyssloarkiv::pykFilInget,
      enciphered ? options_.crypt : 1, true);
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "pyk: %s\n", message.c_str());
  return kExitFailed;
}

int EngineFailed(PykPlatform& platform, int messages_before,
                 const std::string& fallback) {
  platform.ShowHeldMessages();
  // The fallback is printed only when neither shown nor held messages were added since
  // messages_before.
  if (platform.messages() == messages_before) Refuse(fallback);
  return kExitFailed;
}

}  // namespace pyk
