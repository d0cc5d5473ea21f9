#include "table/binary_table.h"

#include <tinyxml2.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <new>

#include "table/binary_reader.h"
#include "table/binary_text.h"
#include "table/entry_walk.h"
#include "table/table_bytes.h"
#include "table/table_check.h"

namespace tabvox {

namespace {

constexpr std::uint32_t oldest_version = 6, newest_version = 9;
// The editor writes its own table version into the document it builds, not the file's.
constexpr std::string_view document_start =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CheatTable CheatEngineTableVersion=\"45\"";
constexpr std::size_t groups = 6;
// The fewest bytes each item can take, all its strings empty: a count of them that the bytes left
// cannot hold is refused before any is read.
constexpr std::size_t smallest_record = 30, smallest_step = 12, smallest_code_record = 13;

// Upper-case hexadecimal with at least `digits` digits.
std::string hex_text(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*" PRIX32, digits, value);
  return text;
}

// The editor uses a string only up to its first NUL byte.
std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view type_name(std::uint8_t code) {
  switch (code) {
    case 0: return "Byte";
    case 1: return "2 Bytes";
    case 3: return "Float";
    case 4: return "Double";
    case 5: return "Binary";
    case 6: return "8 Bytes";
    case 7: return "String";
    case 8: return "Array of byte";
    case 10: return "Custom";
    case 255: return "Auto Assembler Script";
    default: return "4 Bytes";
  }
}

// A document built as text, two spaces an indentation level, as the editor's own XML looks.
class Xml_text {
 public:
  explicit Xml_text(std::string& text) : text(text) {}

  void open(int depth, std::string_view name) { line(depth, "<", name, ">"); }
  void close(int depth, std::string_view name) { line(depth, "</", name, ">"); }
  // An element holding `content` escaped, or an empty element.
  void element(int depth, std::string_view name, std::string_view content);

 private:
  void line(int depth, std::string_view before, std::string_view name, std::string_view after);

  std::string& text;
};

void Xml_text::line(int depth, std::string_view before, std::string_view name, std::string_view after) {
  text.append(static_cast<std::size_t>(depth) * 2, ' ').append(before).append(name).append(after) += '\n';
}

void Xml_text::element(int depth, std::string_view name, std::string_view content) {
  if (content.empty()) return line(depth, "<", name, "/>");
  text.append(static_cast<std::size_t>(depth) * 2, ' ').append("<").append(name) += '>';
  for (const char c : content) {
    switch (c) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      // The parser would turn a CR LF into a line feed.
      case '\r': text += "&#xD;"; break;
      default: text += c;
    }
  }
  text.append("</").append(name) += ">\n";
}

// The entries being built: those at the top level, then those of each group in group order.
struct Entry_lists {
  std::array<std::string, groups + 1> xml;  // [0]: the top level
  std::array<std::vector<std::uint32_t>, groups + 1> records;

