/*
 * Builds the refusal messages shown when a source is not converted, worded from a Detection's best
 * profiles; names_of joins profile lists for the other builders.
 */
#include "request/refusal_words.h"

#include "tabvox/outcome_text.h"

namespace tabvox {

std::string names_of(const std::vector<Emulator*>& profiles) {
  std::vector<std::string> names;
  const Emulator* previous = nullptr;
  for (const Emulator* profile : profiles) {
    // Only the profile just before counts: a name repeated in a row is said as its version alone,
    // so a name that comes back after another one is said in full again.
    const bool same_name = previous != nullptr && previous->get_name() == profile->get_name();
    names.push_back(same_name ? profile->get_version() : short_label(*profile));
    previous = profile;
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Commas go between names and "or" before the last: three names give "a, b or c", one name
    // stands alone, and an empty list gives an empty text.
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

std::string unclear_source_text(const Detection& detection) {
  return "not converted: " +
         (detection.best.empty() ? std::string("no emulator profile fits") : "it could be " + detection_text(detection));
}

std::string other_console_text(const Emulator& found, const Emulator& target) {
  return "not converted: it looks made for " + found.get_key() + " (" + found.get_label() + "), which emulates " +
         found.get_console_name() + ", not " + target.get_console_name();
}

std::string kept_source_text(Source::Origin origin, const Emulator& source, const Detection& detection) {
  // Any origin other than remembered is worded as preselected.
  const char* kept = origin == Source::Origin::remembered ? "remembered " : "preselected ";
  const std::string fits = detection.best.size() == 1 ? "the table fits " + short_label(*detection.best.front())
                                                      : "the table could be " + names_of(detection.best);
  return kept + short_label(source) + "; " + fits;
}

std::string not_for_any_text(const Detection& detection) {
  const std::size_t best = detection.best.size();
  const std::string fits = best == 0   ? "no emulator profile fits it"
                           : best == 1 ? "it looks made for " + short_label(*detection.best.front())
                                       : "it could be " + names_of(detection.best);
  return "not a table for any emulator; " + fits;
}

}  // namespace tabvox
