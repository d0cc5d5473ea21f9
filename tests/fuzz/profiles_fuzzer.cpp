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
  const tabvox::Profiles_read read = tabvox::read_profiles_file(bytes, "fuzz.toml");
  if (read.problem) {
    if (read.problem->what.rfind("fuzz.toml:", 0) != 0) std::abort();
    return 0;
  }
  const tabvox::Profile_list list(read.profiles);
  const std::string printed = tabvox::profiles_file_text(list.all());
  const tabvox::Profiles_read again = tabvox::read_profiles_file(printed, "printed.toml");
  if (again.problem) std::abort();
  const tabvox::Profile_list reread(again.profiles);
  if (tabvox::profiles_file_text(reread.all()) != printed) std::abort();
  return 0;
}
