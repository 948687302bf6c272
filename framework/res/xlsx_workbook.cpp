/*
 * Opens a spreadsheet package held in a zip archive and turns its sheets into sorted lists of cell
 * texts. Opening checks sizes and entry names, follows the relationships to the workbook part, and
 * stores the sheet list and the shared strings; LoadSheet later parses one sheet on request and
 * relies on both. Part contents are read through ReadPart, which charges the unpacked bytes to a
 * running total kept for the workbook's life. A failure ends the operation and comes back as a
 * message in the error argument.
 */
#include "framework/res/xlsx_workbook.h"

// Map:
//   Archive            libzip over an in-memory copy of the file; entry checks and capped reads
//   XML helpers        namespace-prefix-blind element look-up, text of <t> runs, _xHHHH_ escapes
//   Structure          package relationships -> workbook part -> sheet list, shared strings
//   Sheets             <sheetData> rows and cells -> sorted cell texts

#include "framework/res/detail/utf8.h"
#include "platform/core/number_text.h"
#include "platform/core/strings.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

namespace OrvoFramework {

namespace fs = std::filesystem;

// ---- Archive -------------------------------------------------------------------------------

class XlsxWorkbook::Archive {
 public:
  // The destructor body runs before the members are destroyed, so libzip lets go of the buffer
  // while _bytes still exists.
  ~Archive() {
    if (_zip) zip_discard(_zip);  // read-only: nothing to write back
  }

  bool Open(std::string bytes, std::string& error) {
    // The bytes must reach the member before the source is created: the source keeps a pointer to
    // them and, with the free flag at 0, neither copies nor frees them.
    _bytes = std::move(bytes);
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(_bytes.data(), _bytes.size(), 0, &zerr);
    if (source) {
      _zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
      // A successful open takes ownership of the source; after a failed one it still belongs to
      // the caller and has to be freed here.
      if (!_zip) zip_source_free(source);
    }
    if (!_zip) error = std::string("not a readable zip archive (") + zip_error_strerror(&zerr) + ")";
    zip_error_fini(&zerr);
    return _zip != nullptr;
  }

  zip_t* zip() const { return _zip; }

 private:
  std::string _bytes;  // the source reads from here for the archive's whole life
  zip_t* _zip = nullptr;
};

namespace {

// An entry or part name that stays inside the archive: relative, no "..", no backslash.
bool IsSafePartName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // The name is split at each "/" and whole segments are compared, so "a/../b" is refused while
  // "a..b" passes. The bound is <= so that a name ending in "/" gets a last, empty segment and
  // then leaves through the break.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view segment =
        name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
    if (segment == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// ---- XML helpers ---------------------------------------------------------------------------

std::string_view LocalName(const char* qualified) {
  // Producers may bind the same namespace to a prefix or make it the default, so "x:row" and "row"
  // both give "row".
  std::string_view s(qualified);
  size_t colon = s.rfind(':');
  return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

// A null node has no children and yields a null node again. Look-ups can therefore be chained
// without tests in between, and a missing element simply gives an empty loop in the caller.
pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == local) return c;
  return {};
}

// The attribute with this local name (any prefix, or none).
pugi::xml_attribute Attribute(pugi::xml_node node, std::string_view local, bool prefixed) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name(a.name());
    // The caller's flag decides whether only prefixed or only unprefixed names count: with
    // prefixed set, "r:id" matches "id" but a plain "id" does not.
    bool hasPrefix = name.find(':') != std::string_view::npos;
    if (hasPrefix == prefixed && LocalName(a.name()) == local) return a;
  }
  return {};
}

// All character data directly inside `node` (text and CDATA sections).
void AppendText(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
}

