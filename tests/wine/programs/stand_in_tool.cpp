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
//  - writes two lines to its standard output, so that the runner has output to capture, and
//    then the tool's own answer, if it has one (below);
//  - produces what the real tool leaves behind, for the steps that test for it:
//        IBEScript.exe  the file named in the command file's ibec_ExtractMetadata(DB, '{path}', ...)
//        ZuZudu.exe     its third argument (the index re-creation script)
//        gbak.exe -b    its last argument (the backup file)
//        gbak.exe -c    its last argument (the restored database)
//  - exits with 0, or with the status the real tool would give (sc.exe with a service registry,
//    isql.exe on a login check, below). When the environment variable STANDIN_FAIL_{NAME} (NAME:
//    the file name without ".exe", upper-cased, e.g. STANDIN_FAIL_ISQL) is "1", every run of that
//    tool fails; any other text fails the runs whose command line holds it. A failing run
//    produces nothing, changes no service, and exits with 1 (it still records its run in the
//    journal); isql given a script also reports, as the real one would, a failed statement of
//    it. When the journal cannot be written, the run says so on its standard output and exits
//    with 3;
//  - when STANDIN_SILENT_{NAME} is set and its command line holds that text, works six seconds
//    in silence before it writes anything, like an index built after the last record;
//  - when STANDIN_HANG_{NAME} is set and its command line holds that text, hangs after its
//    output and what it leaves behind (a restore has made its database before it waits), like a
//    tool waiting on a server that never answers: it ignores Ctrl+C and ends by itself only
//    after two minutes, with 0.
//
// Services. When STANDIN_SERVICES names a folder, that folder is the site's service registry:
// one file a service, named after it, that holds RUNNING or STOPPED (followed by
// " MARKED_FOR_DELETE" for a running service that was deleted: it goes when it stops). A test
// lays it out before the run and reads it after. Then
//  - "sc.exe query|start|stop|delete NAME" answers as Windows' sc does, its exit status the
//    system's error code: 1060 for a service that is not installed, 1062 to stop one that is
//    not running, 1056 to start one that runs, 1072 to start or delete one marked for deletion;
//    query, start and stop print the SERVICE_NAME, TYPE and STATE lines (STATE : 4  RUNNING,
//    1  STOPPED, 2  START_PENDING, 3  STOP_PENDING). A Firebird guardian (FirebirdGuardianX)
//    takes its server (FirebirdServerX) along when it starts or stops. The labels and messages
//    are English, or those of a Portuguese Windows ("ESTADO", in the OEM code page) when
//    STANDIN_SC_LANGUAGE is "pt";
//  - "instsvc.exe i ..." installs, stopped, the server FirebirdServer{INSTANCE} and, with -g,
//    the guardian FirebirdGuardian{INSTANCE} (INSTANCE: the value of -n, or DefaultInstance); when
//    one of them exists already it changes nothing and exits with 1, as the real one refuses.
// Without STANDIN_SERVICES both only record their runs and exit with 0.
//
// Looks at the database. isql.exe given "-i FILE" that asks for the database's row (VERIF_BANCO)
// answers as on a database that opened and that nobody else uses, and, when the script goes on
// to the texts (VERIF_TEXTOS), as on one without a text to look at; given the program's block of
// rows for the texts alone (see kTextLookBlock), with the end row.
//
// The look at the roles' privileges. isql.exe given "-i FILE" that asks for the counts of the
// user tables and views (PRIV_OBJETOS) answers as on a database whose roles hold every privilege
// the look asks for.
//
// A missing procedure. When STANDIN_UNKNOWN_PROCEDURE names a procedure, isql.exe given "-i
// FILE" prints, for each "EXECUTE PROCEDURE {name}(" of the script, what Firebird 3's isql prints
// for a procedure the database lacks ("Statement failed, SQLSTATE = 42000", "-Procedure
// unknown", "-{name}", "After line N in file FILE"), and exits with 1.
//
// Login checks. isql.exe given "-i FILE" whose lines hold CONNECT statements answers as the real
// isql does on "CONNECT '...' USER 'U' PASSWORD '...' [ROLE 'R'];" followed by
// "SELECT '{marker}', CURRENT_USER, CURRENT_ROLE FROM RDB$DATABASE;": each connection's row,
// "{marker} {user padded to 31} {role padded to 31} " between blank lines (role NONE when none).
// A user listed (comma-separated) in STANDIN_LOGIN_REFUSED is refused: "Statement failed,
// SQLSTATE = 28000", Firebird's message and "After line N in file FILE", no connection, nothing
// for its SELECT, and exit status 1 at the end. A user listed in STANDIN_LOGIN_WITHOUT_ROLE gets
// in without the role it asked for (role NONE), as Firebird 3 does with a role not granted.
// The 2.1 kit's isql (the applications' client) also refuses the users listed in
// STANDIN_LEGACY_CLIENT_REFUSED. SYSDBA with Firebird's built-in password (masterkey) is refused
// as a wrong password is, unless STANDIN_DEFAULT_PASSWORD_OPEN is set.
//
// A question on the console. When STANDIN_ASK_{NAME} is text of the command line, the tool asks on
// its console, as gbak asks for the next volume of a backup that ends early: it opens CONIN$ and
// CONOUT$, asks, and waits for a name that never comes (each ENTER asks again). Without a console
// to open it fails at once, as gbak does: its error, exit status 1.
//
// A given answer. When STANDIN_ANSWER_{NAME} names a file, every run of that tool prints the
// file's bytes as its own answer (instead of any answer above) and exits with 0: a test writes
// there what the real tool would print for the queries of a script (isql's list mode, say).

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstddef>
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

