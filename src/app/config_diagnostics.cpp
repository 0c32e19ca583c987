#include "app/config_diagnostics.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/edit_distance.h"
#include "common/narrow_string.h"
#include "effects/host_files.h"
#include "effects/title_list.h"
#include "platform/file.h"
#include "platform/text_file.h"

namespace fx {
namespace {

// The most characters an NSIS string holds (1,024 with the terminating zero). NSIS cuts a
// longer value without a word, so a value of this length or more may be what is left of one.
constexpr std::size_t kLongestInstallerString = 1023;

// The UTF-8 byte-order mark, which some editors put at the start of a file.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// What the start of a config file shows of its encoding. The installer takes the file byte for
// byte, in the system's code page.
enum class Encoding {
  kCodePage,         // nothing that says otherwise
  kUtf8Mark,         // a UTF-8 byte-order mark, which sticks to line 1
  kUtf16LittleMark,  // the UTF-16 byte-order mark FF FE
  kUtf16BigMark,     // FE FF
  kUtf16,            // UTF-16 without a byte-order mark
};

Encoding EncodingOf(std::string_view start) {
  if (start.starts_with(kUtf8Mark)) return Encoding::kUtf8Mark;
  if (start.starts_with("\xFF\xFE")) return Encoding::kUtf16LittleMark;
  if (start.starts_with("\xFE\xFF")) return Encoding::kUtf16BigMark;
  // UTF-16 text of mostly ASCII characters, as keys, brackets and line ends are, has a NUL in
  // every other byte; text in a code page has none.
  const std::size_t pairs = start.size() / 2;
  std::size_t nulFirst = 0;
  std::size_t nulSecond = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const bool first = start[2 * i] == '\0';
    const bool second = start[2 * i + 1] == '\0';
    nulFirst += first && !second;
    nulSecond += second && !first;
  }
  return pairs > 0 && 2 * std::max(nulFirst, nulSecond) >= pairs ? Encoding::kUtf16
                                                                 : Encoding::kCodePage;
}

// Up to count bytes from the start of the file at path; none when it cannot be read.
std::string FirstBytes(const std::string& path, std::size_t count) {
  platform::File file;
  std::string reason;
  if (platform::OpenForReading(path, file, reason) != platform::OpenStatus::kRead) return {};
  std::string bytes(count, '\0');
  std::size_t size = 0;
  while (size < count) {
    const std::int64_t got = platform::ReadSome(file, bytes.data() + size, count - size, reason);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  bytes.resize(size);
  return bytes;
}

// The keys of a package's section that put something into a host file.
std::vector<std::string> KnownKeys() {
  std::vector<std::string> keys;
  for (const HostFile& file : kHostFiles) keys.emplace_back(file.key);
  return keys;
}

}  // namespace

void ReportEncoding(PlanOutput& plan, const std::string& configPath, const std::string& configName,
                    bool sectionFound) {
  const Speech& say = plan.speech();
  switch (EncodingOf(FirstBytes(configPath, 4096))) {
    case Encoding::kCodePage:
      break;
    case Encoding::kUtf8Mark:
      plan.Say(sectionFound ? Level::kWarning : Level::kError,
               say(Text::kStartsWithUtf8Mark, {configName}));
      break;
    case Encoding::kUtf16LittleMark:
      plan.Say(Level::kError, say(Text::kInUtf16WithMark, {configName, "FF FE"}));
      break;
    case Encoding::kUtf16BigMark:
      plan.Say(Level::kError, say(Text::kInUtf16WithMark, {configName, "FE FF"}));
      break;
    case Encoding::kUtf16:
      plan.Say(Level::kError, say(Text::kInUtf16, {configName}));
      break;
  }
}

void PointOutNearHeaders(PlanOutput& plan, const std::string& configPath,
                         const std::string& package, bool sectionFound, std::size_t headerLine) {
  platform::TextFileReader file;
  if (file.ReadAll(configPath) != platform::OpenStatus::kRead) return;
  const std::string exact = SectionHeaderOf(package);
  const std::string header = LowerCase(exact);
  std::string_view line;
  for (std::size_t number = 1; file.ReadLine(line); ++number) {
    const bool afterMark = number == 1 && line.starts_with(kUtf8Mark);
    if (afterMark) line.remove_prefix(kUtf8Mark.size());
    const std::string_view trimmed = Trim(line);
    // The header's line, indented under the plan's: its number ({0}) and its text ({1}).
    const auto at = [&, lineNumber = std::to_string(number)](Text text) {
      return "  " + plan.speech()(text, {lineNumber, trimmed, std::to_string(headerLine)});
    };
    if (sectionFound && !afterMark && trimmed == exact && number != headerLine) {
      plan.Say(Level::kWarning, at(Text::kHeaderAgain));
    } else if (afterMark && trimmed == exact) {
      plan.Say(sectionFound ? Level::kWarning : Level::kError, at(Text::kHeaderAfterMark));
    } else if (trimmed != exact && LowerCase(trimmed) == header) {
      plan.Say(sectionFound ? Level::kWarning : Level::kError, at(Text::kHeaderInOtherCase));
    } else if (!sectionFound && !trimmed.empty() && trimmed[0] == '#' &&
               LowerCase(Trim(trimmed.substr(1))) == header) {
      plan.Say(Level::kError, at(Text::kHeaderCommentedOut));
    }
  }
}

void PointOutLostCharacters(PlanOutput& plan, const std::string& package) {
  if (package.find('?') == std::string::npos) return;
  plan.Say(Level::kWarning, plan.speech()(Text::kQuestionMarkInPackage, {package}));
}

std::map<std::string, std::size_t> ExplainBody(PlanOutput& plan, const PackageSection& section) {
  const Speech& say = plan.speech();
  std::map<std::string, std::size_t> keyLines;
  const std::vector<std::string> known = KnownKeys();
  for (const BodyLine& body : section.body) {
    const std::string number = std::to_string(body.number);
    // The body line, indented under the plan's: its number ({0}) and its text ({1}), and what
    // else the sentence names.
    const auto at = [&](Text text, std::string_view first = {}, std::string_view second = {}) {
      return "  " + say(text, {number, body.text, first, second});
    };
    switch (body.effect) {
      case BodyLine::Effect::kBlank:
        break;
      case BodyLine::Effect::kComment:
        plan.Say(Level::kNote, at(Text::kBodyComment));
        break;
      case BodyLine::Effect::kNoEquals:
        plan.Say(Level::kWarning, at(Text::kBodyNoEquals));
        break;
      case BodyLine::Effect::kEmptyKey:
        plan.Say(Level::kWarning, at(Text::kBodyNoKey));
        break;
      case BodyLine::Effect::kRepeatedKey:
        plan.Say(Level::kWarning,
                 at(Text::kBodyRepeatedKey, body.key, std::to_string(keyLines[body.key])));
        break;
      case BodyLine::Effect::kKey: {
        keyLines[body.key] = body.number;
        const std::string& value = section.table.at(body.key);
        if (std::find(known.begin(), known.end(), body.key) == known.end()) {
          const std::string like = Resembling(body.key, known);
          if (!like.empty() && LowerCase(like) == LowerCase(body.key)) {
            plan.Say(Level::kWarning, at(Text::kBodyKeyInOtherCase, body.key, like));
          } else if (like.empty()) {
            plan.Say(Level::kWarning, at(Text::kBodyUnknownKey, body.key));
          } else {
            plan.Say(Level::kWarning, at(Text::kBodyUnknownKeyLike, body.key, like));
          }
        } else if (value.empty()) {
          plan.Say(Level::kWarning, at(Text::kBodyNoEntries));
        } else if (body.key == kTitleKey && value != kTitleValue) {
          plan.Say(Level::kWarning, LowerCase(value) == LowerCase(kTitleValue)
                                        ? at(Text::kBodyTitleInOtherCase, value, kTitleValue)
                                        : at(Text::kBodyNotTitle, kTitleValue));
        }
        // Counted in bytes, which a character of a double-byte code page takes two of: no
        // value that was cut is missed.
        if (value.size() >= kLongestInstallerString) {
          const std::size_t semicolon = value.rfind(';');
          const std::string_view last = Trim(
              std::string_view(value).substr(semicolon == std::string::npos ? 0 : semicolon + 1));
          plan.Say(Level::kWarning,
                   "  " + say(Text::kBodyValueMayBeCut,
                              {number, body.key, std::to_string(value.size()), last}));
        }
        break;
      }
    }
  }
  return keyLines;
}

}  // namespace fx