// "_x" + four hex digits + "_" at `i`, as the code unit it stands for.
bool EscapeAt(std::string_view s, size_t i, uint32_t& unit) {
  // The pattern takes seven characters, so the length test comes first and keeps the fixed offsets
  // in range. At "_x0041_" the digits sit at offsets 2 to 5 and give 0x41, "A".
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return false;
  auto [end, ec] = std::from_chars(s.data() + i + 2, s.data() + i + 6, unit, 16);
  // Parsing may stop early at a character that is not hexadecimal; requiring the end position
  // makes all four digits count.
  return ec == std::errc() && end == s.data() + i + 6;
}

// Spreadsheet strings write characters that XML cannot hold as "_xHHHH_" (and "_" itself before
// such a pattern as "_x005F_").
std::string DecodeEscapes(std::string_view s) {
  // Most of the work is skipped for text without the marker, which is returned as a plain copy.
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t unit;
    if (!EscapeAt(s, i, unit)) {
      out += s[i++];
      continue;
    }
    // Moving past the whole escape keeps its result from being read again: "_x005F_x0041_" gives
    // "_" and then the literal "x0041_", so the text comes out as "_x0041_".
    i += 7;
    // A character above 0xFFFF is written as two escapes, a high and a low surrogate. For D83D and
    // DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If no low surrogate follows,
    // U+FFFD stands in and the next escape is left for the following round.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      uint32_t low;
      if (EscapeAt(s, i, low) && low >= 0xDC00 && low <= 0xDFFF) {
        i += 7;
        detail::AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
      } else {
        detail::AppendUtf8(0xFFFD, out);
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      detail::AppendUtf8(0xFFFD, out);
    } else {
      detail::AppendUtf8(unit, out);
    }
  }
  return out;
}

// Text of a string item (<si> or <is>): its own <t>, or the <t> of each rich-text run; phonetic
// runs (<rPh>) are not part of the text.
std::string StringItemText(pugi::xml_node item) {
  std::string raw;
  for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view local = LocalName(c.name());
    if (local == "t") {
      AppendText(c, raw);
    } else if (local == "r") {
      if (pugi::xml_node t = Child(c, "t")) AppendText(t, raw);
    }
  }
  // Escapes are decoded after the runs are joined, so a surrogate pair split across two runs still
  // becomes one character.
  return DecodeEscapes(raw);
}

// Number text as written in the part -> its shortest faithful form.
std::string NumberText(std::string_view raw) {
  raw = platform::Trim(raw);
  if (raw.empty()) return {};
  // A plain integer keeps every digit (doubles would round ids past 2^53).
  size_t digits = raw.front() == '-' ? 1 : 0;
  // Integer text is returned digit for digit, leading zeros included: "9007199254740993" would
  // lose its last digit as a double. A lone "-" has no digits and falls through to the number
  // parser.
  if (digits < raw.size() && std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(digits), raw.end(),
                                         [](char ch) { return ch >= '0' && ch <= '9'; }))
    return std::string(raw);
  const std::optional<double> value = platform::TextToNumber<double>(raw);
  // Text that is no finite number is kept, trimmed, instead of failing the sheet.
  if (!value || !std::isfinite(*value)) return std::string(raw);
  // Whole values below 1e17 in size take the fixed form, so "1.5E3" is handled here as 1500;
  // fractions and larger values go to the general conversion.
  if (*value == std::floor(*value) && std::fabs(*value) < 1e17) return platform::NumberToFixedText(*value);
  return platform::NumberToText(*value);
}

// "BC12" -> column 55, row 12. Letters and digits are both optional on input; a missing part
// stays 0. False when the text is no cell reference.
bool ParseCellReference(std::string_view ref, int& column, int& row) {
  column = row = 0;
  size_t i = 0;
  // Letters form a base-26 number whose digits run from 1 to 26, and OR with 0x20 folds upper case
  // to lower. "BC" gives 2, then 2 * 26 + 3 = 55. Three letters can still reach 18278 for "ZZZ",
  // so the caller checks the column against the sheet's limit.
  while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
    if (i >= 3) return false;  // past "XFD"
    column = column * 26 + ((ref[i] | 0x20) - 'a' + 1);
    ++i;
  }
  size_t digitsStart = i;
  while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
    // Seven digits at most also keep the row within an int; the exact limit is again the caller's
    // to check.
    if (i - digitsStart >= 7) return false;  // past 1048576
    row = row * 10 + (ref[i] - '0');
    ++i;
  }
  // All input must be used up and at least one character present, so "", "B2x" and "$B$2" are
  // refused.
  return i == ref.size() && i > 0;
}

