/*
 * Stands in for Windows in the tests: files, console, registry, clock and child processes are all
 * held in memory. Files and folders live in `entries_`, a sorted map whose keys are full paths in
 * upper case, so nearly each file call starts with `Key` or `Find`. Calls that act on the system
 * write a line to `journal`, most of them before the outcome is known, so a test sees failed
 * attempts too. Children are scripts that `StartChild` picks and `FakeChildProcess` plays back.
 * Time moves only through `clock_ms`, when a child is read or the program sleeps.
 */
#include "fake_host.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "failure.h"
#include "host/file_errors.h"
#include "memory_file.h"
#include "text/text_codec.h"

namespace updater::testing {
namespace {

// Windows error codes. `SystemMessage` finds words only for those listed in `system_messages`; the
// constructor fills in four of these.
constexpr std::uint32_t kBrokenPipe = 109;
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kAlreadyExists = 183;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kNotReady = 21;
constexpr std::uint32_t kNotAFolder = 267;  // ERROR_DIRECTORY

// Changes ASCII letters only, byte by byte, so the length stays the same and accented letters keep
// their case. `MoveNoReplace` relies on the equal length of a key and its display path.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool IsAbsolute(const std::string& p) {
  return (p.size() >= 2 && p[1] == ':') || (!p.empty() && p[0] == '\\');
}

// Wildcard match of a file name, letter case ignored; "*.zip" also matches "e.zipx" as the
// system's search does through short names, which tests do not rely on.
bool Matches(const std::string& pattern, const std::string& name) {
  // On a `*` the position is remembered, and a later mismatch returns there and lets the star take
  // one more character. With "*B" and "ABB", the star first takes A, the B matches too early, and
  // the retry takes AB and matches the last B.
  std::string p = Upper(pattern), n = Upper(name);
  size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Stars left over match nothing; other pattern left over means the name was too short.
  return pi == p.size();
}

/// A scripted child: each read delivers the rest of the current chunk, at most the bytes the
/// read asks for, decoded as the Windows host decodes them (code page 850, or
/// the bytes themselves for UTF-8, up to the first zero byte). Holds three handles (process, thread, read end) until it is destroyed.
class FakeChildProcess : public ChildProcess {
 public:
  // The count goes up by three here and down by three in the destructor, so a test can see from
  // `open_handles` whether a child was released.
  FakeChildProcess(FakeHost& host, std::vector<std::string> chunks, std::uint32_t exit_code,
                   ChildOutputCode code)
      : host_(host), chunks_(std::move(chunks)), exit_code_(exit_code), code_(code) {
    host_.open_handles += 3;
  }
  ~FakeChildProcess() override { host_.open_handles -= 3; }
  // A copy would give back the same three handles a second time.
  FakeChildProcess(const FakeChildProcess&) = delete;
  FakeChildProcess& operator=(const FakeChildProcess&) = delete;

  // Once a read has ended the output, each later call returns nullopt without touching the script.
  // An empty chunk also ends it, with the code of a successful read. `most` limits the raw bytes,
  // so text decoded from code page 850 can be longer.
  std::optional<std::string> ReadUpTo(std::size_t most) override {
    if (ended_) return std::nullopt;
    SystemStatus read;
    const std::string bytes = Read(&read, most);
    if (!read || bytes.empty()) {
      ended_ = true;
      end_code_ = read.code;
    }
    if (bytes.empty()) return std::nullopt;
    // `c_str()` cuts at the first zero byte. A chunk that starts with one gives an empty string,
    // which is not the end of the output.
    if (code_ == ChildOutputCode::Utf8) return std::string(bytes.c_str());
    return codec::Cp850ToUtf8(std::string(bytes.c_str()));
  }
  // Zero until the output has ended; a script played to its end gives the broken pipe code.
  std::uint32_t EndCode() const override { return end_code_; }
  std::uint32_t Wait() override {
    host_.journal.push_back("wait");
    // A child that was running when the host ended its children exits with 1, whatever its script
    // says.
    return host_.children_ended > ended_at_start_ ? 1 : exit_code_;
  }