// --- The service registry ---------------------------------------------------------------------

// What a run answers besides its two lines: its exit status and the tool's own output.
struct Answer {
  int status = 0;
  std::string output;
};

struct Service {
  bool installed = false;
  bool running = false;
  bool marked = false;  // deleted while running: it goes when it stops
};

std::wstring ServicePath(const std::wstring& registry, const std::wstring& name) {
  return registry + L"\\" + name;
}

Service LoadService(const std::wstring& registry, const std::wstring& name) {
  Service service;
  std::string text;
  if (!ReadFileBytes(ServicePath(registry, name), &text)) return service;
  service.installed = true;
  service.running = text.rfind("RUNNING", 0) == 0;
  service.marked = text.find("MARKED_FOR_DELETE") != std::string::npos;
  return service;
}

void SaveService(const std::wstring& registry, const std::wstring& name, const Service& service) {
  if (!service.installed || (service.marked && !service.running)) {
    DeleteFileW(ServicePath(registry, name).c_str());
    return;
  }
  WriteFileBytes(ServicePath(registry, name),
                 std::string(service.running ? "RUNNING" : "STOPPED") +
                     (service.marked ? " MARKED_FOR_DELETE" : ""),
                 false);
}

// sc's words, as an English or a Portuguese Windows prints them.
struct ScTexts {
  const wchar_t* service_name;
  const wchar_t* type;
  const wchar_t* state;
  const wchar_t* win32_exit_code;
  const wchar_t* service_exit_code;
  const wchar_t* checkpoint;
  const wchar_t* wait_hint;
  const wchar_t* failed;
  const wchar_t* success;
  const wchar_t* not_installed;        // 1060
  const wchar_t* already_running;      // 1056
  const wchar_t* not_started;          // 1062
  const wchar_t* marked_for_deletion;  // 1072
};

constexpr ScTexts kEnglishSc = {
    L"SERVICE_NAME", L"TYPE", L"STATE", L"WIN32_EXIT_CODE", L"SERVICE_EXIT_CODE", L"CHECKPOINT",
    L"WAIT_HINT", L"FAILED", L"SUCCESS",
    L"The specified service does not exist as an installed service.",
    L"An instance of the service is already running.",
    L"The service has not been started.",
    L"The specified service has been marked for deletion."};