// Accepts only a complete decimal number: spaces, trailing characters and overflow fail. Zero and
// negative values do pass, so the caller must check the range.
bool ParseRowNumber(std::string_view text, int& row) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
  return ec == std::errc() && end == text.data() + text.size();
}

// Parsing happens in place: pugixml writes into the buffer and the nodes point there, so the
// buffer must stay alive and unchanged as long as the document is used. The whitespace option
// keeps a text node that is only spaces when it is its parent's sole child, so a string of one
// blank survives.
bool ParseXml(pugi::xml_document& doc, std::string& buffer, std::string& what) {
  // No DTD processing: pugixml never fetches external entities or expands declared ones.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
  pugi::xml_parse_result result = doc.load_buffer_inplace(buffer.data(), buffer.size(), options);
  if (result) return true;
  what = std::string("not well-formed XML at byte ") + std::to_string(result.offset) + " (" +
         result.description() + ")";
  return false;
}

// The directory of a part name with its "/", "" at the root.
std::string PartDirectory(std::string_view part) {
  size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// The relationships part that belongs to `part`: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string RelationshipsPart(std::string_view part) {
  // A part at the root has no directory, so "workbook.xml" gives "_rels/workbook.xml.rels".
  size_t slash = part.rfind('/');
  std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
  return PartDirectory(part) + "_rels/" + std::string(file) + ".rels";
}

// A relationship's target as a part name: absolute targets start at the archive root, others at
// the source part's directory; "." segments drop out. Empty when it would leave the archive.
std::string ResolveTarget(std::string_view sourceDirectory, std::string_view target) {
  // From the directory "xl/", both "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" become
  // "xl/worksheets/sheet1.xml".
  std::string joined = !target.empty() && target.front() == '/'
                           ? std::string(target.substr(1))
                           : std::string(sourceDirectory) + std::string(target);
  std::string out;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    std::string_view segment = std::string_view(joined).substr(
        start, slash == std::string::npos ? std::string::npos : slash - start);
    // A ".." segment is refused wherever it stands, even where the path would end up inside the
    // archive again.
    if (segment == "..") return {};
    // Empty segments vanish along with ".", so "xl/./a//b.xml" becomes "xl/a/b.xml".
    if (!segment.empty() && segment != ".") {
      if (!out.empty()) out += '/';
      out += segment;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return IsSafePartName(out) ? out : std::string();
}

// Relationship types are compared by their tail only, because the leading part of the type name
// differs between variants of the format.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// ---- XlsxSheet -----------------------------------------------------------------------------

std::string_view XlsxSheet::Text(int row, int column) const {
  // Rows and columns count from 1; a position outside the limits reads as empty, like a cell
  // without a value. The check also keeps the column from spilling into the row bits of the key.
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) return {};
  // The row goes above the low 16 bits, so keys sort by row and then by column: row 2, column 3
  // gives 2 * 65536 + 3 = 131075. LoadSheet packs its keys the same way and leaves them sorted and
  // unique, which the binary search needs. The returned view points into the sheet and must not
  // outlive it.
  const uint64_t key = (uint64_t(row) << 16) | uint64_t(column);
  auto it = std::lower_bound(_cells.begin(), _cells.end(), key,
                             [](const Cell& c, uint64_t k) { return c.key < k; });
  return it != _cells.end() && it->key == key ? std::string_view(it->text) : std::string_view();
}

// ---- XlsxWorkbook --------------------------------------------------------------------------

XlsxWorkbook::~XlsxWorkbook() = default;