 private:
  /// What one read of the pipe delivers, and how the read ended.
  std::string Read(SystemStatus* status, std::size_t most) {
    if (host_.children_ended > ended_at_start_) next_ = chunks_.size();  // ended by the host
    if (next_ < chunks_.size()) {
      const std::string& chunk = chunks_[next_];
      // A 10-byte chunk read 4 bytes at a time gives 4, 4 and 2, and each of the three reads moves
      // the clock by `ms_per_chunk`. Two chunks are never joined in one read.
      const std::size_t n = std::min(most, chunk.size() - offset_);
      std::string bytes = chunk.substr(offset_, n);
      offset_ += n;
      host_.clock_ms += host_.ms_per_chunk;
      if (offset_ == chunk.size()) {
        ++next_;
        offset_ = 0;
      }
      *status = SystemStatus{};
      return bytes;
    }
    *status = SystemStatus::Failed(kBrokenPipe);
    return std::string();
  }

  // The child refers to its host up to its destructor, so the host must outlive it.
  FakeHost& host_;
  std::vector<std::string> chunks_;
  std::uint32_t exit_code_;
  ChildOutputCode code_;
  std::size_t next_ = 0, offset_ = 0;
  // Taken when the child is made, from `host_`, which must stay declared above it: members are
  // initialised in the order of declaration. Only a later `EndChildren` raises the host's count
  // above this.
  int ended_at_start_ = host_.children_ended;
  bool ended_ = false;
  std::uint32_t end_code_ = 0;
};

}  // namespace

// Keeps the whole content and stores it anew at each write, so the file shows what has been
// written before it is closed.
class FakeOutputFile : public OutputFile {
 public:
  FakeOutputFile(FakeHost& host, std::string path, std::optional<FakeHost::StreamFault> fault)
      : host_(host), path_(std::move(path)), fault_(fault) {}
  void Write(const void* data, std::size_t size) override {
    // Fails before anything is added, so the file keeps what it held. An unset `fault_` equals
    // neither kind.
    if (fault_ == FakeHost::StreamFault::WriteFails) Fail();
    bytes_.append(static_cast<const char*>(data), size);
    host_.StoreFile(path_, bytes_);
  }
  void Close() override {
    // By now the writes have been stored: a failing close leaves a file with its full content
    // behind, which the program under test has to deal with.
    if (fault_ == FakeHost::StreamFault::CloseFails) Fail();
    host_.StoreFile(path_, bytes_);
  }

 private:
  [[noreturn]] void Fail() {
    throw FileWriteFailure(path_, "Não há espaço suficiente no disco.");
  }

  FakeHost& host_;
  std::string path_;
  std::string bytes_;
  std::optional<FakeHost::StreamFault> fault_;
};

// The messages end in a line break, as those of Windows do. The current folder is added because
// writing and creating need an existing parent; a test that changes `cwd` later must see to its
// folder itself.
FakeHost::FakeHost() {
  system_messages[kFileNotFound] = "O sistema não pode encontrar o arquivo especificado.\r\n";
  system_messages[kAccessDenied] = "Acesso negado.\r\n";
  system_messages[kBrokenPipe] = "O pipe foi finalizado.\r\n";
  system_messages[kAlreadyExists] = "Não é possível criar um arquivo já existente.\r\n";
  AddDir(cwd);
}

// Gives the full path in the letter case it was given in. With `cwd` at C:\APP, "a.txt" becomes
// C:\APP\a.txt and "\a.txt" becomes C:\a.txt. Parts such as `..` stay as they are written.
std::string FakeHost::Resolve(const std::string& given) const {
  // The Win32 API takes a path up to its first NUL.
  const std::string path = given.substr(0, given.find('\0'));
  std::string p = IsAbsolute(path) ? path : cwd + "\\" + path;
  if (p.size() >= 1 && p[0] == '\\' && !(p.size() >= 2 && p[1] == '\\')) {
    p = cwd.substr(0, 2) + p;  // root of the current drive
  }
  std::string out;
  for (char c : p) {
    if (c == '\\' && !out.empty() && out.back() == '\\') continue;
    out.push_back(c);
  }
  if (out.size() > 3 && out.back() == '\\') out.pop_back();
  return out;
}

