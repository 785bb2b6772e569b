// Unpacks a zip package below a folder: every entry in the archive's order, "/" turned into "\",
// folders created one level at a time, existing files replaced. Every name is checked before
// anything is written: a name that could reach outside the folder, or that Windows would take
// for something other than a plain file or folder below it, stops the extraction.

#include "package/zip_extract.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "failure.h"
#include "package/zip_reader.h"
#include "host/path_parts.h"
#include "text/ascii_case.h"
#include "text/text_codec.h"

namespace updater {
namespace {

constexpr const char* kUnsafeNameMessage = "O pacote contém uma entrada com nome inseguro: ";
constexpr const char* kOpenPackageMessage = "Não foi possível abrir o pacote zip: ";

// Characters that no Windows file name may hold (":" also names a drive or a data stream).
constexpr std::string_view kForbiddenCharacters = ":*?\"<>|";

// Names Windows gives to devices; COM and LPT also take a digit or a superscript 1, 2 or 3.
constexpr std::string_view kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};
constexpr std::string_view kSuperscriptDigits[] = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

// A device name stands for the device whatever its extension and trailing blanks.
bool IsDeviceName(std::string_view component) {
  std::string_view stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  const std::string upper = UpperAscii(std::string(stem));
  for (std::string_view device : kDeviceNames)
    if (upper == device) return true;
  for (std::string_view prefix : kNumberedDevices) {
    if (upper.size() <= prefix.size() || upper.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view number = std::string_view(upper).substr(prefix.size());
    if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return true;
    for (std::string_view digit : kSuperscriptDigits)
      if (number == digit) return true;
  }
  return false;
}

// A folder or file name between separators. Windows drops trailing dots and blanks, so "..",
// ".. " and "..." would all climb out; a name ending so is refused whatever it holds.
bool IsSafeComponent(std::string_view component) {
  if (component.empty()) return false;
  if (component.back() == '.' || component.back() == ' ') return false;
  return !IsDeviceName(component);
}

// `path` is the entry's name with backslashes; a folder entry ends with one.
bool IsSafePath(const std::string& path) {
  if (path.empty() || path[0] == '\\' || !codec::IsWellFormedUtf8(path)) return false;
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7F || kForbiddenCharacters.find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  std::string_view rest(path);
  if (rest.back() == '\\') rest.remove_suffix(1);
  for (std::size_t start = 0;;) {
    const std::size_t end = rest.find('\\', start);
    if (!IsSafeComponent(rest.substr(start, end - start))) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::unique_ptr<InputFile> OpenPackage(FileSystem& files, const std::string& package) {
  try {
    return files.OpenForRead(package);
  } catch (const Failure& failure) {
    throw Failure(kZipErrorKind, kOpenPackageMessage + failure.message());
  }
}

/// The checks that need no inflating: every name, and where every entry's data lies.
void CheckNamesAndLayout(zip::Archive& archive) {
  for (const zip::Entry& entry : archive.entries()) {
    if (!IsSafePath(paths::WithBackslashes(entry.name))) {
      throw Failure::Base(kUnsafeNameMessage + zip::PrintableName(entry.name));
    }
  }
  archive.CheckLayout();
}

/// Takes an entry's content and keeps nothing of it.
class Discard : public OutputFile {
 public:
  void Write(const void*, std::size_t) override {}
  void Close() override {}
};

}  // namespace

PackageContents VerifyZip(FileSystem& files, const std::string& package) {
  std::unique_ptr<InputFile> file = OpenPackage(files, package);
  zip::Archive archive(*file, package);
  CheckNamesAndLayout(archive);
  PackageContents contents;
  Discard nowhere;
  for (const zip::Entry& entry : archive.entries()) {
    archive.CopyContent(entry, nowhere);  // the size and the CRC-32 of what it inflates to
    contents.unpacked_size += entry.uncompressed_size;
    contents.names.push_back(entry.name);
  }
  return contents;
}

/// An output that asks before each block whether to go on.
class Watched : public OutputFile {
 public:
  Watched(OutputFile& out, const std::function<void()>& check) : out_(out), check_(check) {}
  void Write(const void* data, std::size_t size) override {
    if (check_) check_();
    out_.Write(data, size);
  }
  void Close() override { out_.Close(); }

 private:
  OutputFile& out_;
  const std::function<void()>& check_;
};

void ExtractZip(FileSystem& files, const std::string& package, const std::string& target_dir,
                const std::function<void()>& between_blocks) {
  std::unique_ptr<InputFile> file = OpenPackage(files, package);
  zip::Archive archive(*file, package);
  CheckNamesAndLayout(archive);

  std::string root = target_dir;
  if (!root.empty() && root.back() != '\\') root += '\\';
  std::set<std::string> folders_made;
  for (const zip::Entry& entry : archive.entries()) {
    const std::string relative = paths::WithBackslashes(entry.name);
    for (std::size_t end = relative.find('\\'); end != std::string::npos;
         end = relative.find('\\', end + 1)) {
      const std::string folder = root + relative.substr(0, end);
      // It may exist already; a folder that cannot be made fails the file created in it.
      if (folders_made.insert(folder).second) (void)files.MakeDirectory(folder);
    }
    if (relative.back() == '\\') continue;  // a folder entry writes no file

    const std::string path = root + relative;
    std::unique_ptr<OutputFile> out = files.CreateForWrite(path);
    try {
      Watched watched(*out, between_blocks);
      archive.CopyContent(entry, watched);
      out->Close();  // writes the last buffer: a full disk may show only here
    } catch (...) {
      // A damaged package, a write or a close that failed: no half-written file is left
      // looking like the real one.
      out.reset();
      (void)files.RemoveFile(path);  // the failure being raised is what the run reports
      throw;
    }
  }
}

}  // namespace updater