// Builds the start of a message, such as "Workbook 'a.xlsx', part 'xl/workbook.xml': "; an empty
// part leaves the middle out.
std::string XlsxWorkbook::Where(std::string_view part) const {
  std::string where = "Workbook '" + _label + "'";
  if (!part.empty()) where += ", part '" + std::string(part) + "'";
  return where + ": ";
}

std::unique_ptr<XlsxWorkbook> XlsxWorkbook::Open(const fs::path& file, std::string& error,
                                                 const Limits& limits) {
  const std::string label = file.string();
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    error = "Workbook '" + label + "': cannot be read (" + ec.message() + ")";
    return nullptr;
  }
  // The size is tested before the buffer is allocated, so an oversized file costs no memory.
  if (size > limits.maxArchiveBytes) {
    error = "Workbook '" + label + "': the file is " + std::to_string(size) +
            " bytes, more than the limit of " + std::to_string(limits.maxArchiveBytes);
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  // A file that has become shorter since its size was taken cannot fill the buffer and fails here.
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    error = "Workbook '" + label + "': cannot be read";
    return nullptr;
  }
  return OpenBytes(std::move(bytes), label, error, limits);
}

std::unique_ptr<XlsxWorkbook> XlsxWorkbook::OpenBytes(std::string bytes, std::string_view label,
                                                      std::string& error, const Limits& limits) {
  std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook());
  book->_label = std::string(label);
  book->_limits = limits;
  // Repeated here because callers can pass bytes directly, without going through Open.
  if (bytes.size() > limits.maxArchiveBytes) {
    error = book->Where("") + "the file is " + std::to_string(bytes.size()) +
            " bytes, more than the limit of " + std::to_string(limits.maxArchiveBytes);
    return nullptr;
  }
  book->_archive = std::make_unique<Archive>();
  std::string what;
  if (!book->_archive->Open(std::move(bytes), what)) {
    error = book->Where("") + what;
    return nullptr;
  }
  if (!book->ReadStructure(error)) return nullptr;
  return book;
}

