// The host editor's files that a run changes: the seven effect lists and the title list, one row
// each. Everything that lists these files reads this table: the order of dispatch and write-back
// (kEffectCategories is its first seven rows), the bits the host editor receives, the files a run
// cleans up beside and writes, the files the installation record speaks of, and the keys of a
// package's section that fxcheck knows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fx {

// One bit per host file whose write-back the run attempted; the host editor receives it.
using ChangeMask = std::uint32_t;

// A file's row in kHostFiles.
using HostFileIndex = std::uint8_t;

struct HostFile {
  HostFileIndex index;     // its row in kHostFiles
  std::string_view name;   // the file's name in the app directory
  ChangeMask changeBit;    // its bit in the mask the host editor receives
  std::string_view key;    // the key of a package's section that puts something into it
  std::string_view value;  // the one value of that key that does so; empty: the value holds the
                           // list's entries
};

// The effect lists are the first kCategoryCount rows, the title list the last.
inline constexpr std::size_t kCategoryCount = 7;
inline constexpr HostFileIndex kTitleListIndex = kCategoryCount;
inline constexpr std::size_t kHostFileCount = kCategoryCount + 1;

// The lists in the order in which entries are dispatched and files are written back, then the
// title list, which a package's section registers it in with "Dir=MovieTitle". The bits do not
// follow the order.
inline constexpr std::array<HostFile, kHostFileCount> kHostFiles = {{
    {0, "TextInEffectList.txt", 0x2, "TextIn", ""},
    {1, "TextStayEffectList.txt", 0x10, "TextStay", ""},
    {2, "TextOutEffectList.txt", 0x4, "TextOut", ""},
    {3, "StyleList.txt", 0x8, "Style", ""},
    {4, "AdjustList.txt", 0x40, "Adjust", ""},
    {5, "ToneList.txt", 0x80, "Tone", ""},
    {6, "SceneList.txt", 0x100, "Scene", ""},
    {7, "MovieTitle.txt", 0x20, "Dir", "MovieTitle"},
}};

static_assert(
    [] {
      for (std::size_t row = 0; row < kHostFileCount; ++row) {
        if (kHostFiles[row].index != row) return false;
      }
      return true;
    }(),
    "a host file's index is its row");

}  // namespace fx
