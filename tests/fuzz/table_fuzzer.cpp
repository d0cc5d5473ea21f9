// Bytes to a converted document and back to text, as the job does it: byte 0 picks the source
// profile, byte 1 a target of the same console, byte 2 the output style; the rest is the table.
// A conversion may refuse entries, but each refusal must say why, and it must never
// turn a document that prints as readable XML into one that does not (except by reaching the
// reader's depth limit: a rewrite adds Offsets below the deepest entry). A document that does
// not print as readable XML even before its conversion is not held to that.
#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion_job.h"
#include "fuzz_profiles.h"
#include "table_bytes.h"

namespace {

constexpr std::size_t header_size = 3;

// The job's conversion step; its report must hold one record per entry, each failure with a reason.
bool converts(tinyxml2::XMLDocument& document, Emulator* source, Emulator* target, MODE mode) {
  const tabvox::Job_result result = tabvox::convert_document(source, target, mode, document, "fuzzed");
  for (const tabvox::Entry_record& record : result.report.entries) {
    if (record.status == tabvox::Entry_status::failed && record.reason.empty()) std::abort();
    if (record.status == tabvox::Entry_status::converted && !record.after) std::abort();
  }
  if (result.report.count(tabvox::Entry_status::failed) > 0 && !result.failure) std::abort();
  return !result.failure;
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

  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  const std::string_view table(reinterpret_cast<const char*>(data + header_size), size - header_size);
  if (!tabvox::parse_table(document, table).empty()) return 0;
  const bool readable_before = prints_readable_xml(document);
  if (converts(document, source, target, mode) && readable_before && !prints_readable_xml(document)) std::abort();
  return 0;
}
