#include "record/removal.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>

#include "effects/merge_index.h"

namespace fx {
namespace {

using Effect = RemovalStep::Effect;
constexpr std::uint32_t kNone = UINT32_MAX;

// What identifies a line of a list: its file, its group, and its name (or, for a line without
// a name, its whole text). Held as the record line it was taken from.
struct LineKey {
  const RecordEvent* event;

  std::string_view Key(bool& named) const { return KeyOfLine(event->line, named); }
  bool operator==(const LineKey& other) const {
    bool named = false;
    bool otherNamed = false;
    return event->file == other.event->file && event->group == other.event->group &&
           Key(named) == other.Key(otherNamed) && named == otherNamed;
  }
  std::size_t Hash() const {
    const std::hash<std::string_view> hash;
    bool named = false;
    const std::string_view key = Key(named);
    return hash(key) * 31 + hash(event->group) * 7 + event->file * 2 + (named ? 1 : 0);
  }
};

// A line of a section now, by its key: a name, or a whole text.
struct KeyInSection {
  std::string_view key;
  bool named = false;

  bool operator==(const KeyInSection&) const = default;
  std::size_t Hash() const { return std::hash<std::string_view>()(key) * 2 + (named ? 1 : 0); }
};

// A section of a list: its file and group.
struct SectionKey {
  RecordFileIndex file = 0;
  std::string_view group;

  bool operator==(const SectionKey&) const = default;
  std::size_t Hash() const { return std::hash<std::string_view>()(group) * 11 + file; }
};

// A set of keys with a value each, in an open-addressing table of 32-bit positions into a
// vector: a few bytes a key beside the value, for records of a million lines.
template <typename Key, typename Value>
class KeyTable {
 public:
  // The value of key, or null.
  Value* Find(const Key& key) { return Find(key, key.Hash()); }

  // The value of key, made (as value) when it is new.
  Value& Insert(const Key& key, const Value& value = Value()) {
    return entries_[InsertAt(key, value)].second;
  }

  // The position of key's entry (made when it is new), which At() takes.
  std::uint32_t InsertAt(const Key& key, const Value& value = Value()) {
    const std::size_t hash = key.Hash();
    const std::uint32_t known = FindAt(key, hash);
    if (known != kNone) return known;
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow(entries_.size() + 1);
    entries_.emplace_back(key, value);
    hashes_.push_back(hash);
    Place(static_cast<std::uint32_t>(entries_.size() - 1));
    return static_cast<std::uint32_t>(entries_.size() - 1);
  }
  Value& At(std::uint32_t position) { return entries_[position].second; }

  // Makes room for size keys at once.
  void Reserve(std::size_t size) {
    entries_.reserve(size);
    hashes_.reserve(size);
    if (size * 2 > slots_.size()) Grow(size);
  }

  std::vector<std::pair<Key, Value>>& Entries() { return entries_; }

 private:
  Value* Find(const Key& key, std::size_t hash) {
    const std::uint32_t entry = FindAt(key, hash);
    return entry == kNone ? nullptr : &entries_[entry].second;
  }
  std::uint32_t FindAt(const Key& key, std::size_t hash) const {
    if (slots_.empty()) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot] != kNone; slot = (slot + 1) & mask) {
      const std::uint32_t entry = slots_[slot];
      if (hashes_[entry] == hash && entries_[entry].first == key) return entry;
    }
    return kNone;
  }
  // At least twice as many slots as size keys.
  void Grow(std::size_t size) {
    std::size_t slots = std::max<std::size_t>(16, slots_.size());
    while (slots < size * 2) slots *= 2;
    slots_.assign(slots, kNone);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) Place(i);
  }
  void Place(std::uint32_t entry) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hashes_[entry] & mask;
    while (slots_[slot] != kNone) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }

  std::vector<std::uint32_t> slots_;
  std::vector<std::pair<Key, Value>> entries_;
  std::vector<std::size_t> hashes_;  // of each entry's key
};

