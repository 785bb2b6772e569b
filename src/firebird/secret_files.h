#pragma once

// Files that hold a password in plain text (the SYSDBA, privileges and login-check scripts, the
// IBEScript command files). Each is written and deleted under the run lock and listed in the
// context while it exists, so that an interruption finds and deletes exactly those.

#include <string>

#include "funcoes.h"
#include "text/text_lines.h"

namespace updater {

/// Lists `path` among the secret files, then saves `lines` to it. When the save fails, the file
/// stays listed: the caller deletes what may have been written.
void WriteSecretFile(Context& ctx, const std::string& path, const TextLines& lines);

/// Deletes `path` (the result is not looked at) and takes it off the list.
void DeleteSecretFile(Context& ctx, const std::string& path);

/// A script that holds passwords: deleted once its tool has returned, or as soon as a failure
/// leaves the scope that wrote it, whichever comes first. The deletion is armed before the
/// file is written, so that a write that fails half way leaves nothing either.
class SecretScript {
 public:
  SecretScript(Context& ctx, std::string path) : ctx_(ctx), path_(std::move(path)) {}
  SecretScript(const SecretScript&) = delete;
  SecretScript& operator=(const SecretScript&) = delete;
  ~SecretScript();

  const std::string& path() const { return path_; }
  void Save(const TextLines& lines);
  /// Deletes the file now (the result is not looked at).
  void Delete();

 private:
  Context& ctx_;
  std::string path_;
  bool armed_ = false;
};

}  // namespace updater
