#pragma once

// The driver's console texts: the "FIREBIRD" start, the banner and menu, the notices of each
// option, and the closing lines of both ends of a run.

#include <string>
#include <vector>

#include "firebird/option.h"

namespace updater::dialogue {

inline constexpr const char* kFirebirdStartPrompt =
    "Pressione <ENTER> para iniciar a instalação do Firebird 3";
inline constexpr const char* kRunStarted = "******* PROCESSO INICIADO *******";
inline constexpr const char* kNoOptionSelected = "Nenhuma das opções foi selecionada.";
inline constexpr const char* kRunFinished =
    "******* PROCESSO FINALIZADO, PRESSIONE <ENTER> PARA FECHAR. *******";
inline constexpr const char* kPressEnterToClose = "Pressione <ENTER> para fechar.";
/// The question before a run (and a rehearsal) changes or loads anything.
inline constexpr const char* kPressEnterToContinue =
    "Para continuar pressione <ENTER>, caso contrário feche esta janela.";

/// "**** VERSÃO 1.2.3.4 ****"
std::string VersionLine(const std::string& version);

/// The lines above the version line, and those after it down to the blank line before the
/// option is read.
std::vector<std::string> BannerTop();
std::vector<std::string> MenuLines();

/// The notices of an option, down to the "Para continuar" prompt and its blank line for the
/// options that ask to continue.
std::vector<std::string> NoticeLines(Option option);

}  // namespace updater::dialogue
