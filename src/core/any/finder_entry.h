#pragma once

#include <optional>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

// The entry at the top of a table for any emulator whose script registers consoleRAM, and what
// an older finder left in such a table.
namespace tabvox {

// As the memory editor shows it; the file holds it in double quotes, as it writes descriptions.
inline constexpr const char* finder_description = "Find console memory (tick this first)";

// Removes every finder entry among the top-level entries: a CheatEntry with the finder's
// Description that holds an AssemblerScript. Entries deeper in the table are the user's.
void remove_finder_entries(tinyxml2::XMLDocument& document);

// The AssemblerScript of the first finder entry among the top-level entries; nothing when there
// is none.
std::optional<std::string> finder_script(tinyxml2::XMLDocument& document);

// Removes every SymbolEntry named consoleRAM (in any letter case, as the memory editor compares
// symbol names) from the table's UserdefinedSymbols. A finder that registered consoleRAM from
// Lua had it saved with the table, and every later load registered it again at the address of the
// last time the table was used. Other symbols are the table's own.
void remove_saved_console_ram(tinyxml2::XMLDocument& document);

// Puts the finder entry, with `script` as its AssemblerScript, first in the table's top-level
// CheatEntries; a table without CheatEntries gets none. Its ID is
// one more than the largest ID in the table, 0 when there is none.
void insert_finder_entry(tinyxml2::XMLDocument& document, const std::string& script);

}  // namespace tabvox
