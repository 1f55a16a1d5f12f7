// The GDAL driver MORVANE, loaded from the build tree by GDAL's Python bindings and its programs
// (gdal_driver_check.py): the corpus as its Release 12 DXF, and every truncation of the
// reference drawings; and by QGIS, headless (qgis_check.py).
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

#ifdef MORVANE_GDAL_PLUGINS
const char* const kGdalPlugins = MORVANE_GDAL_PLUGINS;
#else
const char* const kGdalPlugins = nullptr;
#endif

std::string gdalMissing() {
  if (!kGdalPlugins) return "the GDAL driver was not built (see CMake's line \"Left out\")";
  if (access("/usr/bin/ogrinfo", X_OK) != 0) return "/usr/bin/ogrinfo is not installed (Debian: gdal-bin)";
  if (const std::string missing = test::pythonMissing(false); !missing.empty()) return missing;
  if (test::runPython("import osgeo.gdal", {}).exitCode != 0) return "osgeo is not installed (Debian: python3-gdal)";
  return "";
}

TEST(GdalDriver, OpensEveryCorpusAndReferenceDrawingAsItsRelease12Dxf) {
  MORVANE_REQUIRE(gdalMissing());
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  MORVANE_REQUIRE(test::folderMissing(test::releasesFolder("reference")));
  test::ScratchDirectory scratch;
  // A drawing whose block definition a record of an unrecognised kind ends.
  test::writeFile(scratch.file("WARNED.DWG"),
                  test::DrawingBuilder("AC1004")
                      .block(0, "BAD",
                             test::Bytes()
                                 .raw(test::entityRecord(12, 0, 0, test::Bytes().f64(0).f64(0)))
                                 .raw(test::entityRecord(5, 0, 0, test::Bytes()))
                                 .raw(test::entityRecord(13, 0, 0, test::Bytes())))
                      .build());
  const test::CommandResult check = test::runPythonScriptOnBuild(
      "gdal_driver_check.py", {"corpus", kGdalPlugins, MORVANE_CONVERT_BINARY, test::corpusFolder().string(),
                               scratch.path(), test::releasesFolder("reference").string()});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(GdalDriver, EveryTruncationOfAReferenceDrawingOpensWholeOrFailsWithItsReason) {
  MORVANE_REQUIRE(gdalMissing());
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder("reference")));
  const test::CommandResult check =
      test::runPythonScriptOnBuild("gdal_driver_check.py", {"cuts", kGdalPlugins, test::corpusFolder().string()});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(GdalDriver, QgisOpensADrawingAsTheFeaturesOfItsDxf) {
  MORVANE_REQUIRE(gdalMissing());
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder("reference")));
  if (test::runPython("import qgis.core", {}).exitCode != 0)
    MORVANE_REQUIRE("PyQGIS is not installed for /usr/bin/python3 (Debian: python3-qgis)");
  test::ScratchDirectory scratch;
  const test::CommandResult check = test::runPythonScriptOnBuild(
      "qgis_check.py", {kGdalPlugins, MORVANE_CONVERT_BINARY,
                        (test::corpusFolder("reference") / "r9_entities.dwg").string(), scratch.path()});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

}  // namespace
}  // namespace morvane
