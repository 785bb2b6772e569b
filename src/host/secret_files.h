#pragma once

// Files that hold a password in plain text (the SYSDBA, privileges, login-check and site-check
// scripts, the IBEScript command files). A SecretFile is the only way to write one: it lists its
// path among the run's secret files before the first byte is written, and deletes the file once
// its tool has returned or as soon as a failure leaves the scope that wrote it, whichever comes
// first. The list is what the interruption routine deletes when the process is about to end.
// Both change only under the host's run lock.

#include <string>
#include <vector>

#include "host/host.h"
#include "text/text_lines.h"

namespace updater {

class SecretFile;

/// The files written with a password in them and not deleted yet.
class SecretFiles {
 public:
  explicit SecretFiles(Host& host) : host_(host) {}
  SecretFiles(const SecretFiles&) = delete;
  SecretFiles& operator=(const SecretFiles&) = delete;

  /// The listed paths, in the order they were written.
  std::vector<std::string> Paths() const;
  /// Deletes every listed file now and empties the list. A tool that is being ended may still
  /// hold its script open for a moment: each deletion is tried again for up to two seconds.
  void DeleteAll();
  /// Deletes the file at `path`, listed or not (a file of a known name that a failed run may
  /// have left behind), and takes it off the list; the result is not looked at.
  void DeleteLeft(const std::string& path);

 private:
  friend class SecretFile;
  Host& host_;
  std::vector<std::string> paths_;
};

/// One file that holds a password, owned from before it is written until it is deleted.
class SecretFile {
 public:
  SecretFile(SecretFiles& files, std::string path) : files_(&files), path_(std::move(path)) {}
  SecretFile(SecretFile&& other) noexcept;
  SecretFile& operator=(SecretFile&&) = delete;
  SecretFile(const SecretFile&) = delete;
  SecretFile& operator=(const SecretFile&) = delete;
  /// Deletes the file if it was written and is still there; a failure to delete is not raised
  /// (the failure that is leaving the scope is the one to report).
  ~SecretFile();

  const std::string& path() const { return path_; }
  /// Lists the file, then saves `lines` to it; raises the file layer's failure when that
  /// fails, and the file (which may hold what was written half way) is still deleted.
  void Save(const TextLines& lines);
  /// The same with `bytes` as they are, for a script in an encoding its tool is told of.
  void SaveBytes(const std::string& bytes);
  /// Deletes the file now (the result is not looked at) and takes it off the list.
  void Delete();

 private:
  SecretFiles* files_;
  std::string path_;
  bool armed_ = false;
};

}  // namespace updater
