/*
 * Maps the command line's profile names to catalogue ids both ways, and prints the catalogue. The
 * keys sit in one array indexed by id minus one, so profile_key and find_profile agree only while
 * the array keeps catalogue order.
 */
#include "profile_keys.h"

#include <array>
#include <cctype>
#include <charconv>
#include <memory>

namespace tabvox::cli {

namespace {

// In catalogue order: the key of id N is at index N - 1.
constexpr std::array<std::string_view, MELONDS_093> keys = {
    "epsxe205", "epsxe202",  "epsxe200",  "epsxe1925",  "epsxe190",    "epsxe180",
    "epsxe170", "psxfin",    "nopsx-deb", "nopsx-tny",  "psxeven",     "duckstation",
    "mednafen", "pcsxr-pgxp", "pcsx-ver2", "pcsx-ver1", "desmume",     "melonds",
};

// Only `name` is folded to lower case, so each key in the array must be written in lower case to
// be matched.
bool same_key(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key[i] != std::tolower(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

// at() throws std::out_of_range for an id outside EPSXE_205 to MELONDS_093 instead of reading past
// the array.
std::string_view profile_key(EMU_ID id) { return keys.at(static_cast<std::size_t>(id) - 1); }

std::optional<EMU_ID> find_profile(std::string_view name) {
  int number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  // A name that parses whole as a number is taken as an id and never falls back to the keys: "-1"
  // gives nothing, while "1x" does not parse whole and is looked up as a key.
  if (!name.empty() && error == std::errc() && end == name.data() + name.size()) {
    if (number >= EPSXE_205 && number <= MELONDS_093) return static_cast<EMU_ID>(number);
    return std::nullopt;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (same_key(keys[i], name)) return static_cast<EMU_ID>(i + 1);
  }
  return std::nullopt;
}

void print_profiles(std::ostream& out) {
  for (int id = EPSXE_205; id <= MELONDS_093; ++id) {
    // The unique_ptr owns each instance get_instance returns and deletes it once its line is
    // written.
    const std::unique_ptr<Emulator> profile(Emulator::get_instance(static_cast<EMU_ID>(id)));
    out << id << '\t' << profile_key(profile->get_id()) << '\t' << (profile->get_console() == NDS ? "NDS" : "PSX")
        << '\t' << (profile->is_static() ? "static" : "relative") << '\t' << profile->get_name() << ' '
        << profile->get_version() << '\n';
  }
}

}  // namespace tabvox::cli
