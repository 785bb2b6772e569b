// The journal's text: what is written reads back the same, and a text that a cut, a disk or an
// editor changed reads as unreadable, with why.

#include <gtest/gtest.h>

#include <string>

#include "recovery/checksummed_lines.h"
#include "recovery/journal_format.h"
#include "recovery/journal_header.h"

namespace updater {
namespace {

using Kind = JournalFact::Kind;

// The cases further down erase lines of this journal by their exact text, such as passo=20 and the
// banco_guardado path, so a value changed here must be changed there too.
RunJournal AJournal() {
  RunJournal j;
  j.started = "09032021-140507";
  j.option = 4;
  j.database = "C:\\Dados\\BANCO.FDB";
  j.saved_database = "C:\\Dados\\BKP_ORIGINAL_BANCO.FDB";
  j.backup = "C:\\Dados\\VG_BACKUP_FILE.FBK";
  j.install_root = "C:\\Program Files\\Firebird";
  j.services_before = {{"FirebirdGuardianDefaultInstance", ServiceState::Running},
                       {"FirebirdServerFirebird_3", ServiceState::Unknown}};
  j.step = 20;
  FileIdentity id{0x1E5A0C1D, "00000000000a3f12", 8192, 133000000000000000ull,
                  {2021, 3, 9, 13, 59, 1}};
  // The tests index these facts by position: 2 is the move that carries an identity, 3 the kept
  // databases.conf that carries a checksum. A new fact belongs at the end.
  j.facts = {{Kind::FileCreated, j.backup, "", std::nullopt, std::nullopt, std::nullopt},
             {Kind::ServiceStopped, "FirebirdGuardianDefaultInstance", "", std::nullopt,
              std::nullopt, std::nullopt},
             {Kind::FileMoved, j.database, j.saved_database, id, std::nullopt, std::nullopt},
             {Kind::DatabasesConfKept, "C:\\FB\\Firebird_3_0\\databases.conf", "", std::nullopt,
              std::uint64_t{31}, std::uint32_t{0xdeadbeef}}};
  j.pending = {"Não foi possível iniciar o serviço X: erro 5. Faça à mão: sc.exe start X."};
  return j;
}

TEST(JournalFormat, WhatIsWrittenReadsBackTheSame) {
  const RunJournal written = AJournal();
  const std::string text = FormatJournal(written);
  // With a start of 0, rfind matches at the very beginning or not at all, so this requires the
  // version to be the first line.
  EXPECT_EQ(text.rfind("versao=2\r\n", 0), 0u);
  const JournalReading reading = ReadJournalText(text);
  ASSERT_TRUE(reading.journal) << reading.unreadable;
  const RunJournal& read = *reading.journal;
  // Comparing the two texts covers what the format writes, but a field that writing and reading
  // both dropped would pass. The checks below therefore look at single values.
  EXPECT_EQ(FormatJournal(read), text);
  EXPECT_EQ(read.version, 2);
  ASSERT_EQ(read.facts.size(), 4u);
  ASSERT_TRUE(read.facts[2].identity);
  EXPECT_TRUE(SameFile(*read.facts[2].identity, *written.facts[2].identity));
  EXPECT_EQ(read.facts[2].identity->written.minute, 59);
  EXPECT_EQ(read.facts[3].crc, std::uint32_t{0xdeadbeef});
  EXPECT_EQ(read.services_before.at("FirebirdServerFirebird_3"), ServiceState::Unknown);
  EXPECT_EQ(read.pending, written.pending);
}

TEST(JournalFormat, ATextThatCannotBeTrustedSaysWhy) {
  const std::string text = FormatJournal(AJournal());
  const std::string body = text.substr(0, text.rfind("crc="));
  // Takes one whole line out, line end included, and adds a fresh checksum, so the reader gets
  // past its checksum and reports the missing field. The line has to be in the body: erase throws
  // when find gives npos.
  const auto without = [&body](const std::string& line) {
    std::string cut = body;
    cut.erase(cut.find(line), line.size());
    return WithChecksum(cut);
  };
  std::string flipped = text;
  // The 6 is the length of "passo=", so step 20 becomes 90. The length stays the same and the old
  // checksum line stays in place, which leaves the checksum to notice it.
  flipped[flipped.find("passo=") + 6] = '9';
  std::string utf16 = "\xFF\xFE";
  // Puts a zero byte after each byte, which for ASCII text is UTF-16LE, behind the mark FF FE. The
  // braces build a string of two characters, the second of them NUL.
  for (char c : text) utf16 += std::string{c, '\0'};
  // Each case must give its own reason, so the changed texts meant to fail later than the checksum
  // get a new one. The version to come replaces the first line, by skipping to just after its CR
  // LF. A UTF-8 mark in front is reported as a checksum that does not match, not as an encoding.
  const struct {
    const char* what;
    std::string bytes;
    std::string why;
  } cases[] = {
      {"empty", "", "o arquivo está vazio"},
      {"zeros", std::string(text.size(), '\0'), "o arquivo só tem bytes zero"},
      {"saved as UTF-16", utf16, "o arquivo foi gravado em UTF-16"},
      {"cut in the middle", text.substr(0, text.size() / 2),
       "falta a última linha, a da soma de verificação"},
      {"cut in its last line", text.substr(0, text.size() - 3),
       "falta a última linha, a da soma de verificação"},
      {"a byte changed", flipped, "a soma de verificação não confere"},
      {"saved with a byte-order mark", "\xEF\xBB\xBF" + text, "a soma de verificação não confere"},
      {"no step", without("passo=20\r\n"), "falta o campo passo"},
      {"no kept name", without("banco_guardado=C:\\Dados\\BKP_ORIGINAL_BANCO.FDB\r\n"),
       "falta o campo banco_guardado"},
      {"a move without its identity",
       WithChecksum(body + "movido=C:\\a.fdb|C:\\b.fdb\r\n"), "a linha movido está incompleta"},
      {"a version to come", WithChecksum("versao=3\r\n" + body.substr(body.find("\r\n") + 2)),
       "versão 3 desconhecida"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const JournalReading reading = ReadJournalText(c.bytes);
    EXPECT_FALSE(reading.journal);
    EXPECT_EQ(reading.unreadable, c.why);
  }
}

// This text has neither a versao line nor a checksum line. It is read as version 1, and its facts
// are worked out from passo, which is why the cut before that field makes it unreadable.
TEST(JournalFormat, AJournalOfTheVersionBeforeIsReadByItsStep) {
  const std::string former =
      "inicio=09032021-140507\r\nopcao=4\r\nbanco=C:\\Dados\\BANCO.FDB\r\n"
      "banco_guardado=C:\\Dados\\BKP_ORIGINAL_BANCO.FDB\r\nbackup=C:\\Dados\\VG_BACKUP_FILE.FBK\r\n"
      "raiz=C:\\FB\r\nfirebird15=nao\r\nservico.FirebirdGuardianDefaultInstance=executando\r\n"
      "passo=20\r\ndatabases.conf=nao_alterado\r\n";
  const JournalReading reading = ReadJournalText(former);
  ASSERT_TRUE(reading.journal) << reading.unreadable;
  EXPECT_EQ(reading.journal->version, 1);
  // What that version undid after step 20: the backup, the original, the kept backup.
  ASSERT_EQ(reading.journal->facts.size(), 3u);
  EXPECT_EQ(reading.journal->facts[0].kind, Kind::FileCreated);
  EXPECT_EQ(reading.journal->facts[1].kind, Kind::FileMoved);
  // A version 1 move is accepted without an identity, while the same lack in a version 2 line
  // makes the journal unreadable.
  EXPECT_FALSE(reading.journal->facts[1].identity);
  // The text never gives this path. It follows from the backup field, with BKP_ORIGINAL_ put
  // before the file name in the same folder.
  EXPECT_EQ(reading.journal->facts[2].to, "C:\\Dados\\BKP_ORIGINAL_VG_BACKUP_FILE.FBK");
  // Cut before its last field, it cannot be trusted either.
  const JournalReading cut = ReadJournalText(former.substr(0, former.find("passo=")));
  EXPECT_FALSE(cut.journal);
  EXPECT_EQ(cut.unreadable, "falta o campo passo");
}

TEST(JournalHeader, ReadsBackAndFailsItsCheckWhenChanged) {
  const std::string text =
      FormatJournalHeader({"09032021-140507", 4, "C:\\Dados\\BANCO.FDB", "C:\\Migracao"});
  const HeaderReading reading = ReadJournalHeaderText(text);
  ASSERT_TRUE(reading.header) << reading.unreadable;
  EXPECT_EQ(reading.header->database, "C:\\Dados\\BANCO.FDB");
  EXPECT_EQ(reading.header->option, 4);
  std::string changed = text;
  // Turns BANCO.FDB into XANCO.FDB, still a well-formed path of the same length, so the refusal
  // has to come from the checksum.
  changed[changed.find("BANCO")] = 'X';
  EXPECT_EQ(ReadJournalHeaderText(changed).unreadable, "a soma de verificação não confere");
}

}  // namespace
}  // namespace updater
