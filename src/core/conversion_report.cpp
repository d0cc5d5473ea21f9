/*
 * Holds report texts in large blocks and gives the stable text forms of statuses, warning kinds
 * and code locations.
 */
#include "conversion_report.h"

#include <algorithm>

#include "hex_number.h"

namespace tabvox {

namespace {

constexpr std::size_t block_bytes = 256 * 1024;

}  // namespace

template <typename T>
T* Text_store::Blocks<T>::take(std::size_t count) {
  // A request larger than what is left opens a new block of 256 KiB worth of T, or of exactly
  // count when that is more; the old block's unused tail is never used again. Earlier blocks stay
  // in place, so the pointers already handed out stay valid. For example, 300000 chars get a block
  // of their own of 300000.
  if (count > left) {
    const std::size_t size = std::max(count, block_bytes / sizeof(T));
    // Left uninitialised, as std::make_unique_for_overwrite would (which not every library has).
    blocks.push_back(std::unique_ptr<T[]>(new T[size]));
    next = blocks.back().get();
    left = size;
  }
  T* taken = next;
  next += count;
  left -= count;
  return taken;
}

std::string_view Text_store::keep(std::string_view text) {
  // Empty text takes no space and gives a default view.
  if (text.empty()) return {};
  char* kept = characters.take(text.size());
  std::copy(text.begin(), text.end(), kept);
  return {kept, text.size()};
}

std::span<const std::string_view> Text_store::keep(std::span<const std::string_view> texts) {
  if (texts.empty()) return {};
  std::string_view* kept = views.take(texts.size());
  // Each text is copied into the character blocks first, so the returned views point only into
  // this store.
  for (std::size_t i = 0; i < texts.size(); ++i) kept[i] = keep(texts[i]);
  return {kept, texts.size()};
}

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
  // Reached only for a value outside the enumerators.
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
  // -32 casts to 0xFFFFFFFFFFFFFFE0, and 0 minus that is 0x20, printed "-20"; INT64_MIN gives
  // "-8000000000000000".
  std::string text = format_hex(std::uint64_t{0} - magnitude);
  text.insert(text.begin(), '-');
  return text;
}

}  // namespace tabvox
