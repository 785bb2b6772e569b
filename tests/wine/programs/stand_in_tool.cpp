// A stand-in for the outside tools the program starts (gbak.exe, isql.exe, instsvc.exe, sc.exe,
// IBEScript.exe, ZuZudu.exe): a test copies it under those names into a site. Each run
//
//  - writes one record, in a file of its own, to the journal folder named by the environment
//    variable STANDIN_JOURNAL (UTF-8, one field a line; the files' names sort in the order of the
//    runs, see RecordPath):
//        exe: {its own file name}
//        cmd: {its whole command line, as GetCommandLineW gives it}
//        cwd: {its working folder}
//        title: {the title of its console window, as GetConsoleTitleW gives it; "" without one}
//        file: {path}            for each "-i FILE" argument, and IBEScript's one argument
//        hex: {the file's bytes in lowercase hexadecimal}   or "missing" when it cannot be read
//        exit: {status}
//    so that a test sees what a script held even after the program deleted it;
//  - writes two lines to its standard output, so that the runner has output to capture;
//  - produces what the real tool leaves behind, for the steps that test for it:
//        IBEScript.exe  the file named in the command file's ibec_ExtractMetadata(DB, '{path}', ...)
//        ZuZudu.exe     its third argument (the index re-creation script)
//        gbak.exe -b    its last argument (the backup file)
//        gbak.exe -c    its last argument (the restored database)
//  - exits with 0; when the environment variable STANDIN_FAIL_{NAME} (NAME: the file name
//    without ".exe", upper-cased, e.g. STANDIN_FAIL_ISQL) is set and not empty, it produces
//    nothing and exits with 1 (it still records its run in the journal); when the journal cannot
//    be written, it says so on its standard output and exits with 3;
//  - when STANDIN_HANG_{NAME} is set and its command line holds that text, hangs after its
//    output like a tool waiting on a server that never answers: it ignores Ctrl+C and ends by
//    itself only after two minutes, with 0.

#include <windows.h>
#include <shellapi.h>

#include <cwctype>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return "";
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[32768];
  DWORD size = GetEnvironmentVariableW(name, buffer, 32768);
  return size > 0 && size < 32768 ? std::wstring(buffer, size) : L"";
}

bool ReadFileBytes(const std::wstring& path, std::string* bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes->append(buffer, got);
  CloseHandle(file);
  return true;
}

// Writes `bytes` to a new file (`fresh`: refusing one that exists) or over an old one. Returns 0,
// or the last error when the file could not be written.
DWORD WriteFileBytes(const std::wstring& path, const std::string& bytes, bool fresh) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            fresh ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const DWORD error = ok && written == bytes.size() ? 0 : GetLastError();
  CloseHandle(file);
  return error;
}

// The file of this run's record in the journal folder: named by the time of writing (the
// performance counter, the same clock for every process) and the process id, so that the names
// sort in the order of the runs and no run can write over another's record.
std::wstring RecordPath(const std::wstring& folder) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  auto padded = [](unsigned long long value, std::size_t width) {
    std::wstring digits = std::to_wstring(value);
    return std::wstring(digits.size() < width ? width - digits.size() : 0, L'0') + digits;
  };
  return folder + L"\\" + padded(static_cast<unsigned long long>(now.QuadPart), 20) + L"-" +
         padded(GetCurrentProcessId(), 10) + L".txt";
}

void WriteStdout(const std::string& bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string FileRecord(const std::wstring& path) {
  std::string bytes;
  std::string record = "file: " + Utf8(path) + "\n";
  record += ReadFileBytes(path, &bytes) ? "hex: " + Hex(bytes) + "\n" : "missing\n";
  return record;
}

// The output file of an IBEScript command file: the first single-quoted string after
// "ibec_ExtractMetadata(DB, ", with doubled quotes read as one.
std::wstring ExtractMetadataTarget(const std::string& script) {
  const std::string marker = "ibec_ExtractMetadata(DB, '";
  std::size_t at = script.find(marker);
  if (at == std::string::npos) return L"";
  std::string path;
  for (std::size_t i = at + marker.size(); i < script.size(); ++i) {
    if (script[i] == '\'') {
      if (i + 1 < script.size() && script[i + 1] == '\'') {
        path += '\'';
        ++i;
        continue;
      }
      break;
    }
    path += script[i];
  }
  // The command file is written in the system's ANSI code page.
  int size = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), out.data(), size);
  return out;
}

