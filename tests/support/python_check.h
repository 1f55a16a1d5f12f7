// The Python of the machine (/usr/bin/python3) for the tests that check the converter's output
// with programs written elsewhere: ezdxf for DXF files, the json and sqlite3 modules for the
// manifest and the catalogue.
#pragma once

#include <string>
#include <vector>

#include "support/shell_command.h"

namespace morvane::test {

// Why /usr/bin/python3 cannot be run (with ezdxf when `withEzdxf`), or "" when it can.
std::string pythonMissing(bool withEzdxf);

// Why LibreCAD and pdftoppm, which draw DXF files into pictures for the checks, cannot be run,
// or "" when they can.
std::string libreCadMissing();

// Runs the script `script` of the tests' folder with `arguments`; the output holds what it
// printed on both streams.
CommandResult runPythonScript(const std::string& script, const std::vector<std::string>& arguments);

// The same for a script that loads the build's own Python module or GDAL driver: with the
// runtimes of the sanitizers loaded first where the build has them (Python itself has none),
// and their leak check left out (the interpreter keeps its objects to the end).
CommandResult runPythonScriptOnBuild(const std::string& script, const std::vector<std::string>& arguments);

// Runs the Python program `program` with `arguments` (sys.argv[1:]); the output as above.
CommandResult runPython(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace morvane::test
