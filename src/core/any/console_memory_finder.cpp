#include "any/console_memory_finder.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "text/address_text.h"

namespace tabvox {

// console_memory_finder.lua, embedded by the build (cmake/embed_text.cmake).
extern const std::string_view console_memory_finder_lua;

namespace {

// The lines of the script that are written over with the table's console and profiles.
constexpr std::string_view console_start = "local console = ";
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

// The text of the Lua string literal lua_string writes, at the start of `literal`; nothing when
// it is not one.
std::optional<std::string> lua_string_text(std::string_view literal) {
  if (literal.empty() || literal.front() != '"') return std::nullopt;
  std::string text;
  for (std::size_t at = 1; at < literal.size(); ++at) {
    const char c = literal[at];
    if (c == '"') return text;
    if (c != '\\') {
      text += c;
    } else if (at + 1 < literal.size() && (literal[at + 1] == '"' || literal[at + 1] == '\\')) {
      text += literal[++at];
    } else if (at + 3 < literal.size() && std::isdigit(static_cast<unsigned char>(literal[at + 1])) != 0 &&
               std::isdigit(static_cast<unsigned char>(literal[at + 2])) != 0 &&
               std::isdigit(static_cast<unsigned char>(literal[at + 3])) != 0) {
      const int byte = std::stoi(std::string(literal.substr(at + 1, 3)));
      if (byte > 255) return std::nullopt;
      text += static_cast<char>(byte);
      at += 3;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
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

std::optional<std::string> finder_console_name(std::string_view assembler_script) {
  for (std::size_t at = assembler_script.find(console_start); at != std::string_view::npos;
       at = assembler_script.find(console_start, at + 1)) {
    if (at == 0 || assembler_script[at - 1] == '\n') {
      return lua_string_text(assembler_script.substr(at + console_start.size()));
    }
  }
  return std::nullopt;
}

}  // namespace tabvox