// Unpacks one part into memory under the size limits. The name is matched without regard to case,
// and on failure `out` may hold a partial text.
bool XlsxWorkbook::ReadPart(const std::string& part, std::string& out, std::string& error) {
  zip_t* zip = _archive->zip();
  zip_int64_t index = zip_name_locate(zip, part.c_str(), ZIP_FL_NOCASE);
  if (index < 0) {
    error = Where(part) + "missing from the archive";
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
    error = Where(part) + "cannot be read (" + zip_strerror(zip) + ")";
    return false;
  }
  // The budget is the smaller of the part limit and what is left of the total. With a part limit
  // of 100, a total of 150 and 120 already read, 30 bytes remain. The inner min stops the unsigned
  // subtraction from wrapping.
  const size_t budget =
      std::min(_limits.maxPartBytes, _limits.maxTotalBytes - std::min(_bytesRead, _limits.maxTotalBytes));
  // The stated size allows an early refusal, and it bounds the reserve call further down.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > budget) {
    error = Where(part) + "its uncompressed size of " + std::to_string(st.size) +
            " bytes is more than the limit of " + std::to_string(budget);
    return false;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    error = Where(part) + "is encrypted";
    return false;
  }
  zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
  if (!f) {
    error = Where(part) + "cannot be opened (" + zip_strerror(zip) + ")";
    return false;
  }
  out.clear();
  if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(st.size));
  char chunk[64 * 1024];
  bool ok = true;
  while (true) {
    zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
    if (n < 0) {
      error = Where(part) + "is damaged (" + zip_file_strerror(f) + ")";
      ok = false;
      // Leaving the loop instead of returning makes sure the entry is closed below.
      break;
    }
    if (n == 0) break;
    // The archive's size figure can lie: count what really comes out.
    if (out.size() + static_cast<size_t>(n) > budget) {
      error = Where(part) + "it unpacks to more than the limit of " + std::to_string(budget) + " bytes";
      ok = false;
      break;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
  zip_fclose(f);
  // Counted after a failure too, and again each time a part is read, so loading the same sheet
  // twice uses up the total twice.
  _bytesRead += out.size();
  return ok;
}

// A part read and parsed; the document points into the text.
struct XlsxWorkbook::XmlPart {
  // Declared before the document so that it is destroyed after it.
  std::string text;
  pugi::xml_document doc;
};

bool XlsxWorkbook::HasPart(const std::string& part) const {
  return zip_name_locate(_archive->zip(), part.c_str(), ZIP_FL_NOCASE) >= 0;
}

bool XlsxWorkbook::ReadXml(const std::string& part, XmlPart& xml, std::string& error) {
  if (!ReadPart(part, xml.text, error)) return false;
  std::string what;
  if (ParseXml(xml.doc, xml.text, what)) return true;
  error = Where(part) + what;
  return false;
}

// The sheet list comes from the workbook part that the package relationships name; sheets find
// their parts, and the workbook its shared strings, through the workbook's relationships.
bool XlsxWorkbook::ReadStructure(std::string& error) {
  // Entry names are checked before any part is looked up or unpacked.
  if (!CheckEntries(error)) return false;
  std::string workbookPart;
  if (!FindWorkbookPart(workbookPart, error)) return false;
  std::vector<Relationship> relations;
  const std::string relsPart = RelationshipsPart(workbookPart);
  // A workbook without a relationships part is accepted at this point, but each sheet it lists
  // will then fail for want of a matching relationship.
  if (HasPart(relsPart)) {
    if (!ReadRelationships(relsPart, relations, error)) return false;
    // External targets lie outside the package; once they are removed, a sheet that points to one
    // is reported as having no part.
    std::erase_if(relations, [](const Relationship& r) { return r.external; });
  }
  return ReadSheetList(workbookPart, relsPart, relations, error) &&
         ReadSharedStrings(PartDirectory(workbookPart), relations, error);
}

bool XlsxWorkbook::CheckEntries(std::string& error) const {
  zip_t* zip = _archive->zip();
  const zip_int64_t entries = zip_get_num_entries(zip, 0);
  // A negative count is tested first, since the cast would turn it into a huge number.
  if (entries < 0 || static_cast<uint64_t>(entries) > _limits.maxEntries) {
    error = Where("") + "the archive holds " + std::to_string(entries) + " entries, more than the limit of " +
            std::to_string(_limits.maxEntries);
    return false;
  }
  for (zip_int64_t i = 0; i < entries; ++i) {
    // The raw flag returns the name as stored, with no character set conversion before the check.
    const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name || !IsSafePartName(name)) {
      error = Where("") + "entry " + std::to_string(i) + " has an unsafe name" +
              (name ? " '" + std::string(name) + "'" : std::string());
      return false;
    }
  }
  return true;
}

bool XlsxWorkbook::FindWorkbookPart(std::string& part, std::string& error) {
  // Without package relationships, the usual place.
  part = "xl/workbook.xml";
  const std::string packageRels = "_rels/.rels";
  if (!HasPart(packageRels)) return true;
  std::vector<Relationship> relations;
  if (!ReadRelationships(packageRels, relations, error)) return false;
  for (const Relationship& r : relations) {
    // The first relationship of this type wins; if there is none, the usual place set above stays
    // in force.
    if (!EndsWith(r.type, "/officeDocument")) continue;
    part = ResolveTarget("", r.target);
    if (part.empty()) {
      error = Where(packageRels) + "the workbook target '" + r.target + "' lies outside the archive";
      return false;
    }
    break;
  }
  return true;
}

