#include "tabvox/conversion_report.h"

#include "report/report_entries.h"
#include "text/hex_number.h"

namespace tabvox {

std::size_t Entry_list::count(Entry_status status) const {
  std::size_t counted = 0;
  for (std::size_t i = 0; i < size(); ++i) counted += source->status(i) == status ? 1 : 0;
  return counted;
}

Report Report::standalone() const {
  Report copy = *this;
  copy.entries = Entry_list(std::make_shared<Copied_entries>(entries));
  return copy;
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
    case Warning_kind::other_module: return "other-module";
  }
  return "";
}

std::string location_text(std::int64_t location) {
  // Negated in unsigned arithmetic, so that the most negative value prints too.
  const auto magnitude = static_cast<std::uint64_t>(location);
  if (location >= 0) return format_hex(magnitude);
  std::string text = format_hex(std::uint64_t{0} - magnitude);
  text.insert(text.begin(), '-');
  return text;
}

}  // namespace tabvox