// Makes paths that differ in ASCII case or in being relative meet in one entry. A relative path is
// taken from `cwd` at the time of the call.
std::string FakeHost::Key(const std::string& path) const { return Upper(Resolve(path)); }

std::string FakeHost::Parent(const std::string& key) const {
  size_t pos = key.find_last_of('\\');
  if (pos == std::string::npos) return "";
  if (pos == 2 && key[1] == ':') return key.substr(0, 3);
  return key.substr(0, pos);
}

// The pointer stays good while other entries come and go, as `std::map` does not move them, but
// not once this entry is erased.
FakeHost::Entry* FakeHost::Find(const std::string& path) {
  auto it = entries_.find(Key(path));
  return it == entries_.end() ? nullptr : &it->second;
}
const FakeHost::Entry* FakeHost::Find(const std::string& path) const {
  auto it = entries_.find(Key(path));
  return it == entries_.end() ? nullptr : &it->second;
}

// Each entry put here gets a new number, which `IdentifyFile` turns into the file's identity. Code
// that must keep a file's identity assigns to `entries_` directly or changes the bytes in place.
FakeHost::Entry& FakeHost::Put(const std::string& key, Entry entry) {
  entry.number = ++last_number_;
  return entries_[key] = std::move(entry);
}

void FakeHost::AddDir(const std::string& path, bool hidden, bool system) {
  std::string key = Key(path);
  for (std::string p = Parent(key); !p.empty() && !entries_.count(p); p = Parent(p)) {
    // Parents made on the way have only the key to show, so `Entries` lists them in upper case. A
    // test that cares about their case adds them first.
    Put(p, Entry{p, true, false, false, {}});
    if (p.size() <= 3) break;
  }
  Put(key, Entry{Resolve(path), true, hidden, system, {}});
}

void FakeHost::AddFile(const std::string& path, const std::string& bytes, bool hidden,
                       bool system) {
  std::string key = Key(path);
  std::string parent = Parent(key);
  if (!parent.empty() && !entries_.count(parent)) AddDir(parent);
  Put(key, Entry{Resolve(path), false, hidden, system, bytes});
}

// Refuses copies onto this path and the calls that create or write it; moves and deletions do not
// look at it.
void FakeHost::DenyWrite(const std::string& path) { denied_[Key(path)] = true; }

// Read when `CreateForWrite` opens the file, so it has to be set before that; a stream already
// open is not affected.
void FakeHost::FailStream(const std::string& path, StreamFault fault) {
  stream_faults_[Key(path)] = fault;
}

// An existing file keeps its number, display name and flags, and only its bytes change. Neither
// the parent nor a denial is checked here: callers do that first.
void FakeHost::StoreFile(const std::string& path, const std::string& bytes) {
  std::string key = Key(path);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.bytes = bytes;
  } else {
    Put(key, Entry{Resolve(path), false, false, false, bytes});
  }
}

bool FakeHost::Exists(const std::string& path) const { return Find(path) != nullptr; }
bool FakeHost::IsDir(const std::string& path) const {
  const Entry* e = Find(path);
  return e && e->dir;
}
// The reference shows later writes to the file and ends with the entry.
const std::string& FakeHost::Content(const std::string& path) const {
  const Entry* e = Find(path);
  if (!e || e->dir) throw std::out_of_range("no file " + path);
  return e->bytes;
}
std::vector<std::string> FakeHost::Entries() const {
  std::vector<std::string> out;
  for (const auto& [key, e] : entries_) out.push_back(e.display);
  // The map is sorted by key, in upper case, so the displayed names need a sort of their own.
  std::sort(out.begin(), out.end());
  return out;
}
std::vector<std::string> FakeHost::Actions() const {
  std::vector<std::string> out;
  for (const auto& line : journal)
    if (line.rfind("console: ", 0) != 0) out.push_back(line);
  return out;
}

