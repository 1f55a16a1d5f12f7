// The interactive translation run: the drawing's name asked and searched, the drawing opened
// and tested, the DXF file created, the level chosen, the phases shown and the summary.
#pragma once

#include <optional>
#include <string>

#include "shell/main_menu.h"

namespace morvane {

struct SelectedDrawing {
  std::string typedName;    // the name as typed, less a ".dwg" typed with it; the DXF's name is this + ".dxf"
  std::string drawingPath;  // the full path of the drawing found
};

// Asks for the drawing's name and searches it; not found, tells so and gives nothing.
std::optional<SelectedDrawing> selectDrawing(Shell& shell);
// The run proper; returns when the run has ended by any path but a fatal condition, which
// leaves it as TranslationStop once both files are closed.
void createDxf(Shell& shell, const SelectedDrawing& drawing);

}  // namespace morvane