// One line that the package touched, as the pass over the record finds it. What a line holds
// is a view; a view without data stands for no line.
struct LineHistory {
  std::string_view without;     // what it holds without the package, so far
  std::string_view left;        // what the whole record left
  std::uint32_t other = kNone;  // the last other installation that touched it since
  bool seen = false;            // the pass has come to a record line about it
  bool born = false;            // the first of them added it: it is after the header
  bool reached = false;         // the pass has come to the package's first
  bool stepped = false;         // its removal step is made

  static std::string_view Of(std::optional<std::string_view> line) {
    return line ? *line : std::string_view();
  }
  static std::optional<std::string_view> Line(std::string_view held) {
    return held.data() ? std::optional<std::string_view>(held) : std::nullopt;
  }
};

// The creation of a section or file: the installation that created it last (it was missing
// before), and the first other installation that touched it after that one.
struct Creation {
  std::uint32_t creator = kNone;
  std::uint32_t creatorEvent = kNone;
  std::uint32_t firstAfter = kNone;
  bool touchedByPackage = false;

  void See(const RecordEvent& event, EventKind creation, std::uint32_t installation,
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

// Where the lines of one section stand now. For a name: its first line, and its first line
// after the header. For a text without a name: its last line after the header (kNone when it
// stands only before), and kNone.
struct SectionLines {
  std::vector<std::string_view>* lines = nullptr;  // null: the list has no such section
  std::uint32_t header = 0;
  KeyTable<KeyInSection, std::pair<std::uint32_t, std::uint32_t>> keys;
};

bool IsHeaderWithName(std::string_view line) {
  return line.size() > 1 && (line[0] == '+' || line[0] == '*');
}

// Takes out the last line equal to name; false when there is none.
bool RemoveLastTitle(TitleList& titles, std::string_view name) {
  const auto last = std::find(titles.lines.rbegin(), titles.lines.rend(), name);
  if (last == titles.lines.rend()) return false;
  titles.lines.erase(std::next(last).base());
  return true;
}

// A removed line is an empty view until the list is compacted: a list line is never empty.
void CompactList(EffectList& list) {
  for (EffectSection& section : list.sections) std::erase(section.lines, std::string_view());
  std::erase_if(list.sections, [](const EffectSection& s) { return s.lines.empty(); });
}

class Remover {
 public:
  Remover(const InstallRecord& record, std::string_view package, HostLists& lists, bool everyStep)
      : record_(record), package_(package), lists_(lists), everyStep_(everyStep) {}

  RemovalPlan Run() {
    const std::vector<Installation>& installations = record_.installations;
    removed_.resize(installations.size());
    std::size_t events = 0;
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      removed_[i] = installations[i].package == package_;
      if (removed_[i]) events += installations[i].events.size();
    }
    lines_.Reserve(events);
    lineOf_.reserve(events);
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      if (removed_[i]) Register(installations[i]);
    }
    if (std::find(removed_.begin(), removed_.end(), true) == removed_.end()) return {};
    Pass();
    std::size_t packageLine = 0;
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      if (!removed_[i]) continue;
      for (const RecordEvent& event : installations[i].events) {
        if (event.IsLine()) UndoLine(event, lines_.At(lineOf_[packageLine++]));
        if (event.IsTitle() && !titleDone_) UndoTitle(event);
      }
    }
    for (auto& [key, creation] : sections_.Entries()) UndoSection(key, creation);
    for (RecordFileIndex file = 0; file < kRecordFileCount; ++file) UndoFile(file);
    return std::move(plan_);
  }

 private:
  void Register(const Installation& installation) {
    for (const RecordEvent& event : installation.events) {
      files_[event.file].touchedByPackage = true;
      if (event.kind == EventKind::kSectionCreated || event.IsLine()) {
        sections_.Insert({event.file, event.group}).touchedByPackage = true;
      }
      if (event.IsLine()) lineOf_.push_back(lines_.InsertAt(LineKey{&event}));
    }
  }

  // One pass over the whole record, in order: what every line the package touched holds
  // without it, the record lines of other installations that change with it, and who created
  // the sections and files it touched.
  void Pass() {
    const std::vector<Installation>& installations = record_.installations;
    std::size_t packageLine = 0;  // the package's line events come in the order registered
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      const bool removed = removed_[i];
      for (std::uint32_t e = 0; e < installations[i].events.size(); ++e) {
        const RecordEvent& event = installations[i].events[e];
        Creation& file = files_[event.file];
        if (file.touchedByPackage) file.See(event, EventKind::kFileCreated, i, e, removed);
        if (event.kind != EventKind::kSectionCreated && !event.IsLine()) continue;
        if (Creation* section = sections_.Find({event.file, event.group})) {
          section->See(event, EventKind::kSectionCreated, i, e, removed);
        }
        if (!event.IsLine()) continue;
        LineHistory* line =
            removed ? &lines_.At(lineOf_[packageLine++]) : lines_.Find(LineKey{&event});
        if (line == nullptr) continue;
        if (!line->seen) line->born = !event.Before();
        line->seen = true;
        line->left = event.line;
        if (removed) {
          if (!line->reached) line->without = LineHistory::Of(event.Before());
          line->reached = true;
        } else if (line->reached) {
          const RecordEvent becomes =
              LineEvent(event.file, event.group, LineHistory::Line(line->without), event.line);
          if (!(becomes == event)) plan_.edits.push_back({i, e, becomes});
          line->without = event.line;
          line->other = i;
        }
      }
    }
  }

  // The step of a record line, kept in the plan when it is one to keep; otherwise scratch.
  RemovalStep& Step(Effect effect, const RecordEvent& event) {
    RemovalStep& step = everyStep_ ? plan_.steps.emplace_back() : scratch_;
    step = RemovalStep();
    step.effect = effect;
    step.file = event.file;
    step.group = event.group;
    step.line = event.line;
    return step;
  }

  // Keeps the last step made in scratch when a user must hear of it.
  void Keep(const RemovalStep& step) {
    if (&step == &scratch_ &&
        (step.effect == Effect::kChangedByHand || step.effect == Effect::kListUnreadable)) {
      plan_.steps.push_back(step);
    }
  }

  // The list of a file, read at its first use; null when it cannot be read.
  EffectList* List(RecordFileIndex file) {
    CategoryList& list = lists_.List(kEffectCategories[file]);
    if (!list.Unreadable()) return &list.list;
    plan_.unreadable |= RecordFileBit(file);
    return nullptr;
  }

  SectionLines& LinesOf(RecordFileIndex file, std::string_view group, EffectList& list) {
    if (SectionLines* known = sectionLines_.Find({file, group})) return *known;
    SectionLines& section = sectionLines_.Insert({file, group});
    auto& firsts = firstSections_[file];
    if (firsts.empty()) {
      for (std::uint32_t s = 0; s < list.sections.size(); ++s) {
        firsts.try_emplace(list.sections[s].name, s);
      }
    }
    const auto first = firsts.find(group);
    if (first == firsts.end()) return section;
    section.lines = &list.sections[first->second].lines;
    const std::vector<std::string_view>& lines = *section.lines;
    section.keys.Reserve(lines.size());
    while (section.header < lines.size() && !IsHeaderWithName(lines[section.header])) {
      ++section.header;
    }
    for (std::uint32_t l = 0; l < lines.size(); ++l) {
      KeyInSection key;
      key.key = KeyOfLine(lines[l], key.named);
      auto& [first, second] = section.keys.Insert(key, {kNone, kNone});
      const bool after = l > section.header;
      if (key.named) {
        if (first == kNone) first = l;
        if (after && second == kNone) second = l;
      } else if (after) {
        first = l;  // the last after the header
      }
    }
    return section;
  }

  void UndoLine(const RecordEvent& event, LineHistory& history) {
    if (history.stepped) return;
    history.stepped = true;
    EffectList* list = List(event.file);
    if (list == nullptr) {
      Keep(Step(Effect::kListUnreadable, event));
      return;
    }
    SectionLines& section = LinesOf(event.file, event.group, *list);
    KeyInSection key;
    key.key = KeyOfLine(event.line, key.named);
    // Where the line stands now, and what it holds: for a line without a name, whether it is
    // there (and the position of the package's own, after the header).
    std::uint32_t position = kNone;
    std::optional<std::string_view> now;
    if (section.lines != nullptr) {
      const auto* found = section.keys.Find(key);
      if (found != nullptr && key.named) {
        // A line that an installation added stands after the header; lines before it (at the
        // end of a file without a named header) joined the section only when it was created.
        position = history.born ? found->second : found->first;
        if (position != kNone) now = (*section.lines)[position];
      } else if (found != nullptr) {
        position = found->first;
        now = event.line;
      }
    }
    const std::optional<std::string_view> without = LineHistory::Line(history.without);
    const std::string_view left = history.left;
    const std::string_view other =
        history.other == kNone ? std::string_view() : record_.installations[history.other].package;
    RemovalStep& step = Step(Effect::kNothingToUndo, event);
    step.line = left;
    Act(step, section, *list, position, now, without, other, history.other != kNone);
    Keep(step);
  }

  void Act(RemovalStep& step, SectionLines& section, EffectList& list, std::uint32_t position,
           std::optional<std::string_view> now, std::optional<std::string_view> without,
           std::string_view other, bool others) {
    const std::string_view left = step.line;
    if (now == without) {
      if (now != left) {
        step.effect = Effect::kAlreadyUndone;
      } else if (others) {
        step.effect = Effect::kLineStays;
        step.other = other;
      }
      return;
    }
    if (now != left) {
      step.effect = Effect::kChangedByHand;
      step.now = now.value_or(std::string_view());
      return;
    }
    if (position == kNone) {
      // Only a line before the section's header has the text: not the package's.
      step.effect = Effect::kAlreadyUndone;
      return;
    }
    plan_.changed |= RecordFileBit(step.file);
    std::vector<std::string_view>& lines = *section.lines;
    if (!without) {
      lines[position] = {};
      step.effect = Effect::kLineRemoved;
      return;
    }
    lines[position] = list.text.Add(*without);
    step.target = *without;
    step.effect = others ? Effect::kLineHandedOn : Effect::kLineRestored;
    step.other = other;
  }

  // The package's title line goes when its first installation added it.
  void UndoTitle(const RecordEvent& event) {
    titleDone_ = true;
    RemovalStep& step = Step(Effect::kTitleStays, event);
    if (event.kind == EventKind::kTitleAdded) RemoveTitleLine(step);
    Keep(step);
  }

  void RemoveTitleLine(RemovalStep& step) {
    TitleList* titles = lists_.Titles();
    if (titles == nullptr) {
      plan_.unreadable |= kTitleListBit;
      step.effect = Effect::kListUnreadable;
    } else if (RemoveLastTitle(*titles, package_)) {
      plan_.changed |= kTitleListBit;
      step.effect = Effect::kTitleRemoved;
    } else {
      step.effect = Effect::kAlreadyUndone;
    }
  }

  // A section that an installation of the package created goes once nothing is left in it,
  // unless a later installation of another package touched it: that one created it then.
  void UndoSection(const SectionKey& key, const Creation& creation) {
    if (creation.creator == kNone || !removed_[creation.creator]) return;
    if (creation.firstAfter != kNone) {
      plan_.moves.push_back({creation.creator, creation.creatorEvent, creation.firstAfter});
      return;
    }
    EffectList* list = List(key.file);
    if (list == nullptr) return;
    SectionLines& section = LinesOf(key.file, key.group, *list);
    if (section.lines == nullptr || section.header >= section.lines->size()) return;
    std::vector<std::string_view>& lines = *section.lines;
    const bool empty = std::all_of(lines.begin() + section.header + 1, lines.end(),
                                   [](std::string_view line) { return line.empty(); });
    if (!empty) return;  // lines added by hand keep it
    lines[section.header] = {};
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
      CompactList(lists_.categories[file].list);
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
  std::vector<bool> removed_;          // by installation: one of the package's
  std::vector<std::uint32_t> lineOf_;  // the position in lines_ of each line event of the package
  KeyTable<LineKey, LineHistory> lines_;
  KeyTable<SectionKey, Creation> sections_;
  std::array<Creation, kRecordFileCount> files_;
  KeyTable<SectionKey, SectionLines> sectionLines_;
  std::array<std::unordered_map<std::string_view, std::uint32_t>, kCategoryCount> firstSections_;
  bool titleDone_ = false;
  bool everyStep_;
  RemovalStep scratch_;
  RemovalPlan plan_;
};

