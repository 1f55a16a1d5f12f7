#include "shell/file_utilities.h"

namespace morvane {

void fileUtilitiesMenu(Shell&) {}

}  // namespace morvane
