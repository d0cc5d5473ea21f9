// The parts of the file layer that std::filesystem gives alike on every system.
#include "file/file_system.h"

namespace tabvox::file_system {

namespace fs = std::filesystem;

namespace {

constexpr int links_followed = 40;  // as many as the system itself follows

}  // namespace

fs::path through_links(const fs::path& path) {
  fs::path reached = path;
  std::error_code error;
  for (int followed = 0; followed < links_followed && fs::is_symlink(reached, error); ++followed) {
    const fs::path target = fs::read_symlink(reached, error);
    if (error) break;
    reached = target.is_absolute() ? target : reached.parent_path() / target;
  }
  return reached;
}

}  // namespace tabvox::file_system
