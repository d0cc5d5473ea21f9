#include "any/console_memory_finder.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "text/address_text.h"

namespace tabvox {

// console_memory_finder.lua, embedded by the build (cmake/embed_text.cmake).
extern const std::string_view console_memory_finder_lua;

namespace {

// The lines of the script that are written over with the table's console and profiles.
constexpr std::string_view console_line = "local console = nil --[[console]]";
constexpr std::string_view profiles_line = "local profiles = {} --[[profiles]]";

// A Lua string literal of any bytes. Quotes and backslashes are escaped, and every other byte but
// letters, digits and plain signs is written as a decimal escape, so that no text of a user's
// profile can end the string or the {$lua} block ("{$asm}") or break a line.
std::string lua_string(std::string_view text) {
  constexpr std::string_view plain = " .,_-+()[]/:!#$&'*=@^|~;?%<>";
  std::string literal = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool is_alnum = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    if (is_alnum || plain.find(c) != std::string_view::npos) {
      literal += c;
    } else if (c == '"' || c == '\\') {
      literal += '\\';
      literal += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(byte));
      literal += escape;
    }
  }
  return literal + "\"";
}

std::string lua_hex(std::uint64_t value) {
  char text[19];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// One row of the script's profile table, after a comment naming the profile by its key.
std::string profile_row(const Emulator& profile, std::string_view executable) {
  std::string row = "  -- " + profile.get_key() + "\n  {executable = " + lua_string(executable) +
                    ", pointer = " + lua_string(profile.get_offset());
  if (profile.is_static()) {
    row += ", address = " + lua_hex(profile.get_address());
    if (const auto module_base = profile.get_module_base()) row += ", module_base = " + lua_hex(*module_base);
  }
  return row + "},\n";
}

// Only profiles whose pointer expression starts with a module name can be told to be for the
// running process; an export or a symbol (Duckstation's RAM) belongs to no executable.
std::string profile_rows(const std::vector<const Emulator*>& profiles) {
  std::string rows;
  for (const Emulator* profile : profiles) {
    const std::string_view executable = address_base(profile->get_offset());
    if (is_module_name(executable)) rows += profile_row(*profile, executable);
  }
  return rows;
}

void replace_line(std::string& script, std::string_view line, const std::string& replacement) {
  const std::size_t at = script.find(line);
  if (at == std::string::npos) throw std::logic_error("the finder script has no line " + std::string(line));
  script.replace(at, line.size(), replacement);
}

}  // namespace

std::string finder_assembler_script(const std::string& console_name, const std::vector<const Emulator*>& profiles) {
  std::string lua(console_memory_finder_lua);
  replace_line(lua, console_line, "local console = " + lua_string(console_name));
  replace_line(lua, profiles_line, "local profiles = {\n" + profile_rows(profiles) + "}");
  if (!lua.empty() && lua.back() != '\n') lua += '\n';
  return "[ENABLE]\n{$lua}\n" + lua + "{$asm}\n[DISABLE]\nunregistersymbol(consoleRAM)\n";
}

}  // namespace tabvox
