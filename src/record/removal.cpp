#include "record/removal.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "common/position_table.h"
#include "effects/merge_index.h"

namespace fx {
namespace {

using Effect = RemovalStep::Effect;
constexpr std::uint32_t kNone = PositionTable::kNone;

// What a line holds, as a view: a view without data stands for no line.
std::string_view Held(std::optional<std::string_view> line) {
  return line ? *line : std::string_view();
}
std::optional<std::string_view> LineOf(std::string_view held) {
  return held.data() ? std::optional<std::string_view>(held) : std::nullopt;
}

// One line that the package touched: what the record says of it, in record order, and where it
// stands in its section now.
struct LineHistory {
  const RecordEvent* packageEvent = nullptr;  // the package's first record line about it
  std::uint32_t packageOrder = 0;  // that record line's position among the package's line events
  std::string_view key;            // its name, or its whole text
  bool named = false;              // its key is a name

  // Along the record lines about it, in record order:
  bool seenInRecord = false;        // a record line about it has come
  bool addedAtFirst = false;        // the first of them added it: it stands after the header
  bool packageReached = false;      // the package's first record line about it has come
  std::string_view withoutPackage;  // what it holds without the package, so far
  std::string_view leftByRecord;    // what the whole record left
  std::uint32_t lastOther = kNone;  // the last other installation that touched it since

  // Where it stands in its section now (kNone: nowhere):
  bool inSection = false;                        // the section holds a line of its key
  std::uint32_t firstOfName = kNone;             // a name: its first line
  std::uint32_t firstOfNameAfterHeader = kNone;  // a name: its first line after the header
  std::uint32_t lastAfterHeader = kNone;         // a text: its last line after the header
};

// The creation of a section or file: the installation that created it last (it was missing
// before), and the first other installation that touched it after that one.
struct Creation {
  std::uint32_t creator = kNone;
  std::uint32_t creatorEvent = kNone;
  std::uint32_t firstAfter = kNone;
  bool touchedByPackage = false;

  // event, of installation at position index in it, about what was created.
  void Follow(const RecordEvent& event, EventKind creation, std::uint32_t installation,
              std::uint32_t index, bool removed) {
    if (event.kind == creation) {
      creator = installation;
      creatorEvent = index;
      firstAfter = kNone;
    } else if (creator != kNone && firstAfter == kNone && !removed && installation > creator) {
      firstAfter = installation;
    }
  }
};

// A section that the package touched: who created it, the package's line events about it and
// the other installations' (their place in the buckets of Remover), and where it stands now.
struct SectionState {
  Creation creation;
  std::uint32_t packageLines = 0;  // the package's line events about it
  std::uint32_t packageBegin = 0;  // their first position in Remover::packageBuckets_
  std::uint32_t otherLines = 0;    // other installations' line events about it
  std::uint32_t otherBegin = 0;    // their first position in Remover::otherOrder_
  bool located = false;            // lines and header are known
  std::vector<std::string_view>* lines = nullptr;  // null: the list has no such section
  std::uint32_t place = 0;                         // its position among the list's sections
  std::uint32_t header = 0;
};

// A section of a list: its file and group.
struct SectionKey {
  RecordFileIndex file = 0;
  std::string_view group;

  bool operator==(const SectionKey&) const = default;
  std::uint32_t Hash() const { return HashOfKey(group) * 11 + file; }
};

// The sections the removal is about, with their states, in the order they were first met.
class SectionTable {
 public:
  // The position of key's section, or kNone.
  std::uint32_t Find(const SectionKey& key) const {
    return table_.Find(key.Hash(), [&](std::uint32_t at) { return keys_[at] == key; });
  }
  // The position of key's section, made when it is new.
  std::uint32_t Insert(const SectionKey& key) {
    const std::uint32_t known = Find(key);
    if (known != kNone) return known;
    keys_.push_back(key);
    states_.emplace_back();
    table_.Add(key.Hash(), Size() - 1);
    return Size() - 1;
  }
  SectionState& At(std::uint32_t position) { return states_[position]; }
  const SectionKey& KeyAt(std::uint32_t position) const { return keys_[position]; }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(keys_.size()); }

