// The site check on a site in memory: the report for a scripted 2.1 server with one finding of
// each kind, the blockers a run would meet, and a journal of the host that proves nothing on
// the machine changed.

#include "wizard/site_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "firebird_fake_host.h"
#include "text_look_answer.h"
#include "text/text_codec.h"
#include "wizard/driver.h"
#include "zip_writer.h"

namespace updater {
namespace {

using testing::FakeChild;
using testing::FirebirdFakeHost;
using testing::MakeZip;
using testing::StartedTool;
using Lines = std::vector<std::string>;

// The find_install_root stage returns this root, and the 2.1 isql is placed under it. The blocker
// expected for a missing isql spells the full path out, so a change here must be repeated in that
// text.
const std::string kRoot = "C:\\FB";
// The name carries the time that the report's first line shows: 09/03/2021 14:05:07 becomes
// 09032021-140507. The run log and the rehearsal's files use the same stamp, so the expected names
// depend on the clock of the fake host.
const std::string kReport = "C:\\Migracao\\Verificacao-09032021-140507.txt";

// isql's answer in list mode, as a Firebird server gives it to the check's queries.
const std::string kSurveyAnswer =
    "\r\nMARCA                           VERIF_BANCO\r\n"
    "PAGINA                          8192\r\nODS                             11\r\n"
    "ODS_MENOR                       1\r\n\r\n"
    "MARCA                           VERIF_CONEXAO\r\nUSUARIO                         CAIXA\r\n"
    "ENDERECO                        192.168.0.12\r\n"
    "PROGRAMA                        C:\\Sistema\\Caixa.exe\r\n\r\n"
    "MARCA                           VERIF_CONEXAO\r\nUSUARIO                         SYSDBA\r\n"
    "ENDERECO                        <null>\r\nPROGRAMA                        <null>\r\n\r\n"
    "MARCA                           VERIF_NOME\r\nTIPO                            tabela\r\n"
    "NOME                            CIDADE                                 \r\n\r\n"
    "MARCA                           VERIF_NOME\r\nTIPO                            coluna\r\n"
    "NOME                            CIDADE.OFFSET\r\n\r\n"
    "MARCA                           VERIF_FONTE\r\nTIPO                            procedimento\r\n"
    "NOME                            CALCULA\r\nFONTE                           1a:1e0\r\n"
    "declare variable row integer;\r\n\r\nbegin\r\n  /* offset */ row = 1; -- window\r\nend\r\n"
    "FIM                             VERIF_FIM\r\n\r\n"
    "MARCA                           VERIF_UDF\r\nNOME                            ROUND2\r\n"
    "MODULO                          rfunc\r\n\r\n"
    "MARCA                           VERIF_UDF\r\nNOME                            ABS2\r\n"
    "MODULO                          ib_udf\r\n\r\n"
    "MARCA                           VERIF_INDICE\r\nNOME                            IX_NOME\r\n"
    "TABELA                          CIDADE\r\n\r\n";

// A site where the check finds warnings but no blocker, so RunWizard returns 0. A test changes the
// host after construction and before RunWizard, and what it then sees beyond this baseline comes
// from its own change.
struct CheckedSite {
  FirebirdFakeHost host;
  WizardStages stages;

