# The Python module morvane (src/python/): the package's __init__.py and the library's
# translation as the extension morvane._morvane (pybind11), in the build tree's python/ (for
# PYTHONPATH) and installed into the interpreter's site: a virtual environment's own
# site-packages when its interpreter is the one found (-DPython3_EXECUTABLE=VENV/bin/python),
# else PREFIX/lib/python3.X/dist-packages, where Debian's python3 looks (MORVANE_PYTHON_DIR).
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  # The system's interpreter, whose packages (python3-pybind11, python3-ezdxf) Debian installs,
  # before any other one on PATH.
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module)
set(PYBIND11_FINDPYTHON ON)
find_package(pybind11 CONFIG QUIET)
if(NOT Python3_Development.Module_FOUND OR NOT pybind11_FOUND)
  list(APPEND LEFT_OUT "the Python module (pybind11 or Python's headers not found: Debian's pybind11-dev, python3-dev)")
  return()
endif()

set(MORVANE_PYTHON_PACKAGE ${CMAKE_BINARY_DIR}/python/morvane)
pybind11_add_module(morvane_python MODULE NO_EXTRAS src/python/module.cpp)
target_link_libraries(morvane_python PRIVATE morvane_library)
set_target_properties(morvane_python PROPERTIES OUTPUT_NAME _morvane LIBRARY_OUTPUT_DIRECTORY ${MORVANE_PYTHON_PACKAGE})
target_link_options(morvane_python PRIVATE LINKER:--exclude-libs,ALL)
configure_file(src/python/__init__.py ${MORVANE_PYTHON_PACKAGE}/__init__.py COPYONLY)

execute_process(COMMAND ${Python3_EXECUTABLE} -c [[
import os, sys, sysconfig
if sys.prefix != sys.base_prefix:
    print(sysconfig.get_path("platlib"))
elif "deb_system" in sysconfig.get_scheme_names():
    print("lib/python%d.%d/dist-packages" % sys.version_info[:2])
else:
    print(os.path.relpath(sysconfig.get_path("platlib"), sys.prefix))
]] OUTPUT_VARIABLE MORVANE_PYTHON_SITE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(MORVANE_PYTHON_DIR "${MORVANE_PYTHON_SITE}" CACHE PATH
  "Where cmake --install puts the Python package morvane (relative: below the prefix)")
install(TARGETS morvane_python LIBRARY DESTINATION ${MORVANE_PYTHON_DIR}/morvane COMPONENT python)
install(FILES src/python/__init__.py DESTINATION ${MORVANE_PYTHON_DIR}/morvane COMPONENT python)
