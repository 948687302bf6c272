// sodaline-xlsx2json WORKBOOK OUTDIR [--script DIR] [--name NAME]
//
// Converts a spreadsheet workbook into OUTDIR/<name>.json (and, with --script, a C++ record
// definition DIR/<name>.h), the way the data-file store regenerates a missing configuration.
// Exit status: 0 when the workbook was converted, 1 when it could not be read or a file could
// not be written, 2 for a usage error.

#include "framework/res/excel_to_json.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

int main(int argc, char** argv) {
  CLI::App app{"Converts an .xlsx workbook into a JSON data file (and optionally a C++ record definition)",
               "sodaline-xlsx2json"};
  std::string workbook, outDir, scriptDir, name;
  app.add_option("WORKBOOK", workbook, "The .xlsx workbook")->required();
  app.add_option("OUTDIR", outDir, "Folder for <name>.json")->required();
  app.add_option("--script", scriptDir, "Also write the record definition <name>.h into this folder");
  app.add_option("--name", name, "Name of the output files (default: the workbook's file name)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);  // prints the help or the usage error
    return code == 0 ? 0 : 2;
  }

  std::optional<std::string> fileName;
  if (!name.empty()) {
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
      std::cerr << "sodaline-xlsx2json: --name takes a file name, not a path\n";
      return 2;
    }
    fileName = name;
  }
  try {
    const bool ok = OrvoFramework::ExcelToJson::ExcelToJsonConvertor(workbook, outDir, scriptDir, true,
                                                                     !scriptDir.empty(), fileName);
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "sodaline-xlsx2json: " << e.what() << "\n";
    return 1;
  }
}
