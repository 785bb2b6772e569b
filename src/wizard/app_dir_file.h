#pragma once

// Files beside the program: `{AppDir}\{name}`.

#include <string>

namespace updater {

/// `{app_dir}\{name}`, without doubling the backslash of a drive root ("C:\" gives "C:\name").
inline std::string AppDirFile(const std::string& app_dir, const std::string& name) {
  if (!app_dir.empty() && app_dir.back() == '\\') return app_dir + name;
  return app_dir + "\\" + name;
}

}  // namespace updater
