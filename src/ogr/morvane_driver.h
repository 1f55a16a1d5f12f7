// The GDAL/OGR vector driver MORVANE (the plugin gdal_MORVANE.so): a drawing is opened read-only
// by translating it into a DXF held in GDAL's memory file system (/vsimem/) and handing that to
// GDAL's own DXF driver, whose layers and features it then shows; its metadata are the facts of
// the drawing's report.
#pragma once

#include <gdal_priv.h>

#include <string>

namespace morvane {

// A drawing's dataset: the DXF driver's dataset of its translation, which it owns with the DXF's
// bytes and the /vsimem/ file that shows them.
class MorvaneDataset : public GDALDataset {
 public:
  // Shows `dxfBytes` as the file `dxfPath` of /vsimem/ and opens that with the DXF driver.
  MorvaneDataset(std::string dxfPath, std::string dxfBytes);
  ~MorvaneDataset() override;
  // Whether the DXF driver opened the DXF; the other members need it.
  bool readable() const { return dxf_ != nullptr; }

  int GetLayerCount() override { return dxf_->GetLayerCount(); }
  OGRLayer* GetLayer(int index) override { return dxf_->GetLayer(index); }
  int TestCapability(const char* capability) override { return dxf_->TestCapability(capability); }

 private:
  std::string dxfPath_;
  std::string dxfBytes_;
  GDALDataset* dxf_ = nullptr;
};

}  // namespace morvane

// GDAL's entry point of the plugin, which GDAL finds by the file's name: registers the driver
// MORVANE once.
extern "C" __attribute__((visibility("default"))) void GDALRegister_MORVANE();
