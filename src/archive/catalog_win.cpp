// The Windows build has no catalogue: Debian has no SQLite made for MinGW. --catalog is refused
// with a message that says so, before any drawing is translated.
#include "archive/catalog.h"

namespace morvane {

Catalog::Catalog(const std::string& path, std::size_t batchDrawings) : path_(path), batchDrawings_(batchDrawings) {
  throw CatalogError("the catalogue (--catalog " + path_ +
                     ") is not in the Windows build of morvane-convert, which has no SQLite; --manifest writes "
                     "the same facts as JSON lines");
}

Catalog::~Catalog() = default;

bool Catalog::put(const DrawingRecord&, std::string_view) { return false; }

void Catalog::commit() {}

}  // namespace morvane
