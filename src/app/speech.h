// How a program speaks to its user: the sentences of one language (problems.h holds them,
// a table per language), in the bytes that its output shows them in.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/problems.h"
#include "platform/user_text.h"

namespace fx {

class Speech {
 public:
  // English, in UTF-8 as the sentences are written: what tests read.
  Speech() : Speech(Language::kEnglish, nullptr) {}
  // language's sentences, put into the output's bytes by encode (none: UTF-8 as written).
  Speech(Language language, platform::MessageEncoder encode);

  Language language() const { return language_; }

  // The sentence text, with each "{N}" replaced by arguments[N] as it is: the arguments are
  // bytes of the output already (platform::DisplayPath for a path; names and lines of the
  // lists in the ANSI code page, as the files hold them).
  std::string operator()(Text text, std::initializer_list<std::string_view> arguments = {}) const;

  // A reason that the platform layer gave in English (platform/failures.h), in this language;
  // the system's own words in it stay as they are.
  std::string Reason(std::string_view reason) const;

 private:
  Language language_;
  std::array<std::string_view, kTextCount> words_{};
  platform::MessageEncoder encode_;
};

// The language of a run: the one chosen names ("en" or "zh-CN", from FXINSTALL_LANG; a letter's
// case and "_" for "-" do not matter), else the user's (Chinese if userReadsChinese); English
// where the output cannot carry that language's sentences (carries: whether UTF-8 text comes
// out whole).
Language ChooseLanguage(std::string_view chosen, bool userReadsChinese,
                        const std::function<bool(std::string_view utf8)>& carries);

// The speech of the running program: its language by ChooseLanguage() from FXINSTALL_LANG and
// the system, its bytes those of the program's standard error (platform/user_text.h).
Speech UserSpeech();

}  // namespace fx
