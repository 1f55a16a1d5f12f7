// A reference drawing of ../shared/releases/reference against the CAD program's own export of it
// (the DXF of the same name beside it): the HEADER, the table entries and the entities.
#pragma once

#include <set>
#include <string>

#include "run/translation_run.h"

namespace morvane::test {

// Where a translation differs from the export by design; the test that names them says why.
struct ExportDifferences {
  // HEADER variables whose values are not compared.
  std::set<std::string> valuesApart = {};
  // HEADER variables whose group codes are not compared (their values are).
  std::set<std::string> codesApart = {};
  // HEADER variables that the translation writes and the export leaves out.
  std::set<std::string> translationOnly = {};
  // HEADER variables of the export that the translation does not write.
  std::set<std::string> exportOnly = {};
  // The groups of table entries whose values are not compared, "KIND code" ("STYLE 3").
  std::set<std::string> entryGroupsApart = {};
  // Whether the HEADER variables that both hold come in the export's order.
  bool exportOrder = false;
};

// Compares the translation at `level` of the reference drawing `name` (.dwg) with its export
// (.dxf): every HEADER variable of either is in the other with the same groups, every value to
// 1e-6; every entry of the export's tables is the translation's entry of its kind in the same
// place with as many groups, each of the export's among them; and the entities of both, as
// ezdxf reads them (dxf_reader_check.py compare, which names its own differences), agree.
void expectAgreesWithExport(const std::string& name, OutputLevel level, const ExportDifferences& differences);

}  // namespace morvane::test
