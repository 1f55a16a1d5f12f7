// The File Utilities menu: listings of drawing files and of any pattern, Find file, Copy file.
#pragma once

#include "shell/shell.h"

namespace morvane {

void fileUtilitiesMenu(Shell& shell);

}  // namespace morvane