  std::size_t size() const {
    std::size_t total = 0;
    for (const std::string& list : xml) total += list.size();
    return total;
  }
};

// A memory record's Address: its own address, or its address text when it has one; for a
// pointer, the base the last step holds instead.
std::string address_of(std::uint32_t address, std::string_view text, bool from_step) {
  text = up_to_nul(text);
  if (text.empty()) return hex_text(address, 8);
  return from_step ? utf8_or_replacement(text) : utf8_or_question_mark(text);
}

void read_memory_record(Binary_reader& in, std::uint32_t number, Entry_lists& lists) {
  in.place = {"record", number};
  const std::string_view description = in.string("description", Binary_reader::Count::i32);
  const std::uint32_t address = in.u32("address");
  const std::string_view address_text = in.string("address text", Binary_reader::Count::i32);
  const std::uint8_t type = in.u8("type");
  const std::uint8_t unicode = in.u8("unicode flag");
  const std::uint8_t bit = in.u8("bit");
  const std::uint32_t bit_length = in.u32("bit length");
  const std::uint8_t group = in.u8("group");
  const std::uint8_t hexadecimal = in.u8("hexadecimal flag");
  in.u8("pointer flag");  // the editor goes by the step count alone
  const std::uint32_t steps = in.u32("pointer step count");
  if (!in.holds(steps, smallest_step, "pointer step")) return;
  std::vector<std::uint32_t> offsets;
  offsets.reserve(steps);
  std::string address_value;
  for (std::uint32_t step = 1; step <= steps && !in.failed(); ++step) {
    in.place.step = step;
    const std::uint32_t base = in.u32("address");
    offsets.push_back(in.u32("offset"));
    const std::string_view base_text = in.string("address text", Binary_reader::Count::u32);
    // The steps run from the last level to the base: only the last one's address counts.
    if (step == steps) address_value = address_of(base, base_text, true);
  }
  in.place.step = 0;
  const std::string_view script = in.string("script", Binary_reader::Count::i32);
  if (in.failed()) return;
  if (steps == 0) address_value = address_of(address, address_text, false);

  const std::size_t list = group >= 1 && group <= groups ? group : 0;
  const int depth = list == 0 ? 2 : 4;
  Xml_text out(lists.xml[list]);
  const std::string bit_text = std::to_string(bit);
  out.open(depth, "CheatEntry");
  out.element(depth + 1, "Description", utf8_or_replacement(up_to_nul(description)));
  out.element(depth + 1, "Address", address_value);
  out.element(depth + 1, "VariableType", type_name(type));
  out.element(depth + 1, "Unicode", unicode != 0 ? "1" : "0");
  out.element(depth + 1, "Length", bit_text);
  out.element(depth + 1, "ByteLength", bit_text);
  out.element(depth + 1, "BitStart", bit_text);
  out.element(depth + 1, "BitLength", std::to_string(bit_length));
  out.element(depth + 1, "ShowAsHexadecimal", hexadecimal != 0 ? "1" : "0");
  if (!offsets.empty()) {
    out.open(depth + 1, "Offsets");
    for (const std::uint32_t offset : offsets) out.element(depth + 2, "Offset", hex_text(offset, 0));
    out.close(depth + 1, "Offsets");
  }
  out.element(depth + 1, "AssemblerScript", utf8_or_replacement(up_to_nul(script)));
  out.close(depth, "CheatEntry");
  lists.records[list].push_back(number);
}

// The code bytes as the editor lists them, a Byte element each in upper-case hexadecimal.
void code_bytes(Xml_text& out, int depth, std::string_view name, std::string_view bytes) {
  if (bytes.empty()) return out.element(depth, name, "");
  out.open(depth, name);
  for (const char byte : bytes) out.element(depth + 1, "Byte", hex_text(static_cast<unsigned char>(byte), 2));
  out.close(depth, name);
}

void read_code_record(Binary_reader& in, std::uint32_t number, std::string& xml) {
  in.place = {"code record", number};
  const std::uint32_t address = in.u32("address");
  const std::string_view module = in.string("module name", Binary_reader::Count::u8);
  const std::uint32_t offset = in.u32("module offset");
  const std::string_view before = in.string("bytes before the code", Binary_reader::Count::u8);
  const std::string_view actual = in.string("code bytes", Binary_reader::Count::u8);
  const std::string_view after = in.string("bytes after the code", Binary_reader::Count::u8);
  const std::string_view description = in.string("description", Binary_reader::Count::u8);
  if (in.failed()) return;
  Xml_text out(xml);
  out.open(2, "CodeEntry");
  out.element(3, "Description", utf8_or_replacement(up_to_nul(description)));
  out.element(3, "Address", hex_text(address, 8));
  out.element(3, "ModuleName", utf8_or_replacement(up_to_nul(module)));
  out.element(3, "ModuleNameOffset", hex_text(offset, 0));
  code_bytes(out, 3, "Before", before);
  code_bytes(out, 3, "Actual", actual);
  code_bytes(out, 3, "After", after);
  out.close(2, "CodeEntry");
}

// The entries in the editor's order: the top level's, then one group entry for each group used.
void write_entries(Entry_lists& lists, Binary_table& table) {
  Xml_text out(table.xml);
  out.open(1, "CheatEntries");
  table.xml += lists.xml[0];
  table.entry_records = std::move(lists.records[0]);
  for (std::size_t group = 1; group <= groups; ++group) {
    if (lists.records[group].empty()) continue;
    out.open(2, "CheatEntry");
    out.element(3, "GroupHeader", "1");
    out.element(3, "Description", "Group " + std::to_string(group));
    out.open(3, "CheatEntries");
    table.xml += lists.xml[group];
    out.close(3, "CheatEntries");
    out.close(2, "CheatEntry");
    table.entry_records.push_back(0);
    table.entry_records.insert(table.entry_records.end(), lists.records[group].begin(), lists.records[group].end());
  }
  out.close(1, "CheatEntries");
}

std::string too_large(std::size_t xml_size) {
  return "too large to load: as the XML the memory editor makes of it, it would take " + size_text(xml_size);
}

std::string version_refusal(std::uint32_t version) {
  if (version < oldest_version) {
    return "an old binary table (version " + std::to_string(version) + ") that the memory editor cannot open either";
  }
  if (version > newest_version) {
    return "a binary table of an unknown version (" + std::to_string(version) + "): only versions " +
           std::to_string(oldest_version) + " to " + std::to_string(newest_version) + " can be read";
  }
  return {};
}

void* as_user_data(std::uint32_t value) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)); }