constexpr ScTexts kPortugueseSc = {
    L"NOME_DO_SERVI\u00c7O", L"TIPO", L"ESTADO", L"C\u00d3DIGO_DE_SA\u00cdDA_DO_WIN32",
    L"C\u00d3DIGO_DE_SA\u00cdDA_DO_SERVI\u00c7O", L"PONTO_DE_VERIFICA\u00c7\u00c3O",
    L"AGUARDAR_DICA", L"FALHA", L"\u00caXITO",
    L"O servi\u00e7o especificado n\u00e3o existe como servi\u00e7o instalado.",
    L"Uma inst\u00e2ncia do servi\u00e7o j\u00e1 est\u00e1 em execu\u00e7\u00e3o.",
    L"O servi\u00e7o n\u00e3o foi iniciado.",
    L"O servi\u00e7o especificado foi marcado para exclus\u00e3o."};

// sc writes in the console's code page, the OEM one when its output is a pipe.
std::string Oem(const std::wstring& text) {
  if (text.empty()) return "";
  int size = WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Padded(std::wstring text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), L' ');
  return text;
}

// The status block of "sc query" (and of a stop or start that was accepted).
std::wstring StatusText(const ScTexts& t, const std::wstring& name, int state,
                        const wchar_t* state_word) {
  const bool stoppable = state == 4 || state == 3;
  auto field = [](const wchar_t* label, const std::wstring& value) {
    return L"        " + Padded(label, 27) + L": " + value + L"\r\n";
  };
  return L"\r\n" + std::wstring(t.service_name) + L": " + name + L"\r\n" +
         field(t.type, L"10  WIN32_OWN_PROCESS") +
         field(t.state, std::to_wstring(state) + L"  " + state_word) +
         L"                                " +
         (stoppable ? L"(STOPPABLE, NOT_PAUSABLE, ACCEPTS_SHUTDOWN)"
                  : L"(NOT_STOPPABLE, NOT_PAUSABLE, IGNORES_SHUTDOWN)") + L"\r\n" +
         field(t.win32_exit_code, L"0  (0x0)") + field(t.service_exit_code, L"0  (0x0)") +
         field(t.checkpoint, L"0x0") + field(t.wait_hint, state == 4 || state == 1 ? L"0x0" : L"0x7d0") +
         L"\r\n";
}

Answer ScFailure(const ScTexts& t, const wchar_t* call, int code, const wchar_t* message) {
  return {code, Oem(L"[SC] " + std::wstring(call) + L" " + t.failed + L" " + std::to_wstring(code) +
                    L":\r\n\r\n" + message + L"\r\n\r\n")};
}

// The server that a Firebird guardian starts and stops: FirebirdGuardianX -> FirebirdServerX.
std::wstring GuardedServer(const std::wstring& name) {
  const std::wstring guardian = L"FIREBIRDGUARDIAN";
  if (Upper(name).rfind(guardian, 0) != 0) return L"";
  return L"FirebirdServer" + name.substr(guardian.size());
}

// "sc.exe VERB NAME" against the registry.
Answer ServiceController(const std::wstring& registry, const std::vector<std::wstring>& args) {
  const ScTexts& t = Upper(Environment(L"STANDIN_SC_LANGUAGE")) == L"PT" ? kPortugueseSc : kEnglishSc;
  if (args.size() != 3) return {1639, "[SC] stand-in: usage: sc.exe query|start|stop|delete NAME\r\n"};
  const std::wstring verb = Upper(args[1]);
  const std::wstring& name = args[2];
  Service service = LoadService(registry, name);
  const std::wstring server = GuardedServer(name);
  if (verb == L"QUERY") {
    if (!service.installed)
      return ScFailure(t, L"EnumQueryServicesStatus:OpenService", 1060, t.not_installed);
    return {0, Oem(StatusText(t, name, service.running ? 4 : 1, service.running ? L"RUNNING" : L"STOPPED"))};
  }
  if (verb != L"START" && verb != L"STOP" && verb != L"DELETE")
    return {1639, "[SC] stand-in: unknown command\r\n"};
  if (!service.installed) return ScFailure(t, L"OpenService", 1060, t.not_installed);
  if (verb == L"START") {
    if (service.marked) return ScFailure(t, L"StartService", 1072, t.marked_for_deletion);
    if (service.running) return ScFailure(t, L"StartService", 1056, t.already_running);
    service.running = true;
    SaveService(registry, name, service);
    if (!server.empty()) {
      Service guarded = LoadService(registry, server);
      if (guarded.installed && !guarded.marked) {
        guarded.running = true;
        SaveService(registry, server, guarded);
      }
    }
    return {0, Oem(StatusText(t, name, 2, L"START_PENDING"))};
  }
  if (verb == L"STOP") {
    if (!service.running) return ScFailure(t, L"ControlService", 1062, t.not_started);
    service.running = false;
    SaveService(registry, name, service);
    if (!server.empty()) {
      Service guarded = LoadService(registry, server);
      if (guarded.installed) {
        guarded.running = false;
        SaveService(registry, server, guarded);
      }
    }
    return {0, Oem(StatusText(t, name, 3, L"STOP_PENDING"))};
  }
  if (service.marked) return ScFailure(t, L"DeleteService", 1072, t.marked_for_deletion);
  if (service.running) {
    service.marked = true;
  } else {
    service.installed = false;
  }
  SaveService(registry, name, service);
  return {0, Oem(L"[SC] DeleteService " + std::wstring(t.success) + L"\r\n")};
}

