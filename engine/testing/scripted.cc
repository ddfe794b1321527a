/*
 * A scripted test platform: each dialog, copy, URL, program and about call is appended to a public
 * list, so a test can check what was asked and in what order. Message, file, folder and copy calls
 * then take the front of their own answer queue, and fall back when it is empty: DefaultAnswer for
 * messages, an empty result for dialogs, and a real file copy for copies. The clock starts at a
 * fixed local time, and pictures are fixed SVG texts.
 */
#include "pyssloarkiv_testing/scripted.h"

#include <time.h>

#include <filesystem>

namespace pyssloarkiv {

std::chrono::system_clock::time_point LocalTime(int y, int m, int d, int h,
                                                int min, int s) {
  struct tm tm = {};
  // struct tm counts years from 1900 and months from 0, so m = 5 becomes tm_mon 4.
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = min;
  tm.tm_sec = s;
  // -1 lets mktime decide whether daylight saving time applies, so the result is the wall-clock
  // time given.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(mktime(&tm));
}

ScriptedPlatform::ScriptedPlatform() : now(LocalTime(2002, 5, 14, 13, 45)) {}

std::string ScriptedPlatform::LastText() const {
  // An empty string when no message has been shown yet.
  return messages.empty() ? std::string() : messages.back().text;
}

MessageAnswer ScriptedPlatform::ShowMessage(const MessageRequest& request) {
  // The request is recorded before the answer is chosen, so default-answered messages are listed
  // too.
  messages.push_back(request);
  if (answers.empty()) return DefaultAnswer(request);
  const MessageAnswer a = answers.front();
  answers.pop_front();
  return a;
}

FileDialogResult ScriptedPlatform::ShowFileDialog(
    const FileDialogRequest& request) {
  file_dialogs.push_back(request);
  if (file_answers.empty()) return {};
  FileDialogResult r = file_answers.front();
  file_answers.pop_front();
  return r;
}

std::string ScriptedPlatform::ShowFolderDialog(
    const FolderDialogRequest& request) {
  folder_dialogs.push_back(request);
  if (folder_answers.empty()) return "";
  std::string r = folder_answers.front();
  folder_answers.pop_front();
  return r;
}

// A queued outcome is returned without touching the disk; otherwise the source is really copied
// into dest_folder under its own file name, replacing any file there.
CopyOutcome ScriptedPlatform::CopyFileWithProgress(const CopyRequest& request) {
  copies.push_back(request);
  if (!copy_outcomes.empty()) {
    const CopyOutcome o = copy_outcomes.front();
    copy_outcomes.pop_front();
    return o;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(request.dest_folder, ec);
  const fs::path dest =
      fs::path(request.dest_folder) / fs::path(request.source).filename();
  fs::copy_file(request.source, dest, fs::copy_options::overwrite_existing, ec);
  // Only the error code left by copy_file decides the outcome.
  return ec ? CopyOutcome::kFailed : CopyOutcome::kCopied;
}

bool ScriptedPlatform::OpenUrl(const std::string& url) {
  opened_urls.push_back(url);
  return true;
}

bool ScriptedPlatform::StartProgram(const std::string& program,
                                    const std::vector<std::string>& args) {
  // The program comes first, then its arguments, so a test compares one whole command line.
  std::vector<std::string> call{program};
  call.insert(call.end(), args.begin(), args.end());
  started_programs.push_back(call);
  return start_program_result;
}

void ScriptedPlatform::ShowAbout(WindowId, const std::string& app_title) {
  about_titles.push_back(app_title);
}

Bild ScriptedPlatform::LoadPicture(bool icon) {
  // No file is read; `icon` only picks which fixed text is returned.
  return Bild{"svg", icon ? "<svg id='ikon'/>" : "<svg id='logga'/>"};
}

}  // namespace pyssloarkiv
