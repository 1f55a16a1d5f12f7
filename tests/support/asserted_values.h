// The values that a release's public test suite (t/*.t beside its description) asserts of its
// drawings in ../shared/releases, checked in the DXF of each drawing where the DXF carries them.
#pragma once

#include <span>
#include <string>

#include "run/translation_run.h"

namespace morvane::test {

// A value that the suite asserts of a drawing: in the HEADER ("$NAME"), in the n-th entity of its
// kind of the ENTITIES section or the n-th entry of its table ("KIND#n"), the k-th group of
// `code` there.
struct AssertedValue {
  const char* drawing;  // the drawing's name in its release's folder, without ".DWG"
  const char* where;
  int code;
  const char* value;  // nullptr: the suite asserts that the drawing holds none, so no such group
  int occurrence = 0;
  // Where the Release 12 DXF of a drawing of another level holds it: "" as at its own level; "-"
  // only at its own level; a "+" before `where` only at Release 12.
  const char* release12 = "";
};

// Checks each of `values` in the DXF of its drawing in ../shared/releases/`folder` translated
// at `level`.
void expectAssertedValues(std::span<const AssertedValue> values, const std::string& folder, OutputLevel level);

}  // namespace morvane::test
