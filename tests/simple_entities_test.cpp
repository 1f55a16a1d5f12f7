// LINE, POINT, CIRCLE, SHAPE, TEXT, ARC, TRACE and SOLID records, one per drawing, against
// their literal DXF text. Each record is the whole entity section, so a translator that reads
// more or fewer bytes than the record holds does not reach the section's end cleanly.
#include <gtest/gtest.h>

#include <string>

#include "support/entity_run.h"

namespace morvane::test {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kPi = 3.141592653589793;

struct RecordCase {
  const char* name;
  Bytes record;
  std::string dxf;
};

Common colourAndLinetype() {
  Common common;
  common.colour = 5;
  common.linetype = 2;
  return common;
}

Common elevationAndThickness() {
  Common common;
  common.hasElevation = true;
  common.elevation = 1.5;
  common.hasThickness = true;
  common.thickness = -0.25;
  return common;
}

Common thicknessOnly() {
  Common common;
  common.hasThickness = true;
  common.thickness = 2;
  return common;
}

Common linetypeOnly() {
  Common common;
  common.linetype = 2;
  return common;
}

Common colourOnly(int colour) {
  Common common;
  common.colour = colour;
  return common;
}

Bytes corners() { return Bytes().f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).f64(7).f64(8); }

Bytes shapeFields(unsigned shapeNumber) { return Bytes().f64(1).f64(2).f64(0.5).u8(shapeNumber); }

Bytes textFields(std::string_view text) { return Bytes().f64(1).f64(2).f64(0.2).counted(text); }

const char* const kQuadCorners =
    "\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000"
    "\n 12\n5.000000\n 22\n6.000000\n 13\n7.000000\n 23\n8.000000\n  0";

