/*
 * Turns the sheets of a workbook into JSON data and C++ record definitions. In a sheet, row 1
 * holds the column types, row 2 the names, and the records start at row 3. ExcelToJsonConvertor
 * opens the book and passes each sheet to SheetToJson, which returns compact JSON and leaves the
 * columns it found in list_Entry. WriteJson then indents that text and writes it, while
 * CreatScripts builds a struct from list_Entry, so it has to run before the next sheet replaces
 * the list.
 */
#include "framework/res/excel_to_json.h"

#include "framework/res/io_extend.h"
#include "framework/res/xlsx_workbook.h"
#include "framework/util/dic_extend.h"
#include "platform/core/number_text.h"
#include "platform/core/strings.h"
#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <utility>

namespace OrvoFramework {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// ---- cell values ---------------------------------------------------------------------------

// A number's text without surrounding white space and without a leading "+", which the
// standard parsers do not take.
std::string_view NumberBody(std::string_view text) {
  text = platform::Trim(text);
  // "+5" becomes "5", but "+-5" is left alone so that it fails to parse instead of passing as -5.
  // A lone "+" is kept too, and fails as well.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

// An optional sign and digits, surrounded by white space at most.
template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  text = NumberBody(text);
  T value;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up and the value must fit T: "12a" and "12.0" are refused, and so
  // is 3000000000 for a 32-bit integer.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A finite decimal number; a float is kept as the double of its shortest decimal form, so that
// "0.1" is written 0.1 and not 0.10000000149011612.
template <class T>
std::optional<double> ParseReal(std::string_view text) {
  text = NumberBody(text);
  const std::optional<T> value = platform::TextToNumber<T>(text);
  // Infinities and NaN are refused because JSON has no notation for them.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  if constexpr (std::is_same_v<T, float>)
    return platform::WidenShortest(*value);
  else
    return *value;
}

std::optional<bool> ParseBool(std::string_view text) {
  text = platform::Trim(text);
  auto equals = [&](std::string_view word) {
    // Setting bit 0x20 turns an ASCII capital into its small letter ('T' 0x54 becomes 't' 0x74),
    // so "TRUE" and "True" match as well. The words passed in must be lower case. Other spellings
    // such as "1" or "yes" give nullopt.
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) { return (a | 0x20) == b; });
  };
  if (equals("true")) return true;
  if (equals("false")) return false;
  return std::nullopt;
}

// A scalar of `type` from `text`; nullopt when the type is no scalar type, null when the text
// does not parse.
std::optional<Json> ParseScalar(std::string_view type, std::string_view text) {
  auto orNull = [](auto parsed) { return parsed ? Json(*parsed) : Json(nullptr); };
  if (type == "int") return orNull(ParseInteger<int32_t>(text));
  if (type == "long") return orNull(ParseInteger<int64_t>(text));
  if (type == "float") return orNull(ParseReal<float>(text));
  if (type == "double") return orNull(ParseReal<double>(text));
  if (type == "bool") return orNull(ParseBool(text));
  // Text is taken as it stands, untrimmed, and never fails: an empty cell gives "" and not null.
  if (type == "string") return Json(std::string(text));
  return std::nullopt;
}

