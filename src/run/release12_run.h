// What a run at the Release 12 level needs beyond the drawing, and what it finds on the way:
// the code page of the drawing's texts, the folders where the font and shape files that its
// STYLE table names are looked for, those files, and the names of the shapes they hold.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dwg/shape_file.h"
#include "platform/folder_entries.h"

namespace morvane {

// A font or shape file that a STYLE entry names, as the DXF names it ("txt.shx").
struct FontFile {
  std::string name;
  bool found = false;
  bool operator==(const FontFile&) const = default;
};

struct Release12Run {
  // The code page of the drawing's texts, and the Windows code page of the DXF's bytes (0: the
  // one that holds the texts' characters, CodePage::dxfNumberFor).
  int codePage = 437;
  int dxfCodePage = 0;
  // Where the font and shape files are looked for, in order: the drawing's own folder, then
  // those given with --shapes. None: nothing is looked for, and every file counts as not found.
  std::vector<std::string> fileFolders;
  // The listings of those folders, each folder listed once: the run's own, or those that the
  // drawings of a batch share.
  std::shared_ptr<FolderListings> folderListings = std::make_shared<FolderListings>();
  // Filled by the STYLE table: each file once, in the order the table names them.
  std::vector<FontFile> fontFiles;
  // The shape names of each STYLE entry (by its index) that describes a shape file found and
  // read; shared by the runs of the threads that format the entity records.
  std::shared_ptr<const std::map<int, ShapeNames>> shapeNames;

  // The name of shape `number` in the shape file of STYLE entry `style`; null when that file was
  // not read or does not hold the number.
  const std::string* shapeName(int style, int number) const {
    if (!shapeNames) return nullptr;
    const auto file = shapeNames->find(style);
    if (file == shapeNames->end()) return nullptr;
    const auto shape = file->second.find(static_cast<std::uint16_t>(number));
    return shape == file->second.end() ? nullptr : &shape->second;
  }
};

}  // namespace morvane
