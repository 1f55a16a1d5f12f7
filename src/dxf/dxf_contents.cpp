#include "dxf/dxf_contents.h"

#include <charconv>

namespace morvane {

namespace {

bool isTextKind(std::string_view kind) { return kind == "TEXT" || kind == "ATTRIB" || kind == "ATTDEF"; }

// One pass over the groups. Group 0 opens each section, table, entry and entity; what follows it
// up to the next group 0 belongs to it.
class ContentsReader {
 public:
  explicit ContentsReader(std::string_view text) : groups_(text) {}

  DxfContents read() {
    DxfGroup group;
    while (groups_.next(group)) {
      if (group.code != 0) {
        take(group);
        continue;
      }
      const std::string_view word = trimmed(group.value);
      if (word == "EOF") {
        if (!section_.empty()) fail("EOF inside the " + section_ + " section");
        if (!groups_.atEnd()) fail("the DXF goes on after EOF");
        return std::move(contents_);
      }
      if (word == "SECTION") {
        if (!section_.empty()) fail("a SECTION opens inside the " + section_ + " section");
        if (!groups_.next(group) || group.code != 2) fail("the SECTION has no name (group 2) after it");
        section_ = trimmed(group.value);
        if (section_.empty()) fail("the SECTION's name is empty");
        kind_ = section_ == "HEADER"     ? Section::header
                : section_ == "TABLES"   ? Section::tables
                : section_ == "BLOCKS"   ? Section::blocks
                : section_ == "ENTITIES" ? Section::entities
                                         : Section::other;
        awaited_ = Awaited::nothing;
        continue;
      }
      if (word == "ENDSEC") {
        if (section_.empty()) fail("ENDSEC outside a section");
        section_.clear();
        kind_ = Section::other;
        awaited_ = Awaited::nothing;
        continue;
      }
      open(word);
    }
    if (groups_.line() == 0) throw DxfFormatError("the DXF text is empty");
    fail("the DXF ends without EOF");
  }

 private:
  // The sections whose contents are read.
  enum class Section { header, tables, blocks, entities, other };
  // The group that the record opened last waits for.
  enum class Awaited { nothing, tableName, entryName, blockName, textValue };

  [[noreturn]] void fail(const std::string& what) const {
    throw DxfFormatError("line " + std::to_string(groups_.line()) + ": " + what);
  }

  void open(std::string_view word) {
    awaited_ = Awaited::nothing;
    point_ = nullptr;
    if (kind_ == Section::tables) {
      if (word == "TABLE") {
        awaited_ = Awaited::tableName;
      } else if (word == "ENDTAB") {
        table_ = nullptr;
      } else if (table_) {
        awaited_ = Awaited::entryName;
      }
    } else if (kind_ == Section::blocks || kind_ == Section::entities) {
      entityKind_ = word;
      if (kind_ == Section::entities) count(word);
      if (word == "BLOCK" && kind_ == Section::blocks) awaited_ = Awaited::blockName;
      if (isTextKind(word)) {
        awaited_ = Awaited::textValue;
        textKind_ = word;
      }
    }
  }

  void count(std::string_view kind) {
    const auto found = contents_.entities.find(kind);
    if (found != contents_.entities.end())
      ++found->second;
    else
      contents_.entities.emplace(std::string(kind), 1);
  }

  void take(const DxfGroup& group) {
    if (kind_ == Section::header) return takeHeader(group);
    // A text of an entity's extended data, under "<KIND> 1000".
    if (group.code == 1000 && (kind_ == Section::blocks || kind_ == Section::entities))
      return contents_.texts.push_back({entityKind_ + " 1000", std::string(group.value)});
    if (awaited_ == Awaited::nothing) return;
    if (group.code == 2 && awaited_ == Awaited::tableName) {
      table_ = &contents_.tableEntries[std::string(trimmed(group.value))];
    } else if (group.code == 2 && awaited_ == Awaited::entryName) {
      table_->emplace_back(group.value);
    } else if (group.code == 2 && awaited_ == Awaited::blockName) {
      contents_.blockNames.emplace_back(group.value);
    } else if (group.code == 1 && awaited_ == Awaited::textValue) {
      contents_.texts.push_back({std::string(textKind_), std::string(group.value)});
    } else {
      return;
    }
    awaited_ = Awaited::nothing;
  }

  void takeHeader(const DxfGroup& group) {
    if (group.code == 9) {
      const std::string_view name = trimmed(group.value);
      variable_ = name;
      point_ = name == "$EXTMIN"   ? &contents_.extmin.emplace()
               : name == "$EXTMAX" ? &contents_.extmax.emplace()
               : name == "$LIMMIN" ? &contents_.limmin.emplace()
               : name == "$LIMMAX" ? &contents_.limmax.emplace()
                                   : nullptr;
    } else if (group.code == 1 && variable_ == "$ACADVER") {
      contents_.acadver = group.value;
    } else if (group.code == 3 && variable_ == "$DWGCODEPAGE") {
      contents_.codePage = group.value;
    } else if (point_ && (group.code == 10 || group.code == 20)) {
      (group.code == 10 ? point_->x : point_->y) = number(group);
    }
  }

  double number(const DxfGroup& group) const {
    const std::string_view text = trimmed(group.value);
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size())
      fail("the value \"" + std::string(group.value) + "\" of group " + std::to_string(group.code) +
           " is not a number");
    return value;
  }

  DxfGroupReader groups_;
  DxfContents contents_;
  std::string section_;  // the open section's name; empty outside one
  Section kind_ = Section::other;
  Awaited awaited_ = Awaited::nothing;
  std::vector<std::string>* table_ = nullptr;
  std::string_view textKind_;
  std::string entityKind_;  // the kind of the entity being read
  std::string_view variable_;
  DxfPoint* point_ = nullptr;
};

}  // namespace

const std::vector<std::string>& DxfContents::entriesOf(std::string_view table) const {
  static const std::vector<std::string> kNone;
  const auto found = tableEntries.find(table);
  return found == tableEntries.end() ? kNone : found->second;
}

DxfContents readDxfContents(std::string_view text) { return ContentsReader(text).read(); }

}  // namespace morvane