void FakeHost::WriteLine(const std::string& text) {
  // With 2 set, two lines get through and the third throws. A refused line is not counted, so the
  // console goes on failing from then on.
  if (fail_console_write_at && console_writes_ >= *fail_console_write_at) {
    throw Failure(kConsoleErrorKind, "I/O error 105");
  }
  ++console_writes_;
  console.push_back(text);
  journal.push_back("console: " + text);
}

std::string FakeHost::ReadLine() {
  // The hook gets the number of reads already made and runs before `input` is looked at, so it may
  // still add the line to be returned. When the input is used up, an empty line comes back and
  // nothing blocks.
  if (before_read) before_read(reads_);
  ++reads_;
  journal.push_back("read line");
  return input_pos_ < input.size() ? input[input_pos_++] : std::string();
}

std::string FakeHost::Utf8ToAnsi(const std::string& utf8) { return codec::Utf8ToCp1252(utf8); }

std::string FakeHost::AnsiToUtf8(const std::string& bytes) { return codec::Cp1252ToUtf8(bytes); }

void FakeHost::ShowWindowTitle(const std::string& title) {
  // Without a window title there is no window to show one in, and nothing is recorded.
  if (!window_title) return;
  window_title = title;
  titles.push_back(title);
}

void FakeHost::Sleep(unsigned milliseconds) {
  clock_ms += milliseconds;
  journal.push_back("sleep: " + std::to_string(milliseconds));
}

std::optional<std::string> FakeHost::EnvironmentVariable(const std::string& name) {
  for (const auto& [k, v] : env)
    if (Upper(k) == Upper(name)) return v;
  return std::nullopt;
}

// One version, or one error, serves for each path asked for.
SystemResult<FileVersion> FakeHost::ReadFileVersion(const std::string&) {
  if (!file_version) return SystemStatus::Failed(version_error);
  return *file_version;
}

std::optional<std::string> FakeHost::SystemMessage(std::uint32_t code) {
  auto it = system_messages.find(code);
  if (it == system_messages.end()) return std::nullopt;
  return it->second;
}

// Key and value names ignore letter case. An absent key gives nullopt, while a key without the
// value gives a text, so callers can tell the two apart.
std::optional<RegistryValue> FakeHost::ReadRegistryText(const std::string& key,
                                                        const std::string& value) {
  for (const auto& [k, values] : registry) {
    if (Upper(k) != Upper(key)) continue;
    for (const auto& [name, v] : values)
      if (Upper(name) == Upper(value)) return v;
    return RegistryValue::Text("");
  }
  return std::nullopt;
}

bool FakeHost::FileExists(const std::string& path) {
  const Entry* e = Find(path);
  return e && !e->dir;
}

bool FakeHost::DirectoryExists(const std::string& path) {
  const Entry* e = Find(path);
  return e && e->dir;
}

std::optional<std::string> FakeHost::FindFirstMatch(const std::string& pattern) {
  std::string folder = Key(cwd);
  for (const auto& [key, e] : entries_) {  // sorted by name, as the search returns them here
    // The second test matters when `cwd` is a drive root, which is its own parent and would
    // otherwise turn up in its own listing.
    if (Parent(key) != folder || key == folder) continue;
    std::string name = e.display.substr(e.display.find_last_of('\\') + 1);
    // Hidden and system entries are passed over here, unlike in `FilesMatching`; folders can be
    // returned as well as files.
    if (!Matches(pattern, name) || e.hidden || e.system) continue;
    return name;
  }
  return std::nullopt;
}