  CheckedSite() {
    // The report, the run log, the recovery journal and the check's script are all expected in
    // this folder.
    host.cwd = "C:\\Migracao";
    host.program_path = "C:\\Migracao\\Updater.exe";
    host.AddDir("C:\\Migracao");
    // Each of these files has to exist: when one is removed, the report gains a blocker such as
    // "IMPEDE Arquivo ZuZudu.exe inexistente!". Their content plays no part in what these tests
    // expect.
    for (const char* name : {"ScriptAlterandoTodosDominios.sql", "ScriptCriacaoDomains.sql",
                             "ScriptRemovendoIndices.sql", "ZuZudu.exe", "IBEScript.exe",
                             "ScriptCriaProcedurePrivileges.sql"})
      host.AddFile(std::string("C:\\Migracao\\") + name);
    // Templates that let the applications' 2.1 client in.
    host.AddFile("C:\\Migracao\\firebird.conf",
                 "AuthServer = Legacy_Auth, Srp\r\nUserManager = Legacy_UserManager, Srp\r\n"
                 "WireCrypt = Enabled\r\n");
    // The report's line about port 3053 quotes the three firebird.conf settings above and names
    // the alias BANCO, so an edit to either template has to be matched in the expected report.
    host.AddFile("C:\\Migracao\\databases.conf", "BANCO = ###DATABASENAME###\r\n");
    // The legacy password differs from the other four values, so finding it in a text shows that
    // this very entry got there. The first test needs it in the isql script and forbids it in the
    // log.
    host.AddFile("C:\\Migracao\\Updater.ini",
                 "[credentials]\r\nLegacySysdbaPassword=SenhaAntiga\r\nSysdbaPassword=S3\r\n"
                 "AppAdminPassword=A3\r\nAppSubAdminPassword=B3\r\nAppUserPassword=U3\r\n");
    // The UDF folder holds ib_udf and not rfunc. Of the two functions in the survey answer, ABS2
    // therefore passes silently and ROUND2 gets the warning about its module.
    host.AddFile("C:\\Migracao\\fb3.zip", MakeZip({{"instsvc.exe", "i", false},
                                                   {"isql.exe", "q", false},
                                                   {"gbak.exe", "g", false},
                                                   {"UDF/ib_udf.dll", "u", false}}));
    host.AddFile(kRoot + "\\Firebird_2_1\\bin\\isql.exe");
    // The size feeds the estimate: 2 backups and 2 restores are two pairs of 3 MB, and 6 MB at 100
    // MB per minute is 0.06 minute, which the report gives as 1 minute.
    host.AddFile("C:\\Dados\\BANCO.FDB", std::string(3 * 1024 * 1024, 'd'));
    // The switch, the database and the package, in that order. The switch is in mixed case here
    // and in lower case in a later test, so both spellings are covered.
    host.args = {"/Verificar", "C:\\Dados\\BANCO.FDB", "C:\\Migracao\\fb3.zip"};
    // One empty line answers the closing "Pressione <ENTER> para fechar." A rehearsal also asks
    // before it starts, so its test supplies two.
    host.input = {""};
    host.answer_login_check = false;
    host.env["COMPUTERNAME"] = "CAIXA01";
    // Stands for the server: it returns the same text whatever script isql was given. Each record
    // opens with a MARCA value that says which query it belongs to. Tests replace this function to
    // make the server refuse, fail or stay unreachable.
    host.looks.site = [](const StartedTool&, const std::string&) { return kSurveyAnswer; };
    stages.find_install_root = [](Host&) { return kRoot; };
  }