// The value of one cell of a column of `type`.
Json ParseValue(std::string_view type, std::string_view input) {
  if (std::optional<Json> scalar = ParseScalar(type, input)) return *scalar;
  static constexpr std::array<std::string_view, 5> kListTypes = {"int[]", "long[]", "double[]", "bool[]",
                                                                 "string[]"};
  if (std::find(kListTypes.begin(), kListTypes.end(), type) == kListTypes.end()) {
    platform::log::Error("There is a data type error in the table==>" + std::string(type));
    return nullptr;
  }
  const std::string_view element = type.substr(0, type.size() - 2);
  // Takes the place of an element that does not parse, so that a list keeps its length and holds
  // values of one type. String elements never need it, since they always parse.
  const Json fallback = element == "bool" ? Json(false) : element == "double" ? Json(0.0) : Json(0);
  Json list = Json::array();
  if (input.empty()) return list;  // an empty cell holds no elements
  // Splits at each comma and also takes what follows the last one, so empty parts count as
  // elements: for int[], "1,,x" gives [1,0,0] and "1," gives [1,0]. Spaces around numbers are
  // trimmed by the parser, but string elements keep theirs: "a, b" gives "a" and " b".
  for (size_t start = 0;;) {
    size_t comma = input.find(',', start);
    std::string_view part = input.substr(start, comma == std::string_view::npos ? input.npos : comma - start);
    // The optional always holds a value here, because each type in kListTypes is a scalar type
    // followed by "[]".
    Json value = *ParseScalar(element, part);
    list.push_back(value.is_null() ? fallback : std::move(value));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return list;
}

// A record's value as the empty-row test sees it: absent (null), or its text. A string's text
// is itself, a list's is empty when it holds nothing.
struct FieldValue {
  Json value;
  friend std::ostream& operator<<(std::ostream& os, const FieldValue& v) {
    if (v.value.is_string()) return os << v.value.get_ref<const std::string&>();
    // Null and an empty list print nothing and so look like an empty cell, whereas 0 and false
    // print as text and count as data.
    if (v.value.is_null() || (v.value.is_array() && v.value.empty())) return os;
    return os << v.value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
};
using Row = std::vector<std::pair<std::string, FieldValue>>;

// ---- record definitions --------------------------------------------------------------------

bool IsKeyword(std::string_view word) {
  // The array size has to match the list: with too small a size it does not compile, and with too
  // large a one the rest is filled with empty words. "Fields" and "V" are there because
  // RecordDefinition writes a member template using these names.
  static constexpr std::array<std::string_view, 98> kWords = {
      "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
      "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
      "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
      "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
      "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
      "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
      "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
      "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
      "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
      "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
      "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
      "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
      "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
      "xor_eq",      "final",     "override",   "import",    "module",   "Fields",       "V"};
  return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

// A C++ identifier for a name taken from a sheet: other characters become "_", a leading digit
// gets a "_" in front, keywords (and the names the definition itself uses) get one behind.
std::string Identifier(std::string_view name) {
  std::string id;
  // Works byte by byte, so a character of several UTF-8 bytes becomes as many underscores. "2nd
  // item" becomes "_2nd_item", "class" becomes "class_", and an empty name becomes "_".
  for (char ch : name) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    id += ok ? ch : '_';
  }
  if (id.empty() || (id.front() >= '0' && id.front() <= '9')) id.insert(id.begin(), '_');
  if (IsKeyword(id)) id += '_';
  return id;
}

// `text` as the body of a C++ string literal.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char ch : text) {
    auto u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20 || u == 0x7f) {
      // Control characters are written as three octal digits, a newline as \012. An octal escape
      // ends after three digits at the latest, so a digit that follows in the name cannot be drawn
      // into it, as could happen with a hexadecimal escape. Bytes from 0x80 up pass through
      // unchanged.
      static const char* kOctal = "01234567";
      out += '\\';
      out += kOctal[(u >> 6) & 7];
      out += kOctal[(u >> 3) & 7];
      out += kOctal[u & 7];
    } else {
      out += ch;
    }
  }
  return out;
}

// The C++ type of a column type; lists are vectors of their element type, and a type this
// converter does not know (its cells are null) is kept as a raw JSON value.
std::string CppType(std::string_view type) {
  // Calls itself with the part before the bracket: "int[]" gives std::vector<int>.
  if (type.find("[]") != std::string_view::npos)
    return "std::vector<" + CppType(type.substr(0, type.find('['))) + ">";
  if (type == "int") return "int";
  // ParseScalar reads this type as 64 bits, while a C++ long has just 32 on some platforms.
  if (type == "long") return "std::int64_t";
  if (type == "float") return "float";
  if (type == "double") return "double";
  if (type == "bool") return "bool";
  if (type == "string") return "std::string";
  return "nlohmann::ordered_json";
}

// RecordDefinition fills in the two names between # marks. The text uses \r\n line ends, and the
// member lines put in there do the same.
constexpr std::string_view kDefinitionTemplate =
    "#pragma once\r\n"
    "#include \"framework/res/json_record.h\"\r\n"
    "\r\n"
    "struct #StructName#\r\n"
    "{\r\n"
    "       #Member#\r\n"
    "};\r\n";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // expanded again. `from` must not be empty: it would match at each position and the loop would
  // never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// ---- conversion ----------------------------------------------------------------------------

