#pragma once

#include <vector>

#include "emulator.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// Walks a cheat table and has the target profile rewrite every entry, nested ones first.
// Borrows its profiles; both must outlive it.
class Base_manager {
 public:
  Base_manager(Emulator* source, Emulator* target, MODE mode);
  // Takes fresh profiles from the catalogue and owns them.
  Base_manager(EMU_ID source, EMU_ID target, MODE mode);
  ~Base_manager();

  Base_manager(const Base_manager&) = delete;
  Base_manager& operator=(const Base_manager&) = delete;

  // Throws std::string("Unmatched Console Type") before touching a document of another console.
  // A failing entry throws tabvox::Entry_error with the original failure nested inside it.
  void convert(tinyxml2::XMLDocument* document);
  void convert_code(tinyxml2::XMLElement* entries);

  // All catalogue profiles in identifier order; the caller owns them.
  static std::vector<Emulator*> get_all_emulator();

 private:
  void convert_entry(tinyxml2::XMLElement* entry);

  MODE mode;
  Emulator* source;
  Emulator* target;
  bool owns_profiles = false;
};
