#include "ogr/morvane_driver.h"

#include <cpl_json.h>
#include <cpl_vsi.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "morvane/morvane.h"

namespace morvane {

namespace {

const char* const kOpenOptions =
    "<OpenOptionList>"
    "<Option name='LEVEL' type='string-select' description='the DXF level handed to the DXF driver' default='12'>"
    "<Value>12</Value><Value>native</Value><Value>2.6</Value><Value>9</Value><Value>10</Value></Option>"
    "<Option name='CODEPAGE' type='int' description='the DOS code page of the drawing&apos;s texts "
    "(437, 850, 866...)' default='437'/>"
    "<Option name='DXF_CODEPAGE' type='string' description='at Release 12, the Windows code page of the DXF&apos;s "
    "texts (ANSI_1250 to ANSI_1254; by default the one that holds the characters of CODEPAGE)'/>"
    "<Option name='SHAPES' type='string' description='folders, separated by commas, where the font and shape files "
    "are looked for after the drawing&apos;s own'/>"
    "</OpenOptionList>";

int identify(GDALOpenInfo* info) {
  return info->nHeaderBytes >= 6 && isDrawing({info->pabyHeader, static_cast<std::size_t>(info->nHeaderBytes)});
}

Options openOptions(GDALOpenInfo* info) {
  Options options;
  options.level = CSLFetchNameValueDef(info->papszOpenOptions, "LEVEL", "12");
  options.codePage = atoi(CSLFetchNameValueDef(info->papszOpenOptions, "CODEPAGE", "437"));
  options.dxfCodePage = CSLFetchNameValueDef(info->papszOpenOptions, "DXF_CODEPAGE", "");
  if (const char* shapes = CSLFetchNameValue(info->papszOpenOptions, "SHAPES")) {
    const CPLStringList folders(CSLTokenizeString2(shapes, ",", CSLT_STRIPLEADSPACES | CSLT_STRIPENDSPACES));
    for (int index = 0; index < folders.size(); ++index) options.shapeFolders.push_back(folders[index]);
  }
  return options;
}

// The report's facts as metadata items, under the manifest's names: a value as it stands, an
// object or a list ("entities", "layer_names") as its JSON text.
void setFacts(GDALDataset& dataset, const Report& report) {
  CPLJSONDocument manifest;
  if (!manifest.LoadMemory(report.manifest)) return;
  for (const CPLJSONObject& field : manifest.GetRoot().GetChildren()) {
    switch (field.GetType()) {
      case CPLJSONObject::Type::Null:
        break;
      case CPLJSONObject::Type::Object:
      case CPLJSONObject::Type::Array:
        dataset.SetMetadataItem(field.GetName().c_str(), field.Format(CPLJSONObject::PrettyFormat::Plain).c_str());
        break;
      default:
        dataset.SetMetadataItem(field.GetName().c_str(), field.ToString().c_str());
    }
  }
}

GDALDataset* open(GDALOpenInfo* info) {
  if (!identify(info)) return nullptr;
  if (info->eAccess == GA_Update) {
    CPLError(CE_Failure, CPLE_NotSupported, "MORVANE: %s: a drawing is opened read-only", info->pszFilename);
    return nullptr;
  }
  const Options options = openOptions(info);
  if (const std::string problem = optionsProblem(options); !problem.empty()) {
    CPLError(CE_Failure, CPLE_IllegalArg, "MORVANE: %s", problem.c_str());
    return nullptr;
  }
  // Read through GDAL's file system, so that /vsizip/ and /vsicurl/ paths serve too; a drawing
  // holds at most 4 GiB.
  GByte* bytes = nullptr;
  vsi_l_offset size = 0;
  if (!VSIIngestFile(nullptr, info->pszFilename, &bytes, &size, static_cast<GIntBig>(1) << 32)) return nullptr;
  Translation translation = translate({bytes, static_cast<std::size_t>(size)}, info->pszFilename, options);
  VSIFree(bytes);
  if (!translation.report.translated()) {
    CPLError(CE_Failure, CPLE_OpenFailed, "MORVANE: %s %s: %s", translation.report.outcome.c_str(), info->pszFilename,
             translation.report.reason.c_str());
    return nullptr;
  }
  if (translation.report.warnings > 0)
    CPLError(CE_Warning, CPLE_AppDefined, "MORVANE: %s: translated with warnings: %s at offset %lld", info->pszFilename,
             translation.report.reason.c_str(), translation.report.offset);
  static std::atomic<unsigned> opened{0};
  auto dataset = std::make_unique<MorvaneDataset>(
      CPLSPrintf("/vsimem/morvane/%u/%s.dxf", opened++, CPLGetBasename(info->pszFilename)), std::move(translation.dxf));
  if (!dataset->readable()) return nullptr;
  dataset->SetDescription(info->pszFilename);
  setFacts(*dataset, translation.report);
  return dataset.release();
}

}  // namespace

MorvaneDataset::MorvaneDataset(std::string dxfPath, std::string dxfBytes)
    : dxfPath_(std::move(dxfPath)), dxfBytes_(std::move(dxfBytes)) {
  VSIFCloseL(
      VSIFileFromMemBuffer(dxfPath_.c_str(), reinterpret_cast<GByte*>(dxfBytes_.data()), dxfBytes_.size(), FALSE));
  const char* const dxfDriver[] = {"DXF", nullptr};
  dxf_ = GDALDataset::Open(dxfPath_.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, dxfDriver);
}

MorvaneDataset::~MorvaneDataset() {
  if (dxf_) GDALClose(dxf_);
  VSIUnlink(dxfPath_.c_str());
}

}  // namespace morvane

void GDALRegister_MORVANE() {
  if (!GDAL_CHECK_VERSION("MORVANE") || GDALGetDriverByName("MORVANE")) return;
  auto* driver = new GDALDriver();
  driver->SetDescription("MORVANE");
  driver->SetMetadataItem(GDAL_DCAP_VECTOR, "YES");
  driver->SetMetadataItem(GDAL_DMD_LONGNAME, "Morvane: binary DWG drawings of the 1980s, through DXF");
  driver->SetMetadataItem(GDAL_DMD_EXTENSION, "dwg");
  driver->SetMetadataItem(GDAL_DMD_OPENOPTIONLIST, morvane::kOpenOptions);
  driver->SetMetadataItem(GDAL_DCAP_VIRTUALIO, "YES");
  driver->pfnIdentify = morvane::identify;
  driver->pfnOpen = morvane::open;
  GetGDALDriverManager()->RegisterDriver(driver);
}
