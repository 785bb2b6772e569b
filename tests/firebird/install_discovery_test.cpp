#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "fake_host.h"
#include "funcoes.h"

namespace updater {
namespace {

using testing::FakeHost;

constexpr char kInstances[] = "Software\\Firebird Project\\Firebird Server\\Instances";
constexpr char kInstances32[] =
    "SOFTWARE\\WOW6432Node\\Firebird Project\\Firebird Server\\Instances";
constexpr char kVersionMessage[] =
    "O Firebird instalado como DefaultInstance não é da versão 2.1.\r\nVersão encontrada: ";

/// GetDirInstall's result, or the failure report ("kind: message").
std::string Outcome(FakeHost& host) {
  try {
    return TFuncoes::GetDirInstall(host);
  } catch (const Failure& failure) {
    return failure.report();
  }
}

RegistryValue Text(const std::string& text) { return RegistryValue::Text(text); }

/// One registry key as a case lays it out: absent, present without "DefaultInstance", or
/// present with that value.
struct Key {
  bool present = false;
  std::optional<RegistryValue> default_instance;
};
const Key kAbsent{};
const Key kWithoutValue{true, std::nullopt};
Key With(const std::string& text) { return {true, Text(text)}; }
const Key kNotText{true, RegistryValue::OtherType()};

void Lay(FakeHost& host, const std::string& key_name, const Key& key) {
  if (!key.present) return;
  auto& values = host.registry[key_name];
  values["Path"] = Text("C:\\Outro");  // another value of the same key
  if (key.default_instance) values["DefaultInstance"] = *key.default_instance;
}

TEST(GetDirInstall, ProbesTheProgramFoldersBeforeTheRegistry) {
  // The registry holds another version here: a case that reads it ends with the version failure.
  const std::string kRegistryDecides =
      std::string("Exception: ") + kVersionMessage + "D:\\Outro\\Firebird_2_5\\";
  struct Case {
    std::optional<std::string> program_files_x86;
    std::optional<std::string> program_files;
    std::vector<std::string> folders;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\Program Files (x86)", "C:\\Program Files",
       {"C:\\Program Files (x86)\\Firebird\\Firebird_2_1"},
       "C:\\Program Files (x86)\\Firebird"},
      // Kept although the folder does not exist.
      {"C:\\Program Files (x86)", "C:\\Program Files",
       {"C:\\Program Files\\Firebird\\Firebird_2_1"},
       "C:\\Program Files (x86)\\Firebird"},
      {std::nullopt, "C:\\Program Files", {"C:\\Program Files\\Firebird\\Firebird_2_1"},
       "C:\\Program Files\\Firebird"},
      {std::nullopt, std::nullopt, {"C:\\Program Files\\Firebird\\Firebird_2_1"},
       "C:\\Program Files\\Firebird"},
      {std::nullopt, std::nullopt, {"C:\\Program Files (x86)\\Firebird\\Firebird_2_1"},
       "C:\\Program Files (x86)\\Firebird"},
      {std::nullopt, std::nullopt, {}, kRegistryDecides},
      // A Firebird folder without the 2.1 kit rules the candidate out; the next is not tried.
      {"C:\\Program Files (x86)", "C:\\Program Files",
       {"C:\\Program Files (x86)\\Firebird", "C:\\Program Files\\Firebird\\Firebird_2_1"},
       kRegistryDecides},
      {std::nullopt, std::nullopt,
       {"C:\\Program Files (x86)\\Firebird", "C:\\Program Files\\Firebird\\Firebird_2_1"},
       kRegistryDecides},
      // Blank or empty variables count as absent; values are trimmed.
      {" \t ", "C:\\Program Files", {}, "C:\\Program Files\\Firebird"},
      {"", "", {"C:\\Program Files\\Firebird\\Firebird_2_1"}, "C:\\Program Files\\Firebird"},
      {"  D:\\Apps\t", std::nullopt, {}, "D:\\Apps\\Firebird"},
      {std::nullopt, "D:\\Apps", {"D:\\Apps\\Firebird\\Firebird_2_1"}, "D:\\Apps\\Firebird"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    if (c.program_files_x86) host.env["ProgramFiles(x86)"] = *c.program_files_x86;
    if (c.program_files) host.env["ProgramFiles"] = *c.program_files;
    for (const std::string& folder : c.folders) host.AddDir(folder);
    host.registry[kInstances]["DefaultInstance"] = Text("D:\\Outro\\Firebird_2_5\\");
    EXPECT_EQ(Outcome(host), c.expected)
        << "x86=" << c.program_files_x86.value_or("(unset)")
        << " pf=" << c.program_files.value_or("(unset)") << " folders=" << c.folders.size();
  }
}

TEST(GetDirInstall, TakesTheFolderBeforeTheRegisteredFirebird21Kit) {
  const std::string kRegistryFailure =
      std::string(kRegistryErrorKind) + ": Invalid data type for 'DefaultInstance'";
  struct Case {
    Key instances;
    Key instances_32;  // below WOW6432Node
    std::string expected;
  };
  const Case cases[] = {
      {With("C:\\Program Files\\Firebird\\Firebird_2_1\\"), kAbsent, "C:\\Program Files\\Firebird\\"},
      {With("\"C:\\Program Files\\Firebird\\Firebird_2_1\\\""), kAbsent,
       "C:\\Program Files\\Firebird\\"},
      {With("  C:\\Program Files\\Firebird\\Firebird_2_1\\ \t"), kAbsent,
       "C:\\Program Files\\Firebird\\"},
      {With("C:\\Firebird_2_1\\"), kAbsent, "C:\\"},
      {With("D:\\FB\\Firebird_2_1"), kAbsent, ""},
      // Cut at the first occurrence of the name followed by a backslash.
      {With("C:\\A\\Firebird_2_1x\\Firebird_2_1\\bin\\"), kAbsent, "C:\\A\\Firebird_2_1x\\"},
      {With("C:\\Firebird_2_1\\Firebird_2_1\\"), kAbsent, "C:\\"},
      // Another version, or the name in other letters: the message shows the trimmed value.
      {With("C:\\Program Files\\Firebird\\Firebird_2_5\\"), kAbsent,
       std::string("Exception: ") + kVersionMessage + "C:\\Program Files\\Firebird\\Firebird_2_5\\"},
      {With(" \"C:\\Firebird\\Firebird_2_5\\\" "), kAbsent,
       std::string("Exception: ") + kVersionMessage + "\"C:\\Firebird\\Firebird_2_5\\\""},
      {With("c:\\program files\\firebird\\firebird_2_1\\"), kAbsent,
       std::string("Exception: ") + kVersionMessage + "c:\\program files\\firebird\\firebird_2_1\\"},
      // The 32-bit view is read only while nothing was found.
      {kAbsent, With("C:\\Program Files (x86)\\Firebird\\Firebird_2_1\\"),
       "C:\\Program Files (x86)\\Firebird\\"},
      {With(""), With("E:\\Firebird_2_1\\"), "E:\\"},
      {With(" \r\n "), With("E:\\Firebird_2_1\\"), "E:\\"},
      {kWithoutValue, With("E:\\Firebird_2_1\\"), "E:\\"},
      {With("C:\\FB\\Firebird_2_1\\"), With("E:\\Firebird_2_1\\"), "C:\\FB\\"},
      {With("C:\\FB\\Firebird_2_1\\"), kNotText, "C:\\FB\\"},
      // Nothing registered.
      {kAbsent, kAbsent, ""},
      {With("   "), With(""), ""},
      {kWithoutValue, kWithoutValue, ""},
      // A value that is not text.
      {kNotText, With("E:\\Firebird_2_1\\"), kRegistryFailure},
      {kAbsent, kNotText, kRegistryFailure},
  };
  int row = 0;
  for (const Case& c : cases) {
    FakeHost host;
    Lay(host, kInstances, c.instances);
    Lay(host, kInstances32, c.instances_32);
    EXPECT_EQ(Outcome(host), c.expected) << "row " << row;
    ++row;
  }
}

}  // namespace
}  // namespace updater
