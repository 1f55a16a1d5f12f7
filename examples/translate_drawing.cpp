// A program built on Morvane's library: translates the drawing named first into the DXF file
// named second at Release 12, and prints what its report says.
//   translate_drawing DRAWING.DWG DRAWING.dxf
#include <morvane/morvane.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DRAWING.DWG DRAWING.dxf\n", argv[0]);
    return 2;
  }
  const morvane::Report report = morvane::translateToFile(argv[1], argv[2]);
  if (!report.translated()) {
    std::fprintf(stderr, "%s %s: %s\n", report.outcome.c_str(), argv[1], report.reason.c_str());
    return 1;
  }
  std::printf("%s %s -> %s: %s, %lld entity records\n", report.outcome.c_str(), argv[1], argv[2],
              report.levelWritten.c_str(), static_cast<long long>(report.entityRecords));
  for (const auto& [kind, count] : report.entities)
    std::printf("  %-8s %lld\n", kind.c_str(), static_cast<long long>(count));
  return 0;
}
