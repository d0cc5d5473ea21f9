#pragma once

#include <memory>
#include <vector>

#include "table/entry_parts.h"
#include "tabvox/conversion_report.h"
#include "tabvox/emulator.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2
namespace tabvox {
class Report_builder;
}

// Walks a cheat table and has the target profile rewrite every entry, nested ones first; around
// the walk, the source and the target remove the entries only their tables hold and the target
// adds its own.
// Borrows its profiles; both must outlive it.
class Base_manager {
 public:
  Base_manager(Emulator* source, Emulator* target, MODE mode);
  // Takes fresh profiles from the catalogue and owns them.
  Base_manager(EMU_ID source, EMU_ID target, MODE mode);
  ~Base_manager();

  Base_manager(const Base_manager&) = delete;
  Base_manager& operator=(const Base_manager&) = delete;

  // Converts every entry that can be and reports on each; a failing entry is left as it was and
  // the walk goes on, so the report names every one. Throws std::string("Unmatched Console Type")
  // before touching a document of another console. The report holds copies of what it shows.
  tabvox::Report convert(tinyxml2::XMLDocument* document);
  // The same for a document, as the library parsed it, that the report then keeps, making its
  // records from it only when a view asks: far less work and memory for a large table. The
  // document must not change afterwards, but for the target's own entries added here.
  tabvox::Report convert(const std::shared_ptr<tinyxml2::XMLDocument>& document);
  void convert_code(tinyxml2::XMLElement* entries, tabvox::Report_builder& report);

  // All catalogue profiles in identifier order; the caller owns them.
  static std::vector<Emulator*> get_all_emulator();

 private:
  void convert_entry(const tabvox::Entry_parts& entry, tabvox::Report_builder& report);
  void refuse_other_consoles() const;
  // The walk of both convert overloads, with the entries the source removes and the target adds.
  tabvox::Report converted(tinyxml2::XMLDocument& document, tabvox::Report_builder& report);

  MODE mode;
  Emulator* source;
  Emulator* target;
  bool owns_profiles = false;
};
