#include "platform/memory_reuse.h"

namespace morvane {

// The C runtime's heap keeps what is freed for reuse as it is.
void keepFreedMemoryForReuse() {}

}  // namespace morvane
