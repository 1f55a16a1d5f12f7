// The picture of a DXF text: small DXF texts, and the SVG elements that their entities must give,
// worked out by hand from the drawing's coordinates. Every DXF here has the extents (0,0) to
// (10,5): the picture is 1040 x 540, a drawing unit is 100 of its units, and (x, y) stands at
// (20 + 100 x, 520 - 100 y). And morvane-convert --svg, run as a program.
#include "pictures/svg_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dxf/dxf_records.h"
#include "pictures/svg_palette.h"
#include "support/drawing_builder.h"
#include "support/mixed_drawing.h"
#include "support/program_folder.h"

namespace morvane {
namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// Puts each group on two lines, code then value, with no padding: {10, "1"} gives "10\n1\n".
std::string text(const Groups& groups) {
  std::string out;
  for (const auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

// A DXF text with the extents (0,0) to (10,5) and `header` more, the tables' entries `tables`,
// the block definitions `blocks` and the entities `entities`.
std::string dxf(const Groups& entities, const Groups& tables = {}, const Groups& blocks = {},
                const Groups& header = {}) {
  Groups all = {{0, "SECTION"}, {2, "HEADER"},  {9, "$EXTMIN"}, {10, "0.0"},
                {20, "0.0"},    {9, "$EXTMAX"}, {10, "10.0"},   {20, "5.0"}};
  all.insert(all.end(), header.begin(), header.end());
  // Every pass closes the section before it and opens its own, so the first ENDSEC ends HEADER and
  // the one after the loop ends ENTITIES. A section is written even when its groups are empty.
  for (const auto& [name, groups] :
       {std::pair<const char*, const Groups*>{"TABLES", &tables}, {"BLOCKS", &blocks}, {"ENTITIES", &entities}}) {
    all.insert(all.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, name}});
    all.insert(all.end(), groups->begin(), groups->end());
  }
  all.insert(all.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return text(all);
}

// What the picture draws: for each path and text, "COLOUR" (of the class of its pen, which the
// picture's last style element defines), then its element as the SVG holds it without that class.
std::vector<std::string> drawn(const std::string& svg) {
  static const std::regex kPen(R"re(\.(c[0-9d]+)\{stroke:(#[0-9a-f]{6});)re");
  // Captures the element's name, its pen class, the classes after it and the rest of the element,
  // which for a text runs to the closing tag. The background and the partial mark carry no pen
  // class and so are not counted as drawn.
  static const std::regex kElement(R"re(<(path|text) class="(c[0-9d]+) ?([^"]*)"([^>]*>(?:[^<]*</text>)?))re");
  std::map<std::string, std::string> colours;
  // The pens are gathered in a pass of their own before the elements, so their style element may
  // stand behind the elements that use it.
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kPen); it != std::sregex_iterator(); ++it)
    colours[(*it)[1]] = (*it)[2];
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kElement); it != std::sregex_iterator(); ++it) {
    // Only the pen class is taken away: class="c7 f" becomes class="f", and class="c7" leaves no
    // class at all, so fills and shapes can still be told from plain lines.
    const std::string more = (*it)[3].length() > 0 ? " class=\"" + (*it)[3].str() + "\"" : "";
    // A pen class that no style defines gives an empty colour here, so the comparison with the
    // expected text fails.
    found.push_back(colours[(*it)[2]] + " <" + (*it)[1].str() + more + (*it)[4].str());
  }
  return found;
}

