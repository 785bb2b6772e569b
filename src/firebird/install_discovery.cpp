// Finding the folder that holds the site's Firebird server kits (Firebird_2_1, Firebird_3_0):
// first the program-files folders, then the default instance that the Firebird 2.1 installer
// registered.

#include <optional>
#include <string>

#include "failure.h"
#include "firebird/install_discovery.h"
#include "firebird/probes.h"
#include "host/host.h"
#include "text/trim.h"

namespace updater {
namespace {

constexpr const char kFirebirdFolder[] = "\\Firebird";
constexpr const char kLegacyKitName[] = "Firebird_2_1";
constexpr const char kInstancesKey[] = "Software\\Firebird Project\\Firebird Server\\Instances";
constexpr const char kInstancesKey32[] =
    "SOFTWARE\\WOW6432Node\\Firebird Project\\Firebird Server\\Instances";
constexpr const char kDefaultInstance[] = "DefaultInstance";

/// The program-files folder under which a Firebird folder with a 2.1 kit may lie, with
/// "\Firebird" appended; "" when none. A Firebird folder that exists without the 2.1 kit rules
/// the candidate out; a candidate whose Firebird folder does not exist is kept.
std::string ProbeProgramFolders(Host& host) {
  std::string root = Trim(TFuncoes::GetEnvVarValue(host, "ProgramFiles(x86)"));
  if (root.empty()) root = Trim(TFuncoes::GetEnvVarValue(host, "ProgramFiles"));
  if (root.empty() && host.DirectoryExists("C:\\Program Files (x86)\\Firebird")) {
    root = "C:\\Program Files (x86)";
  }
  if (root.empty() && host.DirectoryExists("C:\\Program Files\\Firebird")) {
    root = "C:\\Program Files";
  }
  if (root.empty()) return root;
  std::string folder = root + kFirebirdFolder;
  if (host.DirectoryExists(folder) &&
      !host.DirectoryExists(folder + "\\" + kLegacyKitName)) {
    return std::string();
  }
  return folder;
}

/// The trimmed "DefaultInstance" of one key; "" when the key or the value is missing.
std::string ReadDefaultInstance(Host& host, const char* key) {
  const std::optional<RegistryValue> value = host.ReadRegistryText(key, kDefaultInstance);
  if (!value) return std::string();
  if (value->other_type) {
    throw Failure(kRegistryErrorKind,
                  std::string("Invalid data type for '") + kDefaultInstance + "'");
  }
  return Trim(value->text);
}

/// The folder that stands before the 2.1 kit in the registered instance path, quotes removed.
std::string FolderOfRegisteredKit(const std::string& instance) {
  if (instance.find(kLegacyKitName) == std::string::npos) {
    throw Failure::Base(
        "O Firebird instalado como DefaultInstance não é da versão 2.1.\r\n"
        "Versão encontrada: " + instance);
  }
  std::size_t kit = instance.find(std::string(kLegacyKitName) + "\\");
  std::string folder = kit == std::string::npos ? std::string() : instance.substr(0, kit);
  std::erase(folder, '"');
  return folder;
}

}  // namespace

std::string TFuncoes::GetDirInstall(Host& host) {
  std::string folder = ProbeProgramFolders(host);
  if (!folder.empty()) return folder;

  std::string instance = ReadDefaultInstance(host, kInstancesKey);
  if (instance.empty()) instance = ReadDefaultInstance(host, kInstancesKey32);
  if (instance.empty()) return instance;
  return FolderOfRegisteredKit(instance);
}

}  // namespace updater
