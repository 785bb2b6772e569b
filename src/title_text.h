#pragma once

// What the progress title says the run is doing, set from where it happens: a heading that the
// console showed stays until the next one; a text of the title's own (the program's looks at the
// site, which show nothing on the console) stands while the look runs.

#include <string>

#include "run_context.h"

namespace updater {

/// A heading the console showed: the title shows it until the next.
inline void TitleHeading(Context& ctx, const std::string& heading) {
  if (ctx.swap_title_text) ctx.swap_title_text(heading);
}

/// The title shows `text` while this lives, then what it showed before.
class TitleOnlyText {
 public:
  TitleOnlyText(Context& ctx, const std::string& text) : ctx_(ctx) {
    if (!ctx_.swap_title_text) return;
    before_ = ctx_.swap_title_text(text);
    active_ = true;
  }
  ~TitleOnlyText() {
    if (!active_ || !ctx_.swap_title_text) return;
    try {
      ctx_.swap_title_text(before_);
    } catch (...) {
      // The next step's title shows where the run is.
    }
  }
  TitleOnlyText(const TitleOnlyText&) = delete;
  TitleOnlyText& operator=(const TitleOnlyText&) = delete;

 private:
  Context& ctx_;
  std::string before_;
  bool active_ = false;
};

// The title's own texts.
inline constexpr const char kLookingAtTheSite[] = "Conferindo o site";
inline constexpr const char kLookingAtTheTexts[] = "Conferindo os textos";
inline constexpr const char kLookingAtTheLogins[] = "Conferindo os acessos";

}  // namespace updater