std::string ExcelToJson::SheetToJson(const XlsxSheet& sheet, std::string_view label, size_t maxValues) {
  // list_Entry is a member and outlives this call, because the caller builds the record definition
  // from it. An empty return value means that there is nothing to write.
  list_Entry.clear();
  const int rows = sheet.lastRow(), columns = sheet.lastColumn();
  platform::log::Info("Sheet [" + sheet.name() + "] of " + std::string(label) + ": " + std::to_string(rows) +
                      " rows, " + std::to_string(columns) + " columns");
  for (int c = 1; c <= columns; ++c) {
    std::string_view name = sheet.Text(2, c);
    // The first column without a name ends the header, and whatever lies to its right is not read.
    // A column whose name starts with "~" stays in the list, marked as ignored.
    if (name.empty()) break;
    list_Entry.push_back({c, std::string(sheet.Text(1, c)), std::string(name), name.front() == '~'});
  }

  Json records = Json::array();
  size_t values = 0;
  for (int r = 3; r <= rows; ++r) {
    Row row;
    for (const ExcelColumnNode& node : list_Entry) {
      if (node.isIgnored) continue;
      if (std::any_of(row.begin(), row.end(),
                      [&](const auto& field) { return field.first == node.columnName; }))
        continue;  // the first column of a name wins
      row.emplace_back(node.columnName, FieldValue{ParseValue(node.columnType, sheet.Text(r, node.column))});
    }
    // The first row without any data ends the table, so rows after a gap are not converted. The
    // empty row itself adds neither a record nor to the count of values.
    if (DicExtend::IsAllValueIsNull(row)) {
      platform::log::Info("第" + std::to_string(r) + "行没有数据，结束");
      break;
    }
    values += row.size();
    // Counts cells over the whole sheet, and reaching the limit exactly is still allowed: with 10
    // columns and a limit of 100, ten rows pass and the eleventh stops the conversion. The records
    // collected so far are dropped, not returned in part.
    if (values > maxValues) {
      platform::log::Error("Sheet [" + sheet.name() + "] of " + std::string(label) + " holds more than " +
                           std::to_string(maxValues) + " values; it is not converted");
      return {};
    }
    // ordered_json keeps the order of insertion, so the keys come out in the order of the columns.
    Json record = Json::object();
    for (auto& [name, field] : row) record[name] = std::move(field.value);
    records.push_back(std::move(record));
  }
  if (records.empty()) return {};
  // A single record is written as a bare object and several as an array, so readers of the JSON
  // must accept both shapes.
  const Json& out = records.size() == 1 ? records.front() : records;
  // Bytes that are not valid UTF-8 are replaced; with the default handler dump would throw on
  // them.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool ExcelToJson::ExcelToJsonConvertor(const std::string& excelPath, const std::string& jsonPath,
                                       const std::string& scriptPath, bool isCreatJson, bool isCreatScript,
                                       std::optional<std::string> jsonFileName) {
  std::error_code ec;
  if (!fs::is_regular_file(excelPath, ec)) {
    platform::log::Error("Not File: " + fs::absolute(excelPath, ec).string());
    return false;
  }
  std::string error;
  // The workbook is closed when `book` goes out of scope, however the conversion ends.
  std::unique_ptr<XlsxWorkbook> book = XlsxWorkbook::Open(excelPath, error);
  if (!book) {
    platform::log::Error(error);
    return false;
  }
  // Names both output files, and through the .h path also the struct: "tables/items.xlsx" gives
  // items.json, items.h and struct items. A name passed in takes precedence, even an empty one.
  const std::string name = jsonFileName ? *jsonFileName : fs::path(excelPath).stem().string();
  for (size_t i = 0; i < book->sheetCount(); ++i) {
    const std::string& sheetName = book->SheetName(i);
    // A sheet marked with "~" ends the walk with success, so the sheets behind it are not read.
    if (!sheetName.empty() && sheetName.front() == '~') {
      platform::log::Info("[<color='green'>" + sheetName + "</color>] The sheet was ignored because of ~");
      return true;
    }
    std::optional<XlsxSheet> sheet = book->LoadSheet(i, error);
    if (!sheet) {
      platform::log::Error(error);
      return false;
    }
    const std::string json = SheetToJson(*sheet, excelPath);
    // Without records there is neither JSON nor a definition to write, and the walk ends here,
    // again with success.
    if (json.empty()) return true;
    if (isCreatJson) WriteJson(jsonPath, name, json);
    if (isCreatScript)
      CreatScripts(list_Entry,
                   (fs::path(scriptPath) / (name + ".h")).string());  // "" is the working folder, not "/"
  }
  return true;
}