// Takes out the last line after the section's header that equals line; false when none does.
bool RemoveDeclaredLine(EffectSection& section, std::string_view line) {
  std::vector<std::string_view>& lines = section.lines;
  const auto header = std::find_if(lines.begin(), lines.end(), IsHeaderWithName);
  if (header == lines.end()) return false;
  const auto last = std::find(lines.rbegin(), std::make_reverse_iterator(header + 1), line);
  if (last == std::make_reverse_iterator(header + 1)) return false;
  lines.erase(std::next(last).base());
  return true;
}

}  // namespace

RemovalPlan PlanRemoval(const InstallRecord& record, std::string_view package, HostLists& lists,
                        bool everyStep) {
  return Remover(record, package, lists, everyStep).Run();
}

void UpdateRecordAfterRemoval(InstallRecord& record, std::string_view package,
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
    const bool removed = installation.package == package;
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

PackageDeclaration DeclarationOf(const std::string& name, const PackageTable& table) {
  PackageDeclaration declaration{name, {}, RegistersTitle(table)};
  for (const EffectCategory& category : kEffectCategories) {
    for (const std::string& item : EntriesOf(table, category)) {
      ParsedEntry entry = ParseEffectEntry(item);
      if (!entry.group.empty() && !entry.line.empty()) {
        declaration.entries.emplace_back(&category, std::move(entry));
      }
    }
  }
  return declaration;
}

RemovalPlan RemoveDeclared(const PackageDeclaration& package,
                           const std::vector<PackageDeclaration>& others, HostLists& lists) {
  RemovalPlan plan;
  for (const auto& declared : package.entries) {
    // Named, not bound: clang 14 does not let a lambda capture a structured binding.
    const EffectCategory* category = declared.first;
    const ParsedEntry& entry = declared.second;
    RemovalStep& step = plan.steps.emplace_back();
    step.file = static_cast<RecordFileIndex>(category->row);
    step.group = entry.group;
    step.line = entry.line;
    for (const PackageDeclaration& other : others) {
      const bool declares =
          std::any_of(other.entries.begin(), other.entries.end(), [&](const auto& theirs) {
            return theirs.first == category && theirs.second.group == entry.group &&
                   theirs.second.line == entry.line;
          });
      if (declares && other.name != package.name) {
        step.effect = Effect::kLineStays;
        step.other = other.name;
        break;
      }
    }
    if (step.effect == Effect::kLineStays) continue;
    CategoryList& list = lists.List(*category);
    if (list.Unreadable()) {
      step.effect = Effect::kListUnreadable;
      plan.unreadable |= category->changeBit;
      continue;
    }
    auto& sections = list.list.sections;
    const auto section =
        std::find_if(sections.begin(), sections.end(),
                     [&](const EffectSection& s) { return s.name == entry.group; });
    if (section == sections.end() || !RemoveDeclaredLine(*section, entry.line)) {
      step.effect = Effect::kAlreadyUndone;
      continue;
    }
    plan.changed |= category->changeBit;
    step.effect = Effect::kLineRemoved;
    // A section left with its header alone (and whatever stood before it) loses the header.
    if (IsHeaderWithName(section->lines.back())) {
      section->lines.pop_back();
      if (section->lines.empty()) sections.erase(section);
      RemovalStep removed;
      removed.effect = Effect::kSectionRemoved;
      removed.file = step.file;
      removed.group = entry.group;
      plan.steps.push_back(removed);
    }
  }
  if (package.title) {
    RemovalStep& step = plan.steps.emplace_back();
    step.effect = Effect::kTitleRemoved;
    step.file = kTitleFileIndex;
    TitleList* titles = lists.Titles();
    if (titles == nullptr) {
      step.effect = Effect::kListUnreadable;
      plan.unreadable |= kTitleListBit;
    } else if (RemoveLastTitle(*titles, package.name)) {
      plan.changed |= kTitleListBit;
    } else {
      step.effect = Effect::kAlreadyUndone;
    }
  }
  return plan;
}

}  // namespace fx
