// Bytes to a converted document and back to text, as the job does it: byte 0 picks the source
// profile, byte 1 a target of the same console or any, byte 2 the output style; the rest is the table,
// XML or an old binary table (the seeds hold both).
// A conversion may refuse entries, but each refusal must say why, and it must never
// turn a document that prints as readable XML into one that does not (except by reaching the
// reader's depth limit: a rewrite adds Offsets below the deepest entry). A document that does
// not print as readable XML even before its conversion is not held to that.
#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert/conversion_job.h"
#include "fuzz_profiles.h"
#include "table/binary_table.h"
#include "table/loaded_table.h"
#include "table/table_bytes.h"

namespace {

constexpr std::size_t header_size = 3;

// The job's conversion step, forced so that a table that does not fit its source is converted
// too; its report must hold one record per entry, each failure with a reason.
bool converts(tabvox::Loaded_table& table, Emulator* source, Emulator* target, MODE mode) {
  const tabvox::Conversion result = tabvox::convert_loaded(table, source, target, mode, {.force = true});
  for (const tabvox::Entry_record& record : result.report.entries) {
    if (record.status == tabvox::Entry_status::failed && record.reason.empty()) std::abort();
    if (record.status == tabvox::Entry_status::converted && !record.after) std::abort();
  }
  if (result.report.count(tabvox::Entry_status::failed) > 0 && !result.problem) std::abort();
  return !result.problem;
}

bool prints_readable_xml(const tinyxml2::XMLDocument& document) {
  const std::string printed = tabvox::print_table(document);
  tinyxml2::XMLDocument reread(true, tinyxml2::PRESERVE_WHITESPACE);
  reread.Parse(printed.data(), printed.size());
  return !reread.Error() || reread.ErrorID() == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < header_size) return 0;
  Emulator* source = tabvox::fuzzing::profile_from(data[0]);
  Emulator* target = tabvox::fuzzing::partner_from(data[1], *source);
  const MODE mode = (data[2] & 1) != 0 ? RELATIVE : STATIC;

  const std::string_view bytes(reinterpret_cast<const char*>(data + header_size), size - header_size);
  tabvox::Loaded_table table = tabvox::Loaded_table::from_bytes(bytes, "fuzzed");
  if (!table.loaded()) {
    // An old binary table that reads is always XML the loader takes.
    tabvox::Binary_table binary;
    if (tabvox::is_binary_table(bytes) && tabvox::read_binary_table(bytes, binary).empty()) std::abort();
    return 0;
  }
  if (table.binary_version().has_value() != tabvox::is_binary_table(bytes)) std::abort();
  const bool readable_before = prints_readable_xml(table.document());
  if (converts(table, source, target, mode) && readable_before && !prints_readable_xml(table.document())) std::abort();
  return 0;
}
