/*
 * Gathers warnings that share a kind and cause into groups in order of first appearance, and
 * renders each group as one line for display. Only warnings with a place (a line or record) are
 * merged; warnings about the whole table each stay a group of their own. Groups hold pointers into
 * the given vector, so it must outlive them and not be resized.
 */
#include "tabvox/warning_groups.h"

#include <map>
#include <utility>

#include "tabvox/path_text.h"

namespace tabvox {

namespace {

// Where the group's entries are: "lines 4, 10, 16" or "records 3, 5, …".
std::string places_text(const Warning_group& group, std::size_t shown) {
  // The first warning decides between records and lines; later warnings lacking that kind of
  // number are skipped.
  const bool by_record = group.warnings.front()->record.has_value();
  std::string text = by_record ? "records " : "lines ";
  std::size_t listed = 0;
  for (const Warning* warning : group.warnings) {
    std::string number;
    if (by_record && warning->record) number = std::to_string(*warning->record);
    if (!by_record && warning->line) number = std::to_string(*warning->line);
    if (number.empty()) continue;
    if (listed == shown) return text + ", …";
    text += (listed++ == 0 ? "" : ", ") + number;
  }
  return text;
}

}  // namespace

std::vector<Warning_group> group_warnings(const std::vector<Warning>& warnings) {
  std::vector<Warning_group> groups;
  std::map<std::pair<Warning_kind, std::string>, std::size_t> group_of;  // an entry warning's group, by kind and cause
  for (const Warning& warning : warnings) {
    // A warning without a cause groups by its message, so identical messages merge.
    const std::string& cause = warning.cause.empty() ? warning.message : warning.cause;
    if (!place_text(warning).empty()) {
      // A new key maps to the index of the group pushed below; a known key appends the warning to
      // its group instead.
      const auto [found, added] = group_of.try_emplace({warning.kind, cause}, groups.size());
      if (!added) {
        groups[found->second].warnings.push_back(&warning);
        continue;
      }
    }
    groups.push_back({warning.kind, cause, {&warning}});
  }
  return groups;
}

std::string warning_group_text(const Warning_group& group, std::size_t places_shown) {
  const Warning& first = *group.warnings.front();
  if (group.warnings.size() == 1) {
    const std::string place = place_text(first);
    return text_for_display((place.empty() ? "" : place + ": ") + first.message);
  }
  // With a cause this reads like "3 entries <cause>"; without one, the shared message follows a
  // colon.
  const std::string shared = first.cause.empty() ? ": " + first.message : " " + first.cause;
  return text_for_display(count_text(group.warnings.size()) + " entries" + shared + " — " +
                          places_text(group, places_shown));
}

std::string count_text(std::size_t count) {
  std::string digits = std::to_string(count);
  // Inserts a comma every three digits from the right: 1234567 becomes 1,234,567, and numbers
  // under 1000 stay as they are.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace tabvox