 private:
  std::vector<SectionKey> keys_;
  std::vector<SectionState> states_;
  PositionTable table_;
};

// How far ahead a loop over scattered memory asks for what it will read.
constexpr std::uint32_t kAhead = 8;

// Asks the processor to bring what address points at into the cache.
void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// Works section by section: a million lines spread over a thousand sections would otherwise
// make every step a lookup in tables far larger than the cache. The package's line events are
// put in buckets by section (in record order within each, with the hashes of their keys), and
// so are the other installations' line events about those sections; each section then gets a
// small table of the package's lines, the pass over its record lines, one scan of its lines in
// the list, and the removal of the package's lines. The steps are put back in the order of the
// package's record lines at the end.
class Remover {
 public:
  Remover(const InstallRecord& record, std::vector<bool> removed, std::string_view package,
          HostLists& lists, bool everyStep)
      : record_(record),
        package_(package),
        lists_(lists),
        removed_(std::move(removed)),
        everyStep_(everyStep) {}

  RemovalPlan Run() {
    const std::vector<Installation>& installations = record_.installations;
    if (std::find(removed_.begin(), removed_.end(), true) == removed_.end()) return {};
    std::size_t events = 0;
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      if (removed_[i]) events += installations[i].events.size();
    }
    sectionOf_.reserve(events);
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      if (removed_[i]) RegisterPackageEvents(installations[i]);
    }
    FollowCreationsAndOthers();
    BucketPackageLines();
    otherOrder_ = Buckets(otherEvents_, &SectionState::otherLines, &SectionState::otherBegin);
    for (const std::uint32_t section : InListOrder()) UndoLinesOf(section);
    GatherEdits();
    PutStepsInRecordOrder();
    for (std::uint32_t section = 0; section < sections_.Size(); ++section) UndoSection(section);
    for (RecordFileIndex file = 0; file < kRecordFileCount; ++file) UndoFile(file);
    return std::move(plan_);
  }

 private:
  // A line event of the package in its section's bucket.
  struct BucketedLine {
    const RecordEvent* event;
    std::uint32_t hash;            // of its key
    std::uint32_t keyLength : 31;  // the key is the start of its line
    std::uint32_t named : 1;       // the key is a name
    std::uint32_t order;           // among the package's line events
    std::uint32_t line = kNone;    // in histories_
  };
  // A line event of another installation about a section the package touched.
  struct OtherLine {
    const RecordEvent* event;
    std::uint32_t section;        // in sections_
    std::uint32_t installation;   // and the event's position in it
    std::uint32_t index;          //
    std::uint32_t packageBefore;  // the package's line events before it in the record
    std::uint32_t edit = 0;       // 1 + its position in edits_; 0: it stays as it is
  };
  // Where a line of the package stands in its section now.
  struct LineNow {
    std::vector<std::string_view>* lines = nullptr;  // its section's, null when there is none
    std::uint32_t position = kNone;        // the package's own line, kNone when it is not there
    std::optional<std::string_view> text;  // what it holds (nothing: no line of its key)
  };

  void RegisterPackageEvents(const Installation& installation) {
    for (const RecordEvent& event : installation.events) {
      files_[event.file].touchedByPackage = true;
      if (event.kind != EventKind::kSectionCreated && !event.IsLine()) continue;
      const std::uint32_t section = sections_.Insert({event.file, event.group});
      sections_.At(section).creation.touchedByPackage = true;
      if (event.IsLine()) {
        ++sections_.At(section).packageLines;
        sectionOf_.push_back(section);
      }
    }
  }

  // One pass over the whole record, in order: who created the files and sections the package
  // touched, and the line events of other installations about those sections.
  void FollowCreationsAndOthers() {
    const std::vector<Installation>& installations = record_.installations;
    std::uint32_t packageLine = 0;  // the package's line events come in the order registered
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      const bool removed = removed_[i];
      for (std::uint32_t e = 0; e < installations[i].events.size(); ++e) {
        const RecordEvent& event = installations[i].events[e];
        Creation& file = files_[event.file];
        if (file.touchedByPackage) file.Follow(event, EventKind::kFileCreated, i, e, removed);
        if (event.kind != EventKind::kSectionCreated && !event.IsLine()) continue;
        std::uint32_t section = kNone;
        if (removed && event.IsLine()) {
          section = sectionOf_[packageLine++];
        } else {
          section = sections_.Find({event.file, event.group});
          if (section == kNone) continue;
        }
        SectionState& state = sections_.At(section);
        state.creation.Follow(event, EventKind::kSectionCreated, i, e, removed);
        if (removed || !event.IsLine() || state.packageLines == 0) continue;
        ++state.otherLines;
        otherEvents_.push_back({&event, section, i, e, packageLine});
      }
    }
  }

  // Lays buckets out one after another by section: each section's begin is the sum of the
  // counts before it.
  void LayOutBuckets(std::uint32_t SectionState::*count, std::uint32_t SectionState::*begin) {
    std::uint32_t next = 0;
    for (std::uint32_t section = 0; section < sections_.Size(); ++section) {
      sections_.At(section).*begin = next;
      next += sections_.At(section).*count;
    }
  }

  // The package's line events in buckets by section, in record order within each.
  void BucketPackageLines() {
    LayOutBuckets(&SectionState::packageLines, &SectionState::packageBegin);
    packageBuckets_.resize(sectionOf_.size());
    std::vector<std::uint32_t> filled(sections_.Size(), 0);
    std::uint32_t order = 0;
    for (std::uint32_t i = 0; i < record_.installations.size(); ++i) {
      if (!removed_[i]) continue;
      for (const RecordEvent& event : record_.installations[i].events) {
        if (!event.IsLine()) continue;
        const std::uint32_t section = sectionOf_[order];
        bool named = false;
        const std::string_view key = KeyOfLine(event.line, named);
        BucketedLine& bucketed =
            packageBuckets_[sections_.At(section).packageBegin + filled[section]++];
        bucketed = {&event, HashOfKey(key, named), static_cast<std::uint32_t>(key.size()),
                    named ? 1u : 0u, order++};
      }
    }
    sectionOf_ = {};
  }

  // The positions of events in buckets by section, in record order within each; count and
  // begin are the section's fields for them.
  template <typename Event>
  std::vector<std::uint32_t> Buckets(const std::vector<Event>& events,
                                     std::uint32_t SectionState::*count,
                                     std::uint32_t SectionState::*begin) {
    LayOutBuckets(count, begin);
    std::vector<std::uint32_t> order(events.size());
    std::vector<std::uint32_t> filled(sections_.Size(), 0);
    for (std::uint32_t at = 0; at < events.size(); ++at) {
      const std::uint32_t section = events[at].section;
      order[sections_.At(section).*begin + filled[section]++] = at;
    }
    return order;
  }

  // The sections with lines of the package, in the order they stand in their lists (and those
  // that no list holds first), so that the lists are read through from start to end.
  std::vector<std::uint32_t> InListOrder() {
    std::vector<std::uint32_t> order;
    std::array<std::vector<std::uint32_t>, kCategoryCount> byPlace;
    for (std::uint32_t s = 0; s < sections_.Size(); ++s) {
      SectionState& section = sections_.At(s);
      if (section.packageLines == 0) continue;
      Locate(s);
      if (section.lines == nullptr) {
        order.push_back(s);
        continue;
      }
      const RecordFileIndex file = sections_.KeyAt(s).file;
      if (byPlace[file].empty()) {
        byPlace[file].assign(lists_.Held(CategoryOf(file)).list.sections.size(), kNone);
      }
      byPlace[file][section.place] = s;
    }
    for (const std::vector<std::uint32_t>& places : byPlace) {
      for (const std::uint32_t s : places) {
        if (s != kNone) order.push_back(s);
      }
    }
    return order;
  }

  // Whether a line in histories_ has the key key.
  auto SameKey(std::string_view key, bool named) const {
    return [this, key, named](std::uint32_t line) {
      return histories_[line].key == key && histories_[line].named == named;
    };
  }

  // The lines of one section: the package's lines by key, what each holds without the package
  // (through the record lines about it, the package's and the others', in record order), where
  // each stands in the section now, and each undone.
  void UndoLinesOf(std::uint32_t s) {
    SectionState& section = sections_.At(s);
    if (section.packageLines == 0) return;
    lineTable_.Reset(section.packageLines);
    histories_.clear();
    BucketedLine* const bucket = packageBuckets_.data() + section.packageBegin;
    for (std::uint32_t p = 0; p < section.packageLines; ++p) {
      // The record lines of a section are spread over the record: ask for them ahead.
      if (p + kAhead < section.packageLines) Prefetch(bucket[p + kAhead].event);
      BucketedLine& at = bucket[p];
      // Compares the keys only when the hashes agree: the text of a line is far away.
      const std::string_view key = at.event->line.substr(0, at.keyLength);
      at.line = lineTable_.Find(at.hash, SameKey(key, at.named));
      if (at.line == kNone) {
        at.line = static_cast<std::uint32_t>(histories_.size());
        LineHistory& history = histories_.emplace_back();
        history.packageEvent = at.event;
        history.packageOrder = at.order;
        history.key = key;
        history.named = at.named;
        lineTable_.Add(at.hash, at.line);
      }
    }
    // The record lines about the section in record order: the package's p-th comes before
    // another's that has more than p of the package's before it.
    std::uint32_t p = 0;
    for (std::uint32_t o = 0; o <= section.otherLines; ++o) {
      const OtherLine* other =
          o < section.otherLines ? &otherEvents_[otherOrder_[section.otherBegin + o]] : nullptr;
      for (; p < section.packageLines; ++p) {
        if (other != nullptr && bucket[p].order >= other->packageBefore) break;
        // Their texts too, which finding the lines in the list compares.
        Prefetch(bucket[p].event->line.data());
        FollowPackageLine(histories_[bucket[p].line], *bucket[p].event);
      }
      if (other == nullptr) break;
      bool named = false;
      const std::string_view key = KeyOfLine(other->event->line, named);
      const std::uint32_t line = lineTable_.Find(HashOfKey(key, named), SameKey(key, named));
      if (line != kNone) {
        FollowOtherLine(histories_[line], *other->event, other->installation,
                        otherOrder_[section.otherBegin + o]);
      }
    }
    Locate(s);
    if (section.lines != nullptr) FindLines(section);
    for (const LineHistory& history : histories_) UndoLine(section, history);
  }

  // Where the package's lines of section stand in it now.
  void FindLines(const SectionState& section) {
    const std::vector<std::string_view>& lines = *section.lines;
    for (std::uint32_t l = 0; l < lines.size(); ++l) {
      bool named = false;
      const std::string_view key = KeyOfLine(lines[l], named);
      const std::uint32_t line = lineTable_.Find(HashOfKey(key, named), SameKey(key, named));
      if (line == kNone) continue;
      LineHistory& history = histories_[line];
      history.inSection = true;
      const bool afterHeader = l > section.header;
      if (named) {
        if (history.firstOfName == kNone) history.firstOfName = l;
        if (afterHeader && history.firstOfNameAfterHeader == kNone) {
          history.firstOfNameAfterHeader = l;
        }
      } else if (afterHeader) {
        history.lastAfterHeader = l;
      }
    }
  }

  // A record line of the package about line: the first one says what the line held before the
  // package.
  static void FollowPackageLine(LineHistory& line, const RecordEvent& event) {
    FollowRecordLine(line, event);
    if (!line.packageReached) line.withoutPackage = Held(event.Before());
    line.packageReached = true;
  }

  // A record line of another installation about line (its place in otherEvents_ is at): once
  // the package touched the line, the line without the package holds what that installation
  // left, and that installation's record line becomes what it would have found there.
  void FollowOtherLine(LineHistory& line, const RecordEvent& event, std::uint32_t installation,
                       std::uint32_t at) {
    FollowRecordLine(line, event);
    if (!line.packageReached) return;
    const RecordEvent becomes =
        LineEvent(event.file, event.group, LineOf(line.withoutPackage), event.line);
    if (!(becomes == event)) {
      otherEvents_[at].edit = static_cast<std::uint32_t>(edits_.size()) + 1;
      edits_.push_back(becomes);
    }
    line.withoutPackage = event.line;
    line.lastOther = installation;
  }

  static void FollowRecordLine(LineHistory& line, const RecordEvent& event) {
    if (!line.seenInRecord) line.addedAtFirst = !event.Before();
    line.seenInRecord = true;
    line.leftByRecord = event.line;
  }

  // The edits, made section by section, in record order as UpdateRecordAfterRemoval() takes
  // them.
  void GatherEdits() {
    plan_.edits.reserve(edits_.size());
    for (const OtherLine& at : otherEvents_) {
      if (at.edit != 0) plan_.edits.push_back({at.installation, at.index, edits_[at.edit - 1]});
    }
  }

  // The steps of the package's lines, made section by section, in the order of the package's
  // record lines, with the title's where its first record line stands.
  void PutStepsInRecordOrder() {
    std::vector<std::uint32_t> stepAt;  // by line event of the package: its step in lineSteps_
    if (!lineSteps_.empty()) {
      stepAt.assign(packageBuckets_.size(), kNone);
      for (std::uint32_t at = 0; at < lineSteps_.size(); ++at) stepAt[lineSteps_[at].first] = at;
    }
    std::uint32_t packageLine = 0;
    for (std::uint32_t i = 0; i < record_.installations.size(); ++i) {
      if (!removed_[i]) continue;
      for (const RecordEvent& event : record_.installations[i].events) {
        if (event.IsLine() && !stepAt.empty() && stepAt[packageLine] != kNone) {
          plan_.steps.push_back(std::move(lineSteps_[stepAt[packageLine]].second));
        }
        if (event.IsLine()) ++packageLine;
        if (event.IsTitle() && !titleDone_) UndoTitle(event);
      }
    }
  }

  // The step of a record line.
  static RemovalStep Step(Effect effect, const RecordEvent& event) {
    RemovalStep step;
    step.effect = effect;
    step.file = event.file;
    step.group = event.group;
    step.line = event.line;
    return step;
  }

  // Whether the plan keeps step: every one with everyStep, otherwise those a user must hear of.
  bool Keeps(const RemovalStep& step) const {
    return everyStep_ || step.effect == Effect::kChangedByHand ||
           step.effect == Effect::kListUnreadable;
  }

  // The list of a file, read at its first use; null when it cannot be read.
  EffectList* List(RecordFileIndex file) {
    CategoryList& list = lists_.List(CategoryOf(file));
    if (!list.Unreadable()) return &list.list;
    plan_.unreadable |= RecordFileBit(file);
    return nullptr;
  }

  // Finds where section s stands in its list (the first section of its group), and its header.
  void Locate(std::uint32_t s) {
    SectionState& section = sections_.At(s);
    if (section.located) return;
    section.located = true;
    const SectionKey& key = sections_.KeyAt(s);
    EffectList* list = List(key.file);
    if (list == nullptr) return;
    auto& firsts = firstSections_[key.file];
    if (firsts.empty()) firsts = FirstSectionsByName(*list);
    const auto first = firsts.find(key.group);
    if (first == firsts.end()) return;
    section.place = first->second;
    section.lines = &list->sections[section.place].lines;
    const std::vector<std::string_view>& lines = *section.lines;
    while (section.header < lines.size() && !IsSectionHeader(lines[section.header])) {
      ++section.header;
    }
  }

  // Where the package's own line of history stands in section now, and what it holds: for a
  // line without a name, whether it is there (and the position of the package's own, the last
  // after the header).
  static LineNow Now(const SectionState& section, const LineHistory& history) {
    LineNow now;
    now.lines = section.lines;
    if (section.lines == nullptr || !history.inSection) return now;
    if (history.named) {
      // A line that an installation added stands after the header; lines before it (at the
      // end of a file without a named header) joined the section only when it was created.
      now.position = history.addedAtFirst ? history.firstOfNameAfterHeader : history.firstOfName;
      if (now.position != kNone) now.text = (*section.lines)[now.position];
    } else {
      now.position = history.lastAfterHeader;
      now.text = history.packageEvent->line;
    }
    return now;
  }

  // Undoes the package's line of history in section; its step goes to lineSteps_ when the
  // plan keeps it.
  void UndoLine(const SectionState& section, const LineHistory& history) {
    const RecordEvent& event = *history.packageEvent;
    EffectList* list = List(event.file);
    if (list == nullptr) {
      KeepLineStep(history, Step(Effect::kListUnreadable, event));
      return;
    }
    RemovalStep step = Step(Effect::kNothingToUndo, event);
    step.line = history.leftByRecord;
    Act(step, history, Now(section, history), *list);
    KeepLineStep(history, step);
  }

  void KeepLineStep(const LineHistory& history, const RemovalStep& step) {
    if (Keeps(step)) lineSteps_.emplace_back(history.packageOrder, step);
  }

  // Compares what the line holds now with what it holds without the package and with what the
  // whole record left, and acts: nothing to do, taken out or given its text without the
  // package, or changed by hand and left.
  void Act(RemovalStep& step, const LineHistory& history, const LineNow& now, EffectList& list) {
    const std::optional<std::string_view> without = LineOf(history.withoutPackage);
    const std::string_view left = history.leftByRecord;
    const bool byOthers = history.lastOther != kNone;
    const std::string_view other =
        byOthers ? record_.installations[history.lastOther].package : std::string_view();
    if (now.text == without) {
      if (now.text != left) {
        step.effect = Effect::kAlreadyUndone;
      } else if (byOthers) {
        step.effect = Effect::kLineStays;
        step.other = other;
      }
      return;
    }
    if (now.text != left) {
      step.effect = Effect::kChangedByHand;
      step.now = Held(now.text);
      return;
    }
    if (now.position == kNone) {
      // Only a line before the section's header has the text: not the package's.
      step.effect = Effect::kAlreadyUndone;
      return;
    }
    plan_.changed |= RecordFileBit(step.file);
    if (!without) {
      (*now.lines)[now.position] = {};
      step.effect = Effect::kLineRemoved;
      return;
    }
    (*now.lines)[now.position] = list.text.Add(*without);
    step.target = *without;
    step.effect = byOthers ? Effect::kLineHandedOn : Effect::kLineRestored;
    step.other = other;
  }

  // The package's title line goes when its first installation added it.
  void UndoTitle(const RecordEvent& event) {
    titleDone_ = true;
    RemovalStep step = Step(Effect::kTitleStays, event);
    if (event.kind == EventKind::kTitleAdded) step.effect = TakeOutTitle(lists_, package_, plan_);
    if (Keeps(step)) plan_.steps.push_back(step);
  }

  // A section that an installation of the package created goes once nothing is left in it,
  // unless a later installation of another package touched it: that one created it then.
  void UndoSection(std::uint32_t s) {
    const SectionKey& key = sections_.KeyAt(s);
    SectionState& section = sections_.At(s);
    const Creation& creation = section.creation;
    if (creation.creator == kNone || !removed_[creation.creator]) return;
    if (creation.firstAfter != kNone) {
      plan_.moves.push_back({creation.creator, creation.creatorEvent, creation.firstAfter});
      return;
    }
    if (List(key.file) == nullptr) return;
    Locate(s);
    if (section.lines == nullptr || section.header >= section.lines->size()) return;
    // Lines added by hand keep it.
    if (!TakeOutHeaderIfAlone(*section.lines, section.header)) return;
    plan_.changed |= RecordFileBit(key.file);
    if (!everyStep_) return;
    RemovalStep& step = plan_.steps.emplace_back();
    step.effect = Effect::kSectionRemoved;
    step.file = key.file;
    step.group = key.group;
  }

  // A file that an installation of the package created is deleted once nothing is left in it,
  // with the same exception as a section.
  void UndoFile(RecordFileIndex file) {
    const Creation& creation = files_[file];
    if (file != kTitleFileIndex && (plan_.changed & RecordFileBit(file))) {
      CompactList(lists_.List(CategoryOf(file)).list);
    }
    if (creation.creator == kNone || !removed_[creation.creator]) return;
    if (creation.firstAfter != kNone) {
      plan_.moves.push_back({creation.creator, creation.creatorEvent, creation.firstAfter});
      return;
    }
    bool empty = false;
    if (file == kTitleFileIndex) {
      TitleList* titles = lists_.Titles();
      empty = titles != nullptr && titles->lines.empty();
    } else {
      EffectList* list = List(file);
      empty = list != nullptr && list->sections.empty();
    }
    if (!empty) return;
    const ChangeMask bit = RecordFileBit(file);
    plan_.changed &= ~bit;
    plan_.deleted |= bit;
    RemovalStep& step = plan_.steps.emplace_back();
    step.effect = Effect::kFileDeleted;
    step.file = file;
  }

  const InstallRecord& record_;
  std::string_view package_;
  HostLists& lists_;
  std::vector<bool> removed_;  // by installation: one of those removed
  SectionTable sections_;
  std::array<Creation, kRecordFileCount> files_;
  std::vector<std::uint32_t> sectionOf_;      // by line event of the package, until bucketed
  std::vector<OtherLine> otherEvents_;        // in record order
  std::vector<BucketedLine> packageBuckets_;  // by section
  std::vector<std::uint32_t> otherOrder_;     // positions in otherEvents_, by section
  std::vector<LineHistory> histories_;        // the package's lines of the section followed
  PositionTable lineTable_;                   // histories_ by key
  std::vector<RecordEvent> edits_;            // what other installations' record lines become
  std::array<std::unordered_map<std::string_view, std::uint32_t>, kCategoryCount> firstSections_;
  bool titleDone_ = false;
  bool everyStep_;
  // The steps of the package's lines that the plan keeps, made section by section, with the
  // position of the first line event about each among the package's.
  std::vector<std::pair<std::uint32_t, RemovalStep>> lineSteps_;
  RemovalPlan plan_;
};

}  // namespace

