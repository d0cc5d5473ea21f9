#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "tabvox/emulator.h"
#include "tabvox/outcome.h"

// The one way into the core: a request names the tables, the profiles and what to do; the core
// reads, detects, converts, checks and saves, and returns one outcome per table.
namespace tabvox {

class Chosen_table;
class Profile_list;

// A table to convert: the file at `path`, or a table read before (the window, the page), which
// `path` then names as the user knows it.
struct Input {
  std::filesystem::path path;
  Chosen_table* table = nullptr;  // converted in place: read it again for another conversion
};

// The emulator a table was made for.
struct Source {
  enum class Kind : std::uint8_t { profile, detect, any };
  // How the user came by a named profile: a choice made now, or one the front end kept for them
  // (remembered from the last run, preselected for an earlier table), which a clear detection
  // overrules.
  enum class Origin : std::uint8_t { chosen, remembered, preselected };

  Kind kind = Kind::detect;
  Emulator* profile = nullptr;  // for Kind::profile
  Origin origin = Origin::chosen;

  static Source of(Emulator* profile, Origin origin = Origin::chosen) { return {Kind::profile, profile, origin}; }
  static Source detected() { return {Kind::detect, nullptr, Origin::chosen}; }
  // The any-profile of the target's console: a table that finds console memory itself. With an
  // any target too, the table is refreshed: its finder entry becomes today's, nothing else changes.
  static Source any(Origin origin = Origin::chosen) { return {Kind::any, nullptr, origin}; }
};

// The emulator a table is to work in.
struct Target {
  enum class Kind : std::uint8_t { profile, any };

  Kind kind = Kind::profile;
  Emulator* profile = nullptr;  // for Kind::profile

  static Target of(Emulator* profile) { return {Kind::profile, profile}; }
  // The any-profile of the source's console: the table then finds console memory in every emulator of it.
  static Target any() { return {Kind::any, nullptr}; }
};

struct Output {
  enum class Kind : std::uint8_t {
    derived,  // beside each input: "game.ct" -> "game_converted.ct"
    path,     // `path`, for a request of one input
    bytes,    // returned in the outcome; nothing is written
  };

  Kind kind = Kind::derived;
  std::filesystem::path path;
};

// Asked once a table converted and fits its source, before the file at `output` is replaced (in
// a dry run too, which then says what a real run would do); `output_is_input` when that file is
// the table being converted.
struct Replace_question {
  std::filesystem::path output;
  bool output_is_input = false;
};

struct Request {
  const Profile_list* profiles = nullptr;  // what the table's source is detected among, and any resolved from
  std::vector<Input> inputs;
  Source source;
  Target target;
  MODE mode = RELATIVE;  // read only for a static-address target
  bool force = false;    // convert a table that does not fit its source all the same
  bool dry_run = false;  // every check and every message of a real run, but nothing is written
  Output output;
  // True when the file may be replaced; none: it is.
  std::function<bool(const Replace_question&)> may_replace;
};

// Converts every input in turn, one failure never stopping the others, and hands each outcome to
// `take` as soon as it is known. Every output is compared with every input before anything is
// written: an input whose output is the file of a later input is refused, with nothing of it
// read or written (converted in turn, it would replace that input before it is read), while an
// input that is its own output is converted in place. No output is written twice.
void run(const Request& request, const std::function<void(Outcome&&)>& take);

// The outcome of a request of one input.
Outcome run_one(const Request& request);

// Where a table is saved when no output is named: the input's path up to the first ".ct" in its
// file name, then "_converted.ct" ("game.ct" -> "game_converted.ct").
std::filesystem::path derived_output_path(const std::filesystem::path& input);

// What a table looks made for, among every profile of `profiles`.
struct Table_detection {
  std::optional<Problem> problem;  // set when the table cannot be read
  Detection detection;
  Emulator* only_fit = nullptr;  // the one best profile, when there is exactly one: a source to preselect
};
Table_detection detect(const Input& input, const Profile_list& profiles);

}  // namespace tabvox
