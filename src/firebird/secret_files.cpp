/*
 * Keeps the context's list of password files in step with the disk: a path is listed before its
 * file is written and unlisted after the removal call, both under the run lock.
 */
#include "firebird/secret_files.h"

#include <algorithm>

#include "host/run_lock.h"
#include "host/text_files.h"

namespace updater {

void WriteSecretFile(Context& ctx, const std::string& path, const TextLines& lines) {
  RunLock lock(ctx.host);
  ctx.secret_files.push_back(path);
  SaveTextFile(ctx.host, path, lines);
}

void DeleteSecretFile(Context& ctx, const std::string& path) {
  RunLock lock(ctx.host);
  ctx.host.RemoveFile(path);
  std::vector<std::string>& files = ctx.secret_files;
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
}

SecretScript::~SecretScript() {
  try {
    Delete();
  } catch (...) {
    // The failure that is leaving the scope is the one to report.
  }
}

void SecretScript::Save(const TextLines& lines) {
  armed_ = true;
  WriteSecretFile(ctx_, path_, lines);
}

void SecretScript::Delete() {
  if (!armed_) return;
  // Disarmed before the removal, so the destructor does not repeat it.
  armed_ = false;
  DeleteSecretFile(ctx_, path_);
}

}  // namespace updater
