#include "host/secret_files.h"

#include <algorithm>

#include "host/run_lock.h"
#include "host/text_files.h"

namespace updater {
namespace {

// A tool that is being ended may still hold its script open for a moment.
constexpr int kDeleteAttempts = 20;
constexpr unsigned kDeleteRetryPause = 100;

void DeleteNow(Host& host, const std::string& path) {
  // Ends once the file is deleted or was not there; 20 attempts have 19 pauses of 100 ms between
  // them, 1.9 seconds in all.
  for (int attempt = 1; !host.RemoveFile(path) && host.FileExists(path); ++attempt) {
    if (attempt == kDeleteAttempts) return;
    host.Sleep(kDeleteRetryPause);
  }
}

}  // namespace

std::vector<std::string> SecretFiles::Paths() const {
  RunLock lock(host_);
  return paths_;
}

void SecretFiles::DeleteAll() {
  RunLock lock(host_);
  for (const std::string& path : paths_) DeleteNow(host_, path);
  paths_.clear();
}

void SecretFiles::DeleteLeft(const std::string& path) {
  RunLock lock(host_);
  // A file left by a run that did not get so far is not there: nothing to delete.
  (void)host_.RemoveFile(path);
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

SecretFile::SecretFile(SecretFile&& other) noexcept
    : files_(other.files_), path_(std::move(other.path_)), armed_(other.armed_) {
  // The moved-from object must not delete the file that now belongs to the new one.
  other.armed_ = false;
}

SecretFile::~SecretFile() {
  try {
    Delete();
  } catch (...) {
  }
}

void SecretFile::Save(const TextLines& lines) { SaveBytes(lines.SaveToBytes(files_->host_)); }

void SecretFile::SaveBytes(const std::string& bytes) {
  armed_ = true;
  RunLock lock(files_->host_);
  files_->paths_.push_back(path_);
  files_->host_.WriteWholeFile(path_, bytes);
}

void SecretFile::Delete() {
  if (!armed_) return;
  armed_ = false;
  files_->DeleteLeft(path_);
}

}  // namespace updater
