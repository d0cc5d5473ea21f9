#include "table_guess.h"

#include <QStringList>

#include <optional>
#include <vector>

#include "any/any_emulator.h"
#include "profile_label.h"
#include "window_profiles.h"

namespace {

// "ePSXe 1.9.0, 1.8.0 or 1.7.0": a name is said once for the versions that follow it.
QString names_of(const std::vector<Emulator*>& profiles) {
  QStringList names;
  const Emulator* previous = nullptr;
  for (const Emulator* profile : profiles) {
    const bool same_name = previous != nullptr && previous->get_name() == profile->get_name();
    names << (same_name ? QString::fromStdString(profile->get_version()) : short_label(profile));
    previous = profile;
  }
  const QString last = names.takeLast();
  return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString fit_line(const tabvox::Detection& detection) {
  if (detection.best.empty()) return QStringLiteral("Fits none of the emulator profiles");
  if (detection.best.size() > 1) return QStringLiteral("Could be %1").arg(names_of(detection.best));
  return QStringLiteral("Looks made for %1 (%2 of %3 entries)")
      .arg(short_label(detection.best.front()))
      .arg(detection.score)
      .arg(detection.entries);
}

// Clearly lower: under four fifths of the best score, so that one stray entry does not warn.
bool clearly_lower(std::size_t score, std::size_t best) { return score * 5 < best * 4; }

// The score of `source` (none: no source); the any-profiles all score as the one detected among.
std::optional<std::size_t> score_of(const tabvox::Detection& detection, const Emulator* source) {
  if (source == nullptr) return std::nullopt;
  const std::vector<Emulator*> candidates = detection_candidates();
  for (std::size_t i = 0; i < candidates.size() && i < detection.scores.size(); ++i) {
    if (candidates[i] == source || (tabvox::is_any_profile(*candidates[i]) && tabvox::is_any_profile(*source))) {
      return detection.scores[i];
    }
  }
  return std::nullopt;
}

}  // namespace

Table_guess guess_emulator(const tabvox::Detection* detection, const Emulator* source) {
  if (detection == nullptr) return {};
  Table_guess guess{fit_line(*detection), detection->best.size() == 1 ? detection->best.front() : nullptr};
  const std::optional<std::size_t> score = score_of(*detection, source);
  if (!score || detection->best.empty()) return guess;
  if (clearly_lower(*score, detection->score)) {
    guess.line += *score == 0 ? QStringLiteral("; %1 fits none").arg(short_label(source))
                              : QStringLiteral("; %1 fits only %2").arg(short_label(source)).arg(*score);
  }
  return guess;
}
