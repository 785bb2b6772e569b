#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/system_result.h"

namespace updater {

/// A value read from a key under HKEY_LOCAL_MACHINE: text (REG_SZ / REG_EXPAND_SZ up to the
/// first NUL, unexpanded; a missing value reads as ""), or a value of another type.
struct RegistryValue {
  std::string text;
  bool other_type = false;  // the value exists with a type that is not text; `text` is ""

  static RegistryValue Text(std::string text) { return RegistryValue{std::move(text), false}; }
  static RegistryValue OtherType() { return RegistryValue{std::string(), true}; }
};

/// The FILEVERSION of a version resource: most significant half first (1.2.3.4).
struct FileVersion {
  std::uint16_t parts[4] = {0, 0, 0, 0};
};

/// The program's surroundings: its command line and file, the environment variables, the
/// registry (HKEY_LOCAL_MACHINE, read only), the system's messages and the process's rights.
/// Texts are UTF-8.
class Environment {
 public:
  virtual ~Environment() = default;

  /// The command-line arguments after the program name: blanks and control characters separate
  /// them, and a stretch between double quotes may hold those and loses its quotes
  /// (SplitCommandLine, host/command_line_split.h).
  virtual std::vector<std::string> Arguments() = 0;
  /// Full path of the running program file; nullopt when the system cannot give it.
  virtual std::optional<std::string> ProgramPath() = 0;
  /// The value of an environment variable; nullopt when it does not exist.
  virtual std::optional<std::string> EnvironmentVariable(const std::string& name) = 0;
  /// The file version of the file's version resource, or the system's code of the call that
  /// failed to read it: the caller reports that code.
  virtual SystemResult<FileVersion> ReadFileVersion(const std::string& path) = 0;
  /// The system's message text for an error code (default language); nullopt for a code the
  /// system has no text for.
  virtual std::optional<std::string> SystemMessage(std::uint32_t code) = 0;
  /// The value `value` of the key `key`; nullopt when the key is missing or cannot be opened
  /// with KEY_ALL_ACCESS.
  virtual std::optional<RegistryValue> ReadRegistryText(const std::string& key,
                                                        const std::string& value) = 0;
  /// The process runs with administrator rights: its access token is elevated (started with
  /// "Executar como administrador", or by an administrator with UAC off); false when the token
  /// cannot be read.
  virtual bool RunsElevated() = 0;
};

}  // namespace updater
