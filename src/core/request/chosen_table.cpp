/*
 * Holds a loaded table behind a heap pointer, so Chosen_table moves cheaply and its Held state
 * stays out of the public header. Both factories start without a detection; detection_among runs
 * emulator detection only when needed and caches the result.
 */
#include "tabvox/chosen_table.h"

#include <cassert>

#include "detect/detection.h"
#include "request/held_table.h"

namespace tabvox {

Chosen_table::Chosen_table(std::unique_ptr<Held> held) : held_(std::move(held)) {}
Chosen_table::Chosen_table(Chosen_table&&) noexcept = default;
Chosen_table& Chosen_table::operator=(Chosen_table&&) noexcept = default;
Chosen_table::~Chosen_table() = default;

Chosen_table Chosen_table::from_file(const std::filesystem::path& path) {
  return Chosen_table(std::make_unique<Held>(Held{Loaded_table::from_file(path), std::nullopt}));
}

Chosen_table Chosen_table::from_bytes(std::string_view bytes, const std::filesystem::path& name) {
  return Chosen_table(std::make_unique<Held>(Held{Loaded_table::from_bytes(bytes, name), std::nullopt}));
}

const std::filesystem::path& Chosen_table::path() const { return held_->table.path(); }

bool Chosen_table::converted() const { return held_->table.converted(); }

const Detection& Chosen_table::Held::detection_among(const std::vector<Emulator*>& profiles) {
  assert(table.loaded() && (!table.converted() || detection));
  // After conversion the cached detection is reused whatever the profiles; before it, detection
  // runs again whenever the profile list differs from the one last used.
  if (!detection || (!table.converted() && detection->candidates != profiles)) {
    detection = detect_emulator(table.document(), profiles);
  }
  return *detection;
}

}  // namespace tabvox
