// Bytes as a profiles file: the reader either refuses them with a message that names the file
// and a place in it, or returns profiles that the list accepts and that print as a file reading
// back to the same profiles.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tabvox/profile_list.h"
#include "tabvox/profiles_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<tabvox::Profile_definition> definitions;
  try {
    definitions = tabvox::read_profiles_file(bytes, "fuzz.toml");
  } catch (const tabvox::Profiles_file_error& error) {
    if (std::string_view(error.what()).rfind("fuzz.toml:", 0) != 0) std::abort();
    return 0;
  }
  const tabvox::Profile_list list(definitions);
  const std::string printed = tabvox::profiles_file_text(list.all());
  const tabvox::Profile_list reread(tabvox::read_profiles_file(printed, "printed.toml"));
  if (tabvox::profiles_file_text(reread.all()) != printed) std::abort();
  return 0;
}