Effect TakeOutTitle(HostLists& lists, std::string_view package, RemovalPlan& plan) {
  TitleList* titles = lists.Titles();
  if (titles == nullptr) {
    plan.unreadable |= kTitleListBit;
    return Effect::kListUnreadable;
  }
  const auto last = std::find(titles->lines.rbegin(), titles->lines.rend(), package);
  if (last == titles->lines.rend()) return Effect::kAlreadyUndone;
  titles->lines.erase(std::next(last).base());
  plan.changed |= kTitleListBit;
  return Effect::kTitleRemoved;
}

bool TakeOutHeaderIfAlone(std::vector<std::string_view>& lines, std::size_t header) {
  const bool alone = std::all_of(lines.begin() + header + 1, lines.end(),
                                 [](std::string_view line) { return line.empty(); });
  if (alone) lines[header] = {};
  return alone;
}

void CompactList(EffectList& list) {
  for (EffectSection& section : list.sections) std::erase(section.lines, std::string_view());
  std::erase_if(list.sections, [](const EffectSection& s) { return s.lines.empty(); });
}

std::vector<bool> InstallationsOf(const InstallRecord& record, std::string_view package) {
  std::vector<bool> of(record.installations.size());
  for (std::size_t i = 0; i < of.size(); ++i) of[i] = record.installations[i].package == package;
  return of;
}

