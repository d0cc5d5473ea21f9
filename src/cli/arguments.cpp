#include "arguments.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "suggestion.h"
#include "tabvox/path_text.h"
#include "tabvox/profiles_file.h"
#include "wildcards.h"

namespace tabvox::cli {

namespace {

constexpr const char* program = "tabvox-convert";

constexpr const char* description =
    "Converts cheat tables (.ct) made for one PlayStation or Nintendo DS emulator so that they\n"
    "work with another: every entry's address is rewritten for the target profile.";

constexpr const char* footer =
    "Profiles (P): an id or a key; --list shows them all, the catalogue's 1..19 and then those of\n"
    "the profiles file (--profiles, else $XDG_CONFIG_HOME/tabvox/profiles.toml or\n"
    "~/.config/tabvox/profiles.toml when it exists). --from auto picks, for each input, the one\n"
    "profile --detect names.\n"
    "--to any writes a table for every emulator of the source's console: its first entry, ticked\n"
    "first in the memory editor, finds console memory. --from any reads such a table back, and\n"
    "--from any --to any refreshes one: its finder entry becomes today's, nothing else changes.\n"
    "--mode is required for a static-address target and ignored for a relative-address one or any.\n"
    "Without -o, game.ct is saved as game_converted.ct beside it; an existing file is replaced\n"
    "only after the whole table converted and was written (\"replaced\" says so), and -n leaves\n"
    "it alone. An output that is also a later INPUT is refused before anything is written.\n"
    "A table most of whose entries fall outside the source's console memory was made for another\n"
    "emulator: it is not converted (the message names the profile it fits) unless --force is given.\n"
    "Warnings go to standard error after each result line, one line for the entries that share\n"
    "one, with their count and first lines.\n"
    "--dry-run checks and reports everything but writes nothing. --report text adds a table of\n"
    "every entry after each result line; --report json prints one JSON document on standard\n"
    "output instead, the result lines going to standard error.\n"
    "\n"
    "Exit status: 0 every input converted and saved (--detect: one profile fits each input best),\n"
    "1 some input failed (the others are still converted), 2 usage error or bad profiles file.\n"
    "\n"
    "Examples:\n"
    "  tabvox-convert --list\n"
    "  tabvox-convert --detect game.ct\n"
    "  tabvox-convert --from auto --to duckstation game.ct\n"
    "  tabvox-convert --from epsxe205 --to duckstation game.ct\n"
    "  tabvox-convert --from epsxe205 --to any game.ct\n"
    "  tabvox-convert --from any --to any old_any.ct\n"
    "  tabvox-convert --from 1 --to 2 --mode static -o game_epsxe202.ct game.ct\n"
    "  tabvox-convert -n --from desmume --to melonds *.ct";

struct Usage_error {
  std::string message;
};

// CLI11's generated usage line cannot show the two forms of the command.
class Formatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* /*app*/, std::string /*name*/) const override {
    return std::string("\nUsage:\n  ") + program + " --list | --print-profiles\n  " + program +
           " --detect INPUT...\n  " + program +
           " --from P|auto|any --to P|any [--mode static|relative] [-o OUTPUT] [--dry-run]\n"
           "                 [--force] [-n] [--report text|json] INPUT...\n"
           "Each form also takes --profiles FILE; --from auto detects each input's source.\n";
  }
};

// What a bare command prints: the usage, and where the rest is.
std::string bare_usage() {
  std::string usage = Formatter().make_usage(nullptr, program);
  return usage.substr(usage.find_first_not_of('\n')) + "Run " + program + " --help for every option.\n";
}

constexpr const char* automatic_source = "auto";

// --profiles FILE, else the default file ($XDG_CONFIG_HOME, $HOME) when it exists.
Profiles_loaded profiles_of(const std::string& named) {
  if (!named.empty()) return load_profiles(path_from_text(named), false);
  return load_profiles(path_from_text(default_profiles_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))), true);
}

// The words an option takes besides the profiles' ids: their keys, and `also` ("auto", "any").
std::vector<std::string> words_for(const Profile_list& profiles, const std::vector<std::string>& also) {
  std::vector<std::string> words;
  for (const Emulator* profile : profiles.all()) words.push_back(profile->get_key());
  words.insert(words.end(), also.begin(), also.end());
  return words;
}

Emulator* profile_of(const std::string& name, const char* option, const Profile_list& profiles,
                     const std::vector<std::string>& also) {
  Emulator* profile = profiles.find(name);
  if (profile != nullptr) return profile;
  const std::optional<std::string> meant = suggested_word(name, words_for(profiles, also));
  throw Usage_error{"unknown profile \"" + name + "\" for " + option +
                    (meant ? "; did you mean " + *meant + "?" : "") + " (see --list for ids and keys)"};
}

Source source_named(const std::string& from, const Profile_list& profiles) {
  if (from == automatic_source) return Source::detected();
  if (from == any_key) return Source::any();
  return Source::of(profile_of(from, "--from", profiles, {automatic_source, any_key}));
}

Target target_named(const std::string& to, const Profile_list& profiles) {
  return to == any_key ? Target::any() : Target::of(profile_of(to, "--to", profiles, {any_key}));
}