  /// The report file's lines.
  Lines ReportLines(const std::string& report = kReport) const {
    Lines lines;
    // The report is stored in code page 1252 while the expected lines are UTF-8 literals, so
    // without this conversion every accented line would differ.
    const std::string text = codec::Cp1252ToUtf8(host.Content(report));
    // Splits at CRLF. A final CRLF adds no empty line, because the loop ends once start reaches
    // the size: "a\r\nb\r\n" gives a and b. A last line without CRLF is still kept, since substr
    // then runs to the end of the text. Blank lines in the middle come back as empty strings.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return lines;
  }
};

// Runs the baseline site once and checks four things about it: the exact report, the same lines on
// the console, the script that isql was given, and the list of actions the host recorded.
TEST(SiteCheck, ReportsEachFindingAndChangesNothing) {
  CheckedSite site;
  std::string script;  // what the check's isql read
  // The script is deleted before RunWizard returns, so its bytes are caught while they are being
  // written. If the file were written more than once, the last content would be kept.
  site.host.before_write = [&script](const std::string& path, const std::string& bytes) {
    if (path.find("__verificacao.dat") != std::string::npos) script = bytes;
  };
  EXPECT_EQ(RunWizard(site.host, site.stages), 0);

  // The whole report in order, so an extra finding fails too. The table CIDADE is not reported,
  // but its column OFFSET is. In CALCULA only ROW counts: "offset" and "window" stand inside
  // comments of the source. The connection with <null> address and program is shown as the local
  // computer with an unknown program.
  const Lines expected = {
      "Verificação do Updater 1.2.3.4 em 09/03/2021 14:05:07",
      "Computador: CAIXA01",
      "Banco de dados: C:\\Dados\\BANCO.FDB",
      "Pacote: C:\\Migracao\\fb3.zip",
      "OK Arquivos complementares, credenciais, pacote do Firebird 3, espaço livre e pastas de "
      "gravação conferidos.",
      "OK Um cliente do Firebird 2.1 poderá entrar pela porta 3053 (AuthServer = Legacy_Auth, "
      "Srp; UserManager = Legacy_UserManager, Srp; WireCrypt = Enabled; o banco BANCO usa o banco "
      "de segurança compartilhado).",
      "OK O Firebird 2.1 responde na porta 3052 e o SYSDBA abre o banco de dados "
      "C:\\Dados\\BANCO.FDB.",
      "OK Banco de dados: 3 MB, página de 8192 bytes, ODS 11.1.",
      "OK Tempo estimado da migração: cerca de 1 minuto(s), para 2 backups e 2 restores de 3 MB "
      "a 100 MB por minuto (um backup mais um restore).",
      "ATENÇÃO 2 conexão(ões) com o banco de dados agora: CAIXA no computador 192.168.0.12 "
      "(C:\\Sistema\\Caixa.exe), SYSDBA no computador local (programa desconhecido); feche o "
      "sistema antes da migração.",
      "ATENÇÃO O nome do(a) coluna CIDADE.OFFSET é palavra reservada no Firebird 3.",
      "ATENÇÃO O código do(a) procedimento CALCULA usa a palavra reservada do Firebird 3 ROW.",
      "ATENÇÃO O módulo de funções externas rfunc (usado por ROUND2) não está na pasta UDF do "
      "pacote do Firebird 3.",
      "ATENÇÃO O índice IX_NOME da tabela CIDADE está inativo no banco original: a conferência "
      "da migração não o verá recriado como ativo.",
      "OK Textos acentuados: nenhum.",
      "Resultado: nada impede a migração.",
  };
  EXPECT_EQ(site.ReportLines(), expected);
  // The console has to end with the 16 report lines followed by three more: where the report was
  // saved, a blank line and the closing prompt. The cast keeps the iterator arithmetic signed.
  const Lines console_tail(site.host.console.end() - static_cast<long>(expected.size()) - 3,
                           site.host.console.end());
  Lines with_end = expected;
  with_end.insert(with_end.end(),
                  {"Relatório gravado em C:\\Migracao\\Verificacao-09032021-140507.txt.", "",
                   "Pressione <ENTER> para fechar."});
  EXPECT_EQ(console_tail, with_end);

  // The password went to the script only, which asks for UTF-8 and is saved in it, and the
  // script is gone.
  EXPECT_NE(script.find("PASSWORD 'SenhaAntiga'"), std::string::npos);
  // One search string spans both lines because the order matters: isql applies SET NAMES to the
  // connections opened after it, so after CONNECT it would not affect this one.
  EXPECT_NE(script.find("SET NAMES UTF8;\r\nCONNECT '127.0.0.1/3052:C:\\Dados\\BANCO.FDB'"),
            std::string::npos);
  EXPECT_NE(script.find("'visão'"), std::string::npos);  // UTF-8, no byte-order mark
  // rfind with position 0 finds the text only at the very start. A byte-order mark would push it
  // to offset 3 and fail here, as would any statement placed before it.
  EXPECT_EQ(script.rfind("SET SQL DIALECT 3;", 0), 0u);
  EXPECT_FALSE(site.host.Exists("C:\\Migracao\\__verificacao.dat"));
  // Nothing on the machine changed: one tool, and writes only of its script, the probe, the
  // report and the run log, each file written by the check gone or its own.
  for (const std::string& action : site.host.Actions()) {
    // Moves, copies and new folders always count as changes. A run is allowed when it names the
    // check's script, and a write when it goes to the script, the probe, the report or the log.
    // Deleting is allowed for the script and the probe but not for the report or the log. Actions
    // with other prefixes are not judged, so a new kind of action in the host needs its own term
    // here.
    const bool changes = action.rfind("move: ", 0) == 0 || action.rfind("copy: ", 0) == 0 ||
                         action.rfind("mkdir: ", 0) == 0 ||
                         (action.rfind("run(", 0) == 0 && action.find("__verificacao.dat") == std::string::npos) ||
                         (action.rfind("write: ", 0) == 0 &&
                          action.find("__verificacao.dat") == std::string::npos &&
                          action.find("Updater-teste-de-gravacao.tmp") == std::string::npos &&
                          action.find("Verificacao-09032021-140507.txt") == std::string::npos &&
                          action.find("Updater-09032021-140507.log") == std::string::npos) ||
                         (action.rfind("delete: ", 0) == 0 &&
                          action.find("__verificacao.dat") == std::string::npos &&
                          action.find("Updater-teste-de-gravacao.tmp") == std::string::npos);
    EXPECT_FALSE(changes) << action;
  }
  // The log keeps isql's raw answer for support, so it is the place where the password could slip
  // through along with the script. The two searches hold both sides of that rule.
  const std::string log = site.host.Content("C:\\Migracao\\Updater-09032021-140507.log");
  EXPECT_EQ(log.find("SenhaAntiga"), std::string::npos);
  EXPECT_NE(log.find("VERIF_BANCO"), std::string::npos);  // isql's answer, in the log only
  for (const std::string& line : site.host.console) EXPECT_EQ(line.find("VERIF_"), std::string::npos);
}

TEST(SiteCheck, AQueryTheServerRefusesIsNamedNotPassedOver) {
  CheckedSite site;
  // The first query succeeds and a later one fails, so the answer mixes a valid VERIF_BANCO record
  // with an error. The database has been opened by then, which is why the outcome is a warning and
  // the exit status stays 0.
  site.host.looks.site = [](const StartedTool&, const std::string&) {
    return std::string("\r\nMARCA                           VERIF_BANCO\r\n"
                       "PAGINA                          4096\r\nODS                             11\r\n"
                       "ODS_MENOR                       1\r\n\r\n"
                       "Statement failed, SQLSTATE = 42S22\r\nDynamic SQL Error\r\n"
                       "-SQL error code = -206\r\n-Column unknown\r\n-RDB$SYSTEM_FLAG\r\n"
                       "After line 12 in file C:\\Migracao\\__verificacao.dat\r\n");
  };
  EXPECT_EQ(RunWizard(site.host, site.stages), 0);  // a warning, not a blocker
  const Lines report = site.ReportLines();
  EXPECT_NE(std::find(report.begin(), report.end(),
                      "ATENÇÃO Uma consulta da verificação falhou no Firebird 2.1 (Statement "
                      "failed, SQLSTATE = 42S22 Dynamic SQL Error -SQL error code = -206 -Column "
                      "unknown -RDB$SYSTEM_FLAG): o que ela confere não foi verificado; veja o log "
                      "da execução."),
            report.end());
}

TEST(SiteCheck, SaysWhatTheRestoreWillDoWithTheTextsAndHowLongTheirLooksTake) {
  CheckedSite site;
  // An answer that opens the database and reports no records, so the connection, name and index
  // warnings of the baseline do not mix with the lines under test.
  site.host.looks.site = [](const StartedTool&, const std::string&) {
    return std::string(testing::FakeLooks::kDatabaseOpened);
  };
  // Three looks of 20 seconds make 60 seconds, and the backups and restores add 0.06 minute. The
  // total of 1.06 minutes is reported as 2, where the baseline without the looks says 1.
  site.host.ms_per_chunk = 2000;  // the look answers in 10 reads: 20 s
  site.host.looks.texts = [](const StartedTool&, const std::string&) {
    // The description is UTF-8 (two bytes per accented letter) and the column's text is ISO8859_1
    // (one byte). Being in different classes, the two encodings do not conflict. The literal is
    // split after \xB5 because a hexadecimal escape would otherwise take the "e" that follows as
    // another digit.
    return testing::TextLookAnswer()
        .Metadata("DT", "", "CLIENTE", "Clientes e suas informa\xC3\xA7\xC3\xB5" "es")
        .Column("CLIENTE", "OBS", {"Observa\xE7\xE3o"})
        .Text();
  };
  EXPECT_EQ(RunWizard(site.host, site.stages), 0);
  const Lines report = site.ReportLines();
  for (const char* line :
       {"OK Tempo estimado da migração: cerca de 2 minuto(s), para 2 backups e 2 restores de 3 MB "
        "a 100 MB por minuto (um backup mais um restore) e 3 leituras dos textos de 20 segundo(s) "
        "cada, como a desta verificação.",
        "OK Textos acentuados: 1 nos metadados e 1 nas colunas UNICODE_FSS; o restore na versão 3 "
        "não os converte nos metadados e os converte de ISO8859_1 nas colunas UNICODE_FSS."})
    EXPECT_NE(std::find(report.begin(), report.end(), line), report.end()) << line;

  // Texts of both kinds in one class would stop the run: they block the migration.
  CheckedSite mixed;
  // All three texts are metadata, one in UTF-8 and two in single bytes, and that mixture within
  // one class is what blocks. Compare the site above, where each class holds a single encoding.
  mixed.host.looks.texts = [](const StartedTool&, const std::string&) {
    return testing::TextLookAnswer()
        .Metadata("DT", "", "CLIENTE", "Clientes e suas informa\xC3\xA7\xC3\xB5" "es")
        .Metadata("FP", "", "SP_X", "/* sauda\xE7\xE3o */")
        .Metadata("FP", "", "SP_Y", "/* sauda\xE7\xE3o */")
        .Text();
  };
  EXPECT_EQ(RunWizard(mixed.host, mixed.stages), 1);
  const Lines blocked = mixed.ReportLines();
  // Guards the index below, which reads the line just above the final "Resultado".
  ASSERT_GE(blocked.size(), 2u);
  EXPECT_EQ(blocked[blocked.size() - 2],
            "IMPEDE Textos acentuados gravados de dois modos no banco de dados (parte já em UTF-8, "
            "parte no código de página do cliente): descrição da tabela CLIENTE. O restore no "
            "Firebird 3 estragaria uma das partes; chame o suporte para corrigi-los no Firebird "
            "2.1 antes da migração. A lista completa está no log desta execução.");
}

TEST(SiteCheck, WhatWouldStopARunBlocksIt) {
  // One way to block a run. arrange alters a fresh baseline site, and blocker is compared with the
  // first IMPEDE line only, so a case may produce further blockers.
  struct Case {
    const char* what;
    std::function<void(CheckedSite&)> arrange;
    std::string blocker;  // the first IMPEDE line
  } cases[] = {
      {"an unfinished run's journal",
       [](CheckedSite& s) { s.host.AddFile("C:\\Migracao\\Updater-recuperacao.dat", "passo=19\r\n"); },
       "IMPEDE Uma execução anterior não terminou (C:\\Migracao\\Updater-recuperacao.dat): "
       "inicie o programa sem /verificar para devolver o site ao estado anterior."},
      {"an earlier run's files",
       [](CheckedSite& s) { s.host.AddFile("C:\\Dados\\V3_BANCO.FDB"); },
       "IMPEDE Arquivos de uma execução anterior deste aplicativo foram encontrados: "
       "C:\\Dados\\V3_BANCO.FDB Descubra com o suporte qual arquivo é o banco em uso antes de "
       "mover ou renomear qualquer um deles."},
      {"the server refuses SYSDBA",
       [](CheckedSite& s) {
         // A login refusal. The blocker quotes the server's message without the "Statement failed"
         // line and names the entry of Updater.ini that was refused, so the user knows which value
         // to correct.
         s.host.looks.site = [](const StartedTool&, const std::string&) {
           return std::string("Statement failed, SQLSTATE = 28000\r\nYour user name and password "
                              "are not defined. Ask your database administrator to set up a "
                              "Firebird login.\r\n");
         };
       },
       "IMPEDE O Firebird 2.1 recusou o SYSDBA com a senha LegacySysdbaPassword de "
       "C:\\Migracao\\Updater.ini (Your user name and password are not defined. Ask your "
       "database administrator to set up a Firebird login.)."},
      {"the server does not answer",
       [](CheckedSite& s) {
         // The 2.1 isql gives an SQLCODE, Firebird 3's an SQLSTATE: the message tells.
         s.host.looks.site = [](const StartedTool&, const std::string&) {
           // This answer and the one for a database that does not open share SQLCODE -902 but need
           // different blockers, so the code alone cannot decide the case. The report quotes the
           // first message line and drops the "-Failed to establish" detail.
           return std::string("Statement failed, SQLCODE = -902\r\nUnable to complete network "
                              "request to host \"127.0.0.1\".\r\n-Failed to establish a "
                              "connection.\r\n");
         };
       },
       "IMPEDE O Firebird 2.1 não respondeu em 127.0.0.1/3052 (Unable to complete network request "
       "to host \"127.0.0.1\".). Verifique se o serviço do Firebird 2.1 está em execução."},
      {"the database does not open",
       [](CheckedSite& s) {
         s.host.looks.site = [](const StartedTool&, const std::string&) {
           return std::string("Statement failed, SQLCODE = -902\r\nI/O error during \"open\" "
                              "operation for file \"C:\\Dados\\BANCO.FDB\"\r\n");
         };
       },
       "IMPEDE O Firebird 2.1 não abriu o banco de dados C:\\Dados\\BANCO.FDB (I/O error during "
       "\"open\" operation for file \"C:\\Dados\\BANCO.FDB\")."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new site for each case, because the host keeps its files and journal, and a leftover such
    // as the recovery journal would block the cases after it.
    CheckedSite site;
    c.arrange(site);
    EXPECT_EQ(RunWizard(site.host, site.stages), 1);
    Lines blockers;
    for (const std::string& line : site.ReportLines())
      if (line.rfind("IMPEDE ", 0) == 0) blockers.push_back(line);
    // front() needs at least one element. A failing ASSERT leaves the whole test, so the remaining
    // cases are then not run.
    ASSERT_FALSE(blockers.empty());
    EXPECT_EQ(blockers.front(), c.blocker);
    // The number in the last line must equal the IMPEDE lines actually found, without fixing how
    // many each case gives.
    EXPECT_EQ(site.ReportLines().back(),
              "Resultado: " + std::to_string(blockers.size()) + " item(ns) impedem a migração.");
  }
}

TEST(SiteCheck, ListsEveryProblemInOnePass) {
  CheckedSite site;
  // The assertions on removal prove that the files were there before, so the blockers come from
  // their absence and not from a wrong path in the test.
  ASSERT_TRUE(site.host.RemoveFile("C:\\Migracao\\ZuZudu.exe"));
  ASSERT_TRUE(site.host.RemoveFile("C:\\Migracao\\databases.conf"));
  ASSERT_TRUE(site.host.RemoveFile(kRoot + "\\Firebird_2_1\\bin\\isql.exe"));
  site.host.AddFile("C:\\Dados\\V3_BANCO.FDB");
  EXPECT_EQ(RunWizard(site.host, site.stages), 1);
  Lines blockers;
  for (const std::string& line : site.ReportLines())
    if (line.rfind("IMPEDE ", 0) == 0) blockers.push_back(line);
  // Equality of the whole list fixes the order as well as the content: companion files first, then
  // the 2.1 isql, then the files left by an earlier run. One problem must not hide the ones after
  // it.
  EXPECT_EQ(blockers, (Lines{"IMPEDE Arquivo ZuZudu.exe inexistente!",
                             "IMPEDE Arquivo databases.conf inexistente!",
                             "IMPEDE Arquivo C:\\FB\\Firebird_2_1\\bin\\isql.exe inexistente!",
                             "IMPEDE Arquivos de uma execução anterior deste aplicativo foram "
                             "encontrados: C:\\Dados\\V3_BANCO.FDB Descubra com o suporte qual "
                             "arquivo é o banco em uso antes de mover ou renomear qualquer um "
                             "deles."}));
  EXPECT_EQ(site.ReportLines().back(), "Resultado: 4 item(ns) impedem a migração.");
  // The database is known and the credentials are read: the server is still asked.
  EXPECT_EQ(std::count_if(site.host.journal.begin(), site.host.journal.end(),
                          [](const std::string& line) { return line.rfind("run(", 0) == 0; }),
            1);
}

TEST(SiteCheck, AnUnfinishedRunsJournalIsAllItReports) {
  CheckedSite site;
  site.host.AddFile("C:\\Migracao\\Updater-recuperacao.dat", "passo=19\r\n");
  // The database path comes wrapped in quotation marks here, and the report below shows it without
  // them.
  site.host.args = {"/verificar", "\"C:\\Dados\\BANCO.FDB\"", "C:\\Migracao\\fb3.zip"};
  EXPECT_EQ(RunWizard(site.host, site.stages), 1);
  // Four heading lines, the blocker and the result. The absence of OK lines shows that the check
  // stops at the journal instead of going on to files, package or server.
  EXPECT_EQ(site.ReportLines(),
            (Lines{"Verificação do Updater 1.2.3.4 em 09/03/2021 14:05:07", "Computador: CAIXA01",
                   "Banco de dados: C:\\Dados\\BANCO.FDB", "Pacote: C:\\Migracao\\fb3.zip",
                   "IMPEDE Uma execução anterior não terminou "
                   "(C:\\Migracao\\Updater-recuperacao.dat): inicie o programa sem /verificar "
                   "para devolver o site ao estado anterior.",
                   "Resultado: 1 item(ns) impedem a migração."}));
  // The file at the database's path may be the run's copy: no tool looked at it.
  for (const std::string& action : site.host.journal) EXPECT_NE(action.rfind("run(", 0), 0u) << action;
}

// --- The rehearsal, which begins with the same check -------------------------------------------

const std::string kRehearsalReport = "C:\\Migracao\\Ensaio-09032021-140507.txt";

TEST(Rehearsal, SaysWhatItCostsThenReportsTheCheckAndEachPhaseInOneReport) {
  CheckedSite site;
  site.host.args = {"/ENSAIAR", "C:\\Dados\\BANCO.FDB", "C:\\Migracao\\fb3.zip"};
  // The first ENTER accepts the cost and starts the rehearsal, the second closes the window.
  site.host.input = {"", ""};
  // Only gbak with -b has an effect: it creates the file named by its last argument, as a real
  // backup would, so the steps after it find their input. The name is copied into the lambda, so
  // the effect does not rely on the tool reference. Other tools get a default child.
  site.host.on_run = [&site](const StartedTool& tool) {
    FakeChild child;
    if (tool.Is("gbak.exe") && tool.Has("-b"))
      child.effect = [&site, file = tool.arguments.back()] { site.host.AddFile(file, "backup"); };
    return child;
  };
  // The site's other tools answer nothing: IBEScript writes no metadata, and the rehearsal stops at
  // the scripts' phase, as the night would at step 23.
  EXPECT_EQ(RunWizard(site.host, site.stages), 1);

  const Lines report = site.ReportLines(kRehearsalReport);
  ASSERT_GE(report.size(), 8u);
  EXPECT_EQ(report[0], "Ensaio do Updater 1.2.3.4 em 09/03/2021 14:05:07");
  // Users may work during a rehearsal: their connections are a warning.
  EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](const std::string& line) {
    return line.rfind("ATENÇÃO 2 conexão(ões) com o banco de dados agora: ", 0) == 0;
  }));
  // Four phases that passed, the one that failed and the result. Most lines are compared by their
  // beginning, leaving the rest of their text open.
  const Lines tail(report.end() - 6, report.end());
  ASSERT_EQ(tail.size(), 6u);
  EXPECT_EQ(tail[0].rfind("OK Pasta de trabalho C:\\Dados\\Ensaio-09032021-140507 no volume", 0), 0u)
      << tail[0];
  EXPECT_EQ(tail[1].rfind("OK Kit do Firebird 3 do ensaio em ", 0), 0u) << tail[1];
  EXPECT_EQ(tail[2].rfind("OK Backup do banco de dados em uso, pelo servidor Firebird 2.1", 0), 0u)
      << tail[2];
  EXPECT_EQ(tail[3].rfind("OK Restore da cópia no Firebird 2.1", 0), 0u) << tail[3];
  EXPECT_EQ(tail[4], "IMPEDE Ensaio: executando os scripts do site na cópia falhou: Não foi "
                     "possível extrair o metadata original!");
  EXPECT_EQ(tail[5], "Resultado: 1 item(ns) impedem a migração.");

