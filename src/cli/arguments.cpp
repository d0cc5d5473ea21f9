#include "arguments.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "path_text.h"
#include "profile_keys.h"

namespace tabvox::cli {

namespace {

constexpr const char* program = "tabvox-convert";

constexpr const char* description =
    "Converts cheat tables (.ct) made for one PlayStation or Nintendo DS emulator so that they\n"
    "work with another: every entry's address is rewritten for the target profile.";

constexpr const char* footer =
    "Profiles (P): an id 1..18 or its key; --list shows them all.\n"
    "--mode is required for a static-address target and ignored for a relative-address one.\n"
    "Without -o, game.ct is saved as game_converted.ct beside it; an existing file is replaced\n"
    "only after the whole table converted and was written.\n"
    "\n"
    "Exit status: 0 every input converted and saved, 1 some input failed (the others are still\n"
    "converted), 2 usage error.\n"
    "\n"
    "Examples:\n"
    "  tabvox-convert --list\n"
    "  tabvox-convert --from epsxe205 --to duckstation game.ct\n"
    "  tabvox-convert --from 1 --to 2 --mode static -o game_epsxe202.ct game.ct\n"
    "  tabvox-convert --from desmume --to melonds *.ct";

struct Usage_error {
  std::string message;
};

// CLI11's generated usage line cannot show the two forms of the command.
class Formatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* /*app*/, std::string /*name*/) const override {
    return std::string("\nUsage:\n  ") + program + " --list\n  " + program +
           " --from P --to P [--mode static|relative] [-o OUTPUT] INPUT...\n";
  }
};

Emulator* profile_of(const std::string& name, const char* option, std::unique_ptr<Emulator>& owner) {
  const std::optional<EMU_ID> id = find_profile(name);
  if (!id) throw Usage_error{"unknown profile \"" + name + "\" for " + option + " (see --list for ids and keys)"};
  owner.reset(Emulator::get_instance(*id));
  return owner.get();
}

Conversion_request checked_request(const std::string& from, const std::string& to, const std::string& mode,
                                   const std::string& output, bool output_given, const std::vector<std::string>& inputs) {
  if (from.empty() || to.empty()) throw Usage_error{"--from and --to are both required to convert"};
  std::unique_ptr<Emulator> source_owner, target_owner;
  const Emulator* source = profile_of(from, "--from", source_owner);
  const Emulator* target = profile_of(to, "--to", target_owner);
  if (source->get_console() != target->get_console()) {
    throw Usage_error{"profiles of different consoles: " + source->get_name() + " " + source->get_version() +
                      " and " + target->get_name() + " " + target->get_version()};
  }
  Conversion_request request;
  request.from = source->get_id();
  request.to = target->get_id();
  if (target->is_static()) {
    if (mode.empty()) {
      throw Usage_error{"--mode static|relative is required for the static-address target " + target->get_name() +
                        " " + target->get_version()};
    }
    request.mode = mode == "static" ? STATIC : RELATIVE;
  }
  if (inputs.empty()) throw Usage_error{"no input table given"};
  if (output_given && output.empty()) throw Usage_error{"-o needs a file path"};
  if (output_given && inputs.size() > 1) throw Usage_error{"-o can only be used with one input"};
  request.output = path_from_text(output);
  for (const std::string& input : inputs) request.inputs.push_back(path_from_text(input));
  return request;
}

}  // namespace

Command parse_arguments(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app(description, program);
  app.footer(footer);
  app.set_version_flag("--version", std::string(program) + " " + TABVOX_VERSION);
  app.formatter(std::make_shared<Formatter>());
  app.get_formatter()->column_width(24);

  bool list = false;
  std::string from, to, mode, output;
  std::vector<std::string> inputs;
  app.add_flag("--list", list, "List the profiles (id, key, console, kind, name) and exit");
  app.add_option("--from", from, "Profile the tables were made for")->option_text("P");
  app.add_option("--to", to, "Profile to convert them to")->option_text("P");
  app.add_option("--mode", mode, "Address form written for a static-address target")
      ->option_text("static|relative")
      ->check(CLI::IsMember({"static", "relative"}));
  CLI::Option* output_option =
      app.add_option("-o,--output", output, "Output file (only with one INPUT)")->option_text("OUTPUT");
  app.add_option("INPUT", inputs, "Cheat tables to convert")->option_text("...");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help or --version
    return {Command::finish, app.exit(e, out, err), {}};
  } catch (const CLI::ParseError& e) {
    err << program << ": " << e.what() << "\nRun " << program << " --help for usage.\n";
    return {Command::finish, exit_usage_error, {}};
  }
  try {
    if (list) {
      // Alone: anything else on the line would be silently ignored.
      std::size_t given = 0;
      for (const CLI::Option* option : app.get_options()) given += option->count();
      if (given != 1) throw Usage_error{"--list takes no other options or inputs"};
      return {Command::list, exit_converted, {}};
    }
    return {Command::convert, exit_converted,
            checked_request(from, to, mode, output, output_option->count() > 0, inputs)};
  } catch (const Usage_error& e) {
    err << program << ": " << e.message << "\nRun " << program << " --help for usage.\n";
    return {Command::finish, exit_usage_error, {}};
  }
}

}  // namespace tabvox::cli
