"""QGIS, headless, opens a drawing through the GDAL driver MORVANE: the layer of
QgsVectorLayer(drawing, "x", "ogr") is valid, comes from the driver, and holds the features
that QGIS reads from the drawing's Release 12 DXF.

    qgis_check.py PLUGIN_FOLDER MORVANE_CONVERT DRAWING SCRATCH
"""

import os
import subprocess
import sys

os.environ["GDAL_DRIVER_PATH"] = sys.argv[1]
os.environ["QT_QPA_PLATFORM"] = "offscreen"
from qgis.core import QgsApplication, QgsVectorLayer  # noqa: E402

convert, drawing, scratch = sys.argv[2], sys.argv[3], sys.argv[4]
dxf = os.path.join(scratch, "drawing.dxf")
subprocess.run([convert, "-q", "-l", "12", "-o", dxf, drawing], check=True)

application = QgsApplication([], False)
application.initQgis()
layers = [QgsVectorLayer(path, "x", "ogr") for path in (drawing, dxf)]
features = [sorted((f.geometry().asWkt(), str(f.attributes())) for f in layer.getFeatures()) for layer in layers]
failures = []
if not layers[0].isValid() or layers[0].dataProvider().storageType() != "MORVANE":
    failures.append(f"the layer of {drawing} is not the driver's: {layers[0].dataProvider().storageType()}")
if not features[1] or features[0] != features[1]:
    failures.append(f"{len(features[0])} features of the drawing, {len(features[1])} of its DXF, or others")
del layers  # the layers close their datasets before QGIS closes GDAL
application.exitQgis()
for failure in failures:
    print(failure)
print(f"QGIS: {len(failures)} failure(s)")
sys.exit(1 if failures else 0)
