#include "app/speech.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/failures.h"
#include "platform/user_text.h"
#include "record/install_record.h"

namespace fx {
namespace {

// The reasons the core gives, each with the sentence that says it.
constexpr std::pair<std::string_view, Text> kFailures[] = {
    {platform::failure::kReadOnly, Text::kReadOnly},
    {platform::failure::kLocked, Text::kLocked},
    {platform::failure::kAccessDenied, Text::kAccessDenied},
    {platform::failure::kNoSuchFile, Text::kNoSuchFile},
    {platform::failure::kDiskFull, Text::kDiskFull},
    {platform::failure::kNotRegularFile, Text::kNotRegularFile},
    {platform::failure::kPathTooLong, Text::kPathTooLong},
    {platform::failure::kWrittenInPlace, Text::kWrittenInPlace},
    {platform::failure::kWindowsError, Text::kWindowsError},
    {platform::failure::kCallFailed, Text::kCallFailed},
    {platform::failure::kCannotCreateMutex, Text::kCannotCreateMutex},
    {platform::failure::kCannotWaitForMutex, Text::kCannotWaitForMutex},
    {kNotARecordLine, Text::kNotARecordLine},
    {kLaterRecordVersion, Text::kLaterRecordVersion},
    {kRecordCutOff, Text::kRecordCutOff},
};

// Whether text is pattern with something in place of each "{0}" and "{1}" (which stand at most
// once each, between fixed words); what stood there goes to filled[0] and filled[1]. A
// placeholder takes as little as it can, except the last one, which takes the rest.
bool Matches(std::string_view pattern, std::string_view text, std::string_view (&filled)[2]) {
  const std::vector<platform::failure::PatternPiece> pieces = platform::failure::PiecesOf(pattern);
  std::size_t at = 0;  // in text
  int open = -1;       // the placeholder that takes the text up to the next fixed words, if any
  for (const platform::failure::PatternPiece& piece : pieces) {
    if (piece.placeholder > 1) return false;
    if (piece.placeholder >= 0) {
      open = piece.placeholder;
      continue;
    }
    std::size_t found = at;
    if (open < 0) {
      if (!text.substr(at).starts_with(piece.words)) return false;
    } else if (&piece == &pieces.back()) {
      // The last fixed words end the text.
      if (!text.substr(at).ends_with(piece.words)) return false;
      found = text.size() - piece.words.size();
    } else {
      found = text.find(piece.words, at);
      if (found == std::string_view::npos) return false;
    }
    if (open >= 0) filled[open] = text.substr(at, found - at);
    open = -1;
    at = found + piece.words.size();
  }
  if (open >= 0) filled[open] = text.substr(at);
  return open >= 0 || at == text.size();
}

std::string Lowered(std::string_view tag) {
  std::string lowered;
  for (const char c : tag) {
    lowered += c == '_' ? '-' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return lowered;
}

const LanguageTable& TableOf(Language language) {
  for (const LanguageTable& table : Languages()) {
    if (table.language == language) return table;
  }
  return Languages().front();
}

}  // namespace

Speech::Speech(Language language, platform::MessageEncoder encode)
    : language_(language), encode_(std::move(encode)) {
  // A sentence that a table lacks is said in English, the table every other translates.
  for (const LanguageTable* table : {&Languages().front(), &TableOf(language)}) {
    for (const Sentence& sentence : table->sentences) {
      words_[static_cast<std::size_t>(sentence.text)] = sentence.words;
    }
  }
}

std::string Speech::operator()(Text text, std::initializer_list<std::string_view> arguments) const {
  std::string said;
  std::string bytes;
  for (const platform::failure::PatternPiece& piece :
       platform::failure::PiecesOf(words_[static_cast<std::size_t>(text)])) {
    const auto n = static_cast<std::size_t>(piece.placeholder);
    if (piece.placeholder >= 0 && n < arguments.size()) {
      said += arguments.begin()[n];
      continue;
    }
    // Fixed words, or a placeholder without an argument, which stays as it is written.
    const std::string fixed =
        piece.placeholder < 0 ? std::string(piece.words) : "{" + std::to_string(n) + "}";
    if (!encode_) {
      said += fixed;
    } else {
      encode_(fixed, bytes);
      said += bytes;
    }
  }
  return said;
}

std::string Speech::Reason(std::string_view reason) const {
  if (language_ == Language::kEnglish) return std::string(reason);
  for (const auto& [pattern, text] : kFailures) {
    std::string_view filled[2];
    if (!Matches(pattern, reason, filled)) continue;
    // What stood in a placeholder may be a reason of its own ("{0} failed: {1}").
    return (*this)(text, {Reason(filled[0]), Reason(filled[1])});
  }
  return std::string(reason);
}

Language ChooseLanguage(std::string_view chosen, bool userReadsChinese,
                        const std::function<bool(std::string_view utf8)>& carries) {
  Language language = userReadsChinese ? Language::kChinese : Language::kEnglish;
  for (const LanguageTable& table : Languages()) {
    if (Lowered(table.tag) == Lowered(chosen)) language = table.language;
  }
  if (language == Language::kEnglish) return language;
  std::string everything;
  for (const Sentence& sentence : TableOf(language).sentences) everything += sentence.words;
  return carries(everything) ? language : Language::kEnglish;
}

Speech UserSpeech() {
  const platform::MessageEncoder encoder = platform::MessageEncoderForOutput();
  const char* chosen = std::getenv("FXINSTALL_LANG");
  const Language language =
      ChooseLanguage(chosen != nullptr ? chosen : "", platform::UserReadsSimplifiedChinese(),
                     [&](std::string_view utf8) {
                       std::string bytes;
                       return encoder(utf8, bytes);
                     });
  // English is ASCII, which every output shows as it is.
  if (language == Language::kEnglish) return Speech();
  return Speech(language, encoder);
}

}  // namespace fx
