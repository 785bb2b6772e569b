// The environment block of a child that does not inherit the program's environment as it is:
// the program's variables with the changes made, sorted as the system wants, in UTF-16 for
// CreateProcessW with CREATE_UNICODE_ENVIRONMENT.

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "host/child_environment.h"
#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

/// The program's own variables, "NAME=value" each; none when the system cannot give them.
std::vector<std::string> ProgramEnvironment() {
  std::vector<std::string> entries;
  wchar_t* const strings = ::GetEnvironmentStringsW();
  if (strings == nullptr) return entries;
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1)
    entries.push_back(Narrow(entry));
  ::FreeEnvironmentStringsW(strings);
  return entries;
}

}  // namespace

std::wstring EnvironmentBlock(const EnvironmentChanges& changes) {
  std::wstring block;
  for (const std::string& entry : ChildEnvironment(ProgramEnvironment(), changes)) {
    block += Widen(entry);
    block.push_back(L'\0');
  }
  // The block ends with an empty entry; an empty block is two zeros all the same.
  if (block.empty()) block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

}  // namespace updater
