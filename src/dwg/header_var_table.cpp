#include "dwg/header_var_table.h"

namespace morvane {

constexpr std::array<HeaderVarDescriptor, kHeaderVarCount> HeaderVarTable = {{
    {'5', "$EXTMIN"},     {'5', "$EXTMAX"},      {'2', "$LIMMIN"},    {'2', "$LIMMAX"},    {'5', "$VIEWCTR"},
    {'1', "$VIEWSIZE"},   {'7', "$SNAPMODE"},    {'2', "$SNAPUNIT"},  {'2', "$SNAPBASE"},  {'A', "$SNAPANG"},
    {'7', "$SNAPSTYLE"},  {'7', "$SNAPISOPAIR"}, {'7', "$GRIDMODE"},  {'2', "$GRIDUNIT"},  {'7', "$ORTHOMODE"},
    {'7', "$REGENMODE"},  {'7', "$FILLMODE"},    {'7', "$QTEXTMODE"}, {'7', "$DRAGMODE"},  {'1', "$LTSCALE"},
    {'1', "$TEXTSIZE"},   {'1', "$TRACEWID"},    {'8', "$CLAYER"},    {'L', "menulength"}, {'M', "nummenstrng"},
    {'2', "UNKNOWN14"},   {'7', "$LUNITS"},      {'7', "$LUPREC"},    {'7', "$AXISMODE"},  {'2', "$AXISUNIT"},
    {'1', "$SKETCHINC"},  {'1', "$FILLETRAD"},   {'7', "$AUNITS"},    {'7', "$AUPREC"},    {'T', "$TEXTSTYLE"},
    {'7', "$OSMODE"},     {'7', "$ATTMODE"},     {'F', "MENU1"},      {'1', "$DIMSCALE"},  {'1', "$DIMASZ"},
    {'1', "$DIMEXO"},     {'1', "$DIMDLI"},      {'1', "$DIMEXE"},    {'1', "$DIMTP"},     {'1', "$DIMTM"},
    {'1', "$DIMTXT"},     {'1', "$DIMCEN"},      {'1', "$DIMTSZ"},    {'C', "$DIMTOL"},    {'C', "$DIMLIM"},
    {'C', "$DIMTIH"},     {'C', "$DIMTOH"},      {'C', "$DIMSE1"},    {'C', "$DIMSE2"},    {'C', "$DIMTAD"},
    {'C', "$LIMCHECK"},   {'C', "DBLCNAME"},     {'F', "MENU2"},      {'1', "$ELEVATION"}, {'1', "$THICKNESS"},
    {'3', "$VIEWDIR"},    {'3', "NEWFLOATS"},    {'3', "FLTS"},       {'3', "FLTS"},       {'3', "FLTS"},
    {'3', "FLTS"},        {'3', "FLTS"},         {'7', "UNKNOWN18"},  {'7', "$BLIPMODE"},  {'C', "$DIMZIN"},
    {'1', "$DIMRND"},     {'1', "$DIMDLE"},      {'F', "ARROW_BLK"},  {'7', "VIEWRES"},    {'7', "$COORDS"},
    {'X', "$CECOLOR"},    {'Y', "$CELTYPE"},     {'1', "TIMEVAR1"},   {'1', "TIMEVAR2"},   {'1', "TIMEVAR3"},
    {'1', "TIMEVAR4"},    {'7', "$USRTIMER"},    {'7', "$FASTZOOM"},  {'7', "$SKPOLY"},    {'7', "int4"},
    {'7', "int5"},        {'7', "int6"},         {'7', "int7"},       {'7', "int8"},       {'7', "int9"},
    {'7', "int10"},       {'A', "$ANGBASE"},     {'7', "$ANGDIR"},    {'7', "$PDMODE"},    {'1', "$PDSIZE"},
    {'1', "$PLINEWID"},   {'F', "UNK_BUFF"},     {'C', "$DIMALT"},    {'C', "$DIMALTD"},   {'C', "$DIMASO"},
    {'C', "$DIMSHO"},     {'F', "$DIMPOST"},     {'F', "$DIMAPOST"},  {'1', "$DIMALTF"},   {'1', "$DIMLFAC"},
    {'7', "$SPLINESEGS"}, {'7', "$SPLFRAME"},    {'7', "$ATTREQ"},    {'Z', "$ATTDIA"},    {'7', "LASTINT5"},
    {'7', "LASTINT6"},    {'7', "LASTINT7"},     {'7', "LASTINT8"},   {'7', "LASTINT9"},   {'7', "LASTINT10"},
    {'7', "LASTINT11"},   {'7', "LASTINT12"},    {'7', "LASTINT13"},
}};

const std::array<Release12Date, 4> kRelease12Dates = {{
    {"TIMEVAR1", "$TDCREATE"},
    {"TIMEVAR2", "$TDUPDATE"},
    {"TIMEVAR3", "$TDINDWG"},
    {"TIMEVAR4", "$TDUSRTIMER"},
}};

const std::array<std::string_view, 5> kUserIntegerNames = {"$USERI1", "$USERI2", "$USERI3", "$USERI4", "$USERI5"};
const std::array<std::string_view, 5> kUserRealNames = {"$USERR1", "$USERR2", "$USERR3", "$USERR4", "$USERR5"};

const std::array<HeaderVarDescriptor, 4> kRelease9Tail = {{
    {'7', "$ATTDIA"},
    {'1', "$CHAMFERA"},
    {'1', "$CHAMFERB"},
    {'7', "$MIRRTEXT"},
}};

namespace {

constexpr std::array<ReleaseHeaderVar, 157> kRelease10Vars = {{
    {'5', "$EXTMIN", {}},
    {'5', "$EXTMAX", {}},
    {'2', "$LIMMIN", {}},
    {'2', "$LIMMAX", {}},
    {'5', "VIEWCTR", "$VIEWCTR"},
    {'1', "VIEWSIZE", "$VIEWSIZE"},
    {'7', "SNAPMODE", "$SNAPMODE"},
    {'2', "SNAPUNIT", "$SNAPUNIT"},
    {'2', "SNAPBASE", "$SNAPBASE"},
    {'A', "SNAPANG", "$SNAPANG"},
    {'7', "SNAPSTYLE", "$SNAPSTYLE"},
    {'7', "SNAPISOPAIR", "$SNAPISOPAIR"},
    {'7', "GRIDMODE", "$GRIDMODE"},
    {'2', "GRIDUNIT", "$GRIDUNIT"},
    {'7', "$ORTHOMODE", {}},
    {'7', "$REGENMODE", {}},
    {'7', "$FILLMODE", {}},
    {'7', "$QTEXTMODE", {}},
    {'7', "$DRAGMODE", {}},
    {'1', "$LTSCALE", {}},
    {'1', "$TEXTSIZE", {}},
    {'1', "$TRACEWID", {}},
    {'8', "$CLAYER", {}},
    {'L', "colourconvert1", {}},
    {'M', "colourconvert2", {}},
    {'7', "unknown1", {}},
    {'7', "PSLTSCALE", "$PSLTSCALE"},
    {'7', "unknown2", {}},
    {'7', "unknown3", {}},
    {'1', "aspectratio", {}},
    {'7', "$LUNITS", {}},
    {'7', "$LUPREC", {}},
    {'7', "$AXISMODE", {}},
    {'2', "$AXISUNIT", {}},
    {'1', "$SKETCHINC", {}},
    {'1', "$FILLETRAD", {}},
    {'7', "$AUNITS", {}},
    {'7', "$AUPREC", {}},
    {'T', "$TEXTSTYLE", {}},
    {'7', "$OSMODE", {}},
    {'7', "$ATTMODE", {}},
    {'F', "MENU1", {}},
    {'1', "$DIMSCALE", {}},
    {'1', "$DIMASZ", {}},
    {'1', "$DIMEXO", {}},
    {'1', "$DIMDLI", {}},
    {'1', "$DIMEXE", {}},
    {'1', "$DIMTP", {}},
    {'1', "$DIMTM", {}},
    {'1', "$DIMTXT", {}},
    {'1', "$DIMCEN", {}},
    {'1', "$DIMTSZ", {}},
    {'C', "$DIMTOL", {}},
    {'C', "$DIMLIM", {}},
    {'C', "$DIMTIH", {}},
    {'C', "$DIMTOH", {}},
    {'C', "$DIMSE1", {}},
    {'C', "$DIMSE2", {}},
    {'C', "$DIMTAD", {}},
    {'7', "$LIMCHECK", {}},
    {'F', "MENU2", {}},
    {'1', "$ELEVATION", {}},
    {'1', "$THICKNESS", {}},
    {'3', "VIEWDIR", "$VIEWDIR"},
    {'3', "viewpointx", {}},
    {'3', "viewpointy", {}},
    {'3', "viewpointz", {}},
    {'3', "viewpointx2", {}},
    {'3', "viewpointy2", {}},
    {'3', "viewpointz2", {}},
    {'7', "flag3d", {}},
    {'7', "$BLIPMODE", {}},
    {'C', "$DIMZIN", {}},
    {'1', "$DIMRND", {}},
    {'1', "$DIMDLE", {}},
    {'B', "$DIMBLK", {}},
    {'7', "circlezoom", {}},
    {'7', "$COORDS", {}},
    {'X', "$CECOLOR", {}},
    {'Y', "$CELTYPE", {}},
    {'D', "$TDCREATE", {}},
    {'D', "$TDUPDATE", {}},
    {'D', "$TDINDWG", {}},
    {'D', "$TDUSRTIMER", {}},
    {'7', "$USRTIMER", {}},
    {'7', "FASTZOOM", "$FASTZOOM"},
    {'7', "$SKPOLY", {}},
    {'7', "datemonth", {}},
    {'7', "dateday", {}},
    {'7', "dateyear", {}},
    {'7', "datehour", {}},
    {'7', "dateminute", {}},
    {'7', "datesecond", {}},
    {'7', "datemillisecond", {}},
    {'A', "$ANGBASE", {}},
    {'7', "$ANGDIR", {}},
    {'7', "$PDMODE", {}},
    {'1', "$PDSIZE", {}},
    {'1', "$PLINEWID", {}},
    {'7', "$USERI1", {}},
    {'7', "$USERI2", {}},
    {'7', "$USERI3", {}},
    {'7', "$USERI4", {}},
    {'7', "$USERI5", {}},
    {'1', "$USERR1", {}},
    {'1', "$USERR2", {}},
    {'1', "$USERR3", {}},
    {'1', "$USERR4", {}},
    {'1', "$USERR5", {}},
    {'C', "$DIMALT", {}},
    {'C', "$DIMALTD", {}},
    {'C', "$DIMASO", {}},
    {'C', "$DIMSHO", {}},
    {'F', "$DIMPOST", {}},
    {'F', "$DIMAPOST", {}},
    {'1', "$DIMALTF", {}},
    {'1', "$DIMLFAC", {}},
    {'7', "$SPLINESEGS", {}},
    {'7', "$SPLFRAME", {}},
    {'7', "$ATTREQ", {}},
    {'7', "$ATTDIA", {}},
    {'1', "$CHAMFERA", {}},
    {'1', "$CHAMFERB", {}},
    {'7', "$MIRRTEXT", {}},
    {'Q', "ucstable", {}},
    {'7', "codepage", {}},
    {'3', "$UCSORG", {}},
    {'3', "$UCSXORI", "$UCSXDIR"},
    {'3', "$UCSYORI", "$UCSYDIR"},
    {'3', "target", {}},
    {'1', "lenslength", {}},
    {'1', "viewtwist", {}},
    {'1', "frontz", {}},
    {'1', "backz", {}},
    {'7', "viewmode", {}},
    {'C', "$DIMTOFL", {}},
    {'B', "$DIMBLK1", {}},
    {'B', "$DIMBLK2", {}},
    {'C', "$DIMSAH", {}},
    {'C', "$DIMTIX", {}},
    {'C', "$DIMSOXD", {}},
    {'1', "$DIMTVP", {}},
    {'B', "unknowntext", {}},
    {'7', "$HANDLING", {}},
    {'H', "$HANDSEED", {}},
    {'7', "$SURFU", {}},
    {'7', "$SURFV", {}},
    {'7', "$SURFTYPE", {}},
    {'7', "$SURFTAB1", {}},
    {'7', "$SURFTAB2", {}},
    {'Q', "vporttable", {}},
    {'7', "$FLATLAND", {}},
    {'7', "$SPLINETYPE", {}},
    {'7', "ucsicon", {}},
    {'U', "$UCSNAME", {}},
    {'Q', "appidtable", {}},
    {'7', "WORLDVIEW", "$WORLDVIEW"},
}};

// What a Release 11 or 12 drawing holds behind Release 10's variables.
constexpr std::array<ReleaseHeaderVar, 39> kRelease11Vars = {{
    {'7', "unknown49a", {}}, {'7', "unknown49b", {}},  {'Q', "dimstyletable", {}}, {'S', "$DIMSTYLE", {}},
    {'C', "unknown49c", {}}, {'7', "unknown49d", {}},  {'7', "$DIMCLRD", {}},      {'7', "$DIMCLRE", {}},
    {'7', "$DIMCLRT", {}},   {'7', "$SHADEDGE", {}},   {'7', "$SHADEDIF", {}},     {'7', "unknown50", {}},
    {'7', "$UNITMODE", {}},  {'1', "unit1ratio", {}},  {'1', "unit2ratio", {}},    {'1', "unit3ratio", {}},
    {'1', "unit4ratio", {}}, {'N', "unit1name", {}},   {'N', "unit2name", {}},     {'N', "unit3name", {}},
    {'N', "unit4name", {}},  {'1', "$DIMTFAC", {}},    {'3', "$PUCSORG", {}},      {'3', "$PUCSXDIR", {}},
    {'3', "$PUCSYDIR", {}},  {'U', "$PUCSNAME", {}},   {'7', "$TILEMODE", {}},     {'7', "$PLIMCHECK", {}},
    {'7', "unknown57", {}},  {'3', "$PEXTMIN", {}},    {'3', "$PEXTMAX", {}},      {'2', "$PLIMMIN", {}},
    {'2', "$PLIMMAX", {}},   {'3', "$PINSBASE", {}},   {'Q', "vxtable", {}},       {'7', "$MAXACTVP", {}},
    {'1', "$DIMGAP", {}},    {'1', "$PELEVATION", {}}, {'7', "$VISRETAIN", {}},
}};

template <std::size_t first, std::size_t second>
constexpr std::array<ReleaseHeaderVar, first + second> joined(const std::array<ReleaseHeaderVar, first>& a,
                                                              const std::array<ReleaseHeaderVar, second>& b) {
  std::array<ReleaseHeaderVar, first + second> both{};
  for (std::size_t i = 0; i < first; ++i) both[i] = a[i];
  for (std::size_t i = 0; i < second; ++i) both[first + i] = b[i];
  return both;
}

constexpr std::array<ReleaseHeaderVar, kRelease210VarCount> firstVariables() {
  std::array<ReleaseHeaderVar, kRelease210VarCount> vars{};
  for (std::size_t i = 0; i < vars.size(); ++i) vars[i] = {HeaderVarTable[i].type, HeaderVarTable[i].name, {}};
  return vars;
}

}  // namespace

const std::array<ReleaseHeaderVar, 157> kRelease10Header = kRelease10Vars;
const std::array<ReleaseHeaderVar, 196> kRelease11Header = joined(kRelease10Vars, kRelease11Vars);
// Made as the program is built: no code runs for it at the program's start.
constinit const std::array<ReleaseHeaderVar, kRelease210VarCount> kRelease210Header = firstVariables();

const std::array<ReleaseHeaderVar, 28> kRelease140Header = {{
    {'Q', "ucstable", {}},   {'Q', "vporttable", {}}, {'5', "$EXTMIN", {}},    {'5', "$EXTMAX", {}},
    {'2', "$LIMMIN", {}},    {'2', "$LIMMAX", {}},    {'5', "$VIEWCTR", {}},   {'1', "$VIEWSIZE", {}},
    {'7', "$SNAPMODE", {}},  {'2', "$SNAPUNIT", {}},  {'7', "$GRIDMODE", {}},  {'2', "$GRIDUNIT", {}},
    {'7', "$ORTHOMODE", {}}, {'7', "$REGENMODE", {}}, {'7', "$FILLMODE", {}},  {'1', "$TEXTSIZE", {}},
    {'1', "$TRACEWID", {}},  {'8', "$CLAYER", {}},    {'X', "$CECOLOR", {}},   {'1', "$DIMASZ", {}},
    {'7', "$LUNITS", {}},    {'7', "$LUPREC", {}},    {'7', "$DIMTIH", {}},    {'7', "$DIMTOH", {}},
    {'7', "$AXISMODE", {}},  {'2', "$AXISUNIT", {}},  {'1', "$SKETCHINC", {}}, {'1', "$FILLETRAD", {}},
}};

const std::array<std::string_view, 58> kRelease210LevelOrder = {
    "$EXTMIN",    "$EXTMAX",    "$LIMMIN",    "$LIMMAX",      "$VIEWCTR",  "$VIEWSIZE",  "$SNAPMODE",  "$SNAPUNIT",
    "$SNAPBASE",  "$SNAPANG",   "$SNAPSTYLE", "$SNAPISOPAIR", "$GRIDMODE", "$GRIDUNIT",  "$ORTHOMODE", "$REGENMODE",
    "$FILLMODE",  "$QTEXTMODE", "$DRAGMODE",  "$LTSCALE",     "$OSMODE",   "$ATTMODE",   "$TEXTSIZE",  "$TRACEWID",
    "$TEXTSTYLE", "$CLAYER",    "$DIMSCALE",  "$DIMASZ",      "$DIMEXO",   "$DIMDLI",    "$DIMEXE",    "$DIMTP",
    "$DIMTM",     "$DIMTXT",    "$DIMCEN",    "$DIMTSZ",      "$DIMTOL",   "$DIMLIM",    "$DIMTIH",    "$DIMTOH",
    "$DIMSE1",    "$DIMSE2",    "$DIMTAD",    "$LUNITS",      "$LUPREC",   "$AXISMODE",  "$AXISUNIT",  "$SKETCHINC",
    "$FILLETRAD", "$AUNITS",    "$AUPREC",    "MENU1",        "MENU2",     "$ELEVATION", "$THICKNESS", "$VIEWDIR",
    "$LIMCHECK",  "$BLIPMODE",
};

}  // namespace morvane