void ExcelToJson::WriteJson(const std::string& path, const std::string& name, const std::string& data) {
  // SheetToJson returns everything on one line; the line breaks and indentation are added here, on
  // the way to the file.
  IOExtend::WriteOrCreat(fs::path(path) / (name + ".json"), ParseToJson(data));
}

std::string ExcelToJson::getSpace(int num) {
  std::string out;
  for (int i = 0; i < num; ++i) out += "  ";
  return out;
}

// Lays out compact JSON by looking at single characters, without parsing or checking it.
// {"a":[1,2]} puts "a":[ at one level of indentation, 1 and 2 on lines of their own at two levels,
// and each closing bracket back at the level of the line that opened it.
std::string ExcelToJson::ParseToJson(std::string_view str) {
  std::string out;
  out.reserve(str.size() * 2);
  int level = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < str.size(); ++i) {
    const char ch = str[i];
    if (inString) {
      out += ch;
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        inString = false;
      continue;
    }
    switch (ch) {
      case '"':
        inString = true;
        out += ch;
        break;
      case ',':
        out += ",\n" + getSpace(level);
        break;
      case '{':
      case '[':
        // An empty object or array stays on one line. The closing bracket is consumed here, so it
        // never reaches the case below and the level stays balanced.
        if (i + 1 < str.size() && str[i + 1] == (ch == '{' ? '}' : ']')) {
          out += ch;
          out += str[++i];
          break;
        }
        out += ch;
        out += "\n" + getSpace(++level);
        break;
      case '}':
      case ']':
        // Held at 0 so that a surplus closing bracket cannot push the level below zero.
        level = std::max(0, level - 1);
        out += "\n" + getSpace(level) + ch;
        break;
      default:
        out += ch;
    }
  }
  return std::string(platform::Trim(out));
}

std::string ExcelToJson::RecordDefinition(const std::vector<ExcelColumnNode>& columns,
                                          std::string_view structName) {
  std::string members, fields;
  std::vector<std::string> names, identifiers;
  for (const ExcelColumnNode& node : columns) {
    if (node.isIgnored) continue;
    // The same rule as in SheetToJson, where the first column of a name wins; the two must agree,
    // or the struct would have fields that the data lacks.
    if (std::find(names.begin(), names.end(), node.columnName) != names.end()) continue;  // not in the JSON
    names.push_back(node.columnName);
    std::string id = Identifier(node.columnName);
    // Different names can give the same identifier: "a b" and "a-b" both become a_b, so the second
    // is called a_b_2 and a third a_b_3.
    for (int n = 2; std::find(identifiers.begin(), identifiers.end(), id) != identifiers.end(); ++n)
      id = Identifier(node.columnName) + "_" + std::to_string(n);
    identifiers.push_back(id);
    members += CppType(node.columnType) + " " + id + "{} ;\r\n\t";
    // The key keeps the name from the sheet while the member uses the identifier: an int column
    // "a-b" gives the member a_b and the call v("a-b", a_b).
    fields += " v(\"" + Escaped(node.columnName) + "\", " + id + ");";
  }
  // With no columns the visitor goes unused, and the attribute keeps compilers from warning about
  // it.
  members += fields.empty() ? "template <class V> void Fields([[maybe_unused]] V& v) {}"
                            : "template <class V> void Fields(V& v) {" + fields + " }";
  std::string text(kDefinitionTemplate);
  // The struct name goes in first. Column names are part of `members` and may contain "#", so in
  // the opposite order a column called "#StructName#" would have its key rewritten.
  ReplaceAll(text, "#StructName#", Identifier(structName));
  ReplaceAll(text, "#Member#", members);
  return text;
}

void ExcelToJson::CreatScripts(const std::vector<ExcelColumnNode>& columns, const std::string& path) {
  IOExtend::WriteOrCreat(path, RecordDefinition(columns, fs::path(path).stem().string()));
}

}  // namespace OrvoFramework
