// Registry reads of the Windows host: one text value below HKEY_LOCAL_MACHINE. The program is
// built for 64 bits, so a key path without WOW6432Node reaches the 64-bit view.

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

/// Closes an open key when it goes out of scope, on every way out.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::optional<RegistryValue> WindowsHost::ReadRegistryText(const std::string& key,
                                                           const std::string& value) {
  OpenKey open;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(key).c_str(), 0, KEY_ALL_ACCESS, open.out()) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring name = Widen(value);
  DWORD type = 0, size = 0;
  LSTATUS status = RegQueryValueExW(open.get(), name.c_str(), nullptr, &type, nullptr, &size);
  std::vector<wchar_t> data;
  while (status == ERROR_SUCCESS) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) return RegistryValue::OtherType();
    // Room for the data and a terminating NUL that the stored value may lack.
    data.assign(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    status = RegQueryValueExW(open.get(), name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
    if (status == ERROR_SUCCESS) break;
    if (status == ERROR_MORE_DATA) {  // the value grew between the two reads
      status = RegQueryValueExW(open.get(), name.c_str(), nullptr, &type, nullptr, &size);
    }
  }
  // A missing value (or one that cannot be read) reads as empty text.
  if (status != ERROR_SUCCESS) return RegistryValue::Text("");
  if (type != REG_SZ && type != REG_EXPAND_SZ) return RegistryValue::OtherType();
  std::wstring text(data.data(), std::min<std::size_t>(size / sizeof(wchar_t), data.size()));
  std::size_t nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  return RegistryValue::Text(Narrow(text));
}

}  // namespace updater