  // Before anything: what it costs, and the question.
  const auto cost = std::find(site.host.console.begin(), site.host.console.end(),
                              "O ensaio leva cerca de 00:00:03 e carrega o servidor Firebird 2.1 "
                              "como a própria migração; prefira um horário de pouco uso.");
  ASSERT_NE(cost, site.host.console.end());
  // The question must come directly after the cost, so the user reads the price before agreeing to
  // it.
  EXPECT_EQ(*(cost + 1), "Para continuar pressione <ENTER>, caso contrário feche esta janela.");
  EXPECT_TRUE(site.host.Exists("C:\\Migracao\\Ensaio-09032021-140507.log"));
  // The working folder holds copies of the client's data, so it has to be gone even though the
  // rehearsal failed halfway. The next line requires that this failed rehearsal leaves no file of
  // measurements either.
  EXPECT_FALSE(site.host.Exists("C:\\Dados\\Ensaio-09032021-140507"));
  EXPECT_FALSE(site.host.Exists("C:\\Migracao\\Ensaio-medidas.txt"));
  // sc.exe controls Windows services. That it never starts shows that this rehearsal did not use
  // it to stop or reconfigure the server in use.
  for (const StartedTool& tool : site.host.started) EXPECT_FALSE(tool.Is("sc.exe")) << tool.text;
}

