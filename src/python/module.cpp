// morvane._morvane: the library's translation for Python. The drawing is translated with the
// interpreter's lock released, so that threads translate drawings side by side; the Python
// package around it (__init__.py) turns the report into a dict and failures into exceptions.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "morvane/morvane.h"

namespace py = pybind11;

namespace {

morvane::Options options(const std::string& level, int codePage, const std::string& dxfCodePage,
                         std::vector<std::string> shapes, int threads) {
  return {level, codePage, dxfCodePage, std::move(shapes), threads};
}

// (dxf bytes, outcome, reason, manifest line) of the drawing: a path (str) or its bytes.
py::tuple translate(const py::object& drawing, const std::string& name, const std::string& level, int codePage,
                    const std::string& dxfCodePage, std::vector<std::string> shapes, int threads) {
  const morvane::Options chosen = options(level, codePage, dxfCodePage, std::move(shapes), threads);
  morvane::Translation translation;
  if (py::isinstance<py::bytes>(drawing)) {
    // The bytes object is held by the caller and cannot change: it is read without the lock.
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(drawing.ptr(), &data, &size) != 0) throw py::error_already_set();
    py::gil_scoped_release released;
    translation =
        morvane::translate({reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)}, name, chosen);
  } else {
    const std::string path = drawing.cast<std::string>();
    py::gil_scoped_release released;
    translation = morvane::translate(path, chosen);
  }
  const morvane::Report& report = translation.report;
  return py::make_tuple(py::bytes(translation.dxf), report.outcome, report.reason, report.manifest);
}

// (outcome, reason, manifest line) of the drawing at `path`, translated without a DXF.
py::tuple info(const std::string& path, const std::string& level, int codePage, const std::string& dxfCodePage,
               std::vector<std::string> shapes) {
  const morvane::Options chosen = options(level, codePage, dxfCodePage, std::move(shapes), 1);
  morvane::Report report;
  {
    py::gil_scoped_release released;
    report = morvane::info(path, chosen);
  }
  return py::make_tuple(report.outcome, report.reason, report.manifest);
}

}  // namespace

PYBIND11_MODULE(_morvane, module) {
  module.doc() = "Morvane's translation of binary DWG drawings into ASCII DXF (see the package morvane)";
  module.attr("version") = morvane::version();
  module.def("translate", &translate, py::arg("drawing"), py::arg("name"), py::arg("level"), py::arg("codepage"),
             py::arg("dxf_codepage"), py::arg("shapes"), py::arg("threads"));
  module.def("info", &info, py::arg("path"), py::arg("level"), py::arg("codepage"), py::arg("dxf_codepage"),
             py::arg("shapes"));
  module.def(
      "options_problem",
      [](const std::string& level, int codePage, const std::string& dxfCodePage, std::vector<std::string> shapes) {
        return morvane::optionsProblem(options(level, codePage, dxfCodePage, std::move(shapes), 1));
      },
      py::arg("level"), py::arg("codepage"), py::arg("dxf_codepage"), py::arg("shapes"));
}