bool HasArgument(const std::vector<std::wstring>& args, const wchar_t* flag) {
  for (std::size_t i = 1; i < args.size(); ++i)
    if (Upper(args[i]) == Upper(flag)) return true;
  return false;
}

// Leaves behind what the real tool would.
void Produce(const std::wstring& name, const std::vector<std::wstring>& args) {
  const std::wstring tool = Upper(name);
  if (tool == L"IBESCRIPT" && args.size() >= 2) {
    std::string script;
    if (!ReadFileBytes(args[1], &script)) return;
    std::wstring target = ExtractMetadataTarget(script);
    if (!target.empty())
      WriteFileBytes(target, "/* metadata extracted by the stand-in IBEScript */\r\n"
                             "CREATE TABLE T (ID INTEGER NOT NULL);\r\n", false);
  } else if (tool == L"ZUZUDU" && args.size() >= 4) {
    WriteFileBytes(args[3], "/* index script written by the stand-in ZuZudu */\r\n", false);
  } else if (tool == L"GBAK" && args.size() >= 3) {
    if (HasArgument(args, L"-b"))
      WriteFileBytes(args.back(), "stand-in gbak backup\r\n", false);
    else if (HasArgument(args, L"-c"))
      WriteFileBytes(args.back(), "stand-in gbak database\r\n", false);
  }
}

}  // namespace

int main() {
  wchar_t module[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring exe(module, length);
  exe = exe.substr(exe.find_last_of(L"\\/") + 1);
  std::wstring name = exe;
  if (name.size() > 4 && Upper(name.substr(name.size() - 4)) == L".EXE")
    name.resize(name.size() - 4);

  const wchar_t* command_line = GetCommandLineW();
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(command_line, &argc);
  std::vector<std::wstring> args(argv, argv + argc);
  LocalFree(argv);

  wchar_t cwd[MAX_PATH];
  DWORD cwd_length = GetCurrentDirectoryW(MAX_PATH, cwd);

  const bool fail = !Environment((L"STANDIN_FAIL_" + Upper(name)).c_str()).empty();
  const int status = fail ? 1 : 0;

  std::string record = "exe: " + Utf8(exe) + "\n";
  record += "cmd: " + Utf8(command_line) + "\n";
  record += "cwd: " + Utf8(std::wstring(cwd, cwd_length)) + "\n";
  wchar_t title[1024];
  const DWORD title_length = GetConsoleTitleW(title, 1024);
  record += "title: " + Utf8(std::wstring(title, title_length < 1024 ? title_length : 0)) + "\n";
  for (std::size_t i = 1; i + 1 < args.size(); ++i)
    if (Upper(args[i]) == L"-I") record += FileRecord(args[i + 1]);
  if (Upper(name) == L"IBESCRIPT" && args.size() == 2) record += FileRecord(args[1]);
  record += "exit: " + std::to_string(status) + "\n";

  const std::wstring journal = Environment(L"STANDIN_JOURNAL");
  if (!journal.empty()) {
    // A lost record would show up only as a missing command line: say why, in the run's output.
    const DWORD error = WriteFileBytes(RecordPath(journal), record, true);
    if (error != 0) {
      WriteStdout("stand-in: journal not written, error " + std::to_string(error) + "\r\n");
      return 3;
    }
  }

  WriteStdout(Utf8(exe) + ": stand-in tool\r\n");
  WriteStdout(std::to_string(args.size() - 1) + " argument(s)\r\n");
  const std::wstring hang_on = Environment((L"STANDIN_HANG_" + Upper(name)).c_str());
  if (!hang_on.empty() && std::wstring(command_line).find(hang_on) != std::wstring::npos) {
    SetConsoleCtrlHandler(nullptr, TRUE);
    Sleep(120000);
    return 0;
  }
  if (!fail) Produce(name, args);
  return status;
}