TEST(SvgPicture, ScalesTheExtentsIntoThePictureWithItsMargin) {
  const std::string svg = svgPicture(dxf({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "5"}}), false);
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1040\" height=\"540\" "
                     "viewBox=\"0 0 1040 540\">"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>"), std::string::npos);
  // The line follows the diagonal of the extents, so its ends show scale and margin at once: (0,0)
  // goes to (20,520) and (10,5) to (20 + 1000, 520 - 500) = (1020,20), 20 inside the edges.
  EXPECT_EQ(drawn(svg), (std::vector<std::string>{"#000000 <path d=\"M20 520 L1020 20\"/>"}));
  EXPECT_EQ(svg.find("partial"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// The picture's numbers are to a tenth, a half rounded away from zero on either side of it.
TEST(SvgPicture, RoundsItsNumbersToATenthHalvesAwayFromZero) {
  // Extents of 1000 by 1000: one drawing unit is one unit of the picture.
  const Groups square = {{9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {9, "$EXTMAX"}, {10, "1000"}, {20, "1000"}};
  const std::string svg =
      svgPicture(dxf({{0, "LINE"}, {10, "0.25"}, {20, "0"}, {11, "-20.25"}, {21, "0.75"}}, {}, {}, square), false);
  EXPECT_EQ(drawn(svg), (std::vector<std::string>{"#000000 <path d=\"M20.3 1020 L-0.3 1019.3\"/>"}));
}

TEST(SvgPicture, DrawsEachKindFromItsValues) {
  // Elements are compared in the order drawn. Y is turned over in the picture, so a
  // counter-clockwise arc has sweep flag 0; the large-arc flag is 0 for the 90 degrees from 270 to
  // 0 and 1 for the 270 degrees from 0 to 270. A circle is two half arcs, because an SVG arc whose
  // ends coincide draws nothing. The bulge's chord is 2 long, so its half circle has radius 1, or
  // 100 in the picture. The 3DFACE's equal third and fourth corners still give an edge, of no
  // length.
  const std::vector<std::pair<Groups, std::vector<std::string>>> cases = {
      {{{0, "POINT"}, {10, "1"}, {20, "1"}},
       {"#000000 <path d=\"M117 420 L123 420\"/>", "#000000 <path d=\"M120 417 L120 423\"/>"}},
      {{{0, "CIRCLE"}, {10, "2"}, {20, "2"}, {40, "1"}},
       {"#000000 <path d=\"M320 320 A100 100 0 0 0 120 320 A100 100 0 0 0 320 320\"/>"}},
      // Counter-clockwise from 270 to 0 degrees: a quarter from below the centre to its right.
      {{{0, "ARC"}, {10, "2"}, {20, "2"}, {40, "1"}, {50, "270"}, {51, "0"}},
       {"#000000 <path d=\"M220 420 A100 100 0 0 0 320 320\"/>"}},
      {{{0, "ARC"}, {10, "2"}, {20, "2"}, {40, "1"}, {50, "0"}, {51, "270"}},
       {"#000000 <path d=\"M320 320 A100 100 0 1 0 220 420\"/>"}},
      // A SOLID's third and fourth corners are the far side's, in the other order.
      {{{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"}},
       {"#000000 <path class=\"f\" d=\"M20 520 L120 520 L120 420 L20 420 Z\"/>"}},
      // A 3DFACE's Z is left out; its group 70 hides the second edge.
      {{{0, "3DFACE"},
        {10, "0"},
        {20, "0"},
        {30, "7"},
        {11, "1"},
        {21, "0"},
        {12, "1"},
        {22, "1"},
        {13, "1"},
        {23, "1"},
        {70, "2"}},
       {"#000000 <path d=\"M20 520 L120 520\"/>", "#000000 <path d=\"M120 420 L120 420\"/>",
        "#000000 <path d=\"M120 420 L20 520\"/>"}},
      {{{0, "3DLINE"}, {10, "1"}, {20, "1"}, {30, "5"}, {11, "2"}, {21, "1"}, {31, "-5"}},
       {"#000000 <path d=\"M120 420 L220 420\"/>"}},
      // The shape file is not read: a square with its diagonals marks the shape.
      {{{0, "SHAPE"}, {10, "1"}, {20, "1"}, {40, "1"}, {2, "DIODE"}},
       {"#000000 <path class=\"shape\" d=\"M120 420 L220 420 L220 320 L120 320 Z\"/>",
        "#000000 <path class=\"shape\" d=\"M120 420 L220 320\"/>",
        "#000000 <path class=\"shape\" d=\"M220 420 L120 320\"/>"}},
      // A bulge of 1 is a half circle, counter-clockwise: below the chord; widths of 0.1.
      {{{0, "POLYLINE"},
        {66, "1"},
        {40, "0.1"},
        {41, "0.1"},
        {0, "VERTEX"},
        {10, "0"},
        {20, "1"},
        {42, "1"},
        {0, "VERTEX"},
        {10, "2"},
        {20, "1"},
        {0, "VERTEX"},
        {10, "2"},
        {20, "2"},
        {0, "SEQEND"}},
       {"#000000 <path d=\"M20 420 A100 100 0 0 0 220 420 L220 320\" stroke-width=\"10\"/>"}},
      {{{0, "POLYLINE"},
        {66, "1"},
        {70, "1"},
        {0, "VERTEX"},
        {10, "0"},
        {20, "0"},
        {0, "VERTEX"},
        {10, "1"},
        {20, "0"},
        {0, "VERTEX"},
        {10, "1"},
        {20, "1"},
        {0, "SEQEND"}},
       {"#000000 <path d=\"M20 520 L120 520 L120 420 L20 520 Z\"/>"}},
  };
  for (const auto& [entity, expected] : cases)
    EXPECT_EQ(drawn(svgPicture(dxf(entity), false)), expected) << text(entity);
}

TEST(SvgPicture, PlacesTextsByHeightRotationAndJustification) {
  // A height of 0.5 is 50 in the picture and gives the font size 70, 1.4 times as much. Rotation
  // changes sign because Y points down. Justifications 1, 2 and 4 stand at the second point,
  // (3,1); 4 also moves the baseline down by half the height, from 420 to 445. Justification 3
  // starts at the first point and is stretched to the distance between the two, 3 units or 300.
  const std::vector<std::pair<Groups, std::string>> cases = {
      {{{10, "1"}, {20, "1"}, {40, "0.5"}, {1, "A"}}, "<text x=\"120\" y=\"420\" font-size=\"70\">A</text>"},
      {{{10, "1"}, {20, "1"}, {40, "0.5"}, {1, "A"}, {50, "90"}},
       "<text x=\"120\" y=\"420\" font-size=\"70\" transform=\"rotate(-90 120 420)\">A</text>"},
      {{{10, "0"}, {20, "0"}, {11, "3"}, {21, "1"}, {72, "1"}, {40, "0.5"}, {1, "A"}},
       "<text x=\"320\" y=\"420\" font-size=\"70\" text-anchor=\"middle\">A</text>"},
      {{{10, "0"}, {20, "0"}, {11, "3"}, {21, "1"}, {72, "2"}, {40, "0.5"}, {1, "A"}},
       "<text x=\"320\" y=\"420\" font-size=\"70\" text-anchor=\"end\">A</text>"},
      // Middle: centred on the alignment point, half the height below it the baseline.
      {{{10, "0"}, {20, "0"}, {11, "3"}, {21, "1"}, {72, "4"}, {40, "0.5"}, {1, "A"}},
       "<text x=\"320\" y=\"445\" font-size=\"70\" text-anchor=\"middle\">A</text>"},
      {{{10, "1"}, {20, "1"}, {11, "4"}, {21, "1"}, {72, "3"}, {40, "0.5"}, {1, "AB"}},
       "<text x=\"120\" y=\"420\" font-size=\"70\" textLength=\"300\" lengthAdjust=\"spacingAndGlyphs\">AB</text>"},
  };
  for (const auto& [groups, expected] : cases) {
    Groups entity = {{0, "TEXT"}};
    entity.insert(entity.end(), groups.begin(), groups.end());
    EXPECT_EQ(drawn(svgPicture(dxf(entity), false)), std::vector<std::string>{"#000000 " + expected}) << text(entity);
  }
}

TEST(SvgPicture, NeverLetsADrawingsTextReachTheSvgUnescaped) {
  // The %% codes are decoded first: %%d, %%p and %%c become the degree, plus-minus and diameter
  // signs, %%u vanishes, %%% is a percent sign, and %%127 and %%038 name a character by number.
  // The last gives an ampersand, so the escaping has to follow the decoding, or that character
  // would reach the SVG bare. Both control characters, which XML 1.0 forbids, become U+FFFD.
  const std::string value = "<script>alert(1)</script> & \"q\" 'a'\x01\x1f%%d%%p%%c%%u100%%%%%12790%%038";
  const std::string svg = svgPicture(dxf({{0, "TEXT"},
                                          {10, "1"},
                                          {20, "1"},
                                          {40, "0.5"},
                                          {1, value},
                                          {0, "ATTDEF"},
                                          {10, "1"},
                                          {20, "3"},
                                          {40, "0.5"},
                                          {1, ""},
                                          {3, "PROMPT"},
                                          {2, "</text><script>"}}),
                                     false);
  // The attribute definition shows its tag from group 2, neither the empty value nor the prompt,
  // and the tag needs the same escaping as a text's value.
  EXPECT_EQ(drawn(svg),
            (std::vector<std::string>{
                "#000000 <text x=\"120\" y=\"420\" font-size=\"70\">&lt;script&gt;alert(1)&lt;/script&gt; &amp; "
                "&quot;q&quot; &#39;a&#39;\ufffd\ufffd\u00b0\u00b1\u2300100%\u00b090&amp;</text>",
                "#000000 <text x=\"120\" y=\"220\" font-size=\"70\">&lt;/text&gt;&lt;script&gt;</text>"}));
  // Looks through the whole SVG, since drawn() gives only the elements that its pattern matches.
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  // A Release 9 drawing's texts are its own bytes, in code page 437: as UTF-8.
  EXPECT_NE(svgPicture(dxf({{0, "TEXT"}, {10, "1"}, {20, "1"}, {40, "0.5"}, {1, "\x9b\xe1"}}), false)
                .find(">\u00a2\u00df</text>"),
            std::string::npos);
}

TEST(SvgPicture, ColoursResolveThroughLayersAndBlocksAndHiddenLayersAreLeftOut) {
  // RED is on. OFF has a negative colour number, which turns a layer off, and ICE has the value 1
  // in group 70, which freezes it; either way the layer's entities are left out.
  const Groups tables = {{0, "LAYER"}, {2, "RED"}, {70, "0"}, {62, "1"},  {6, "CONTINUOUS"},
                         {0, "LAYER"}, {2, "OFF"}, {70, "0"}, {62, "-3"}, {6, "CONTINUOUS"},
                         {0, "LAYER"}, {2, "ICE"}, {70, "1"}, {62, "4"},  {6, "CONTINUOUS"}};
  // The block's first line has colour 0 and takes the insert's colour. The second has no colour
  // and takes its layer's, where layer 0 means the layer of the insert. The third keeps its own
  // layer, the frozen ICE, wherever the block is inserted.
  const Groups blocks = {{0, "BLOCK"}, {8, "0"},  {2, "C"},  {10, "0"},     {20, "0"},   {0, "LINE"}, {8, "0"},
                         {62, "0"},    {10, "0"}, {20, "0"}, {11, "1"},     {21, "0"},   {0, "LINE"}, {8, "0"},
                         {10, "0"},    {20, "1"}, {11, "1"}, {21, "1"},     {0, "LINE"}, {8, "ICE"},  {10, "0"},
                         {20, "2"},    {11, "1"}, {21, "2"}, {0, "ENDBLK"}, {8, "0"}};
  const Groups entities = {{0, "LINE"},
                           {8, "RED"},
                           {10, "0"},
                           {20, "0"},
                           {11, "1"},
                           {21, "0"},  // BYLAYER: red
                           {0, "LINE"},
                           {8, "OFF"},
                           {10, "0"},
                           {20, "1"},
                           {11, "1"},
                           {21, "1"},  // off
                           {0, "LINE"},
                           {8, "ICE"},
                           {10, "0"},
                           {20, "2"},
                           {11, "1"},
                           {21, "2"},  // frozen
                           {0, "LINE"},
                           {8, "0"},
                           {62, "3"},
                           {10, "0"},
                           {20, "3"},
                           {11, "1"},
                           {21, "3"},
                           {0, "LINE"},
                           {8, "0"},
                           {62, "18"},
                           {10, "0"},
                           {20, "4"},
                           {11, "1"},
                           {21, "4"},
                           // BYBLOCK: the insert's blue; on layer 0: the insert's layer, red; on a frozen layer: none.
                           {0, "INSERT"},
                           {8, "RED"},
                           {62, "5"},
                           {2, "C"},
                           {10, "5"},
                           {20, "0"},
                           // The insert's layer is off: only the block's entities on other layers would show.
                           {0, "INSERT"},
                           {8, "OFF"},
                           {2, "C"},
                           {10, "7"},
                           {20, "0"}};
  // Of the entities' own lines three remain, and of the first insert's lines two. The second
  // insert gives none: its two lines on layer 0 are off together with the insert's layer, and the
  // third is frozen on ICE.
  EXPECT_EQ(
      drawn(svgPicture(dxf(entities, tables, blocks), false)),
      (std::vector<std::string>{"#ff0000 <path d=\"M20 520 L120 520\"/>", "#00ff00 <path d=\"M20 220 L120 220\"/>",
                                "#4c0000 <path d=\"M20 120 L120 120\"/>", "#0000ff <path d=\"M520 520 L620 520\"/>",
                                "#ff0000 <path d=\"M520 420 L620 420\"/>"}));
}

// The picture is of model space: a VIEWPORT and a LINE of paper space (group 67 1) are not drawn,
// a LINE with group 67 0 is, as an INSERT of paper space is not and its block's entities with it.
TEST(SvgPicture, EntitiesOfPaperSpaceAreNotDrawn) {
  const Groups blocks = {{0, "BLOCK"}, {8, "0"},  {2, "B"},  {10, "0"}, {20, "0"},     {0, "LINE"}, {8, "0"},
                         {10, "0"},    {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDBLK"}, {8, "0"}};
  const Groups entities = {{0, "VIEWPORT"}, {67, "1"}, {8, "0"},   {10, "5"},   {20, "2.5"},   {30, "0"},
                           {40, "10"},      {41, "5"}, {69, "1"},  {0, "LINE"}, {67, "1"},     {8, "0"},
                           {10, "0"},       {20, "0"}, {11, "10"}, {21, "5"},   {0, "INSERT"}, {67, "1"},
                           {8, "0"},        {2, "B"},  {10, "3"},  {20, "3"},   {0, "LINE"},   {67, "0"},
                           {8, "0"},        {10, "0"}, {20, "5"},  {11, "10"},  {21, "0"}};
  EXPECT_EQ(drawn(svgPicture(dxf(entities, {}, blocks), false)),
            (std::vector<std::string>{"#000000 <path d=\"M20 20 L1020 520\"/>"}));
}

// The four copies of the array come out row by row, the columns of a row first. The dimension's
// own point (8,8) must not move its block: the line stays at (1,1) to (2,1).
TEST(SvgPicture, InsertsPlaceTheirBlocksNestedScaledRotatedAndInArrays) {
  // A's line, inserted in B at (2,1) turned 90 degrees, B at (3,2) twice its size about its base
  // (1,1): from (5,2) to (5,4).
  const Groups blocks = {{0, "BLOCK"}, {2, "A"},      {10, "0"},     {20, "0"},     {0, "LINE"},  {10, "0"},
                         {20, "0"},    {11, "1"},     {21, "0"},     {0, "ENDBLK"}, {0, "BLOCK"}, {2, "B"},
                         {10, "1"},    {20, "1"},     {0, "INSERT"}, {2, "A"},      {10, "2"},    {20, "1"},
                         {50, "90"},   {0, "ENDBLK"}, {0, "BLOCK"},  {2, "*D0"},    {10, "0"},    {20, "0"},
                         {0, "LINE"},  {10, "1"},     {20, "1"},     {11, "2"},     {21, "1"},    {0, "ENDBLK"}};
  // A's line, turned and moved, runs from (2,1) to (2,2). Taking away B's base gives (1,0) to
  // (1,1), doubling gives (2,0) to (2,2), and moving by (3,2) gives the result. The base must go
  // before the scale: the other way round the line would begin at (6,3).
  EXPECT_EQ(
      drawn(svgPicture(dxf({{0, "INSERT"}, {2, "B"}, {10, "3"}, {20, "2"}, {41, "2"}, {42, "2"}}, {}, blocks), false)),
      std::vector<std::string>{"#000000 <path d=\"M520 320 L520 120\"/>"});
  // Two columns 3 apart and two rows 1 apart of A.
  EXPECT_EQ(
      drawn(svgPicture(
          dxf({{0, "INSERT"}, {2, "A"}, {10, "1"}, {20, "1"}, {70, "2"}, {71, "2"}, {44, "3"}, {45, "1"}}, {}, blocks),
          false)),
      (std::vector<std::string>{"#000000 <path d=\"M120 420 L220 420\"/>", "#000000 <path d=\"M420 420 L520 420\"/>",
                                "#000000 <path d=\"M120 320 L220 320\"/>", "#000000 <path d=\"M420 320 L520 320\"/>"}));
  // A dimension is its anonymous block, whose entities stand where they are.
  EXPECT_EQ(drawn(svgPicture(dxf({{0, "DIMENSION"}, {2, "*D0"}, {10, "8"}, {20, "8"}}, {}, blocks), false)),
            std::vector<std::string>{"#000000 <path d=\"M120 420 L220 420\"/>"});
  // A circle scaled twice as wide as high is no circle: chords, from (3,1) round to (3,1).
  const Groups circle = {{0, "BLOCK"}, {2, "O"},  {10, "0"}, {20, "0"},    {0, "CIRCLE"},
                         {10, "0"},    {20, "0"}, {40, "1"}, {0, "ENDBLK"}};
  // Group 42 is absent, so the Y scale is 1. The circle of radius 1 about (1,1) then reaches 2
  // units to the right, to (3,1), which is (320,420) in the picture.
  const std::vector<std::string> ellipse =
      drawn(svgPicture(dxf({{0, "INSERT"}, {2, "O"}, {10, "1"}, {20, "1"}, {41, "2"}}, {}, circle), false));
  ASSERT_EQ(ellipse.size(), 1u);
  EXPECT_EQ(ellipse[0].find(" A"), std::string::npos) << ellipse[0];
  EXPECT_EQ(ellipse[0].substr(0, 27), "#000000 <path d=\"M320 420 L");
  EXPECT_EQ(ellipse[0].substr(ellipse[0].size() - 12), " L320 420\"/>");
  // A block that inserts itself ends, 32 inserts deep.
  const Groups loop = {{0, "BLOCK"}, {2, "L"},  {10, "0"},     {20, "0"}, {0, "LINE"}, {10, "0"}, {20, "0"},
                       {11, "1"},    {21, "0"}, {0, "INSERT"}, {2, "L"},  {10, "0"},   {20, "0"}, {0, "ENDBLK"}};
  // Each level draws the block's one line and inserts the block again, so the number of elements
  // is the depth reached. Without a limit the expansion would not end.
  EXPECT_EQ(drawn(svgPicture(dxf({{0, "INSERT"}, {2, "L"}, {10, "1"}, {20, "1"}}, {}, loop), false)).size(), 32u);
}

// An array that would draw its block more than 10,000 times is the block once and the outline
// through its corners' places, and the picture says so; that of a block drawing nothing is nothing.
TEST(SvgPicture, AnArrayOfMoreThan10000CopiesIsItsBlockOnceAndItsOutline) {
  const Groups blocks = {{0, "BLOCK"}, {2, "A"},  {10, "0"}, {20, "0"}, {0, "LINE"},
                         {10, "0"},    {20, "0"}, {11, "1"}, {21, "0"}, {0, "ENDBLK"},
                         {0, "BLOCK"}, {2, "E"},  {10, "0"}, {20, "0"}, {0, "ENDBLK"}};
  const Groups array = {{0, "INSERT"}, {2, "A"},     {10, "1"},     {20, "1"},
                        {70, "3000"},  {71, "3000"}, {44, "0.001"}, {45, "0.001"}};
  const std::string svg = svgPicture(dxf(array, {}, blocks), false);
  EXPECT_EQ(drawn(svg),
            (std::vector<std::string>{"#000000 <path d=\"M120 420 L220 420\"/>",
                                      "#000000 <path d=\"M120 420 L419.9 420 L419.9 120.1 L120 120.1 Z\"/>"}));
  EXPECT_NE(
      svg.find(">1 INSERT of more than 10000 copies drawn in part (an array as its block once and its outline)</text>"),
      std::string::npos);
  const std::string empty = svgPicture(
      dxf({{0, "INSERT"}, {2, "E"}, {10, "1"}, {20, "1"}, {70, "32767"}, {71, "32767"}, {44, "1"}, {45, "1"}}, {},
          blocks),
      false);
  EXPECT_TRUE(drawn(empty).empty());
  EXPECT_EQ(empty.find("array"), std::string::npos);
  // A block that inserts itself twice would be drawn 2^33 times 32 deep. A piece of the ENTITIES
  // section draws at most 100,000 records from blocks and 1,000 more for each of its own: the one
  // INSERT draws 101,000 records, the block's three (a LINE, two INSERTs) 33,666 times, and says so.
  const Groups twice = {{0, "BLOCK"}, {2, "L"},      {10, "0"}, {20, "0"},     {0, "LINE"}, {10, "0"},
                        {20, "0"},    {11, "1"},     {21, "0"}, {0, "INSERT"}, {2, "L"},    {10, "0"},
                        {20, "0"},    {0, "INSERT"}, {2, "L"},  {10, "0"},     {20, "0"},   {0, "ENDBLK"}};
  const std::string nested = svgPicture(dxf({{0, "INSERT"}, {2, "L"}, {10, "1"}, {20, "1"}}, {}, twice), false);
  EXPECT_EQ(drawn(nested).size(), 33666u);
  EXPECT_NE(nested.find(">1 INSERT of more than 10000 copies drawn in part"), std::string::npos);
  // An array of 10,000 copies of a block of 20 lines: 5,050 copies, the 101,000 records that the
  // one INSERT may draw (without the bound, 200,000 lines from a DXF of some 1,000 bytes).
  Groups twenty = {{0, "BLOCK"}, {2, "T"}, {10, "0"}, {20, "0"}};
  for (int i = 0; i < 20; ++i)
    twenty.insert(twenty.end(), {{0, "LINE"}, {10, "0"}, {20, std::to_string(i)}, {11, "1"}, {21, std::to_string(i)}});
  twenty.push_back({0, "ENDBLK"});
  const std::string many = svgPicture(
      dxf({{0, "INSERT"}, {2, "T"}, {10, "1"}, {20, "1"}, {70, "100"}, {71, "100"}, {44, "1"}, {45, "1"}}, {}, twenty),
      false);
  EXPECT_EQ(drawn(many).size(), 101000u);
  EXPECT_NE(many.find(">1 INSERT of more than 10000 copies drawn in part"), std::string::npos);
}

TEST(SvgPicture, LinetypesAreDashPatternsAtTheirScale) {
  // Lengths are multiplied by $LTSCALE and by the picture's 100 per unit: the dash 0.5 gives 0.5 x
  // 2 x 100 = 100, and the gap -0.25 gives 50, its sign only marking it as a gap. A dot has the
  // length 0 and is given 0.1.
  const Groups tables = {{0, "LTYPE"}, {2, "DASHED"}, {70, "0"},    {3, "__ __"}, {72, "65"}, {73, "2"}, {40, "0.75"},
                         {49, "0.5"},  {49, "-0.25"}, {0, "LTYPE"}, {2, "DOT"},   {72, "65"}, {73, "2"}, {40, "0.25"},
                         {49, "0.0"},  {49, "-0.25"}, {0, "LAYER"}, {2, "L"},     {70, "0"},  {62, "7"}, {6, "DASHED"}};
  // The first line gets its dashes from layer L, the second names DOT itself, and the third's
  // CONTINUOUS overrides the dashes of its layer.
  const Groups entities = {{0, "LINE"}, {8, "L"},          {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {0, "LINE"},
                           {8, "0"},    {6, "DOT"},        {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {0, "LINE"},
                           {8, "L"},    {6, "CONTINUOUS"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}};
  const std::string svg = svgPicture(dxf(entities, tables, {}, {{9, "$LTSCALE"}, {40, "2"}}), false);
  EXPECT_NE(svg.find("<style>.c7{stroke:#000000;color:#000000}\n"
                     ".c7d0{stroke:#000000;color:#000000;stroke-dasharray:100 50}\n"
                     ".c7d1{stroke:#000000;color:#000000;stroke-dasharray:0.1 50}\n</style>"),
            std::string::npos)
      << svg;
  const std::size_t dashed = svg.find("<path class=\"c7d0\" d=\"M20 520 L120 520\"/>");
  const std::size_t dotted = svg.find("<path class=\"c7d1\" d=\"M20 520 L120 520\"/>");
  const std::size_t solid = svg.find("<path class=\"c7\" d=\"M20 520 L120 520\"/>");
  // find gives npos, the largest value, for an element that is not there. The two comparisons and
  // the check of the last position thus prove that all three were found, in the order of the
  // entities.
  EXPECT_LT(dashed, dotted);
  EXPECT_LT(dotted, solid);
  EXPECT_NE(solid, std::string::npos);
}

TEST(SvgPicture, APartialDxfIsDrawnUpToWhereItBreaksOffAndSaysSo) {
  const std::string whole = dxf({{0, "LINE"},
                                 {10, "0"},
                                 {20, "0"},
                                 {11, "1"},
                                 {21, "0"},
                                 {0, "LINE"},
                                 {10, "0"},
                                 {20, "1"},
                                 {11, "1"},
                                 {21, "1"}});
  const std::string cut = whole.substr(0, whole.find("1\n0\n21\n1"));  // in the second line's groups
  // The third text ends inside the values of $EXTMIN, before $EXTMAX, so the extents of an empty
  // drawing apply: 12 units across 1000 are 83.33 each, 9 of them are 750 high, and the two
  // margins of 20 make 790.
  for (const std::string& partial : {cut, cut.substr(0, cut.size() - 2) + "x", whole.substr(0, 40)}) {
    const std::string svg = svgPicture(partial, true);
    EXPECT_NE(svg.find("<text x=\"4\" y=\"16\" font-size=\"16\" style=\"fill:#d00000\">partial</text>\n</svg>\n"),
              std::string::npos)
        << svg;
  }
  EXPECT_EQ(drawn(svgPicture(cut, true))[0], "#000000 <path d=\"M20 520 L120 520\"/>");
  // Extents cut off: those of an empty drawing, 12 by 9.
  EXPECT_NE(svgPicture(whole.substr(0, 40), true).find("width=\"1040\" height=\"790\""), std::string::npos);
}

// A large ENTITIES section is cut into pieces drawn on threads: the picture is the one of one
// thread, byte for byte, polylines and attributes (whose VERTEX and ATTRIB records no cut may
// separate) whole, an INSERT whose attributes take several pieces too.
TEST(SvgPicture, OnSeveralThreadsDrawsThePictureOfOne) {
  const Groups blocks = {{0, "BLOCK"}, {2, "A"},  {10, "0"}, {20, "0"}, {0, "LINE"},
                         {10, "0"},    {20, "0"}, {11, "1"}, {21, "0"}, {0, "ENDBLK"}};
  Groups entities;
  for (int i = 0; i < 9000; ++i) {
    const std::string x = std::to_string(i % 10), colour = std::to_string(i % 7 + 1);
    entities.insert(
        entities.end(),
        {{0, "LINE"},   {62, colour},   {10, x},       {20, "0"},    {11, "1"}, {21, "0"},     {0, "POLYLINE"},
         {66, "1"},     {70, "     0"}, {0, "VERTEX"}, {10, x},      {20, "1"}, {0, "VERTEX"}, {10, "0"},
         {20, "2"},     {0, "SEQEND"},  {0, "INSERT"}, {66, "1"},    {2, "A"},  {10, x},       {20, "3"},
         {0, "ATTRIB"}, {10, x},        {20, "4"},     {40, "0.2"},  {1, "0"},  {0, "ATTRIB"}, {10, x},
         {20, "4.5"},   {40, "0.2"},    {1, "V"},      {0, "SEQEND"}});
    // An INSERT whose attributes take several pieces, which are read on past it.
    if (i == 4000) {
      entities.insert(entities.end(), {{0, "INSERT"}, {66, "1"}, {2, "A"}, {10, "0"}, {20, "6"}});
      for (int attribute = 0; attribute < 20000; ++attribute)
        entities.insert(entities.end(), {{0, "ATTRIB"}, {10, x}, {20, "7"}, {40, "0.2"}, {1, "W"}});
      entities.push_back({0, "SEQEND"});
    }
  }
  const std::string text = dxf(entities, {}, blocks);
  ASSERT_GT(text.size(), 3u << 19);  // more than one part's megabyte
  const std::string one = svgPicture(text, false);
  const std::vector<std::string> elements = drawn(one);
  ASSERT_EQ(elements.size(), 9000u * 5 + 20001);
  EXPECT_EQ(std::count(elements.begin(), elements.end(), "#000000 <text x=\"20\" y=\"-180\" font-size=\"28\">W</text>"),
            20000);
  for (int threads : {2, 5, 16}) {
    std::string several;
    drawSvgPicture(
        text, false, 437, [&](std::string_view piece) { several += piece; }, threads);
    EXPECT_TRUE(several == one) << threads << " threads";
  }
}

// Where an ENTITIES section's text is cut into pieces: at the next entity that begins a record
// of its own after the line at the place asked, or at the section's end; nowhere in a text that
// ends before either (a piece read so far), its last line without a line end too.
TEST(DxfEntityCut, CutsAtTheNextRecordOfItsOwnAndNeverPastTheTextsEnd) {
  struct Case {
    std::string_view text;
    std::size_t from;
    std::size_t cut;
    bool sectionEnds;
  };
  constexpr std::size_t kNone = std::string_view::npos;
  const Case cases[] = {
      {"  0\r\nLINE\r\n  8\r\n0\r\n  0\r\nCIRCLE\r\n", 0, 19, false},  // a value "0" is no code line
      {"  0\r\nLINE\r\n  8\r\n0\r\n  0\r\nCIRCLE\r\n", 2, 19, false},
      {"  0\r\nPOLYLINE\r\n  0\r\nVERTEX\r\n  0\r\nSEQEND\r\n  0\r\nENDSEC\r\n", 0, 41, true},
      {"  0\r\nLINE\r\n  0\r\nEOF\r\n", 0, 11, true},
      {"  0\r\nLINE\r\n 10\r\n1.0\r\n  0", 0, kNone, false},  // the name's line not read yet
      {"  0\r\nLINE\r\n 10\r\n1.0\r\n  0\r\n", 0, kNone, false},
      {"  0\r\nLINE\r\n  0\r\nCIRC", 0, kNone, false},  // the name's line not whole
      {"  0\r\nLINE\r\n", 20, kNone, false},
  };
  for (const Case& c : cases) {
    bool sectionEnds = !c.sectionEnds;
    EXPECT_EQ(dxfEntityCut(c.text, c.from, sectionEnds), c.cut) << c.text;
    if (c.cut != kNone) {
      EXPECT_EQ(sectionEnds, c.sectionEnds) << c.text;
    }
  }
}

// A group's real is the number that std::from_chars reads from its value, bit for bit: the
// shortest forms of random doubles of every magnitude, fixed forms of up to 24 decimals, and
// forms that are not plain decimals.
TEST(DxfReal, ReadsTheNumberThatFromCharsReads) {
  const auto fromChars = [](std::string_view value) {
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    double number = -7;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc() && std::isfinite(number) ? number : -7;
  };
  std::vector<std::string> values = {"0",
                                     "-0",
                                     "0.0",
                                     "-0.0",
                                     "     0",
                                     "   -12",
                                     "12.",
                                     ".5",
                                     "-.5",
                                     "1e5",
                                     "1.5E-3",
                                     "+3",
                                     "1.5 ",
                                     "1.5x",
                                     "-",
                                     "",
                                     " ",
                                     "0x10",
                                     "inf",
                                     "nan",
                                     "9007199254740993",
                                     "9007199254740992.5",
                                     "0.30000000000000004",
                                     "00000000000000000000001.25",
                                     "1.00000000000000000000000"};
  std::mt19937_64 random(32);
  char buffer[64];
  for (int i = 0; i < 200000; ++i) {
    double number = 0;
    const std::uint64_t bits = random();
    std::memcpy(&number, &bits, sizeof number);
    if (!std::isfinite(number)) continue;
    // Mostly of the magnitudes of drawings' coordinates, some of any.
    int exponent = 0;
    if (i % 4 != 0) number = std::ldexp(std::frexp(number, &exponent), static_cast<int>(random() % 40) - 20);
    values.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
    values.emplace_back(buffer,
                        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, i % 25).ptr);
  }
  for (const std::string& value : values) {
    const double expected = fromChars(value), got = dxfReal(value, -7);
    EXPECT_TRUE(std::memcmp(&expected, &got, sizeof got) == 0) << value << ": " << got << ", not " << expected;
  }
}

TEST(SvgPalette, GivesTheStandardColours) {
  // The hues from 10 to 240 are 15 degrees apart: 20 is at 15 degrees, so its green is 255 x 15 /
  // 60 = 63, or 3f, and 90 is at 120 degrees, pure green. An odd last digit is the paler shade, as
  // in 11 and 21. 7 is black because the picture's ground is white, and the numbers 0, 256 and -1
  // give black too.
  const std::vector<std::pair<int, std::string_view>> cases = {
      {1, "#ff0000"},   {2, "#ffff00"},   {3, "#00ff00"},   {4, "#00ffff"},   {5, "#0000ff"},   {6, "#ff00ff"},
      {7, "#000000"},   {8, "#808080"},   {9, "#c0c0c0"},   {10, "#ff0000"},  {11, "#ff7f7f"},  {12, "#cc0000"},
      {19, "#4c2626"},  {20, "#ff3f00"},  {21, "#ff9f7f"},  {23, "#cc7f66"},  {80, "#3fff00"},  {90, "#00ff00"},
      {140, "#00bfff"}, {170, "#0000ff"}, {249, "#4c262f"}, {250, "#333333"}, {255, "#ffffff"}, {0, "#000000"},
      {256, "#000000"}, {-1, "#000000"}};
  for (const auto& [number, colour] : cases) EXPECT_EQ(paletteColour(number), colour) << number;
}

class SvgConvert : public test::ProgramFolder {};

TEST_F(SvgConvert, WritesThePictureBesideEachDxfAndLeavesTheDxfAsItWas) {
  const test::MixedDrawing mixed = test::mixedDrawing(200);
  put("in/A.dwg", mixed.bytes);
  put("in/B.dwg", mixed.bytes);
  // The reference for the DXF bytes compared below: the same drawing converted without --svg.
  ASSERT_EQ(convert("", {"-o", "plain", "in/A.dwg"}).exitCode, 0);
  const test::ProgramRun run = convert("", {"--svg", "-o", "out", "in"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(names("out"), (std::set<std::string>{"A.dxf", "A.svg", "B.dxf", "B.svg"}));
  EXPECT_TRUE(read("out/A.dxf") == read("plain/A.dxf")) << "--svg changed the DXF";
  // The picture is made again from the DXF that was written, so the program's file must agree with
  // the function's result byte for byte.
  EXPECT_EQ(read("out/A.svg"), svgPicture(read("out/A.dxf"), false));

  // A drawing that stops: with --keep-partial, the picture of its partial DXF, marked.
  std::string damaged = mixed.bytes;
  // Without its last 100 bytes the drawing cannot be translated to its end. Both runs below fail
  // with exit status 1, and only the one with --keep-partial leaves files behind.
  damaged.resize(damaged.size() - 100);
  put("cut/C.dwg", damaged);
  EXPECT_EQ(convert("", {"--svg", "--keep-partial", "cut/C.dwg"}).exitCode, 1);
  EXPECT_EQ(read("cut/C.svg"), svgPicture(read("cut/C.dxf"), true));
  EXPECT_NE(read("cut/C.svg").find(">partial</text>"), std::string::npos);
  put("lost/C.dwg", damaged);
  EXPECT_EQ(convert("", {"--svg", "lost/C.dwg"}).exitCode, 1);
  EXPECT_EQ(names("lost"), (std::set<std::string>{"C.dwg"})) << "no picture of a DXF that is not kept";

  // Standard output has no folder beside it for a picture, so the combination is refused with exit
  // status 2, which differs from the 1 of a failed conversion.
  const test::ProgramRun toOutput = convert("", {"--svg", "-o", "-", "in/A.dwg"});
  EXPECT_EQ(toOutput.exitCode, 2);
  EXPECT_NE(toOutput.err.find("--svg draws the picture of each DXF file beside it: not with -o - or --info"),
            std::string::npos);
}

// The picture of a DXF file of some megabytes, read a piece at a time and drawn on several
// threads, is the picture of its whole text drawn on one.
TEST_F(SvgConvert, APictureReadInPiecesIsThePictureOfTheWholeText) {
  put("BIG.DWG", test::mixedDrawing(60000).bytes);
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const test::ProgramRun run = convert("", {"--svg", "-j", jobs, "-l", "native", "BIG.DWG"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::string dxf = read("BIG.dxf");
    ASSERT_GT(dxf.size(), std::size_t{4} << 20) << "more than the pieces of four threads";
    EXPECT_TRUE(read("BIG.svg") == svgPicture(dxf, false));
  }
}

// A drawing of 1,600 bytes whose one INSERT is a 3000 x 3000 array of a one-line block: its
// picture is the block once and the array's outline, which the picture and the report line say.
TEST_F(SvgConvert, AHugeArrayIsDrawnOnceAndSaidSo) {
  const test::Bytes line = test::entityRecord(1, 0, 0, test::Bytes().f64(0).f64(0).f64(1).f64(0));
  const test::Bytes block = test::Bytes()
                                .raw(test::entityRecord(12, 0, 0, test::Bytes().f64(0).f64(0)))
                                .raw(line)
                                .raw(test::entityRecord(13, 0, 0, test::Bytes()));
  // Columns, rows and their spacing (option bits 4 to 7).
  const test::Bytes array =
      test::entityRecord(14, 0, 0xf0, test::Bytes().u16(0).f64(1).f64(1).u16(3000).i16(3000).f64(0.001).f64(0.001));
  put("ARRAY.DWG", test::DrawingBuilder("AC1004").block(0, "A", block).entities(array).build());
  const test::ProgramRun run = convert("", {"--svg", "-l", "native", "ARRAY.DWG"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(test::lines(run.out).front().ends_with(
      "; picture: 1 INSERT of more than 10000 copies drawn in part (an array as its block once and its outline)"))
      << run.out;
  const std::string svg = read("ARRAY.svg");
  EXPECT_LT(svg.size(), 10000u);
  EXPECT_NE(
      svg.find(">1 INSERT of more than 10000 copies drawn in part (an array as its block once and its outline)</text>"),
      std::string::npos);
}

}  // namespace
}  // namespace morvane
