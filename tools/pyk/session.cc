#include "session.h"

#include <cstdio>

#include "pyssloarkiv/types.h"

namespace pyk {

using pyssloarkiv::MessageAnswer;
using pyssloarkiv::MessageButtons;
using pyssloarkiv::MessageIcon;
using pyssloarkiv::MessageRequest;

PykPlatform::PykPlatform(const Options& options)
    : hold_information_(options.quiet) {
  if (options.answer) {
    forced_answer =
        *options.answer ? pyssloarkiv::kAnswerYes : pyssloarkiv::kAnswerNo;
  }
}

MessageAnswer PykPlatform::ShowMessage(const MessageRequest& request) {
  const bool question = request.buttons != MessageButtons::kOk;
  if (question && decline_questions) return pyssloarkiv::kAnswerNo;
  ++messages_;
  last_was_question_ = question;
  if (!question && hold_information_ &&
      request.icon == MessageIcon::kInformation) {
    held_.push_back(request.text);
    return pyssloarkiv::kAnswerOk;
  }
  return TerminalPlatform::ShowMessage(request);
}

void PykPlatform::ShowHeldMessages() {
  for (const std::string& text : held_) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  held_.clear();
}

namespace {

pyssloarkiv::pykFilAction ReadAction(std::int32_t crypt) {
  return crypt > 0 ? pyssloarkiv::pykFilDekryptera : pyssloarkiv::pykFilInget;
}

}  // namespace

Session::Session(const Options& options)
    : options_(options),
      password_(options.password.value_or("")),
      platform_(options),
      db_(pyssloarkiv::SkapaPyssloArkiv(&platform_)) {}

// The engine object goes first: its destruction releases the write lock.
Session::~Session() { db_.reset(); }

bool Session::Open(const std::string& path) {
  std::string file = path;
  return db_->Oppna(file, 0, password_, ReadAction(options_.crypt),
                    options_.crypt > 0 ? options_.crypt : 1, true);
}

bool Session::OpenToRead(const std::string& path, bool learn_password) {
  if (learn_password) LearnPassword(path);
  platform_.decline_questions = true;
  const bool opened = Open(path);
  platform_.decline_questions = false;
  return opened;
}

void Session::LearnPassword(const std::string& path) {
  // A database without a password opens with any password, so only an open
  // without one tells. A second object opens it quietly (releasing the lock
  // again when it goes) before the real open.
  if (password_.empty()) {
    has_password_ = false;
    return;
  }
  auto probe = pyssloarkiv::SkapaPyssloArkiv(&platform_);
  std::string file = path;
  platform_.decline_questions = true;
  has_password_ = !probe->Oppna(file, 0, "", ReadAction(options_.crypt),
                                options_.crypt > 0 ? options_.crypt : 1, false);
  platform_.decline_questions = false;
}

bool Session::OpenToChange(const std::string& path) {
  // Saving keeps the password the database had.
  LearnPassword(path);
  const int before = platform_.messages();
  if (!Open(path)) return false;
  if (db_->Skrivskyddad()) {
    // The engine has said why (a lock that could not be written).
    if (platform_.messages() > before && !platform_.last_was_question()) {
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
  if (!db_->Skapa(*path, 0, password_, pyssloarkiv::pykFilInget, 1, true)) {
    return false;
  }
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
  if (platform.messages() == messages_before) Refuse(fallback);
  return kExitFailed;
}

}  // namespace pyk
