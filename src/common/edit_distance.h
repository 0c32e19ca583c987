// Near misses: how far one word is from another, to point from a mistyped word to the one meant.
// Bytes are compared as they are; only the ASCII letters A to Z have a lower case here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fx {

// text with the ASCII letters A to Z in lower case, every other byte as it is.
std::string LowerCase(std::string_view text);

// The least number of bytes inserted, deleted or replaced that turns a into b (the Levenshtein
// distance).
std::size_t EditDistance(std::string_view a, std::string_view b);

// The candidate that word most resembles: one that differs from it only in letter case counts as
// 0 edits apart, any other as EditDistance() apart; the first of the nearest, if it is at most
// maxDistance edits away. Empty when no candidate is that near.
std::string Resembling(std::string_view word, const std::vector<std::string>& candidates,
                       std::size_t maxDistance = 2);

}  // namespace fx
