#include "conversion_report.h"

#include <algorithm>

#include "hex_number.h"

namespace tabvox {

std::size_t Report::count(Entry_status status) const {
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [status](const Entry_record& e) { return e.status == status; }));
}

std::string_view status_name(Entry_status status) {
  switch (status) {
    case Entry_status::converted: return "converted";
    case Entry_status::unchanged: return "unchanged";
    case Entry_status::failed: return "failed";
  }
  return "";
}

std::string_view kind_name(Warning_kind kind) {
  switch (kind) {
    case Warning_kind::outside_memory: return "outside-memory";
    case Warning_kind::source_mismatch: return "source-mismatch";
    case Warning_kind::pointer_path: return "pointer-path";
    case Warning_kind::script: return "script";
    case Warning_kind::user_symbols: return "user-symbols";
  }
  return "";
}

std::string location_text(std::int64_t location) {
  // Negated in unsigned arithmetic, so that the most negative value prints too.
  const auto magnitude = static_cast<std::uint64_t>(location);
  return location < 0 ? "-" + format_hex(std::uint64_t{0} - magnitude) : format_hex(magnitude);
}

}  // namespace tabvox
