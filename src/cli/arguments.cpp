#include "arguments.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "tabvox/path_text.h"
#include "tabvox/profiles_file.h"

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
    "first in the memory editor, finds console memory. --from any reads such a table back.\n"
    "--mode is required for a static-address target and ignored for a relative-address one or any.\n"
    "Without -o, game.ct is saved as game_converted.ct beside it; an existing file is replaced\n"
    "only after the whole table converted and was written.\n"
    "A table most of whose entries fall outside the source's console memory was made for another\n"
    "emulator: it is not converted (the message names the profile it fits) unless --force is given.\n"
    "Warnings go to standard error after each result line.\n"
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
    "  tabvox-convert --from 1 --to 2 --mode static -o game_epsxe202.ct game.ct\n"
    "  tabvox-convert --from desmume --to melonds *.ct";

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
           "                 [--force] [--report text|json] INPUT...\n"
           "Each form also takes --profiles FILE; --from auto detects each input's source.\n";
  }
};

constexpr const char* automatic_source = "auto";

// --profiles FILE, else the default file ($XDG_CONFIG_HOME, $HOME) when it exists.
Profiles_loaded profiles_of(const std::string& named) {
  if (!named.empty()) return load_profiles(path_from_text(named), false);
  return load_profiles(path_from_text(default_profiles_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))), true);
}

Emulator* profile_of(const std::string& name, const char* option, const Profile_list& profiles) {
  Emulator* profile = profiles.find(name);
  if (profile == nullptr) {
    throw Usage_error{"unknown profile \"" + name + "\" for " + option + " (see --list for ids and keys)"};
  }
  return profile;
}

Source source_named(const std::string& from, const Profile_list& profiles) {
  if (from == automatic_source) return Source::detected();
  if (from == any_key) return Source::any();
  return Source::of(profile_of(from, "--from", profiles));
}

Target target_named(const std::string& to, const Profile_list& profiles) {
  return to == any_key ? Target::any() : Target::of(profile_of(to, "--to", profiles));
}

Request checked_request(const std::string& from, const std::string& to, const std::string& mode,
                        const std::string& output, bool output_given, const std::vector<std::string>& inputs,
                        const Profile_list& profiles) {
  if (from.empty() || to.empty()) throw Usage_error{"--from and --to are both required to convert"};
  if (from == any_key && to == any_key) throw Usage_error{"--from any needs an emulator profile for --to"};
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
  if (inputs.empty()) throw Usage_error{"no input table given"};
  if (output_given && output.empty()) throw Usage_error{"-o needs a file path"};
  if (output_given && inputs.size() > 1) throw Usage_error{"-o can only be used with one input"};
  if (output_given) request.output = {Output::Kind::path, path_from_text(output)};
  for (const std::string& input : inputs) request.inputs.push_back({path_from_text(input)});
  return request;
}

}  // namespace

Command parse_arguments(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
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
  app.add_option("--report", report, "Also report on every entry and the warnings")
      ->option_text("text|json")
      ->check(CLI::IsMember({"text", "json"}));
  app.add_option("INPUT", inputs, "Cheat tables to convert")->option_text("...");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help or --version
    return {Command::finish, app.exit(e, out, err), {}, Report_form::none, nullptr};
  } catch (const CLI::ParseError& e) {
    err << program << ": " << e.what() << "\nRun " << program << " --help for usage.\n";
    return {Command::finish, exit_usage_error, {}, Report_form::none, nullptr};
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
    if (detect && inputs.empty()) throw Usage_error{"no input table given"};

    Command command;
    Profiles_loaded loaded = profiles_of(profiles_file);
    if (loaded.problem) {
      err << program << ": " << loaded.problem->what << '\n';
      return {Command::finish, exit_usage_error, {}, Report_form::none, nullptr};
    }
    command.profiles = std::make_shared<const Profile_list>(std::move(loaded.list));
    if (list) command.action = Command::list;
    if (print_profiles) command.action = Command::print_profiles;
    if (detect) {
      command.action = Command::detect;
      for (const std::string& input : inputs) command.request.inputs.push_back({path_from_text(input)});
    }
    if (!list && !print_profiles && !detect) {
      command.action = Command::convert;
      command.request =
          checked_request(from, to, mode, output, output_option->count() > 0, inputs, *command.profiles);
      command.request.dry_run = dry_run;
      command.request.force = force;
      command.report = report == "text" ? Report_form::text : report == "json" ? Report_form::json : Report_form::none;
    }
    return command;
  } catch (const Usage_error& e) {
    err << program << ": " << e.message << "\nRun " << program << " --help for usage.\n";
    return {Command::finish, exit_usage_error, {}, Report_form::none, nullptr};
  }
}

}  // namespace tabvox::cli
