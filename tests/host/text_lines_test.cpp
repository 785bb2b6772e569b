/*
 * Checks how a TextLines list turns text or raw file bytes into UTF-8 lines and back into bytes.
 * Loading picks an encoding from the byte order mark, and the list keeps it for later saves.
 * Saving ends each line with CR LF and puts the mark back in front. FakeHost supplies the ANSI
 * conversions and the in-memory files.
 */
#include "text/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure.h"
#include "fake_host.h"
#include "host/text_files.h"

namespace updater {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string text;
  Lines lines;
};

class TextLinesSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TextLinesSplit, SplitsAtEveryKindOfLineBreak) {
  TextLines list;
  list.SetText(GetParam().text);
  EXPECT_EQ(list.lines(), GetParam().lines);
}

// A break ends a line instead of separating two, so a final one adds nothing, while
// "\r\n\r\na\r\n\r\n" has four breaks and gives four lines. Only CR followed by LF counts as one
// break; in "a\n\rb" the order is reversed, which leaves an empty line between a and b.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLinesSplit,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"OneLineWithoutBreak", "abc", {"abc"}},
        SplitCase{"TrailingCrLfMakesNoEmptyLine", "abc\r\n", {"abc"}},
        SplitCase{"TrailingLoneCr", "abc\r", {"abc"}},
        SplitCase{"TrailingLoneLf", "abc\n", {"abc"}},
        SplitCase{"MixedBreaks", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
        SplitCase{"EmptyLinesKept", "\r\n\r\na\r\n\r\n", {"", "", "a", ""}},
        SplitCase{"BlanksKept", "  a  \r\n\t", {"  a  ", "\t"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TextLines, TextJoinsEachLineWithCrLf) {
  TextLines list;
  list.SetText("a\nb\r");
  // The lone CR has already ended b, so this is a third line and shows up as the extra CR LF at
  // the end.
  list.Add("");
  EXPECT_EQ(list.Text(), "a\r\nb\r\n\r\n");
}

TEST(TextLines, NewListSavesAnsiWithoutMark) {
  testing::FakeHost host;  // ANSI is code page 1252 there
  TextLines list;
  EXPECT_EQ(list.encoding(), TextEncoding::Ansi);
  // Each accented letter is two bytes in UTF-8 and one in code page 1252: ç becomes E7 and ã
  // becomes E3.
  list.SetText("Migração\nç");
  EXPECT_EQ(list.SaveToBytes(host), "Migra\xE7\xE3o\r\n\xE7\r\n");
}

struct LoadCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
  Lines lines;
  std::string saved;  // what a save of the unchanged list writes
};

class TextLinesLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TextLinesLoad, TakesTheEncodingTheMarkNamesAndSavesInIt) {
  const LoadCase& c = GetParam();
  testing::FakeHost host;
  TextLines list;
  list.LoadFromBytes(host, c.bytes);
  EXPECT_EQ(list.encoding(), c.encoding);
  EXPECT_EQ(list.lines(), c.lines);
  // These bytes can differ from the loaded ones, because breaks are rewritten as CR LF and an
  // unfinished last line gains one.
  EXPECT_EQ(list.SaveToBytes(host), c.saved);
}

// The UTF-16 strings carry explicit lengths because a plain literal would stop at its first zero
// byte. Utf16LEMark loads 10 bytes, a two-byte mark and four units, and saves 12, since LF becomes
// CR LF. Literals are split after some hex escapes because a following letter such as a would be
// read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLinesLoad,
    ::testing::Values(
        LoadCase{"AnsiWithoutMark", "a=\xE7\nb", TextEncoding::Ansi, {"a=ç", "b"},
                 "a=\xE7\r\nb\r\n"},
        LoadCase{"Utf8Mark", "\xEF\xBB\xBF" "a=\xC3\xA7\rb\r\n", TextEncoding::Utf8,
                 {"a=ç", "b"}, "\xEF\xBB\xBF" "a=\xC3\xA7\r\nb\r\n"},
        LoadCase{"Utf16LEMark", std::string("\xFF\xFE" "a\0=\0\xE7\0\n\0", 10),
                 TextEncoding::Utf16LE, {"a=ç"}, std::string("\xFF\xFE" "a\0=\0\xE7\0\r\0\n\0", 12)},
        LoadCase{"Utf16BEMark", std::string("\xFE\xFF\0a\0=\0\xE7", 8), TextEncoding::Utf16BE,
                 {"a=ç"}, std::string("\xFE\xFF\0a\0=\0\xE7\0\r\0\n", 12)},
        LoadCase{"MarkAloneIsAnEmptyList", "\xEF\xBB\xBF", TextEncoding::Utf8, {},
                 "\xEF\xBB\xBF"},
        LoadCase{"Utf8TextWithoutMarkIsAnsiAndKeepsItsBytes", "a=\xC3\xA7\r\n",
                 TextEncoding::Ansi, {"a=Ã§"}, "a=\xC3\xA7\r\n"},
        LoadCase{"PartOfAMarkIsText", "\xEF\xBB" "a", TextEncoding::Ansi, {"ï»a"},
                 "\xEF\xBB" "a\r\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TextLines, ClearAndSetTextKeepTheLoadedEncoding) {
  testing::FakeHost host;
  TextLines list;
  list.LoadFromBytes(host, "\xEF\xBB\xBF" "x");
  // Clear drops the lines but not the encoding; otherwise the save below would lose its mark.
  list.Clear();
  EXPECT_TRUE(list.lines().empty());
  list.SetText("ção");
  EXPECT_EQ(list.encoding(), TextEncoding::Utf8);
  EXPECT_EQ(list.SaveToBytes(host), "\xEF\xBB\xBF" "\xC3\xA7\xC3\xA3o\r\n");
}

TEST(TextLines, LoadingAFileWithoutMarkGoesBackToAnsi) {
  testing::FakeHost host;
  TextLines list;
  list.LoadFromBytes(host, "\xEF\xBB\xBF" "x");
  // The same list is loaded twice so that UTF-8 left over from the first file would show as a mark
  // on the second.
  list.LoadFromBytes(host, "y");
  EXPECT_EQ(list.encoding(), TextEncoding::Ansi);
  EXPECT_EQ(list.SaveToBytes(host), "y\r\n");
}

TEST(TextLines, FilesGoThroughTheHost) {
  testing::FakeHost host;
  host.AddFile("C:\\Kit\\in.txt", "\xFF\xFE" + std::string("z\0", 2));
  TextLines list;
  LoadTextFile(host, "C:\\Kit\\in.txt", list);
  list.Add("w");
  SaveTextFile(host, "C:\\Kit\\out.txt", list);
  // The added w takes the loaded encoding too: two mark bytes plus six two-byte units make 14.
  EXPECT_EQ(host.Content("C:\\Kit\\out.txt"), std::string("\xFF\xFEz\0\r\0\n\0w\0\r\0\n\0", 14));
}

TEST(TextLines, FileLayerFailuresPropagate) {
  testing::FakeHost host;
  TextLines list;
  // Has to survive both failures, which shows that a failed load does not empty the list first.
  list.Add("kept");
  try {
    LoadTextFile(host, "C:\\Kit\\missing.conf", list);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind(), kFileOpenErrorKind);
    EXPECT_NE(f.message().find("C:\\Kit\\missing.conf"), std::string::npos);
  }
  host.DenyWrite("C:\\Kit\\out.txt");
  try {
    SaveTextFile(host, "C:\\Kit\\out.txt", list);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind(), kFileCreateErrorKind);
  }
  EXPECT_EQ(list.lines(), Lines{"kept"});
}

}  // namespace
}  // namespace updater
