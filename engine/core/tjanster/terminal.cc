/*
 * Implements PlatformServices for a terminal. Messages and questions go to stderr, and answers are
 * read from stdin. File and folder dialogs, program start and pictures have no terminal form, so
 * they return empty or false. ShowMessage checks in order: print a plain notice, use a forced
 * answer, ask interactively, or fall back to DefaultAnswer.
 */
#include "pyssloarkiv/terminal.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "fil/kopiera_med_framsteg.h"
#include "tjanster/button_answers.h"

namespace pyssloarkiv {

namespace {

bool IsQuestion(const MessageRequest& r) {
  return r.buttons != MessageButtons::kOk;
}

// Asks `r` on the terminal; returns the default answer on empty input or
// end of input.
MessageAnswer AskOnTerminal(const MessageRequest& r) {
  const MessageAnswer def = DefaultAnswer(r);
  // The buttons' letters in order, the default's in capitals: "[j/N/a]".
  std::string choices;
  for (const MessageAnswer answer : ButtonAnswers(r.buttons)) {
    // Cancel, or any answer not named here, gets 'a'. The capital comes from moving the letter's
    // offset from 'a' onto 'A'.
    const char letter = answer == kAnswerYes  ? 'j'
                        : answer == kAnswerNo ? 'n'
                        : answer == kAnswerOk ? 'o'
                                              : 'a';
    choices += choices.empty() ? "[" : "/";
    choices += answer == def ? static_cast<char>(letter - 'a' + 'A') : letter;
  }
  choices += "]";
  std::fprintf(stderr, "%s %s ", r.text.c_str(), choices.c_str());
  std::fflush(stderr);
  std::string line;
  // Only the first character counts, so "ja" and "j" answer alike; 'y' and 'c' are accepted as
  // well.
  if (!std::getline(std::cin, line) || line.empty()) return def;
  switch (line[0]) {
    case 'j':
    case 'J':
    case 'y':
    case 'Y':
      return kAnswerYes;
    case 'n':
    case 'N':
      return kAnswerNo;
    case 'o':
    case 'O':
      return kAnswerOk;
    case 'a':
    case 'A':
    case 'c':
    case 'C':
      return kAnswerCancel;
    default:
      return def;
  }
}

}  // namespace

MessageAnswer TerminalPlatform::ShowMessage(const MessageRequest& request) {
  if (!IsQuestion(request)) {
    // In quiet mode only information notices are hidden; warnings and errors still print.
    if (!(quiet && request.icon == MessageIcon::kInformation)) {
      std::fprintf(stderr, "%s\n", request.text.c_str());
    }
    return kAnswerOk;
  }
  if (!request.detail.empty()) {
    std::fprintf(stderr, "%s\n", request.detail.c_str());
  }
  // A forced answer skips the prompt but still echoes the question, so a run without a person
  // still logs each question.
  if (forced_answer) {
    std::fprintf(stderr, "%s %s\n", request.text.c_str(),
                 *forced_answer == kAnswerYes ? "(ja)" : "(nej)");
    return *forced_answer;
  }
  // Both streams must be terminals, since the prompt goes to stderr and the reply comes from
  // stdin; otherwise the default is taken without reading.
  if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
    return AskOnTerminal(request);
  }
  return DefaultAnswer(request);
}

FileDialogResult TerminalPlatform::ShowFileDialog(const FileDialogRequest&) {
  return {};
}

std::string TerminalPlatform::ShowFolderDialog(const FolderDialogRequest&) {
  return "";
}

CopyOutcome TerminalPlatform::CopyFileWithProgress(const CopyRequest& request) {
  // A plain copy; the questions come through ShowMessage, so they are asked
  // on the terminal or answered with the default (Yes) without one.
  std::string fel;
  const CopyOutcome utfall = KopieraTillMapp(request, *this, {}, &fel);
  if (utfall == CopyOutcome::kFailed && !fel.empty()) {
    std::fprintf(stderr, "%s\n", fel.c_str());
  }
  return utfall;
}

bool TerminalPlatform::OpenUrl(const std::string& url) {
  std::fprintf(stderr, "%s\n", url.c_str());
  return true;
}

bool TerminalPlatform::StartProgram(const std::string&,
                                    const std::vector<std::string>&) {
  return false;
}

void TerminalPlatform::ShowAbout(WindowId, const std::string& app_title) {
  std::fprintf(stderr, "%s\n", app_title.c_str());
}

Bild TerminalPlatform::LoadPicture(bool) { return {}; }

}  // namespace pyssloarkiv