bool XlsxWorkbook::ReadRelationships(const std::string& part, std::vector<Relationship>& out,
                                     std::string& error) {
  XmlPart xml;
  if (!ReadXml(part, xml, error)) return false;
  for (pugi::xml_node r = Child(xml.doc, "Relationships").first_child(); r; r = r.next_sibling()) {
    if (r.type() != pugi::node_element || LocalName(r.name()) != "Relationship") continue;
    // An absent attribute reads as an empty string, so an incomplete relationship is stored and
    // fails only when something needs it.
    out.push_back({r.attribute("Id").value(), r.attribute("Type").value(), r.attribute("Target").value(),
                   std::string_view(r.attribute("TargetMode").value()) == "External"});
  }
  return true;
}

bool XlsxWorkbook::ReadSheetList(const std::string& workbookPart, const std::string& relsPart,
                                 const std::vector<Relationship>& relations, std::string& error) {
  XmlPart xml;
  if (!ReadXml(workbookPart, xml, error)) return false;
  const std::string base = PartDirectory(workbookPart);
  pugi::xml_node sheets = Child(Child(xml.doc, "workbook"), "sheets");
  for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
    if (s.type() != pugi::node_element || LocalName(s.name()) != "sheet") continue;
    SheetEntry entry{s.attribute("name").value(), {}};
    // The link to the part is the prefixed attribute, usually "r:id", and its value is matched
    // against the relationship ids.
    const std::string_view id = Attribute(s, "id", true).value();
    auto rel =
        std::find_if(relations.begin(), relations.end(), [&](const Relationship& r) { return r.id == id; });
    if (rel == relations.end()) {
      error = Where(workbookPart) + "sheet '" + entry.name + "' has no part";
      return false;
    }
    // Other kinds of sheet, such as chart sheets, keep an empty part. They stay in the list so
    // that indexes follow the workbook's order, and LoadSheet returns them without cells.
    if (EndsWith(rel->type, "/worksheet")) {
      entry.part = ResolveTarget(base, rel->target);
      if (entry.part.empty()) {
        error = Where(relsPart) + "the target '" + rel->target + "' of sheet '" + entry.name +
                "' lies outside the archive";
        return false;
      }
    }
    _sheets.push_back(std::move(entry));
  }
  return true;
}

bool XlsxWorkbook::ReadSharedStrings(const std::string& base, const std::vector<Relationship>& relations,
                                     std::string& error) {
  std::string part = base + "sharedStrings.xml";
  for (const Relationship& r : relations)
    if (EndsWith(r.type, "/sharedStrings")) part = ResolveTarget(base, r.target);
  // A table that is named but absent is no table: cells that use it fail on their own.
  if (part.empty() || !HasPart(part)) return true;
  XmlPart xml;
  if (!ReadXml(part, xml, error)) return false;
  for (pugi::xml_node si = Child(xml.doc, "sst").first_child(); si; si = si.next_sibling()) {
    // Empty items are stored as well: cells refer to strings by position, and a skipped item would
    // shift all later ones.
    if (si.type() == pugi::node_element && LocalName(si.name()) == "si")
      _sharedStrings.push_back(StringItemText(si));
  }
  return true;
}