SystemStatus FakeHost::MoveNoReplace(const std::string& from, const std::string& to) {
  journal.push_back("move: " + from + " -> " + to);
  Entry* e = Find(from);
  // The order decides the code when several things are wrong: no source, then a target in the way,
  // then a source held open.
  if (!e) return SystemStatus::Failed(kFileNotFound);
  if (Find(to)) return SystemStatus::Failed(kAlreadyExists);
  if (held_open_.count(Key(from))) return SystemStatus::Failed(kSharingViolation);
  Entry moved = *e;
  moved.display = Resolve(to);
  const std::string from_key = Key(from), to_key = Key(to);
  if (moved.dir) {  // a folder takes what it holds along
    // The closing backslash keeps C:\AB from counting as something inside C:\A.
    const std::string inside = from_key + "\\";
    // Moved children wait here until the walk is over; put straight into `entries_`, they could be
    // met again by the same loop.
    std::map<std::string, Entry> kept;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->first.rfind(inside, 0) != 0) {
        ++it;
        continue;
      }
      Entry child = it->second;
      // Swaps the front of the path and keeps the rest as displayed: with C:\A moved to C:\B,
      // C:\A\x.txt becomes C:\B\x.txt. `e` may still be read because the folder's own entry is
      // erased only after the loop.
      child.display = moved.display + child.display.substr(e->display.size());
      kept[to_key + it->first.substr(from_key.size())] = child;
      it = entries_.erase(it);
    }
    entries_.insert(kept.begin(), kept.end());
  }
  entries_.erase(from_key);
  // Assigned without `Put`, so the moved entry keeps its number and with it its identity.
  entries_[to_key] = moved;
  return SystemStatus{};
}

SystemStatus FakeHost::MoveReplacing(const std::string& from, const std::string& to) {
  journal.push_back("move-replace: " + from + " -> " + to);
  Entry* e = Find(from);
  if (!e) return SystemStatus::Failed(kFileNotFound);
  if (held_open_.count(Key(from)) || held_open_.count(Key(to)))
    return SystemStatus::Failed(kSharingViolation);
  // Copied first, since the erase below destroys what `e` points to. An entry at the target is
  // replaced whole, number included.
  Entry moved = *e;
  moved.display = Resolve(to);
  entries_.erase(Key(from));
  entries_[Key(to)] = moved;
  return SystemStatus{};
}

SystemStatus FakeHost::CopyReplacing(const std::string& from, const std::string& to) {
  journal.push_back("copy: " + from + " -> " + to);
  const Entry* e = Find(from);
  if (!e || e->dir) return SystemStatus::Failed(kFileNotFound);
  if (!entries_.count(Parent(Key(to))) || denied_.count(Key(to)))
    return SystemStatus::Failed(kAccessDenied);
  std::string bytes = e->bytes;
  // Goes through `StoreFile`, so an existing target keeps its own number while a new one gets a
  // fresh one.
  StoreFile(to, bytes);
  return SystemStatus{};
}

SystemStatus FakeHost::RemoveFile(const std::string& path) {
  journal.push_back("delete: " + path);
  Entry* e = Find(path);
  if (!e || e->dir) return SystemStatus::Failed(kFileNotFound);
  // A file both held open and undeletable reports the sharing violation.
  if (held_open_.count(Key(path))) return SystemStatus::Failed(kSharingViolation);
  if (undeletable_.count(Key(path))) return SystemStatus::Failed(kAccessDenied);
  entries_.erase(Key(path));
  return SystemStatus{};
}

// Makes one level only, unlike `AddDir`: the parent must be there already.
SystemStatus FakeHost::MakeDirectory(const std::string& path) {
  journal.push_back("mkdir: " + path);
  std::string key = Key(path);
  if (entries_.count(key)) return SystemStatus::Failed(kAlreadyExists);
  if (!entries_.count(Parent(key))) return SystemStatus::Failed(3);
  entries_[key] = Entry{Resolve(path), true, false, false, {}};
  return SystemStatus{};
}