Request checked_request(const std::string& from, const std::string& to, const std::string& mode,
                        const std::string& output, bool output_given, const std::vector<std::string>& inputs,
                        const Profile_list& profiles) {
  Request request;
  request.profiles = &profiles;
  request.source = source_named(from, profiles);
  request.target = target_named(to, profiles);
  const Emulator* source = request.source.profile;
  const Emulator* target = request.target.profile;
  if (source != nullptr && target != nullptr && !source->same_console(*target)) {
    throw Usage_error{"profiles of different consoles: " + source->get_label() + " and " + target->get_label()};
  }
  if (target != nullptr && target->is_static()) {
    if (mode.empty()) {
      throw Usage_error{"--mode static|relative is required for the static-address target " + target->get_label()};
    }
    request.mode = mode == "static" ? STATIC : RELATIVE;
  }
  if (output_given && output.empty()) throw Usage_error{"-o needs a file path"};
  if (output_given && inputs.size() > 1) throw Usage_error{"-o can only be used with one input"};
  if (output_given) request.output = {Output::Kind::path, path_from_text(output)};
  for (const std::string& input : inputs) request.inputs.push_back({path_from_text(input)});
  return request;
}

// The inputs to read: the words given, their wildcards expanded where the program does it itself;
// the patterns that match nothing go to `command`.
std::vector<std::string> inputs_of(const std::vector<std::string>& words, Command& command) {
  if (!expands_wildcards) return words;
  Expanded_inputs expanded = expand_wildcards(words, true);
  command.unmatched = std::move(expanded.unmatched);
  return std::move(expanded.inputs);
}

Command usage_error(std::ostream& err, const std::string& message) {
  err << program << ": " << text_for_display(message) << "\nRun " << program << " --help for usage.\n";
  return {Command::finish, exit_usage_error, {}, Report_form::none, nullptr, {}};
}

}  // namespace

Command parse_arguments(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  if (argc <= 1) {
    err << bare_usage();
    return {Command::finish, exit_usage_error, {}, Report_form::none, nullptr, {}};
  }
  CLI::App app(description, program);
  app.footer(footer);
  app.set_version_flag("--version", std::string(program) + " " + TABVOX_VERSION);
  app.formatter(std::make_shared<Formatter>());
  app.get_formatter()->column_width(24);

  bool list = false, print_profiles = false, detect = false;
  std::string from, to, mode, output, profiles_file;
  std::vector<std::string> inputs;
  app.add_flag("--list", list, "List the profiles (id, key, console, kind, name) and exit");
  CLI::Option* profiles_option =
      app.add_option("--profiles", profiles_file, "Profiles file to read instead of the default one")
          ->option_text("FILE");
  app.add_flag("--print-profiles", print_profiles, "Print every profile in the profiles file's format and exit");
  app.add_flag("--detect", detect, "Tell which profile each INPUT looks made for, and exit");
  app.add_option("--from", from, "Profile the tables were made for, auto to detect it, or any")
      ->option_text("P|auto|any");
  app.add_option("--to", to, "Profile to convert them to, or any: the table finds console memory itself")
      ->option_text("P|any");
  app.add_option("--mode", mode, "Address form written for a static-address target")
      ->option_text("static|relative")
      ->check(CLI::IsMember({"static", "relative"}));
  CLI::Option* output_option =
      app.add_option("-o,--output", output, "Output file (only with one INPUT)")->option_text("OUTPUT");
  bool dry_run = false;
  std::string report;
  app.add_flag("--dry-run", dry_run, "Check and report everything, but create or change no file");
  bool force = false;
  app.add_flag("--force", force, "Convert a table that does not fit its source all the same");
  bool no_clobber = false;
  app.add_flag("-n,--no-clobber", no_clobber, "Leave an existing output alone: that INPUT fails, nothing is written");
  app.add_option("--report", report, "Also report on every entry and the warnings")
      ->option_text("text|json")
      ->check(CLI::IsMember({"text", "json"}));
  app.add_option("INPUT", inputs, "Cheat tables to convert")->option_text("...");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help or --version
    return {Command::finish, app.exit(e, out, err), {}, Report_form::none, nullptr, {}};
  } catch (const CLI::ParseError& e) {
    return usage_error(err, e.what());
  }
  try {
    if (profiles_option->count() > 0 && profiles_file.empty()) throw Usage_error{"--profiles needs a file path"};
    // Alone but for --profiles: anything else on the line would be silently ignored.
    std::size_t given = 0;
    for (const CLI::Option* option : app.get_options()) given += option->count();
    const std::size_t others = given - profiles_option->count() - 1;
    if (list && others != 0) throw Usage_error{"--list takes no other options or inputs"};
    if (print_profiles && others != 0) throw Usage_error{"--print-profiles takes no other options or inputs"};
    if (detect && others != inputs.size()) throw Usage_error{"--detect takes only inputs"};
    const bool converting = !list && !print_profiles && !detect;
    if (converting && (from.empty() || to.empty())) throw Usage_error{"--from and --to are both required to convert"};
    if ((detect || converting) && inputs.empty()) throw Usage_error{"no input table given"};

    Command command;
    Profiles_loaded loaded = profiles_of(profiles_file);
    if (loaded.problem) {
      err << program << ": " << text_for_display(loaded.problem->what) << '\n';
      return {Command::finish, exit_usage_error, {}, Report_form::none, nullptr, {}};
    }
    inputs = inputs_of(inputs, command);
    command.profiles = std::make_shared<const Profile_list>(std::move(loaded.list));
    if (list) command.action = Command::list;
    if (print_profiles) command.action = Command::print_profiles;
    if (detect) {
      command.action = Command::detect;
      for (const std::string& input : inputs) command.request.inputs.push_back({path_from_text(input)});
    }
    if (converting) {
      command.action = Command::convert;
      command.request =
          checked_request(from, to, mode, output, output_option->count() > 0, inputs, *command.profiles);
      command.request.dry_run = dry_run;
      command.request.force = force;
      if (no_clobber) command.request.may_replace = [](const Replace_question&) { return false; };
      command.report = report == "text" ? Report_form::text : report == "json" ? Report_form::json : Report_form::none;
    }
    return command;
  } catch (const Usage_error& e) {
    return usage_error(err, e.message);
  }
}

}  // namespace tabvox::cli
