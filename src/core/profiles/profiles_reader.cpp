/*
 * Parses a profiles file with toml++ and checks it. A Profile_reader turns each [[emulator]] table
 * into a Profile_definition and notes every fault it finds instead of stopping at the first.
 * read_profiles checks the top-level fields and then compares each key with the catalogue's and
 * with the keys of earlier tables. read_profiles_file refuses the file if any fault was noted. It
 * reports only one of them: the first unknown field, else the earliest in the file. A TOML syntax
 * error is reported at once from the parser's own message.
 */
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <tuple>

#include "any/any_emulator.h"
#include "tabvox/path_text.h"
#include "tabvox/profile_list.h"
#include "tabvox/profiles_file.h"
#include "text/address_text.h"

namespace tabvox {

namespace {

constexpr std::array<std::string_view, 9> known_fields = {"key",     "name",    "version",     "console",    "kind",
                                                          "pointer", "address", "module_base", "memory_size"};

// at is where the fault is reported: the value's position, or the table's start for a missing
// field.
struct Fault {
  toml::source_position at;
  std::string what;
  // A misspelt field ("kidn") is the cause of the missing field it leaves, so it is told first.
  bool unknown_field = false;
};

std::string in_quotes(std::string_view text) {
  std::string result(1, '"');
  result.append(text);
  result += '"';
  return result;
}

// Only lower-case letters are allowed, so "ePSXe" is refused even though find would match it
// ignoring case.
bool is_key_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

bool is_number_text(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool has_control_character(std::string_view text) {
  // The cast to unsigned char is needed because std::iscntrl is undefined for negative char
  // values, such as bytes of UTF-8 text.
  return std::any_of(text.begin(), text.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; });
}

// Reads one [[emulator]] table, noting every fault with its place instead of stopping at one.
class Profile_reader {
 public:
  Profile_reader(const toml::table& table, std::vector<Fault>& faults) : table(table), faults(faults) {}

  Profile_definition read() {
    // Unknown fields are noted before anything else is read. Reading does not stop at them, so a
    // table can collect several faults.
    for (auto&& [field, value] : table) {
      if (std::find(known_fields.begin(), known_fields.end(), field.str()) == known_fields.end()) {
        faults.push_back({field.source().begin, "unknown field " + in_quotes(field.str()), true});
      }
    }
    Profile_definition definition;
    definition.key = key();
    // A faulty name, version or pointer becomes "". The fault already noted refuses the whole
    // file, so these empty values are never used.
    definition.name = text("name").value_or("");
    definition.version = text("version").value_or("");
    definition.console = console();
    definition.pointer = text("pointer").value_or("");
    read_kind(definition);
    read_memory_size(definition);
    return definition;
  }

 private:
  void fault(const toml::source_region& where, std::string what) { faults.push_back({where.begin, std::move(what)}); }

  void missing(std::string_view field, const std::string& reason = "") {
    // A missing field is reported at the table's own start, since no node exists to point at.
    fault(table.source(), "missing field " + in_quotes(field) + reason);
  }

  std::optional<std::string> text(std::string_view field) {
    const toml::node* node = table.get(field);
    if (node == nullptr) {
      missing(field);
      return std::nullopt;
    }
    const auto* value = node->as_string();
    if (value == nullptr) {
      // An integer or a table given here falls into this branch, as do other non-strings.
      fault(node->source(), in_quotes(field) + " must be a text in double quotes");
    } else if (value->get().empty()) {
      fault(node->source(), in_quotes(field) + " must not be empty");
    } else if (has_control_character(value->get())) {
      fault(node->source(), in_quotes(field) + " must not hold control characters");
    } else {
      return value->get();
    }
    return std::nullopt;
  }

