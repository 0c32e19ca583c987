#include "app/speech.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/failures.h"
#include "record/install_record.h"

namespace fx {
namespace {

// The "{N}" in words, as a set: which arguments a sentence puts where.
std::multiset<int> PlaceholdersOf(std::string_view words) {
  std::multiset<int> found;
  for (const platform::failure::PatternPiece& piece : platform::failure::PiecesOf(words)) {
    if (piece.placeholder >= 0) found.insert(piece.placeholder);
  }
  return found;
}

// Each language gives every sentence once, with the arguments of the English one; English, the
// one a console of any code page shows, is ASCII.
TEST(Catalogue, EveryLanguageSaysEverySentenceOnceWithTheSameArguments) {
  const LanguageTable& english = Languages().front();
  ASSERT_EQ(english.language, Language::kEnglish);
  std::map<Text, std::string_view> englishWords;
  for (const Sentence& sentence : english.sentences) englishWords[sentence.text] = sentence.words;
  std::set<std::string_view> tags;
  for (const LanguageTable& table : Languages()) {
    SCOPED_TRACE(table.tag);
    EXPECT_TRUE(tags.insert(table.tag).second) << "two languages named alike";
    std::map<Text, int> times;
    for (const Sentence& sentence : table.sentences) {
      SCOPED_TRACE(sentence.words);
      ++times[sentence.text];
      EXPECT_FALSE(sentence.words.empty());
      EXPECT_EQ(PlaceholdersOf(sentence.words), PlaceholdersOf(englishWords[sentence.text]));
    }
    for (std::size_t i = 0; i < kTextCount; ++i) {
      EXPECT_EQ(times[static_cast<Text>(i)], 1) << "sentence " << i;
    }
  }
  for (const Sentence& sentence : english.sentences) {
    for (const char c : sentence.words) {
      EXPECT_LT(static_cast<unsigned char>(c), 0x80) << sentence.words;
    }
  }
}

// The fixed words go through the output's encoding, the arguments as they are: a path is in
// the output's bytes already, and a list's line in the bytes of the file it came from.
TEST(Speech, EncodesItsOwnWordsAndPutsTheArgumentsInAsTheyAre) {
  const Speech chinese(Language::kChinese, [](std::string_view utf8, std::string& bytes) {
    bytes = "<" + std::string(utf8) + ">";
    return true;
  });
  EXPECT_EQ(chinese(Text::kCannotWrite, {"C:\\x{1}", "{0}"}), "<无法写入 >C:\\x{1}<：>{0}");
  EXPECT_EQ(chinese(Text::kLineChanged, {"a", "a:=1"}),
            "<自安装以来已被更改或删除（该节中第一个名为 \">a<\" 的行现为 \">a:=1<\"）>");
  const Speech english;
  EXPECT_EQ(english(Text::kCannotWrite, {"/x", "why"}), "cannot write /x: why");
}

// The platform's reasons, also the ones built of others, in Chinese; the system's own words in
// them, and a reason no pattern gives, as they are.
TEST(Speech, SaysThePlatformsReasonsInItsLanguage) {
  namespace failure = platform::failure;
  const struct {
    std::string reason;
    std::string chinese;
  } cases[] = {
      {std::string(failure::kReadOnly), "文件为只读"},
      {std::string(failure::kLocked), "被另一个进程锁定"},
      {failure::Fill(failure::kWrittenInPlace, std::string(failure::kDiskFull)),
       "磁盘已满（该文件当时正被原地写入，可能不完整）"},
      {failure::Fill(failure::kWindowsError, "5 (Access is denied)"),
       "Windows 错误 5 (Access is denied)"},
      {failure::Fill(failure::kCannotCreateMutex, "Global\\fx-1",
                     failure::Fill(failure::kWindowsError, "5")),
       "无法创建互斥体 Global\\fx-1：Windows 错误 5"},
      {failure::Fill(failure::kCallFailed, "GetModuleFileNameW", "Windows error 8"),
       "GetModuleFileNameW 失败：Windows 错误 8"},
      {failure::Fill(kNotARecordLine, "7"), "第 7 行不是记录行"},
      {"Permission denied", "Permission denied"},
      {"the file is read-only, twice", "the file is read-only, twice"},
  };
  const Speech chinese(Language::kChinese, nullptr);
  const Speech english;
  for (const auto& c : cases) {
    EXPECT_EQ(chinese.Reason(c.reason), c.chinese);
    EXPECT_EQ(english.Reason(c.reason), c.reason);
  }
}

// FXINSTALL_LANG first, then the user's language; English where the output cannot carry the
// language chosen.
TEST(ChooseLanguage, TakesTheChosenOneThenTheUsersWhereTheOutputCarriesIt) {
  const struct {
    const char* chosen;
    bool userReadsChinese;
    bool outputCarriesChinese;
    Language expected;
  } cases[] = {
      {"", false, true, Language::kEnglish},      {"", true, true, Language::kChinese},
      {"", true, false, Language::kEnglish},      {"zh-CN", false, true, Language::kChinese},
      {"zh_cn", false, true, Language::kChinese}, {"EN", true, true, Language::kEnglish},
      {"fr", true, true, Language::kChinese},     {"zh-CN", false, false, Language::kEnglish},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + (c.userReadsChinese ? " user: Chinese" : "") +
                 (c.outputCarriesChinese ? "" : " output: no Chinese"));
    std::string asked;
    const Language language =
        ChooseLanguage(c.chosen, c.userReadsChinese, [&](std::string_view text) {
          asked = text;
          return c.outputCarriesChinese;
        });
    EXPECT_EQ(language, c.expected);
    // What is asked is every sentence of the language, not a sample.
    if (!asked.empty()) {
      EXPECT_NE(asked.find("文件为只读"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace fx