TEST(SiteCheck, AKilledRehearsalsFolderIsReportedAndKept) {
  CheckedSite site;
  // The folder's stamp differs from that of the host's clock, so it cannot be taken for something
  // this run created.
  site.host.AddDir("C:\\Dados\\Ensaio-01012027-100000");
  site.host.AddFile("C:\\Dados\\Ensaio-01012027-100000\\Ensaio.marca");
  EXPECT_EQ(RunWizard(site.host, site.stages), 0);
  const Lines report = site.ReportLines();
  EXPECT_NE(std::find(report.begin(), report.end(),
                      "ATENÇÃO A pasta C:\\Dados\\Ensaio-01012027-100000 é de um ensaio "
                      "interrompido e guarda cópias dos dados do cliente: a próxima execução do "
                      "Updater (uma opção ou /ensaiar) a apaga."),
            report.end());
  // The check only warns and must leave the folder alone, since it changes nothing on the machine.
  // The warning says which later run deletes it.
  EXPECT_TRUE(site.host.Exists("C:\\Dados\\Ensaio-01012027-100000\\Ensaio.marca"));
}

TEST(Rehearsal, AnUnfinishedRunsJournalStopsItBeforeAnything) {
  CheckedSite site;
  site.host.AddFile("C:\\Migracao\\Updater-recuperacao.dat", "passo=19\r\n");
  site.host.args = {"/ensaiar", "C:\\Dados\\BANCO.FDB", "C:\\Migracao\\fb3.zip"};
  EXPECT_EQ(RunWizard(site.host, site.stages), 1);
  const Lines report = site.ReportLines(kRehearsalReport);
  // The same six lines as for the check: four headings, the blocker and the result. The exact size
  // makes index 4 the blocker and shows that no phase was reported.
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[4], "IMPEDE Uma execução anterior não terminou "
                       "(C:\\Migracao\\Updater-recuperacao.dat): inicie o programa sem /ensaiar "
                       "para devolver o site ao estado anterior.");
  // No tool at all was started, not even the check's isql, because the file at the database's path
  // may not be the original while the journal exists.
  EXPECT_TRUE(site.host.started.empty());
}

}  // namespace
}  // namespace updater
