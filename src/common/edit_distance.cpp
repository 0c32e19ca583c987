#include "common/edit_distance.h"

#include <algorithm>

namespace fx {

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// One row of the table of distances between the beginnings of a and b at a time: row[j] is the
// distance from a's first i bytes to b's first j.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Resembling(std::string_view word, const std::vector<std::string>& candidates,
                       std::size_t maxDistance) {
  std::string best;
  std::size_t bestDistance = maxDistance + 1;
  const std::string lowerWord = LowerCase(word);
  for (const std::string& candidate : candidates) {
    const std::size_t distance =
        LowerCase(candidate) == lowerWord ? 0 : EditDistance(candidate, word);
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace fx
