/*
 * Writes profiles back as profiles-file text in the form the reader accepts. Each profile becomes
 * one [[emulator]] table. Catalogue profiles are written prefixed with "# ", so reading the file
 * back yields only the user's.
 */
#include <toml++/toml.h>

#include <cstdint>
#include <limits>
#include <sstream>

#include "tabvox/profile_list.h"
#include "tabvox/profiles_file.h"
#include "text/hex_number.h"

namespace tabvox {

namespace {

constexpr const char* file_header =
    "# Emulator profiles for Tabvox: one [[emulator]] table per emulator build.\n"
    "# The built-in profiles are shown as comments; copy one and give it a key of its own.\n";

std::string toml_text(const std::string& text) {
  std::ostringstream out;
  // toml++'s formatter writes the string as a quoted and escaped TOML value, so quotes or
  // backslashes in a name read back unchanged.
  out << toml::toml_formatter{toml::value<std::string>(text)};
  return out.str();
}

// Hexadecimal TOML integers hold at most 63 bits; a larger number is written as a text.
std::string toml_number(std::uint64_t number) {
  const std::string digits = format_hex(number);
  // For example, 0x8000000000000000 is above the int64 maximum, so it is written as a quoted text
  // of hex digits. The reader's number() accepts that form.
  if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return "\"" + digits + "\"";
  return "0x" + digits;
}

std::string commented(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  // Each line of the table gets "# " in front, including its first "[[emulator]]" line.
  for (std::string line; std::getline(lines, line);) out += "# " + line + "\n";
  return out;
}

}  // namespace

std::string profile_table_text(const Emulator& profile) {
  std::string text = "[[emulator]]\n";
  text += "key = " + toml_text(profile.get_key()) + "\n";
  text += "name = " + toml_text(profile.get_name()) + "\n";
  text += "version = " + toml_text(profile.get_version()) + "\n";
  text += "console = " + toml_text(profile.get_console_name()) + "\n";
  // Written as "static" or "relative", the only two kinds the reader takes.
  text += "kind = " + toml_text(profile.is_static() ? "static" : "relative") + "\n";
  text += "pointer = " + toml_text(profile.get_offset()) + "\n";
  // address and module_base appear only for static profiles, because the reader refuses them for
  // relative ones.
  if (profile.is_static()) {
    text += "address = " + toml_number(profile.get_address()) + "\n";
    text += "module_base = " + toml_number(profile.get_module_base().value_or(0)) + "\n";
  }
  // Only consoles with no known memory size get memory_size, matching the reader's rule that PSX
  // and NDS must not have it.
  if (profile.get_console() == OTHER_CONSOLE) text += "memory_size = " + toml_number(profile.get_memory_size()) + "\n";
  return text;
}

std::string profiles_file_text(const std::vector<Emulator*>& profiles) {
  std::string text = file_header;
  for (const Emulator* profile : profiles) {
    const std::string table = profile_table_text(*profile);
    // Each table is preceded by a blank line, keeping the header and tables apart.
    text += "\n" + (is_user_profile(*profile) ? table : commented(table));
  }
  return text;
}

}  // namespace tabvox
