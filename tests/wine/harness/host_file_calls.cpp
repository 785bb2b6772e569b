// Calls the Windows host's file, folder, search and registry operations one after another, as
// named on the command line, and prints one line per call. Used by windows_host_files_test.sh.
//
//   file PATH | dir PATH | find PATTERN | registry KEY VALUE | read PATH | write PATH TEXT
//   copy FROM TO | move FROM TO | delete PATH | mkdir PATH | attrib PATH hidden|system|readonly
//   size PATH | volume PATH (prints the root and whether free bytes were given)
//   empty PATH (prints 1, or 0 and the system's text) | identity PATH (keeps the file's
//   identity) | same PATH (1 when the file has the identity kept) | files FOLDER PATTERN
//   folders FOLDER PATTERN | tree PATH (removes a folder tree: 1, or 0 and the system's code)
//   foldersize PATH | format PATH (the volume's file system, or "error" and the system's code)
//   discover (GetDirInstall)

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "funcoes.h"
#include "host/windows/windows_host.h"
#include "host/system_text.h"
#include "host/windows/windows_text.h"
#include "text/text_codec.h"

namespace {

using updater::RegistryValue;

// Lines go out in the ANSI code page with CR LF, as the program's console lines do; the bytes
// of a file that is read come out unchanged.
void Print(const std::string& line) {
  std::string bytes = updater::codec::Utf8ToCp1252(line) + "\r\n";
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}
std::string Flag(bool value) { return value ? "1" : "0"; }
std::string Bracketed(const std::string& text) {
  std::string out = "[";
  out += text;
  out += "]";
  return out;
}

std::string Describe(const std::optional<RegistryValue>& value) {
  if (!value) return "KeyAbsent";
  if (value->other_type) return "NotText";
  return "Text:" + Bracketed(value->text);
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  updater::WindowsHost host;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t i = 0;
  std::optional<updater::FileIdentity> kept;  // the identity the last "identity" call read
  auto next = [&]() { return i < args.size() ? args[i++] : std::string(); };
  while (i < args.size()) {
    const std::string call = next();
    try {
      if (call == "file") {
        Print(Flag(host.FileExists(next())));
      } else if (call == "dir") {
        Print(Flag(host.DirectoryExists(next())));
      } else if (call == "find") {
        Print(Bracketed(host.FindFirstMatch(next()).value_or(std::string())));
      } else if (call == "registry") {
        std::string key = next();
        Print(Describe(host.ReadRegistryText(key, next())));
      } else if (call == "read") {
        Print(Bracketed(host.ReadWholeFile(next())));
      } else if (call == "write") {
        std::string path = next();
        host.WriteWholeFile(path, next());
        Print("written");
      } else if (call == "copy") {
        std::string from = next();
        Print(Flag(host.CopyReplacing(from, next()).ok));
      } else if (call == "move") {
        std::string from = next();
        Print(Flag(host.MoveNoReplace(from, next()).ok));
      } else if (call == "delete") {
        Print(Flag(host.RemoveFile(next()).ok));
      } else if (call == "mkdir") {
        Print(Flag(host.MakeDirectory(next()).ok));
      } else if (call == "attrib") {
        std::string path = next();
        const std::string which = next();
        DWORD attribute = which == "hidden"     ? FILE_ATTRIBUTE_HIDDEN
                          : which == "readonly" ? FILE_ATTRIBUTE_READONLY
                                                : FILE_ATTRIBUTE_SYSTEM;
        DWORD now = GetFileAttributesW(updater::Widen(path).c_str());
        Print(Flag(SetFileAttributesW(updater::Widen(path).c_str(), now | attribute)));
      } else if (call == "empty") {
        const updater::SystemStatus made = host.CreateEmptyFile(next());
        Print(made ? "1" : "0 " + updater::SystemText(host, made.code));
      } else if (call == "identity") {
        const updater::SystemResult<updater::FileIdentity> identity = host.IdentifyFile(next());
        kept = identity ? std::optional<updater::FileIdentity>(*identity) : std::nullopt;
        Print(kept ? "identified" : "no identity");
      } else if (call == "same") {
        const updater::SystemResult<updater::FileIdentity> identity = host.IdentifyFile(next());
        Print(Flag(kept && identity && updater::SameFile(*kept, *identity)));
      } else if (call == "files") {
        const std::string folder = next();
        std::string names;
        for (const std::string& name : host.FilesMatching(folder, next())) names += " " + name;
        Print(Bracketed(names));
      } else if (call == "folders") {
        const std::string folder = next();
        std::string names;
        for (const std::string& name : host.FoldersMatching(folder, next())) names += " " + name;
        Print(Bracketed(names));
      } else if (call == "tree") {
        const updater::SystemStatus removed = host.RemoveFolderTree(next());
        Print(removed ? "1" : "0 " + std::to_string(removed.code));
      } else if (call == "foldersize") {
        const std::optional<std::uint64_t> size = host.FolderSize(next());
        Print(size ? std::to_string(*size) : "no size");
      } else if (call == "format") {
        const updater::SystemResult<std::string> format = host.VolumeFormat(next());
        Print(format ? *format : "error " + std::to_string(format.error().code));
      } else if (call == "size") {
        const std::optional<std::uint64_t> size = host.FileSize(next());
        Print(size ? std::to_string(*size) : "no size");
      } else if (call == "volume") {
        const std::optional<updater::Volume> volume = host.VolumeSpace(next());
        Print(volume ? Bracketed(volume->root) + (volume->free_bytes > 0 ? " free" : " full")
                     : "no volume");
      } else if (call == "discover") {
        Print(Bracketed(updater::TFuncoes::GetDirInstall(host)));
      } else {
        Print("unknown call " + call);
        return 2;
      }
    } catch (const updater::Failure& failure) {
      Print(failure.report());
    }
  }
  return 0;
}