std::vector<RecordCase> recordCases() {
  return {
      {"line", entityRecord(1, 1, 0, Bytes().f64(1).f64(2).f64(3).f64(4)),
       "\nLINE\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000\n  0"},
      {"line with colour and linetype", entityRecord(1, 1, 0, Bytes().f64(1).f64(2).f64(3).f64(4), colourAndLinetype()),
       "\nLINE\n  8\nWALLS\n  6\nDASHED\n 62\n     5\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000\n  0"},
      {"point with elevation and thickness", entityRecord(2, 1, 0, Bytes().f64(-1).f64(0.125), elevationAndThickness()),
       "\nPOINT\n  8\nWALLS\n 38\n1.500000\n 39\n-0.250000\n 10\n-1.000000\n 20\n0.125000\n  0"},
      {"circle with thickness only", entityRecord(3, 1, 0, Bytes().f64(1).f64(2).f64(0.5), thicknessOnly()),
       "\nCIRCLE\n  8\nWALLS\n 39\n2.000000\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  0"},
      {"circle with linetype only", entityRecord(3, 1, 0, Bytes().f64(1).f64(2).f64(0.5), linetypeOnly()),
       "\nCIRCLE\n  8\nWALLS\n  6\nDASHED\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  0"},
      {"circle with colour byte 200", entityRecord(3, 1, 0, Bytes().f64(1).f64(2).f64(0.5), colourOnly(200)),
       "\nCIRCLE\n  8\nWALLS\n 62\n   -56\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  0"},
      {"circle on an unregistered layer", entityRecord(3, 300, 0, Bytes().f64(1).f64(2).f64(0.5)),
       "\nCIRCLE\n  8\nMISSING_300\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  0"},
      {"arc from 0 to pi", entityRecord(8, 1, 0, Bytes().f64(1).f64(2).f64(3).f64(0).f64(kPi)),
       "\nARC\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n3.000000\n 50\n0.000000\n 51\n180.000000\n  0"},
      {"trace", entityRecord(9, 1, 0, corners()), std::string("\nTRACE\n  8\nWALLS") + kQuadCorners},
      {"solid", entityRecord(11, 1, 0, corners()), std::string("\nSOLID\n  8\nWALLS") + kQuadCorners},
      {"trace with colour", entityRecord(9, 1, 0, corners(), colourOnly(1)),
       std::string("\nTRACE\n  8\nWALLS\n 62\n     1") + kQuadCorners},
      {"shape", entityRecord(4, 1, 0, shapeFields(7)),
       "\nSHAPE\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  2\ndip14\n  0"},
      {"shape with bit 1 reads one more byte", entityRecord(4, 1, 0x02, shapeFields(200).u8(9)),
       "\nSHAPE\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  2\ndip14\n  0"},
      {"shape with bit 2 only", entityRecord(4, 1, 0x04, shapeFields(7).f64(1.25)),
       "\nSHAPE\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  2\ndip14\n 41\n1.250000\n  0"},
      {"shape with bits 0 to 3, the bit 1 byte last",
       entityRecord(4, 1, 0x0f, shapeFields(7).f64(kHalfPi).f64(1.25).f64(kQuarterPi).u8(0xff), thicknessOnly()),
       "\nSHAPE\n  8\nWALLS\n 39\n2.000000\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  2\ndip14"
       "\n 50\n90.000000\n 41\n1.250000\n 51\n45.000000\n  0"},
      {"text", entityRecord(7, 1, 0, textFields("HELLO")),
       "\nTEXT\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nHELLO\n  0"},
      {"text of length 0", entityRecord(7, 1, 0, textFields("")),
       "\nTEXT\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\n\n  0"},
      {"text cut at its zero byte, all bytes read", entityRecord(7, 1, 0, textFields(std::string_view("AB\0CD", 5))),
       "\nTEXT\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nAB\n  0"},
      {"text with bit 5 only", entityRecord(7, 1, 0x20, textFields("T").u8(1).f64(3).f64(4)),
       "\nTEXT\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nT"
       "\n 72\n     1\n 11\n3.000000\n 21\n4.000000\n  0"},
      {"text with bit 2 only", entityRecord(7, 1, 0x04, textFields("T").f64(kHalfPi)),
       "\nTEXT\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nT\n 51\n90.000000\n  0"},
      {"text with bits 0 to 5",
       entityRecord(7, 1, 0x3f,
                    textFields("T").f64(kHalfPi).f64(0.75).f64(kQuarterPi).u8(3).u8(200).u8(4).f64(5).f64(6),
                    colourAndLinetype()),
       "\nTEXT\n  8\nWALLS\n  6\nDASHED\n 62\n     5\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nT"
       "\n 50\n90.000000\n 41\n0.750000\n 51\n45.000000\n  7\nROMANS\n 71\n   200"
       "\n 72\n     4\n 11\n5.000000\n 21\n6.000000\n  0"},
      {"text with an unregistered style", entityRecord(7, 1, 0x08, textFields("T").u8(9)),
       "\nTEXT\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nT\n  7\nMISSING_9\n  0"},
      {"text with bits 6 to 15 only", entityRecord(7, 1, 0xffc0, textFields("T")),
       "\nTEXT\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nT\n  0"},
  };
}

TEST(SimpleEntities, EachRecordIsWrittenAsItsDxfEntity) {
  for (const RecordCase& c : recordCases()) EXPECT_EQ(translateRecords(c.record), c.dxf + "\nENDSEC") << c.name;
}

TEST(SimpleEntities, RecordsFollowOneAnotherWithoutPropertiesCarriedOver) {
  const Bytes records = Bytes()
                            .raw(entityRecord(2, 1, 0, Bytes().f64(1).f64(2), colourAndLinetype()))
                            .raw(entityRecord(2, 1, 0, Bytes().f64(3).f64(4)));
  EXPECT_EQ(translateRecords(records),
            "\nPOINT\n  8\nWALLS\n  6\nDASHED\n 62\n     5\n 10\n1.000000\n 20\n2.000000\n  0"
            "\nPOINT\n  8\nWALLS\n 10\n3.000000\n 20\n4.000000\n  0\nENDSEC");
}

}  // namespace
}  // namespace morvane::test