RemovalPlan PlanRemoval(const InstallRecord& record, std::string_view package, HostLists& lists,
                        bool everyStep) {
  return PlanRemoval(record, InstallationsOf(record, package), package, lists, everyStep);
}

RemovalPlan PlanRemoval(const InstallRecord& record, const std::vector<bool>& removed,
                        std::string_view package, HostLists& lists, bool everyStep) {
  return Remover(record, removed, package, lists, everyStep).Run();
}

void UpdateRecordAfterRemoval(InstallRecord& record, const std::vector<bool>& removedOnes,
                              const RemovalPlan& plan, ChangeMask done) {
  auto edit = plan.edits.begin();  // in record order
  std::vector<std::vector<RecordEvent>> moved(record.installations.size());
  for (const RemovalPlan::Move& move : plan.moves) {
    const RecordEvent& event = record.installations[move.installation].events[move.event];
    if (done & RecordFileBit(event.file)) moved[move.to].push_back(event);
  }
  std::vector<Installation> kept;
  for (std::uint32_t i = 0; i < record.installations.size(); ++i) {
    Installation& installation = record.installations[i];
    const bool removed = removedOnes[i];
    std::vector<RecordEvent> events;
    events.reserve(installation.events.size() + moved[i].size());
    for (std::uint32_t e = 0; e < installation.events.size(); ++e) {
      const RecordEvent& event = installation.events[e];
      const bool isEdited = edit != plan.edits.end() && edit->installation == i && edit->event == e;
      const RecordEvent& now = isEdited ? (edit++)->becomes : event;
      if (!(done & RecordFileBit(event.file))) {
        events.push_back(event);
      } else if (!removed) {
        events.push_back(now);
      }
    }
    events.insert(events.end(), moved[i].begin(), moved[i].end());
    if (!events.empty()) kept.push_back({installation.package, std::move(events)});
  }
  record.installations = std::move(kept);
}

}  // namespace fx