  // A TOML integer or a text of hexadecimal digits (with or without 0x).
  std::optional<std::uint64_t> number(const toml::node& node, std::string_view field) {
    if (const auto* integer = node.as_integer()) {
      // TOML integers are signed 64-bit, so a negative one is refused here rather than wrapping
      // around.
      if (integer->get() >= 0) return static_cast<std::uint64_t>(integer->get());
      fault(node.source(), in_quotes(field) + " must not be negative");
      return std::nullopt;
    }
    if (const auto* string = node.as_string()) {
      std::string_view digits = string->get();
      // The '-' is taken off only so that "-1F" gets the clearer "must not be negative" message.
      // Text that is not hex, with or without the '-', falls through to the general message.
      const bool negative = !digits.empty() && digits.front() == '-';
      if (negative) digits.remove_prefix(1);
      if (is_hex_number(digits)) {
        if (negative) {
          fault(node.source(), in_quotes(field) + " must not be negative");
          return std::nullopt;
        }
        // "0x1F00" becomes "1F00" and is read as 7936, the same value as the TOML integer 0x1F00.
        if (digits.size() >= 2 && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
        std::uint64_t value = 0;
        // More than 16 significant hex digits makes from_chars report out of range, which gives
        // the "too large" message.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), value, 16).ec == std::errc()) return value;
        fault(node.source(), in_quotes(field) + " is too large: it must fit in 64 bits");
        return std::nullopt;
      }
    }
    fault(node.source(), in_quotes(field) + " must be a number: an integer such as 0x1F00 or a text of hexadecimal digits");
    return std::nullopt;
  }

  std::optional<std::uint64_t> required_number(std::string_view field, const std::string& reason) {
    const toml::node* node = table.get(field);
    if (node == nullptr) {
      missing(field, reason);
      return std::nullopt;
    }
    const std::optional<std::uint64_t> value = number(*node, field);
    // A nullopt never equals 0, so a value that already faulted in number passes through as
    // nullopt without a second fault.
    if (value == 0) {
      fault(node->source(), in_quotes(field) + " must not be 0");
      return std::nullopt;
    }
    return value;
  }

  void refuse_if_given(std::string_view field, const std::string& why) {
    if (const toml::node* node = table.get(field)) fault(node->source(), in_quotes(field) + why);
  }

  std::string key() {
    const std::optional<std::string> key = text("key");
    // Every refused key ends as "", which read_profiles takes as "no key" and skips in its
    // duplicate checks.
    if (!key) return {};
    const toml::source_region& where = table.get("key")->source();
    if (!std::all_of(key->begin(), key->end(), is_key_letter)) {
      fault(where, "key " + in_quotes(*key) + " may hold only lower-case letters, digits and '-'");
    } else if (is_number_text(*key)) {
      fault(where, "key " + in_quotes(*key) + " is a number, and numbers name profiles by id: put a letter in it");
    } else if (*key == "auto") {
      fault(where, "key \"auto\" is taken: --from auto asks for the source to be detected");
    } else if (*key == tabvox::any_key) {
      fault(where, "key \"any\" is taken: it names the table that finds console memory in any emulator");
    } else {
      return *key;
    }
    return {};
  }

  std::string console() {
    const std::optional<std::string> console = text("console");
    if (!console) return {};
    for (const char* known : {psx_console_name, nds_console_name}) {
      // A name that differs from a known console name only in letter case is refused, so it is not
      // taken for a different console. Any other name is kept as it is, as a console of its own.
      if (*console != known && equal_ignoring_case(*console, known)) {
        fault(table.get("console")->source(), "console " + in_quotes(*console) + " must be written " + in_quotes(known));
        return {};
      }
    }
    return *console;
  }

  void read_kind(Profile_definition& definition) {
    const std::optional<std::string> kind = text("kind");
    if (!kind) return;
    if (*kind == "static") {
      definition.fixed_address = true;
      // A static profile needs both fields, and neither may be 0. If address is faulty it becomes
      // 0, and module_base is left unset.
      definition.address = required_number("address", ", which a static profile needs").value_or(0);
      definition.module_base = required_number("module_base", ", which a static profile needs");
    } else if (*kind == "relative") {
      // A relative profile takes neither field. Each one given is a fault of its own.
      for (const char* field : {"address", "module_base"}) refuse_if_given(field, " is only for kind = \"static\"");
    } else {
      fault(table.get("kind")->source(), "kind must be \"static\" or \"relative\", not " + in_quotes(*kind));
    }
  }

  void read_memory_size(Profile_definition& definition) {
    // An empty console has already been faulted as missing or wrong, so memory_size cannot be
    // judged and is not checked.
    if (definition.console.empty()) return;
    // A nonzero known size means PSX or NDS, whose memory size is fixed, so giving memory_size is
    // a fault.
    if (known_console_memory_size(definition.console) != 0) {
      refuse_if_given("memory_size", " is only for a console other than PSX and NDS");
      return;
    }
    definition.memory_size =
        required_number("memory_size", ", which the console " + in_quotes(definition.console) + " needs").value_or(0);
  }

  const toml::table& table;
  std::vector<Fault>& faults;
};

std::vector<Profile_definition> read_profiles(const toml::table& root, std::vector<Fault>& faults) {
  std::vector<Profile_definition> definitions;
  for (auto&& [field, value] : root) {
    // Only "emulator" may appear at the top level. Anything else counts as an unknown field, so it
    // is reported ahead of other faults.
    if (field.str() != "emulator") {
      faults.push_back(
          {field.source().begin, "unknown field " + in_quotes(field.str()) + ": the file holds [[emulator]] tables", true});
    }
  }
  const toml::node* emulators = root.get("emulator");
  if (emulators == nullptr) return definitions;
  const toml::array* tables = emulators->as_array();
  // An empty "emulator = []" is accepted and gives no profiles. A plain value or an array of
  // non-tables is refused.
  if (tables == nullptr || (!tables->empty() && !tables->is_array_of_tables())) {
    faults.push_back({emulators->source().begin, "\"emulator\" must be written as [[emulator]] tables"});
    return definitions;
  }

  // A catalogue-only list, used for its case-insensitive key lookup.
  Profile_list catalogue;
  std::map<std::string, std::uint32_t> key_lines;  // the keys of the file's profiles so far
  for (const toml::node& node : *tables) {
    Profile_definition definition = Profile_reader(*node.as_table(), faults).read();
    if (definition.key.empty()) continue;
    // The key node exists here, because key() returned a non-empty key only after finding it.
    const toml::source_region& where = node.as_table()->get("key")->source();
    if (const Emulator* taken = catalogue.find(definition.key)) {
      faults.push_back({where.begin, "key " + in_quotes(definition.key) + " is already taken by the built-in profile " +
                                         taken->get_label()});
    } else if (const auto earlier = key_lines.find(definition.key); earlier != key_lines.end()) {
      faults.push_back({where.begin, "key " + in_quotes(definition.key) + " is already taken by the profile at line " +
                                         std::to_string(earlier->second)});
    } else {
      // The line stored is where the first table with this key starts, and later duplicates name
      // that line. Only the first table is stored, so each duplicate points back to the original.
      key_lines.emplace(definition.key, node.source().begin.line);
    }
    // Definitions with faulty keys are kept too. Any noted fault refuses the whole file, so they
    // are never used.
    definitions.push_back(std::move(definition));
  }
  return definitions;
}

std::string located(const std::string& file_name, const toml::source_position& at, const std::string& what) {
  return file_name + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what;
}

Profiles_read refused(const std::string& file_name, const toml::source_position& at, const std::string& what) {
  return {{}, Problem{Stage::load, path_from_text(file_name), static_cast<int>(at.line), {}, located(file_name, at, what)}};
}

}  // namespace

Profiles_read read_profiles_file(std::string_view bytes, const std::string& file_name) {
  toml::table root;
  try {
    root = toml::parse(bytes, std::string_view(file_name));
  } catch (const toml::parse_error& e) {
    // A syntax error stops the reading at once, with toml++'s description and position.
    return refused(file_name, e.source().begin, std::string(e.description()));
  }
  std::vector<Fault> faults;
  std::vector<Profile_definition> definitions = read_profiles(root, faults);
  if (faults.empty()) return {std::move(definitions), std::nullopt};
  // The first unknown field, else the first fault in the file, whatever order the fields were
  // checked in.
  const Fault& first = *std::min_element(faults.begin(), faults.end(), [](const Fault& a, const Fault& b) {
    return std::tuple(!a.unknown_field, a.at.line, a.at.column) < std::tuple(!b.unknown_field, b.at.line, b.at.column);
  });
  return refused(file_name, first.at, first.what);
}

}  // namespace tabvox
