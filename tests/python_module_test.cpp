// The Python module morvane, loaded from the build tree by Debian's python3 and checked against
// morvane-convert over the corpus (python_module_check.py).
#include <gtest/gtest.h>

#include "support/corpus.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

#ifdef MORVANE_PYTHON_PACKAGE
const char* const kPythonPackage = MORVANE_PYTHON_PACKAGE;
#else
const char* const kPythonPackage = nullptr;
#endif

TEST(PythonModule, TranslatesTheCorpusAsTheConverterOnOneThreadAndOnEight) {
  MORVANE_REQUIRE(kPythonPackage ? "" : "the Python module was not built (see CMake's line \"Left out\")");
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  const test::CommandResult check = test::runPythonScriptOnBuild(
      "python_module_check.py",
      {kPythonPackage, MORVANE_CONVERT_BINARY, test::corpusFolder().string(), scratch.path()});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

}  // namespace
}  // namespace morvane
