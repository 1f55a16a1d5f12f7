// BLOCK, ENDBLK, INSERT, ATTDEF, ATTRIB and SEQEND records against their literal DXF text.
#include <gtest/gtest.h>

#include <string>

#include "support/entity_run.h"

namespace morvane::test {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQuarterPi = 0.7853981633974483;

struct RecordCase {
  const char* name;
  Bytes record;
  std::string dxf;
};

Common withCommon(int colour, unsigned extraFlags = 0) {
  Common common;
  common.colour = colour;
  common.extraFlags = extraFlags;
  return common;
}

Bytes insertFields() { return Bytes().u8(4).u8(99).f64(1).f64(2); }

// Start point, height, value, prompt (ATTDEF only), tag, attribute flags.
Bytes attdefFields() { return Bytes().f64(1).f64(2).f64(0.2).counted("YES").counted("Door?").counted("TAG").u8(8); }
Bytes attribFields(std::string_view value = "YES") {
  return Bytes().f64(1).f64(2).f64(0.2).counted(value).counted("TAG").u8(8);
}

const char* const kAttribFixed = "\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nYES\n  2\nTAG\n 70\n     8";

std::vector<RecordCase> recordCases() {
  return {
      {"block writes no head of its own", entityRecord(12, 1, 0xff, Bytes().f64(1).f64(2)),
       "\n 10\n1.000000\n 20\n2.000000\n  0"},
      {"block with colour", entityRecord(12, 1, 0, Bytes().f64(1).f64(2), withCommon(1)),
       "\n 62\n     1\n 10\n1.000000\n 20\n2.000000\n  0"},
      {"insert", entityRecord(14, 1, 0, insertFields()),
       "\nINSERT\n  8\nWALLS\n  2\nDOOR\n 10\n1.000000\n 20\n2.000000\n  0"},
      {"insert with attributes following", entityRecord(14, 1, 0, insertFields(), withCommon(3, 0x80)),
       "\nINSERT\n  8\nWALLS\n 66\n      1\n 62\n     3\n  2\nDOOR\n 10\n1.000000\n 20\n2.000000\n  0"},
      {"insert with bits 0 to 7",
       entityRecord(14, 1, 0xff, insertFields().f64(2).f64(3).f64(kHalfPi).f64(4).u16(65535).i16(3).f64(5).f64(6)),
       "\nINSERT\n  8\nWALLS\n  2\nDOOR\n 10\n1.000000\n 20\n2.000000\n 41\n2.000000\n 42\n3.000000"
       "\n 50\n90.000000\n 43\n4.000000\n 70\n    -1\n 71\n     3\n 44\n5.000000\n 45\n6.000000\n  0"},
      {"insert of an unregistered block", entityRecord(14, 1, 0, Bytes().u8(5).u8(0).f64(1).f64(2)),
       "\nINSERT\n  8\nWALLS\n  2\nMISSING_5\n 10\n1.000000\n 20\n2.000000\n  0"},
      {"attdef", entityRecord(15, 1, 0, attdefFields()),
       "\nATTDEF\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nYES\n  3\nDoor?\n  2\nTAG"
       "\n 70\n     8\n  0"},
      {"attdef with bit 6 only", entityRecord(15, 1, 0x40, attdefFields().u8(2).f64(3).f64(4)),
       "\nATTDEF\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nYES\n  3\nDoor?\n  2\nTAG"
       "\n 70\n     8\n 72\n     2\n 11\n3.000000\n 21\n4.000000\n  0"},
      {"attrib", entityRecord(16, 1, 0, attribFields()), std::string("\nATTRIB\n  8\nWALLS") + kAttribFixed + "\n  0"},
      {"attrib with bit 7 only", entityRecord(16, 1, 0x80, attribFields().u8(2).f64(3).f64(4)),
       std::string("\nATTRIB\n  8\nWALLS") + kAttribFixed + "\n 72\n     2\n 11\n3.000000\n 21\n4.000000\n  0"},
      {"attrib with bits 6 and 7 reads one justification",
       entityRecord(16, 1, 0xc0, attribFields().u8(2).f64(3).f64(4)),
       std::string("\nATTRIB\n  8\nWALLS") + kAttribFixed + "\n 72\n     2\n 11\n3.000000\n 21\n4.000000\n  0"},
      {"attrib with bit 0 only", entityRecord(16, 1, 0x01, attribFields()),
       std::string("\nATTRIB\n  8\nWALLS") + kAttribFixed + "\n  0"},
      {"attrib with bits 1 to 5",
       entityRecord(16, 1, 0x3e, attribFields().f64(kHalfPi).f64(0.75).f64(kQuarterPi).u8(3).u8(200), withCommon(-1)),
       std::string("\nATTRIB\n  8\nWALLS\n 62\n    -1") + kAttribFixed +
           "\n 50\n90.000000\n 41\n0.750000\n 51\n45.000000\n  7\nROMANS\n 71\n   200\n  0"},
      {"attrib with an empty value", entityRecord(16, 1, 0, attribFields("")),
       "\nATTRIB\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\n\n  2\nTAG\n 70\n     8\n  0"},
      {"seqend", entityRecord(17, 1, 0, Bytes().u32(0xdeadbeef), withCommon(2)),
       "\nSEQEND\n  8\nWALLS\n 62\n     2\n   0"},
  };
}

TEST(BlockEntities, EachRecordIsWrittenAsItsDxfEntity) {
  for (const RecordCase& c : recordCases()) EXPECT_EQ(translateRecords(c.record), c.dxf + "\nENDSEC") << c.name;
}

TEST(BlockEntities, InsertAttributesAndSeqendFollowOneAnother) {
  const Bytes records = Bytes()
                            .raw(entityRecord(14, 1, 0, insertFields(), withCommon(3, 0x80)))
                            .raw(entityRecord(16, 1, 0, attribFields()))
                            .raw(entityRecord(17, 1, 0, Bytes().u32(0)))
                            .raw(entityRecord(1, 1, 0, Bytes().f64(1).f64(2).f64(3).f64(4)));
  EXPECT_EQ(translateRecords(records),
            "\nINSERT\n  8\nWALLS\n 66\n      1\n 62\n     3\n  2\nDOOR\n 10\n1.000000\n 20\n2.000000\n  0"
            "\nATTRIB\n  8\nWALLS" +
                std::string(kAttribFixed) +
                "\n  0"
                "\nSEQEND\n  8\nWALLS\n   0"
                "\nLINE\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000\n  0\nENDSEC");
}

TEST(BlockEntities, SharedPathsLeaveTheNextRecordItsOwnKind) {
  const Bytes records = Bytes()
                            .raw(entityRecord(12, 1, 0, Bytes().f64(1).f64(2)))
                            .raw(entityRecord(2, 1, 0, Bytes().f64(3).f64(4)))
                            .raw(entityRecord(15, 1, 0, attdefFields()))
                            .raw(entityRecord(16, 1, 0, attribFields()));
  EXPECT_EQ(translateRecords(records),
            "\n 10\n1.000000\n 20\n2.000000\n  0"
            "\nPOINT\n  8\nWALLS\n 10\n3.000000\n 20\n4.000000\n  0"
            "\nATTDEF\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.200000\n  1\nYES\n  3\nDoor?\n  2\nTAG"
            "\n 70\n     8\n  0"
            "\nATTRIB\n  8\nWALLS" +
                std::string(kAttribFixed) + "\n  0\nENDSEC");
}

TEST(BlockEntities, EndblkInTheEntitySectionEndsItsTranslation) {
  const Bytes line = entityRecord(1, 1, 0, Bytes().f64(1).f64(2).f64(3).f64(4));
  const Bytes records = Bytes().raw(line).raw(entityRecord(13, 1, 0, Bytes(), withCommon(4))).raw(line);
  EXPECT_EQ(translateRecords(records),
            "\nLINE\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000\n  0\nENDBLK");
}

TEST(BlockEntities, EndblkInTheEntitySectionIsFollowedByTheEndMarker) {
  const MemoryTranslation result =
      translateInMemory(DrawingBuilder().entities(entityRecord(13, 1, 0, Bytes())).build(), OutputLevel::release9);
  ASSERT_FALSE(result.stop) << result.stop->consoleText();
  const std::string dxf = withoutCarriageReturns(result.dxf);
  const std::string tail = "\n  0\nSECTION\n  2\nENTITIES\n  0\nENDBLK\n  0\nEOF";
  ASSERT_GE(dxf.size(), tail.size());
  EXPECT_EQ(dxf.substr(dxf.size() - tail.size()), tail);
}

}  // namespace
}  // namespace morvane::test
