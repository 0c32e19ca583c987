#include "common/edit_distance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fx {
namespace {

TEST(EditDistance, CountsTheBytesInsertedDeletedOrReplaced) {
  const struct {
    const char* a;
    const char* b;
    std::size_t distance;
  } cases[] = {
      {"", "", 0},
      {"", "Tone", 4},
      {"Tone", "", 4},
      {"Tone", "Tone", 0},
      {"Adjst", "Adjust", 1},       // one inserted
      {"Scenes", "Scene", 1},       // one deleted
      {"Tome", "Tone", 1},          // one replaced
      {"TextIn", "textin", 2},      // letter case counts
      {"TextIn", "TextOut", 3},     // "In" -> "Out"
      {"kitten", "sitting", 3},     // two replaced, one inserted
      {"\xB3\xC7", "\xB3\xC8", 1},  // bytes, not characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance);
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance);
  }
}

TEST(EditDistance, ResemblingFindsTheNearestCandidate) {
  const std::vector<std::string> keys = {"TextIn", "TextStay", "TextOut", "Style",
                                         "Adjust", "Tone",     "Scene",   "Dir"};
  const struct {
    const char* rule;
    const char* word;
    std::string like;
  } cases[] = {
      {"one edit", "Adjst", "Adjust"},
      {"two edits", "Sceen", "Scene"},
      {"three edits are too many", "Tonalities", ""},
      {"letter case alone counts as none", "TEXTIN", "TextIn"},
      {"letter case alone, however many letters", "dIR", "Dir"},
      {"nothing near", "Volume", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(Resembling(c.word, keys), c.like);
  }
  EXPECT_EQ(Resembling("Tones", keys, 0), "");
  EXPECT_EQ(Resembling("Tones", keys, 1), "Tone");
  // The first of the nearest.
  EXPECT_EQ(Resembling("Tane", {"Tone", "Tune"}), "Tone");
  EXPECT_EQ(Resembling("Tane", {"Tune", "Tone"}), "Tune");
  // A candidate in other letter case beats one that is nearer by spelling.
  EXPECT_EQ(Resembling("Tone", {"Tome", "TONE"}), "TONE");
  EXPECT_EQ(Resembling("Tone", {}), "");
}

}  // namespace
}  // namespace fx