std::string FakeHost::ReadWholeFile(const std::string& path) {
  journal.push_back("read: " + path);
  const Entry* e = Find(path);
  if (!e || e->dir) {
    throw FileOpenFailure(path, SystemMessage(kFileNotFound).value_or(std::string()));
  }
  return e->bytes;
}

void FakeHost::WriteWholeFile(const std::string& path, const std::string& bytes) {
  journal.push_back("write: " + path);
  // The hook runs before the checks and the lookup, so a test can change the files at this moment
  // and the write meets the changed state.
  if (before_write) before_write(path, bytes);
  std::string key = Key(path);
  const Entry* e = Find(path);
  if (denied_.count(key) || !entries_.count(Parent(key)) || (e && e->dir)) {
    throw FileCreateFailure(path, SystemMessage(kAccessDenied).value_or(std::string()));
  }
  StoreFile(path, bytes);
}

// Checks as `WriteWholeFile` does but returns a status where that one throws. An existing file is
// emptied.
SystemStatus FakeHost::CreateEmptyFile(const std::string& path) {
  journal.push_back("write: " + path);
  const std::string key = Key(path);
  const Entry* e = Find(path);
  if (denied_.count(key) || !entries_.count(Parent(key)) || (e && e->dir))
    return SystemStatus::Failed(kAccessDenied);
  StoreFile(path, "");
  return SystemStatus{};
}

std::unique_ptr<InputFile> FakeHost::OpenForRead(const std::string& path) {
  journal.push_back("open: " + path);
  const Entry* e = Find(path);
  if (!e || e->dir) {
    throw FileOpenFailure(path, SystemMessage(kFileNotFound).value_or(std::string()));
  }
  return std::make_unique<MemoryFile>(e->bytes);
}

std::unique_ptr<OutputFile> FakeHost::CreateForWrite(const std::string& path) {
  journal.push_back("write: " + path);
  std::string key = Key(path);
  const Entry* e = Find(path);
  if (denied_.count(key) || !entries_.count(Parent(key)) || (e && e->dir)) {
    throw FileCreateFailure(path, SystemMessage(kAccessDenied).value_or(std::string()));
  }
  // The file is there, and empty, from the moment it is opened, even if nothing is ever written.
  StoreFile(path, "");
  std::optional<StreamFault> fault;
  if (auto it = stream_faults_.find(key); it != stream_faults_.end()) fault = it->second;
  return std::make_unique<FakeOutputFile>(*this, path, fault);
}

std::optional<std::uint64_t> FakeHost::FileSize(const std::string& path) {
  const Entry* e = Find(path);
  if (!e || e->dir) return std::nullopt;
  return e->bytes.size();
}

// The entry's number serves as creation time and file id, so both survive a rewrite or a move,
// while a file deleted and written again looks new.
SystemResult<FileIdentity> FakeHost::IdentifyFile(const std::string& path) {
  const Entry* e = Find(path);
  if (!e || e->dir) return SystemStatus::Failed(kFileNotFound);
  FileIdentity identity;
  identity.volume = 0x1E5A0C1D;
  identity.size = e->bytes.size();
  identity.created = e->number;
  identity.written = now;
  const std::string key = Key(path);
  bool fat = false;
  // The listed root is put in upper case but not resolved, so it must be written as a full path.
  // Files on such a volume get no `file_id`, and callers have to fall back on the other fields.
  for (const std::string& root : fat_volumes) fat = fat || key.rfind(Upper(root), 0) == 0;
  if (!fat) identity.file_id = std::to_string(e->number);
  return identity;
}