// "instsvc.exe i [-s] [-a] [-g] [-n INSTANCE]" against the registry.
Answer InstallServices(const std::wstring& registry, const std::vector<std::wstring>& args) {
  if (args.size() < 2 || (Upper(args[1]) != L"I" && Upper(args[1]) != L"INSTALL")) return {};
  std::wstring instance = L"DefaultInstance";
  for (std::size_t i = 2; i + 1 < args.size(); ++i)
    if (Upper(args[i]) == L"-N") instance = args[i + 1];
  std::vector<std::wstring> names = {L"FirebirdServer" + instance};
  if (HasArgument(args, L"-g")) names.push_back(L"FirebirdGuardian" + instance);
  for (const std::wstring& name : names) {
    if (LoadService(registry, name).installed)
      return {1, "Error occurred during \"CreateService\".\r\nThe service " + Utf8(name) +
                     " already exists.\r\n"};
  }
  std::string output;
  for (const std::wstring& name : names) {
    SaveService(registry, name, Service{true, false, false});
    output += "Service \"" + Utf8(name) + "\" successfully created.\r\n";
  }
  return {0, output};
}

// --- isql --------------------------------------------------------------------------------------

bool Listed(const wchar_t* variable, const std::string& user) {
  const std::string list = Utf8(Upper(Environment(variable)));
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (list.substr(start, end - start) == user) return true;
    start = end + 1;
  }
  return false;
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The single-quoted literal right after `keyword` (e.g. "USER ") in a statement, with doubled
// quotes read as one; "" when there is none.
std::string LiteralAfter(const std::string& statement, const std::string& keyword) {
  const std::size_t at = UpperAscii(statement).find(keyword + "'");
  if (at == std::string::npos) return "";
  std::string value;
  for (std::size_t i = at + keyword.size() + 1; i < statement.size(); ++i) {
    if (statement[i] == '\'') {
      if (i + 1 < statement.size() && statement[i + 1] == '\'') {
        value += '\'';
        ++i;
        continue;
      }
      break;
    }
    value += statement[i];
  }
  return value;
}

