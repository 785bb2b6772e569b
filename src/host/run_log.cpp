#include "host/run_log.h"

#include <cstdio>
#include <memory>

#include "host/path_parts.h"
#include "host/run_lock.h"
#include "host/time_stamp.h"

namespace updater {
namespace {

/// "dd/mm/yyyy hh:nn:ss " with the regional separators in place of "/" and ":".
std::string Stamp(Host& host) {
  return DateAndTime(host.Now(), host.DateSeparator(), host.TimeSeparator()) + " ";
}

/// "{head}ddmmyyyy-hhnnss", the stem of the log's name.
std::string LogFileStem(Host& host, const char* head) { return head + FileNameStamp(host.Now()); }

/// "{stem}.log", or "{stem}-2.log", "-3", ... when the name is taken: a bare name, the file goes
/// to the current folder.
std::string FreeLogFileName(Host& host, const char* head) {
  const std::string stem = LogFileStem(host, head);
  constexpr const char kExtension[] = ".log";
  std::string name = stem + kExtension;
  for (int n = 2; host.FileExists(name) || host.DirectoryExists(name); ++n)
    name = stem + "-" + std::to_string(n) + kExtension;
  return name;
}

}  // namespace

void RunLog::Begin() {
  RunLock lock(host_);
  entries_.emplace();
  fixed_name_.reset();
}

bool RunLog::IsOpen() const {
  RunLock lock(host_);
  return entries_.has_value();
}

void RunLog::Add(const std::string& text) { AddRaw(Stamp(host_) + text); }

void RunLog::AddRaw(std::string text) {
  RunLock lock(host_);
  if (!entries_) entries_.emplace();
  entries_->push_back(std::move(text));
}

std::vector<std::string> RunLog::Entries() const {
  RunLock lock(host_);
  return entries_ ? *entries_ : std::vector<std::string>();
}

void RunLog::ForEachEntry(const std::function<void(const std::string&)>& visit) const {
  RunLock lock(host_);
  if (entries_)
    for (const std::string& entry : *entries_) visit(entry);
}

void RunLog::Write(const char* head) {
  RunLock lock(host_);  // an interruption finds the log either unwritten or written
  // Entry by entry, so that the log is never held a second time in memory. Each entry is a
  // whole UTF-8 text, so converting it on its own gives the bytes of the whole log converted.
  if (!fixed_name_) fixed_name_ = FixedName{head, FreeLogFileName(host_, head)};
  std::unique_ptr<OutputFile> file = host_.CreateForWrite(fixed_name_->name);
  if (entries_) {
    for (const std::string& entry : *entries_) {
      const std::string bytes = host_.Utf8ToAnsi(entry + "\r\n");
      file->Write(bytes.data(), bytes.size());
    }
  }
  file->Close();
  entries_.reset();
  fixed_name_.reset();
}

std::string RunLog::FixFileName(const char* head) {
  RunLock lock(host_);
  if (!fixed_name_ || fixed_name_->head != head)
    fixed_name_ = FixedName{head, FreeLogFileName(host_, head)};
  return paths::FileIn(host_.CurrentFolder().value_or("."), fixed_name_->name);
}

}  // namespace updater