// Lists the files directly in the folder, hidden ones included, sorted by displayed name. An
// unknown folder gives an empty list, not an error.
std::vector<std::string> FakeHost::FilesMatching(const std::string& folder,
                                                 const std::string& pattern) {
  std::vector<std::string> names;
  const std::string folder_key = Key(folder);
  for (const auto& [key, e] : entries_) {
    if (e.dir || Parent(key) != folder_key) continue;
    std::string name = e.display.substr(e.display.find_last_of('\\') + 1);
    if (Matches(pattern, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> FakeHost::FoldersMatching(const std::string& folder,
                                                   const std::string& pattern) {
  std::vector<std::string> names;
  for (const std::string& key : ChildrenOf(Key(folder))) {
    const Entry& e = entries_.at(key);
    std::string name = e.display.substr(e.display.find_last_of('\\') + 1);
    if (e.dir && Matches(pattern, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Returns direct children only. Keys that share a prefix stand together in the sorted map, so the
// walk starts at the first and stops at the first that lacks it.
std::vector<std::string> FakeHost::ChildrenOf(const std::string& key) const {
  std::vector<std::string> keys;
  const std::string inside = key.back() == '\\' ? key : key + "\\";
  for (auto it = entries_.lower_bound(inside); it != entries_.end(); ++it) {
    if (it->first.rfind(inside, 0) != 0) break;
    // For a drive root, `inside` equals the key and the walk begins at the root itself, which must
    // not be its own child or `RemoveEntry` would recurse without end.
    if (it->first != key && Parent(it->first) == key) keys.push_back(it->first);
  }
  return keys;
}

// Removes children before their folder and stops at the first failure, so what was removed up to
// then stays removed. `key` must exist, as `at` throws otherwise. `ChildrenOf` returns its own
// list, which the erasing does not disturb.
SystemStatus FakeHost::RemoveEntry(const std::string& key) {
  if (entries_.at(key).dir) {
    for (const std::string& child : ChildrenOf(key)) {
      const SystemStatus removed = RemoveEntry(child);
      if (!removed) return removed;
    }
  }
  if (held_open_.count(key)) return SystemStatus::Failed(kSharingViolation);
  if (undeletable_.count(key)) return SystemStatus::Failed(kAccessDenied);
  entries_.erase(key);
  return SystemStatus{};
}

SystemStatus FakeHost::RemoveFolderTree(const std::string& path) {
  journal.push_back("remove tree: " + path);
  const std::string key = Key(path);
  const Entry* e = Find(path);
  // A path whose parent exists is a file not found; without the parent, the path itself is not
  // found.
  if (!e) return SystemStatus::Failed(entries_.count(Parent(key)) ? kFileNotFound : kPathNotFound);
  if (!e->dir) return SystemStatus::Failed(kNotAFolder);
  return RemoveEntry(key);
}

// Adds up the files at all depths, not just the direct ones; an empty folder gives 0 and an absent
// one nullopt.
std::optional<std::uint64_t> FakeHost::FolderSize(const std::string& path) {
  const Entry* folder = Find(path);
  if (!folder || !folder->dir) return std::nullopt;
  const std::string key = Key(path);
  const std::string inside = key.back() == '\\' ? key : key + "\\";
  std::uint64_t bytes = 0;
  for (const auto& [entry_key, e] : entries_)
    if (!e.dir && entry_key.rfind(inside, 0) == 0) bytes += e.bytes.size();
  return bytes;
}

SystemResult<std::string> FakeHost::VolumeFormat(const std::string& path) {
  const std::string key = Key(path);
  std::size_t longest = 0;
  std::optional<std::string> format = "NTFS";
  for (const auto& [folder, listed] : volume_formats) {
    std::string prefix = Key(folder);
    if (prefix.back() != '\\') prefix += "\\";
    // The added backslash lets a folder match itself and keeps C:\MNT2 out of C:\MNT.
    const bool holds = (key + "\\").rfind(prefix, 0) == 0;
    if (!holds || prefix.size() <= longest) continue;
    longest = prefix.size();
    format = listed;
  }
  if (!format) return SystemStatus::Failed(kNotReady);
  return *format;
}

std::optional<Volume> FakeHost::VolumeSpace(const std::string& path) {
  const std::string full = Resolve(path);
  Volume volume;
  if (full.rfind("\\\\", 0) == 0) {  // \\server\share\ ...
    const std::size_t share_end = full.find('\\', full.find('\\', 2) + 1);
    volume.root = (share_end == std::string::npos ? full : full.substr(0, share_end)) + "\\";
  } else {
    volume.root = full.substr(0, 3);
  }
  const auto listed = free_space.find(volume.root);
  // A volume not listed has 1 TiB free, so tests that do not care about space need no set-up. One
  // listed without a number gives nullopt: its space cannot be told.
  if (listed == free_space.end()) {
    volume.free_bytes = std::uint64_t{1} << 40;
    return volume;
  }
  if (!listed->second) return std::nullopt;
  volume.free_bytes = *listed->second;
  return volume;
}

ChildStart FakeHost::StartChild(const CommandLine& arguments, std::uint16_t show_mode,
                                const std::string& work_dir, ChildOutputCode code,
                                const EnvironmentChanges& environment) {
  // Journalled as the system would see it: one line.
  const StartedTool tool(arguments, environment);
  started.push_back(tool);
  // Setting A to 1 and removing B adds "; env: A=1, -B" to the journal line; without changes
  // nothing is added.
  std::string changes;
  for (const auto& [name, value] : environment.set)
    changes += (changes.empty() ? "; env: " : ", ") + name + "=" + value;
  for (const std::string& name : environment.removed)
    changes += (changes.empty() ? "; env: -" : ", -") + name;
  journal.push_back("run(" + std::to_string(show_mode) + "): " + tool.text + " @ " + work_dir +
                    changes);
  // Checked after the journal and `started` are written, so a start that fails is still recorded.
  if (pipe_fails) return ChildStartFailure{ChildStartFailure::Step::Pipe, kBrokenPipe};
  FakeChild script;
  // A tool the host models is answered first, and `on_run` is asked only about the rest. With
  // neither, a default `FakeChild` is played.
  if (std::optional<FakeChild> modelled = AnswerModelledTool(tool)) {
    script = std::move(*modelled);
  } else if (on_run) {
    script = on_run(tool);
  }
  if (script.start_fails) {
    return ChildStartFailure{ChildStartFailure::Step::Process, script.start_error};
  }
  // The script's whole effect on the files happens at the start, before its first output is read,
  // and not at all if the start fails.
  if (script.effect) script.effect();
  return std::unique_ptr<ChildProcess>(
      std::make_unique<FakeChildProcess>(*this, script.chunks, script.exit_code, code));
}

// Throws `ProcessEnded` where the real process would end, so the test regains control. Without a
// routine the system's own ending applies, with status -1; a routine that returns `kGoOn` lets the
// program continue.
void FakeHost::Interrupt(Interruption kind) {
  if (!interrupt_routine_) {
    journal.push_back("process ended by the system");
    throw ProcessEnded{-1};
  }
  const int status = interrupt_routine_(kind);
  if (status == kGoOn) {
    journal.push_back("interruption: goes on");
    return;
  }
  journal.push_back("process ended: " + std::to_string(status));
  throw ProcessEnded{status};
}

namespace {
// Empties the host's slot when destroyed, after which a test finds no function to call. It refers
// to that slot, so the host must outlive it.
class FakeTicker : public Ticker {
 public:
  explicit FakeTicker(std::function<void()>& slot) : slot_(slot) {}
  ~FakeTicker() override { slot_ = nullptr; }

 private:
  std::function<void()>& slot_;
};
}  // namespace

// Nothing ticks by itself: the function waits in `ticker` for the test to call it. There is one
// slot, so a ticker has to be destroyed before the next one starts, or its destructor would clear
// the newer function.
std::unique_ptr<Ticker> FakeHost::StartTicker(std::function<void()> each_second) {
  ticker = std::move(each_second);
  return std::make_unique<FakeTicker>(ticker);
}

// Only raises the count. Children already started notice it at their next read or `Wait`; those
// started afterwards begin from the new count and run normally.
void FakeHost::EndChildren() {
  ++children_ended;
  journal.push_back("end children");
}

}  // namespace updater::testing