std::string PaddedAscii(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// What the real isql prints for a script of CONNECT and SELECT statements (see the top).
Answer LoginCheck(const std::string& script, const std::wstring& file, bool legacy_client) {
  Answer answer;
  bool connected = false;
  std::string user, role;
  std::size_t number = 0, start = 0;
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string upper = UpperAscii(line);
    if (upper.rfind("CONNECT ", 0) == 0) {
      user = UpperAscii(LiteralAfter(line, " USER "));
      role = UpperAscii(LiteralAfter(line, " ROLE "));
      const bool default_password =
          user == "SYSDBA" && LiteralAfter(line, " PASSWORD ") == "masterkey" &&
          Environment(L"STANDIN_DEFAULT_PASSWORD_OPEN").empty();
      connected = !Listed(L"STANDIN_LOGIN_REFUSED", user) && !default_password &&
                  !(legacy_client && Listed(L"STANDIN_LEGACY_CLIENT_REFUSED", user));
      if (!connected) {
        answer.status = 1;
        answer.output += "Statement failed, SQLSTATE = 28000\r\n"
                         "Your user name and password are not defined. Ask your database "
                         "administrator to set up a Firebird login.\r\n"
                         "After line " + std::to_string(number) + " in file " + Oem(file) + "\r\n";
      } else if (role.empty() || Listed(L"STANDIN_LOGIN_WITHOUT_ROLE", user)) {
        role = "NONE";
      }
    } else if (upper.rfind("SELECT '", 0) == 0 && connected) {
      const std::string marker = LiteralAfter(line, "SELECT ");
      answer.output += "\r\n" + marker + " " + PaddedAscii(user, 31) + " " + PaddedAscii(role, 31) +
                       " \r\n\r\n";
    }
  }
  return answer;
}

// The program's look at the texts: its block of rows, and what isql prints for it on a database
// without a text to look at (the end row alone, in isql's list mode).
constexpr const char kTextLookBlock[] =
    "EXECUTE BLOCK RETURNS (M CHAR(1), B VARCHAR(32000) CHARACTER SET OCTETS)";
constexpr const char kNoTextToLookAt[] =
    "\r\nM                               E\r\nB                               <null>\r\n\r\n";
// The program's look at the database: the row it asks for first, and what isql prints for it on
// a database that opened and that nobody else uses; the row that opens the texts' part.
constexpr const char kDatabaseRow[] = "'VERIF_BANCO'";
constexpr const char kDatabaseOpened[] =
    "\r\nMARCA                           VERIF_BANCO\r\nPAGINA                          8192\r\n"
    "ODS                             11\r\nODS_MENOR                       1\r\n\r\n";
constexpr const char kTextsFollow[] = "'VERIF_TEXTOS'";
constexpr const char kTextsFollowRow[] = "MARCA                           VERIF_TEXTOS    \r\n\r\n";

// The program's look at the roles' privileges: the row it asks for first, and what isql prints
// for the look on a database whose roles hold what it asks for (12 tables, 3 views).
constexpr const char kRolePrivilegesLook[] = "'PRIV_OBJETOS'";
constexpr const char kRolePrivilegesHeld[] =
    "\r\nPRIV_OBJETOS                    12                     3 \r\n\r\n\r\nPRIV_FIM \r\n\r\n";

