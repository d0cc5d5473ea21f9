/*
 * Turns a Detection into the short texts front ends show: which profile the table fits, with its
 * score out of its entries. For a given source, it adds a warning when that source scores clearly
 * below the best. score_of finds the source's score among the candidates, and detection_line joins
 * that warning to fit_line's words.
 */
#include "tabvox/outcome_text.h"

#include <optional>
#include <utility>

#include "any/any_emulator.h"
#include "detect/detection.h"
#include "request/refusal_words.h"
#include "tabvox/path_text.h"

namespace tabvox {

namespace {

// Clearly lower: under four fifths of the best score, so that one stray entry does not warn.
bool clearly_lower(std::size_t score, std::size_t best) { return score * 5 < best * 4; }

// The score of `source` and the profile that scored it (none: no source, or not scored); the
// any-profiles all score as the one scored.
std::optional<std::pair<std::size_t, const Emulator*>> score_of(const Detection& detection, const Source& source) {
  // A source that is still to be detected has no score of its own to compare.
  if (source.kind == Source::Kind::detect) return std::nullopt;
  for (std::size_t i = 0; i < detection.candidates.size() && i < detection.scores.size(); ++i) {
    const Emulator* candidate = detection.candidates[i];
    const bool any = is_any_profile(*candidate);
    // An any source takes the first any-profile candidate. A profile source takes its own entry,
    // or the first any-profile entry when it is itself an any-profile.
    if (source.kind == Source::Kind::any ? any : candidate == source.profile || (any && is_any_profile(*source.profile))) {
      return std::pair(detection.scores[i], candidate);
    }
  }
  return std::nullopt;
}

std::string fit_line(const Detection& detection) {
  if (detection.best.empty()) return "Fits none of the emulator profiles";
  if (detection.best.size() > 1) return "Could be " + names_of(detection.best);
  return "Looks made for " + short_label(*detection.best.front()) + " (" + std::to_string(detection.score) + " of " +
         std::to_string(detection.entries) + " entries)";
}

}  // namespace

std::string problem_text(const Problem& problem) { return path_for_display(problem.file) + ": " + problem.what; }

std::string short_label(const Emulator& profile) { return is_any_profile(profile) ? any_name : profile.get_label(); }

std::string detection_text(const Detection& detection) {
  if (detection.best.empty()) return "no emulator profile fits";
  std::string keys = best_keys(detection);
  if (detection.best.size() > 1) keys = "one of " + keys;
  return keys + " (" + std::to_string(detection.score) + " of " + std::to_string(detection.entries) + " entries)";
}

std::string detection_line(const Detection& detection, const Source& source) {
  std::string line = fit_line(detection);
  const auto scored = score_of(detection, source);
  // There is no warning without a score, a fit and a clear gap. With a best of 10, a score of 8
  // gives 40 < 40, which is false, so the line stands; 7 gives 35 < 40 and adds "; <label> fits
  // only 7".
  if (!scored || detection.best.empty() || !clearly_lower(scored->first, detection.score)) return line;
  const std::size_t score = scored->first;
  return line + "; " + short_label(*scored->second) + (score == 0 ? " fits none" : " fits only " + std::to_string(score));
}

}  // namespace tabvox