std::uint32_t from_user_data(const void* data) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data));
}

}  // namespace

bool is_binary_table(std::string_view bytes) { return bytes.starts_with(binary_table_magic); }

std::string read_binary_table(std::string_view bytes, Binary_table& table) {
  Binary_reader in(bytes);
  table.version = in.u32("version");
  if (in.failed()) return in.problem();
  if (std::string refusal = version_refusal(table.version); !refusal.empty()) return refusal;
  in.set_version(table.version);

  const std::uint32_t records = in.u32("number of records");
  if (!in.holds(records, smallest_record, "record")) return in.problem();
  Entry_lists lists;
  for (std::uint32_t record = 1; record <= records && !in.failed(); ++record) {
    read_memory_record(in, record, lists);
    if (lists.size() > largest_table_size) return too_large(lists.size());
  }
  in.place = {};
  const std::uint32_t code_records = in.u32("number of code records");
  if (!in.holds(code_records, smallest_code_record, "code record")) return in.problem();

  table.xml = document_start;
  if (records == 0 && code_records == 0) {
    table.xml += "/>\n";
    return {};
  }
  table.xml += ">\n";
  if (records > 0) write_entries(lists, table);
  if (code_records > 0) {
    Xml_text(table.xml).open(1, "CheatCodes");
    for (std::uint32_t record = 1; record <= code_records && !in.failed(); ++record) {
      read_code_record(in, record, table.xml);
      if (table.xml.size() > largest_table_size) return too_large(table.xml.size());
    }
    Xml_text(table.xml).close(1, "CheatCodes");
  }
  // What follows the code records (the 5.x editor's symbols, structures and comments) the editor
  // of today does not read, and its document does not hold.
  table.xml += "</CheatTable>\n";
  return in.problem();
}

std::string parse_binary_table(tinyxml2::XMLDocument& document, std::string_view bytes) {
  Binary_table table;
  try {
    if (std::string problem = read_binary_table(bytes, table); !problem.empty()) return problem;
  } catch (const std::bad_alloc&) {
    return out_of_memory_problem(bytes.size());
  }
  if (std::string problem = parse_table(document, table.xml); !problem.empty()) return problem;
  // The numbers stay on the document's own elements, which a new read replaces.
  document.RootElement()->SetUserData(as_user_data(table.version));
  std::size_t next = 0;
  walk_entries(
      table_entries(document),
      [&](const Entry_parts& entry) {
        if (next < table.entry_records.size()) entry.entry->SetUserData(as_user_data(table.entry_records[next++]));
      },
      [](const Entry_parts&) {});
  return {};
}

std::optional<std::uint32_t> binary_version(const tinyxml2::XMLDocument& document) {
  const tinyxml2::XMLElement* root = document.RootElement();
  const std::uint32_t version = root != nullptr ? from_user_data(root->GetUserData()) : 0;
  return version != 0 ? std::optional(version) : std::nullopt;
}

Entry_place place_of(const tinyxml2::XMLElement& entry) {
  if (!binary_version(*entry.GetDocument())) return {entry.GetLineNum(), std::nullopt};
  const std::uint32_t record = from_user_data(entry.GetUserData());
  return {std::nullopt, record != 0 ? std::optional(record) : std::nullopt};
}

}  // namespace tabvox