// What isql prints for each call of a procedure the database lacks (see the top).
Answer UnknownProcedure(const std::string& script, const std::wstring& file,
                        const std::string& procedure) {
  Answer answer;
  const std::string call = "EXECUTE PROCEDURE " + procedure + "(";
  for (std::size_t at = script.find(call); at != std::string::npos;
       at = script.find(call, at + call.size())) {
    const auto line =
        std::count(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    answer.status = 1;
    answer.output += "Statement failed, SQLSTATE = 42000\r\nDynamic SQL Error\r\n"
                     "-SQL error code = -204\r\n-Procedure unknown\r\n-" + procedure +
                     "\r\nAfter line " + std::to_string(line) + " in file " + Oem(file) + "\r\n";
  }
  return answer;
}

// The file of isql's "-i FILE", or "".
std::wstring ScriptArgument(const std::vector<std::wstring>& args) {
  for (std::size_t i = 1; i + 1 < args.size(); ++i)
    if (Upper(args[i]) == L"-I") return args[i + 1];
  return L"";
}

// The tool's own answer, and what it changes, when it does more than record its run.
Answer Respond(const std::wstring& tool, const std::vector<std::wstring>& args) {
  const std::wstring given = Environment((L"STANDIN_ANSWER_" + tool).c_str());
  if (!given.empty()) {
    Answer answer;
    if (!ReadFileBytes(given, &answer.output)) return {1, "stand-in: no answer file\r\n"};
    return answer;
  }
  const std::wstring registry = Environment(L"STANDIN_SERVICES");
  if (tool == L"SC" && !registry.empty()) return ServiceController(registry, args);
  if (tool == L"INSTSVC" && !registry.empty()) return InstallServices(registry, args);
  if (tool == L"ISQL") {
    const std::wstring file = ScriptArgument(args);
    std::string script;
    if (!file.empty() && ReadFileBytes(file, &script) && script.find(kDatabaseRow) != std::string::npos)
      return {0, script.find(kTextsFollow) == std::string::npos
                     ? std::string(kDatabaseOpened)
                     : std::string(kDatabaseOpened) + kTextsFollowRow + kNoTextToLookAt};
    if (script.find(kTextLookBlock) != std::string::npos) return {0, kNoTextToLookAt};
    if (script.find(kRolePrivilegesLook) != std::string::npos) return {0, kRolePrivilegesHeld};
    const std::string unknown = Utf8(Environment(L"STANDIN_UNKNOWN_PROCEDURE"));
    if (!unknown.empty() && script.find("EXECUTE PROCEDURE " + unknown + "(") != std::string::npos)
      return UnknownProcedure(script, file, unknown);
    if (!file.empty() && !script.empty() &&
        UpperAscii(script).find("CONNECT ") != std::string::npos)
      return LoginCheck(script, file, Upper(args[0]).find(L"FIREBIRD_2_1") != std::wstring::npos);
  }
  return {};
}

// The question of a tool that STANDIN_ASK_{NAME} names (see the top).
Answer AskOnTheConsole() {
  HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
    return {1, "gbak: ERROR:Unexpected end of file on backup file\r\n"
               "gbak:Exiting before completion due to errors\r\n"};
  }
  const char question[] =
      "Done with volume #1, \"backup\"\r\n Press return to reopen that file, or type a new\r\n"
      " name followed by return to open a different file.\r\n  Name: ";
  for (;;) {
    DWORD written = 0, got = 0;
    WriteFile(out, question, sizeof question - 1, &written, nullptr);
    char key[256];
    if (!ReadFile(in, key, sizeof key, &got, nullptr)) Sleep(1000);
    const char again[] = "Could not read from file\r\n";
    WriteFile(out, again, sizeof again - 1, &written, nullptr);
  }
}

// A run that STANDIN_FAIL_{NAME} makes fail: isql on a script reports a failed statement.
Answer FailedRun(const std::wstring& tool, const std::vector<std::wstring>& args) {
  Answer answer{1, ""};
  const std::wstring file = ScriptArgument(args);
  if (tool == L"ISQL" && !file.empty())
    answer.output = "Statement failed, SQLSTATE = 42000\r\n"
                    "unsuccessful metadata update\r\n"
                    "-the stand-in was told to fail\r\n"
                    "After line 1 in file " + Oem(file) + "\r\n";
  return answer;
}

bool TextHolds(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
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

  const std::wstring tool = Upper(name);
  const std::wstring fail_on = Environment((L"STANDIN_FAIL_" + tool).c_str());
  const bool fail = fail_on == L"1" || (!fail_on.empty() && TextHolds(command_line, fail_on));
  const std::wstring ask_on = Environment((L"STANDIN_ASK_" + tool).c_str());
  const bool ask = !ask_on.empty() && TextHolds(command_line, ask_on);
  const Answer answer = fail ? FailedRun(tool, args) : ask ? AskOnTheConsole() : Respond(tool, args);
  const int status = answer.status;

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

  const std::wstring silent_on = Environment((L"STANDIN_SILENT_" + Upper(name)).c_str());
  if (!silent_on.empty() && TextHolds(command_line, silent_on)) Sleep(6000);
  WriteStdout(Utf8(exe) + ": stand-in tool\r\n");
  WriteStdout(std::to_string(args.size() - 1) + " argument(s)\r\n");
  if (!answer.output.empty()) WriteStdout(answer.output);
  if (!fail) Produce(name, args);
  const std::wstring hang_on = Environment((L"STANDIN_HANG_" + Upper(name)).c_str());
  if (!hang_on.empty() && TextHolds(command_line, hang_on)) {
    SetConsoleCtrlHandler(nullptr, TRUE);
    Sleep(120000);
    return 0;
  }
  return status;
}
