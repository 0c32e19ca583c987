/*
 * Turns a failure pattern into text: PiecesOf splits it into fixed words and one-digit
 * placeholders, and Fill joins them, with first for "{0}", second for "{1}" and any other "{N}"
 * written back as it stood.
 */
#include "platform/failures.h"

namespace fx::platform::failure {

std::string Fill(std::string_view pattern, std::string_view first, std::string_view second) {
  std::string filled;
  for (const PatternPiece& piece : PiecesOf(pattern)) {
    switch (piece.placeholder) {
      case -1:
        filled += piece.words;
        break;
      case 0:
        filled += first;
        break;
      case 1:
        filled += second;
        break;
      default:
        filled += "{" + std::to_string(piece.placeholder) + "}";
        break;
    }
  }
  return filled;
}

std::vector<PatternPiece> PiecesOf(std::string_view pattern) {
  std::vector<PatternPiece> pieces;
  std::size_t words = 0;  // where the fixed words not yet taken begin
  for (std::size_t i = 0; i + 2 < pattern.size(); ++i) {
    const char digit = pattern[i + 1];
    // Only "{", one digit, "}" makes a placeholder; "{x}" or "{12}" stays among the words.
    if (pattern[i] != '{' || digit < '0' || digit > '9' || pattern[i + 2] != '}') continue;
    if (i > words) pieces.push_back({pattern.substr(words, i - words)});
    pieces.push_back({{}, digit - '0'});
    words = i + 3;
    // With the loop's ++i, scanning resumes just after the "}".
    i += 2;
  }
  if (words < pattern.size()) pieces.push_back({pattern.substr(words)});
  return pieces;
}

}  // namespace fx::platform::failure