std::optional<XlsxSheet> XlsxWorkbook::LoadSheet(size_t index, std::string& error) {
  XlsxSheet sheet;
  if (index >= _sheets.size()) {
    error = Where("") + "there is no sheet " + std::to_string(index);
    return std::nullopt;
  }
  const SheetEntry& entry = _sheets[index];
  sheet._name = entry.name;
  if (entry.part.empty()) return sheet;

  XmlPart xml;
  if (!ReadXml(entry.part, xml, error)) return std::nullopt;
  const pugi::xml_document& doc = xml.doc;
  // The message must be complete before returning; the nullopt converts to the function's result
  // type.
  auto fail = [&](const std::string& message) {
    error = Where(entry.part) + message;
    return std::nullopt;
  };

  pugi::xml_node data = Child(Child(doc, "worksheet"), "sheetData");
  // Carries the last row number forward, so a row without a number follows the one before it:
  // after row 5 comes row 6.
  int rowNumber = 0;
  for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element || LocalName(row.name()) != "row") continue;
    if (pugi::xml_attribute r = row.attribute("r")) {
      if (!ParseRowNumber(r.value(), rowNumber))
        return fail("row number '" + std::string(r.value()) + "' is not valid");
    } else {
      ++rowNumber;
    }
    if (rowNumber < 1 || rowNumber > XlsxSheet::kMaxRows)
      return fail("row " + std::to_string(rowNumber) + " is outside the sheet's limits");

    int column = 0;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element || LocalName(c.name()) != "c") continue;
      // A cell's own reference may name another row; that affects this cell only, not the ones
      // after it.
      int cellRow = rowNumber;
      if (pugi::xml_attribute r = c.attribute("r")) {
        int refColumn, refRow;
        if (!ParseCellReference(r.value(), refColumn, refRow))
          return fail("cell reference '" + std::string(r.value()) + "' is not valid");
        // A reference without letters takes the next column. After "C5", a cell with no reference
        // lands in column 4, and so does one that says just "5".
        column = refColumn != 0 ? refColumn : column + 1;
        if (refRow != 0) cellRow = refRow;
      } else {
        ++column;
      }
      // Must come before the key is packed, which has room for 16 column bits only.
      if (column < 1 || column > XlsxSheet::kMaxColumns || cellRow < 1 || cellRow > XlsxSheet::kMaxRows)
        return fail("a cell of row " + std::to_string(cellRow) + " is outside the sheet's limits");

      const std::string_view type = c.attribute("t").value();
      std::string cellText;
      if (type == "inlineStr") {
        cellText = StringItemText(Child(c, "is"));
      } else {
        std::string raw;
        AppendText(Child(c, "v"), raw);
        if (type == "s") {
          size_t i;
          // The index counts from 0 and must be the entire text; an empty value, stray characters
          // or an index past the table fail the whole sheet.
          auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), i);
          if (ec != std::errc() || end != raw.data() + raw.size() || i >= _sharedStrings.size())
            return fail("cell at row " + std::to_string(cellRow) + " names shared string '" + raw +
                        "', which does not exist");
          cellText = _sharedStrings[i];
        } else if (type == "b") {
          cellText = raw == "1" ? "TRUE" : raw == "0" ? "FALSE" : raw;
        } else if (type == "str" || type == "e" || type == "d") {
          cellText = DecodeEscapes(raw);
        } else {
          // Plain numbers, with type "n" or none, arrive here, as do types not named above.
          cellText = NumberText(raw);
        }
      }
      // Empty cells take no slot, do not count towards the limit and do not extend the last row or
      // column. Text() gives an empty view for them anyway.
      if (cellText.empty()) continue;
      // Tested before the insert, so exactly maxCells values are allowed; repeated positions count
      // until they are removed below.
      if (sheet._cells.size() >= _limits.maxCells)
        return fail("more than " + std::to_string(_limits.maxCells) + " cells hold a value");
      sheet._cells.push_back({(uint64_t(cellRow) << 16) | uint64_t(column), std::move(cellText)});
      sheet._lastRow = std::max(sheet._lastRow, cellRow);
      sheet._lastColumn = std::max(sheet._lastColumn, column);
    }
  }
  // Cells come in order from well-formed sheets; a repeated position keeps its first value.
  std::stable_sort(sheet._cells.begin(), sheet._cells.end(),
                   [](const XlsxSheet::Cell& a, const XlsxSheet::Cell& b) { return a.key < b.key; });
  // unique keeps the first of each run of equal keys. It needs equal keys side by side, and the
  // stable sort has left them in document order, so the earliest non-empty value stays.
  sheet._cells.erase(
      std::unique(sheet._cells.begin(), sheet._cells.end(),
                  [](const XlsxSheet::Cell& a, const XlsxSheet::Cell& b) { return a.key == b.key; }),
      sheet._cells.end());
  return sheet;
}

}  // namespace OrvoFramework
