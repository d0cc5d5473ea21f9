// Runs the real tabvox-convert on temporary files: what it prints, its exit status, and what it
// writes or, on failure, leaves alone.
#include <fcntl.h>
#include <unistd.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli_support.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Splits text at newlines. getline drops each newline, and a final newline adds no empty element,
// so "a", newline, "b", newline gives two lines, and the program's output can be compared line by
// line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Splits one --list row at its tabs, so a row gives its five columns: id, key, console, kind and
// name.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream stream(line);
  for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
  return fields;
}

// Root ignores permission bits, so whether a folder refuses new files is found out by trying.
bool can_create_in(const fs::path& folder) {
  // Creates a probe file with O_EXCL and removes it again; the result is true only when the open
  // succeeded.
  const std::string probe = (folder / ".tabvox-probe").string();
  const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (descriptor < 0) return false;
  ::close(descriptor);
  ::unlink(probe.c_str());
  return true;
}

// The Address the duckstation profile gives every converted entry, a module-relative pointer;
// finding it shows that a file holds a duckstation conversion.
constexpr const char* duckstation_pointer = "<Address>\"duckstation-qt-x64-ReleaseLTCG.exe\"+6D16D8</Address>";

// Each test runs the program in its own temporary folder; unlike the profiles fixture, this one
// leaves XDG_CONFIG_HOME as it is.
class Cli : public ::testing::Test {
 protected:
  // Runs in the temporary folder, so relative paths name files in it.
  Run_result run(const std::vector<std::string>& arguments) const { return run_converter(arguments, folder.path()); }

  // Writes the file directly without creating folders, so a test that needs a subfolder makes it
  // first.
  fs::path put(const std::string& name, const std::string& content) const {
    const fs::path path = folder / name;
    write_file(path, content);
    return path;
  }

  // The temporary folder with links resolved, joined with the name; it matches the full paths the
  // program prints, also for outputs not yet written.
  std::string full(const std::string& name) const { return (fs::canonical(folder.path()) / name).string(); }

  Temp_folder folder;
};

// --- success ---

TEST_F(Cli, ConvertsToTheDerivedPathAndPrintsItsFullPath) {
  put("game.ct", sample_table());
  // By default the output goes beside the input, with its extension replaced by _converted.ct.
  const Run_result result = run({"--from", "epsxe205", "--to", "duckstation", "game.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "game.ct: saved to " + full("game_converted.ct") + "\n");

  const std::string converted = read_file(folder / "game_converted.ct");
  EXPECT_THAT(converted, HasSubstr(duckstation_pointer));
  // The sample's four places in console memory; each becomes an Offset under the duckstation
  // pointer.
  for (const char* offset : {"8A884", "A0D0", "A0D2", "8B2C0"}) {
    EXPECT_THAT(converted, HasSubstr(std::string("<Offset>") + offset + "</Offset>")) << offset;
  }
  EXPECT_EQ(read_file(folder / "game.ct"), sample_table()) << "the input is never changed";
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"game.ct", "game_converted.ct"}));
}

TEST_F(Cli, WritesToTheGivenOutputPathUnchanged) {
  put("game.ct", sample_table());
  fs::create_directory(folder / "out");
  // Id 1 is epsxe205 and id 2 is epsxe202, a static target, so --mode is needed; the -o path, with
  // a space and an .xml extension, is used exactly as given.
  const Run_result result = run({"--from", "1", "--to", "2", "--mode", "static", "-o", "out/for 2.0.2.xml", "game.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "game.ct: saved to " + full("out/for 2.0.2.xml") + "\n");

  const std::string converted = read_file(folder / "out/for 2.0.2.xml");
  // Static epsxe202 addresses are 2.0.2's start plus each place: 935140 + 8A884 = 9BF9C4, + A0D0 =
  // 93F210, + A0D2 = 93F212, + 8B2C0 = 9C0400.
  for (const char* address : {"9BF9C4", "93F210", "93F212", "9C0400"}) {
    EXPECT_THAT(converted, HasSubstr(std::string("<Address>") + address + "</Address>")) << address;
  }
  EXPECT_EQ(converted.find("<Offsets>"), std::string::npos) << "a static rewrite drops the pointer's Offsets";
  // No _converted file is derived, since -o names the output.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"game.ct", "out"}));
}

TEST_F(Cli, AcceptsIdsAndKeysInAnyLetterCase) {
  put("game.ct", sample_table());
  // Id 12 is duckstation; keys match in any letter case, so both spellings must give identical
  // files.
  ASSERT_EQ(run({"--from", "1", "--to", "12", "-o", "by_id.ct", "game.ct"}).status, 0);
  ASSERT_EQ(run({"--from", "ePSXe205", "--to", "DUCKSTATION", "-o", "by_key.ct", "game.ct"}).status, 0);
  EXPECT_EQ(read_file(folder / "by_id.ct"), read_file(folder / "by_key.ct"));
}

// duckstation is a relative-address target, so --mode changes nothing: with none, static or
// relative, the bytes are the same.
TEST_F(Cli, IgnoresTheModeForARelativeAddressTarget) {
  put("game.ct", sample_table());
  ASSERT_EQ(run({"--from", "1", "--to", "12", "-o", "none.ct", "game.ct"}).status, 0);
  ASSERT_EQ(run({"--from", "1", "--to", "12", "--mode", "static", "-o", "static.ct", "game.ct"}).status, 0);
  ASSERT_EQ(run({"--from", "1", "--to", "12", "--mode", "relative", "-o", "relative.ct", "game.ct"}).status, 0);
  EXPECT_EQ(read_file(folder / "none.ct"), read_file(folder / "static.ct"));
  EXPECT_EQ(read_file(folder / "none.ct"), read_file(folder / "relative.ct"));
}

// Replacing is said, also by a dry run, which leaves the file as it was.
TEST_F(Cli, ReplacesAnExistingOutputFileAndSaysSo) {
  put("game.ct", sample_table());
  put("game_converted.ct", "an older conversion");
  // The dry run reports that it would replace the file, yet the old text must still be there
  // afterwards.
  const Run_result dry = run({"--from", "1", "--to", "12", "--dry-run", "game.ct"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "game.ct: would replace " + full("game_converted.ct") + "\n");
  EXPECT_EQ(read_file(folder / "game_converted.ct"), "an older conversion");

  const Run_result result = run({"--from", "1", "--to", "12", "game.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "game.ct: replaced " + full("game_converted.ct") + "\n");
  EXPECT_THAT(read_file(folder / "game_converted.ct"), HasSubstr(duckstation_pointer));
}

TEST_F(Cli, ConvertsOntoTheInputPathWhenAskedTo) {
  put("game.ct", sample_table());
  // With -o naming the input, the conversion happens in place and is reported as a replace;
  // afterwards only game.ct exists, so no temporary remains.
  const Run_result result = run({"--from", "1", "--to", "12", "-o", "game.ct", "game.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "game.ct: replaced " + full("game.ct") + "\n");
  EXPECT_THAT(read_file(folder / "game.ct"), HasSubstr(duckstation_pointer));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"game.ct"});
}

// -n leaves every existing output alone, the input itself too: that input fails with a message
// and nothing written, a dry run says the same, and the others are converted.
TEST_F(Cli, NoClobberLeavesAnExistingOutputAlone) {
  put("game.ct", sample_table());
  put("game_converted.ct", "kept");
  put("other.ct", sample_table());
  // The refusal is the same for a dry run and a real run, and for the short and the long flag.
  const std::string refusal = "tabvox-convert: game.ct: not saved: game_converted.ct: it exists, and -n leaves it as it is\n";
  for (const char* flag : {"-n", "--no-clobber"}) {
    // game.ct's derived output exists, so that input is refused with status 1, while other.ct,
    // whose output does not exist yet, is still handled.
    const Run_result dry = run({flag, "--dry-run", "--from", "1", "--to", "12", "game.ct", "other.ct"});
    EXPECT_EQ(dry.status, 1) << flag;
    EXPECT_EQ(dry.err, refusal) << flag;
    EXPECT_EQ(dry.out, "other.ct: would be saved to " + full("other_converted.ct") + "\n") << flag;
  }
  const Run_result result = run({"-n", "--from", "1", "--to", "12", "game.ct", "other.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, refusal);
  EXPECT_EQ(result.out, "other.ct: saved to " + full("other_converted.ct") + "\n");
  EXPECT_EQ(read_file(folder / "game_converted.ct"), "kept");

  // With -o naming the input, -n counts the input itself as an existing output and leaves it
  // untouched.
  const Run_result in_place = run({"-n", "--from", "1", "--to", "12", "-o", "other.ct", "other.ct"});
  EXPECT_EQ(in_place.status, 1);
  EXPECT_EQ(in_place.err, "tabvox-convert: other.ct: not saved: other.ct: it exists, and -n leaves it as it is\n");
  EXPECT_EQ(read_file(folder / "other.ct"), sample_table());
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"game.ct", "game_converted.ct", "other.ct", "other_converted.ct"}));
}

TEST_F(Cli, HandlesSpacesAndNonAsciiInPaths) {
  fs::create_directory(folder / "my.ct files");
  // The folder name holds ".ct" and the file name a UTF-8 ü; only the file's own extension is
  // replaced, giving Spiel ü_converted.ct in the same folder.
  put("my.ct files/Spiel \xC3\xBC.ct", sample_table());
  const Run_result result = run({"--from", "1", "--to", "12", "my.ct files/Spiel \xC3\xBC.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "my.ct files/Spiel \xC3\xBC.ct: saved to " + full("my.ct files/Spiel \xC3\xBC_converted.ct") + "\n");
  EXPECT_TRUE(fs::exists(folder / "my.ct files/Spiel \xC3\xBC_converted.ct"));
}

// A name holding what a terminal acts on is shown escaped in every line, so that it can neither
// send commands to the terminal nor forge a line of its own; the JSON report keeps it as it is.
TEST_F(Cli, ShowsControlCharactersInNamesEscaped) {
  // The name holds ESC, a terminal title sequence ended by BEL, and a newline; shown, they become
  // \e, \x07 and \n, so the name stays on one line.
  const std::string name = "\x1b]0;owned\x07\nsaved.ct", shown = "\\e]0;owned\\x07\\nsaved.ct";
  // The printed output path is the canonical folder joined with the escaped form, not with the raw
  // bytes.
  const std::string output_shown = fs::canonical(folder.path()).string() + "/\\e]0;owned\\x07\\nsaved_converted.ct";
  put(name, sample_table());
  // auto is used so that the detection line is checked for escaping too.
  const Run_result converted = run({"--from", "auto", "--to", "12", name});
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(converted.out, shown + ": made for epsxe205 (4 of 4 entries)\n" + shown + ": saved to " + output_shown + "\n");
  EXPECT_EQ(run({"--detect", name}).out, shown + ": epsxe205 (4 of 4 entries)\n");

  // A missing input's error line escapes its name the same way.
  const Run_result missing = run({"--from", "1", "--to", "12", "\x1b[31mgone.ct"});
  EXPECT_EQ(missing.err, "tabvox-convert: \\e[31mgone.ct: No such file or directory\n");
  // When saving fails, both the input's name and the -o path appear escaped.
  const Run_result unsaved = run({"--from", "1", "--to", "12", "-o", "\x1b[1mnowhere/out.ct", name});
  EXPECT_THAT(unsaved.err, testing::StartsWith("tabvox-convert: " + shown + ": not saved: \\e[1mnowhere/out.ct: "));

  const Run_result json = run({"--from", "1", "--to", "12", "--dry-run", "--report", "json", name});
  EXPECT_EQ(nlohmann::json::parse(json.out)["inputs"][0]["input"], name);
  EXPECT_THAT(json.out, HasSubstr("\\u001b]0;owned\\u0007\\nsaved.ct"));
  // None of the texts meant for a terminal may hold a raw ESC byte.
  for (const std::string& text : {converted.out, converted.err, missing.err, unsaved.err, json.err}) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  }
}

TEST_F(Cli, ConvertsEveryInput) {
  put("a.ct", sample_table());
  put("b.ct", sample_table());
  const Run_result result = run({"--from", "1", "--to", "12", "a.ct", "b.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  // One line per input, in the order given.
  EXPECT_EQ(lines_of(result.out), (std::vector<std::string>{"a.ct: saved to " + full("a_converted.ct"),
                                                            "b.ct: saved to " + full("b_converted.ct")}));
}

// --- information ---

TEST_F(Cli, ListsEveryProfileInIdOrder) {
  const Run_result result = run({"--list"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = lines_of(result.out);
  // 19 built-in profiles, one row each.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines.front(), "1\tepsxe205\tPSX\tstatic\tePSXe 2.0.5");
  EXPECT_EQ(lines[11], "12\tduckstation\tPSX\trelative\tDuckstation 0.1-4743-g8864b48c");
  EXPECT_EQ(lines[12], "13\tmednafen\tPSX\tstatic\tMednafen 1.21.3");
  EXPECT_EQ(lines[16], "17\tdesmume\tNDS\tstatic\tDeSmuME 0.9.11_x64");
  EXPECT_EQ(lines[17], "18\tmelonds\tNDS\trelative\tmelonDS 0.9.3");
  EXPECT_EQ(lines.back(), "19\tduckstation-ram\tPSX\trelative\tDuckstation 0.1-5029 and later (exported RAM)");

  std::vector<std::string> keys;
  // Every row has five columns, an id equal to its position counting from 1, a key of lowercase
  // letters, digits and hyphens, a known console and a known kind.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> fields = fields_of(lines[i]);
    ASSERT_EQ(fields.size(), 5u) << lines[i];
    EXPECT_EQ(fields[0], std::to_string(i + 1));
    for (char c : fields[1]) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << fields[1];
    EXPECT_TRUE(fields[2] == "PSX" || fields[2] == "NDS") << lines[i];
    EXPECT_TRUE(fields[3] == "static" || fields[3] == "relative") << lines[i];
    keys.push_back(fields[1]);
  }
  // Sorting puts equal keys side by side, so when adjacent_find finds no equal neighbours, the
  // keys are unique.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "every key names one profile";
}

TEST_F(Cli, EveryListedKeyWorksInPlaceOfItsId) {
  put("game.ct", sample_table());
  // Each PSX profile is tried as a target, once by id and once by key; NDS rows are skipped
  // because source id 1 is a PSX profile and would be refused.
  for (const std::string& line : lines_of(run({"--list"}).out)) {
    const std::vector<std::string> fields = fields_of(line);
    if (fields[2] != "PSX") continue;
    // --mode static is always given, since relative targets ignore it and static ones need it.
    const Run_result by_id = run({"--from", "1", "--to", fields[0], "--mode", "static", "-o", "id.ct", "game.ct"});
    const Run_result by_key = run({"--from", "1", "--to", fields[1], "--mode", "static", "-o", "key.ct", "game.ct"});
    ASSERT_EQ(by_id.status, 0) << line << by_id.err;
    ASSERT_EQ(by_key.status, 0) << line << by_key.err;
    EXPECT_EQ(read_file(folder / "id.ct"), read_file(folder / "key.ct")) << line;
  }
}

// What it prints is what it did: output that never arrived is a failure, not a success.
TEST_F(Cli, FailsWhenTheStandardOutputCannotBeWritten) {
  // Writes to /dev/full fail for lack of space; the program must notice the failed write and exit
  // 1 with this message.
  const Run_result result = run_converter({"--list"}, folder.path(), "/dev/full");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tabvox-convert: the standard output could not be written\n");
}

TEST_F(Cli, PrintsItsVersion) {
  const Run_result result = run({"--version"});
  EXPECT_EQ(result.status, 0);
  // TABVOX_VERSION is a string literal, joined to the others at compile time.
  EXPECT_EQ(result.out, "tabvox-convert " TABVOX_VERSION "\n");
}

TEST_F(Cli, PrintsHelp) {
  // -h and --help must give the same usage text and exit 0.
  for (const char* flag : {"--help", "-h"}) {
    const Run_result result = run({flag});
    EXPECT_EQ(result.status, 0) << flag;
    EXPECT_THAT(result.out,
                HasSubstr("tabvox-convert --from P|auto|any --to P|any [--mode static|relative] [-o OUTPUT] [--dry-run]\n"
                          "                 [--force] [-n] [--report text|json] INPUT..."));
    EXPECT_THAT(result.out, HasSubstr("--list"));
    EXPECT_THAT(result.out, HasSubstr("Exit status"));
  }
}

// The manual is made from --help by help2man, but for the synopsis and the examples, which it
// cannot lay out: those say what --help says.
TEST_F(Cli, TheManualShowsTheExamplesAndFormsOfTheHelp) {
  // The help's example lines start after "Examples:" and its newline, 10 characters; each loses
  // its two leading spaces before the comparison.
  const std::string help = run({"--help"}).out;
  std::vector<std::string> examples;
  for (const std::string& line : lines_of(help.substr(help.find("Examples:\n") + 10))) examples.push_back(line.substr(2));
  // In the manual include, the examples sit between the .nf and .fi lines of the EXAMPLES section,
  // where roff leaves lines unfilled.
  const std::string manual = read_file(TABVOX_MANUAL_INCLUDE);
  const std::string section = manual.substr(manual.find("[=EXAMPLES]"));
  const std::size_t start = section.find(".nf\n") + 4;
  EXPECT_EQ(lines_of(section.substr(start, section.find(".fi\n") - start)), examples);
  const std::size_t synopsis_start = manual.find("[SYNOPSIS]");
  const std::string synopsis = manual.substr(synopsis_start, manual.find("[=DESCRIPTION]") - synopsis_start);
  // The synopsis in roff form: \fI and \fB switch to italic and bold, \fR switches back to roman,
  // and \- is a hyphen.
  for (const char* shown : {R"(\fIP\fR|\fBauto\fR|\fBany\fR \fB\-\-to\fR \fIP\fR|\fBany\fR)", R"([\fB\-\-force\fR])",
                            R"([\fB\-n\fR])", R"([\fB\-\-report\fR \fBtext\fR|\fBjson\fR])"}) {
    EXPECT_THAT(synopsis, HasSubstr(shown));
  }
}

// --- usage errors: exit 2, a message, nothing read or written ---

struct Usage_case {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const Usage_case& usage, std::ostream* out) { *out << usage.name; }

class Usage_error : public Cli, public ::testing::WithParamInterface<Usage_case> {};

// Two tables exist, so cases with several inputs have real files; the listing taken before the run
// must equal the one after, which shows nothing was written.
TEST_P(Usage_error, ExitsWithTwoAndWritesNothing) {
  put("game.ct", sample_table());
  put("other.ct", sample_table());
  const std::vector<std::string> before = folder.names();
  const Run_result result = run(GetParam().arguments);
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, HasSubstr(GetParam().message));
  // Every usage error points to --help.
  EXPECT_THAT(result.err, HasSubstr("--help"));
  EXPECT_EQ(folder.names(), before);
}

// Ids 0 and 20 lie outside the 19 built-in ids; a typo or the start of a key gets a suggestion; 1
// and 18 join PSX with NDS and are refused in either direction; with no arguments at all, the
// whole usage is shown.
INSTANTIATE_TEST_SUITE_P(
    Cli, Usage_error,
    ::testing::Values(
        Usage_case{"UnknownOption", {"--bogus", "--from", "1", "--to", "12", "game.ct"}, "--bogus"},
        Usage_case{"UnknownSourceKey", {"--from", "epsxe999", "--to", "12", "game.ct"}, "unknown profile \"epsxe999\" for --from"},
        Usage_case{"MisspelledSourceKey", {"--from", "epsxe17", "--to", "12", "game.ct"},
                   "unknown profile \"epsxe17\" for --from; did you mean epsxe170? (see --list for ids and keys)"},
        Usage_case{"MisspelledAny", {"--from", "1", "--to", "anny", "game.ct"}, "for --to; did you mean any?"},
        Usage_case{"TheStartOfAKey", {"--from", "1", "--to", "duck", "game.ct"},
                   "unknown profile \"duck\" for --to; did you mean duckstation?"},
        Usage_case{"AKeyThatWouldActOnTheTerminal", {"--from", "\x1b[2J", "--to", "12", "game.ct"},
                   "unknown profile \"\\e[2J\" for --from"},
        Usage_case{"IdZero", {"--from", "0", "--to", "12", "game.ct"}, "unknown profile \"0\""},
        Usage_case{"IdBeyondTheCatalogue", {"--from", "1", "--to", "20", "game.ct"}, "unknown profile \"20\""},
        Usage_case{"NegativeId", {"--from", "-1", "--to", "12", "game.ct"}, "--from"},
        Usage_case{"MissingModeForStaticTarget", {"--from", "12", "--to", "1", "game.ct"}, "--mode static|relative is required"},
        Usage_case{"UnknownMode", {"--from", "1", "--to", "2", "--mode", "fixed", "game.ct"}, "--mode"},
        Usage_case{"DifferentConsoles", {"--from", "1", "--to", "18", "game.ct"}, "different consoles"},
        Usage_case{"DifferentConsolesStaticTarget", {"--from", "18", "--to", "1", "--mode", "static", "game.ct"},
                   "different consoles"},
        Usage_case{"OutputWithSeveralInputs", {"--from", "1", "--to", "12", "-o", "out.ct", "game.ct", "other.ct"},
                   "-o can only be used with one input"},
        Usage_case{"EmptyOutput", {"--from", "1", "--to", "12", "-o", "", "game.ct"}, "-o needs a file path"},
        Usage_case{"NoInput", {"--from", "1", "--to", "12"}, "no input"},
        Usage_case{"NoTarget", {"--from", "1", "game.ct"}, "--to"},
        Usage_case{"NoSource", {"--to", "12", "game.ct"}, "--from"},
        Usage_case{"NothingAtAllShowsTheUsage", {},
                   "Usage:\n  tabvox-convert --list | --print-profiles\n  tabvox-convert --detect INPUT...\n"},
        Usage_case{"OptionWithoutValue", {"--from", "1", "game.ct", "--to"}, "--to"},
        Usage_case{"ListWithAnInput", {"--list", "game.ct"}, "--list takes no other options"},
        Usage_case{"ListWithAConversion", {"--list", "--from", "1", "--to", "12", "game.ct"}, "--list takes no other options"}),
    [](const ::testing::TestParamInfo<Usage_case>& info) { return info.param.name; });

// --- a failing entry: exit 1, the entry named, nothing written ---

struct Entry_case {
  const char* name;
  std::string table;
  std::vector<std::string> profiles;  // --from, --to and --mode with their values
  const char* message;                 // after "<input>: "
};

void PrintTo(const Entry_case& c, std::ostream* out) { *out << c.name; }

std::string pointer_table(const std::string& offsets) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CheatTable>\n  <CheatEntries>\n"
         "    <CheatEntry>\n      <Description>\"Lives\"</Description>\n"
         "      <Address>\"ePSXe.exe\"+4E8E8</Address>\n" + offsets + "    </CheatEntry>\n  </CheatEntries>\n</CheatTable>\n";
}

// epsxe205 to duckstation, a relative target that needs no --mode.
const std::vector<std::string> to_duckstation{"--from", "epsxe205", "--to", "duckstation"};
// epsxe205 to epsxe202, a static target, so --mode static is given.
const std::vector<std::string> to_epsxe202{"--from", "epsxe205", "--to", "epsxe202", "--mode", "static"};

class Entry_failure : public Cli, public ::testing::WithParamInterface<Entry_case> {};

TEST_P(Entry_failure, NamesTheEntryAndLeavesTheOutputAsItWas) {
  // The existing output holds CRLF and the raw bytes 0x01 and 0xFF, so any rewrite, even one that
  // only changed line endings, would show in the byte comparison.
  const std::string existing = "an earlier conversion, byte for byte\r\n\x01\xFF";
  put("game.ct", GetParam().table);
  put("game_converted.ct", existing);
  std::vector<std::string> arguments = GetParam().profiles;
  arguments.push_back("game.ct");
  const Run_result result = run(arguments);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string("tabvox-convert: game.ct: ") + GetParam().message + "\n");
  EXPECT_EQ(read_file(folder / "game_converted.ct"), existing);
  EXPECT_EQ(read_file(folder / "game.ct"), GetParam().table);
  // Only the two files remain, so no temporary file is left behind.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"game.ct", "game_converted.ct"})) << "no temporary left";
}

// Entry n of table_with_addresses starts on line 4 + 6n; entry 0 is a good one.
INSTANTIATE_TEST_SUITE_P(
    Cli, Entry_failure,
    ::testing::Values(
        Entry_case{"NotHexadecimal", table_with_addresses({"00D9C8A4", "?12"}), to_duckstation,
                   "line 10, entry \"Entry 1\": Address \"?12\": not a hexadecimal number"},
        Entry_case{"BarePrefix", table_with_addresses({"00D9C8A4", "0x"}), to_epsxe202,
                   "line 10, entry \"Entry 1\": Address \"0x\": not a hexadecimal number"},
        Entry_case{"OutOfRange", table_with_addresses({"00D9C8A4", "10000000000000000"}), to_duckstation,
                   "line 10, entry \"Entry 1\": Address \"10000000000000000\": number out of the signed 64-bit range"},
        Entry_case{"EmptyAddress", table_with_addresses({"00D9C8A4", ""}), to_epsxe202,
                   "line 10, entry \"Entry 1\": Address has no text"},
        Entry_case{"Dereference", table_with_addresses({"00D9C8A4", "[\"ePSXe.exe\"+4E8E8]+100"}), to_duckstation,
                   "line 10, entry \"Entry 1\": Address \"[\"ePSXe.exe\"+4E8E8]+100\": a pointer dereference, which "
                   "cannot be converted"},
        Entry_case{"ModuleRelativeAgainstRelativeSource", table_with_addresses({"+10", "\"pcsx.exe\"+C8E08"}),
                   {"--from", "pcsx-ver2", "--to", "epsxe205", "--mode", "static"},
                   "line 10, entry \"Entry 1\": Address \"\"pcsx.exe\"+C8E08\": module-relative, but pcsx 1.5 deb "
                   "Ver2 has no fixed module address"},
        Entry_case{"EmptyOffset", pointer_table("      <Offsets>\n        <Offset/>\n      </Offsets>\n"), to_epsxe202,
                   "line 4, entry \"Lives\": Offset has no text"},
        Entry_case{"OffsetsWithoutOffset", pointer_table("      <Offsets/>\n"), to_epsxe202,
                   "line 4, entry \"Lives\": Offsets holds no Offset"},
        Entry_case{"OffsetNotHexadecimal", pointer_table("      <Offsets>\n        <Offset>G8B2</Offset>\n      </Offsets>\n"),
                   to_epsxe202, "line 4, entry \"Lives\": Offset \"G8B2\": not a hexadecimal number"}),
    [](const ::testing::TestParamInfo<Entry_case>& info) { return info.param.name; });

TEST_F(Cli, AFailingEntryLeavesTheInputIntactWhenItIsAlsoTheOutput) {
  const std::string table = table_with_addresses({"00D9C8A4", "?12"});
  put("game.ct", table);
  const Run_result result = run({"--from", "1", "--to", "12", "-o", "game.ct", "game.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("game.ct: line 10"));
  EXPECT_EQ(read_file(folder / "game.ct"), table);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"game.ct"});
}

// --- several inputs: each failure reported, the others still converted ---

TEST_F(Cli, ConvertsTheOtherInputsWhenOneFails) {
  put("first.ct", sample_table());
  put("bad.ct", table_with_addresses({"?zz"}));
  put("last.ct", sample_table());
  // bad.ct fails on an entry and missing.ct while loading; first.ct and last.ct are still
  // converted, and the status is 1.
  const Run_result result = run({"--from", "1", "--to", "12", "first.ct", "bad.ct", "missing.ct", "last.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(lines_of(result.out), (std::vector<std::string>{"first.ct: saved to " + full("first_converted.ct"),
                                                            "last.ct: saved to " + full("last_converted.ct")}));
  const std::vector<std::string> errors = lines_of(result.err);
  ASSERT_EQ(errors.size(), 2u) << result.err;
  // The errors come in input order, one line each.
  EXPECT_THAT(errors[0], HasSubstr("bad.ct: line 4, entry \"Entry 0\": Address \"?zz\""));
  EXPECT_THAT(errors[1], HasSubstr("missing.ct: "));
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"bad.ct", "first.ct", "first_converted.ct", "last.ct", "last_converted.ct"}));
}

// a.ct and a.cta both derive a_converted.ct, since only the extension is replaced; the later input
// is refused rather than overwriting the first one's output.
TEST_F(Cli, NeverLetsOneInputOverwriteAnothersOutput) {
  put("a.ct", sample_table());
  put("a.cta", table_with_addresses({"00D9C8A4"}));
  const Run_result result = run({"--from", "1", "--to", "12", "a.ct", "a.cta"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "a.ct: saved to " + full("a_converted.ct") + "\n");
  EXPECT_EQ(result.err, "tabvox-convert: a.cta: not saved: a_converted.ct: it was already written for an earlier input\n");
  // Hero HP comes from the sample's conversion; the one-entry table's entry is named Entry 0, so
  // finding it shows that the first output was kept.
  EXPECT_THAT(read_file(folder / "a_converted.ct"), HasSubstr("Hero HP")) << "the first input's output stays";
}

// Every path is known before anything is written: an output that is a later input is refused
// up front, naming both, and that input is converted as the user had it; a dry run says the same.
TEST_F(Cli, NeverReplacesAnInputBeforeItIsRead) {
  put("a.ct", sample_table());
  const std::string edited = table_with_addresses({"00D9C8A4"});
  // a_converted.ct is both a.ct's derived output and a later input that holds an edited table.
  put("a_converted.ct", edited);
  const std::string refusal = "tabvox-convert: a.ct: not saved: a_converted.ct: it is also the input a_converted.ct, "
                              "given later: it would replace that table before it is read\n";
  // The dry run refuses a.ct's output up front and still reports what would happen to
  // a_converted.ct.
  const Run_result dry = run({"--from", "1", "--to", "12", "--dry-run", "a.ct", "a_converted.ct"});
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.err, refusal);
  EXPECT_EQ(dry.out, "a_converted.ct: would be saved to " + full("a_converted_converted.ct") + "\n");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.ct", "a_converted.ct"}));

  const Run_result result = run({"--from", "1", "--to", "12", "a.ct", "a_converted.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, refusal);
  EXPECT_EQ(result.out, "a_converted.ct: saved to " + full("a_converted_converted.ct") + "\n");
  // The edited table survives and is converted as the user had it.
  EXPECT_EQ(read_file(folder / "a_converted.ct"), edited);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.ct", "a_converted.ct", "a_converted_converted.ct"}));
}

// A table above the size limit is refused from its size (a sparse file of 100 GB takes no room
// on the disk), in every form that loads tables, and the next input is still handled.
TEST_F(Cli, RefusesATableTooLargeToLoadAndGoesOnWithTheNext) {
  put("huge.ct", sample_table());
  // std::uintmax_t{100} << 30 is 100 GiB; resize_file extends the file sparsely, so the refusal
  // has to come from the file's size, not from reading it.
  fs::resize_file(folder / "huge.ct", std::uintmax_t{100} << 30);
  put("game.ct", sample_table());
  const std::string refusal = "tabvox-convert: huge.ct: too large to load: 100 GiB, over the 1 GiB limit\n";
  // The same refusal in each form that loads tables: --detect, --from auto and a named source.
  for (const std::vector<std::string>& form : {std::vector<std::string>{"--detect"},
                                               {"--from", "auto", "--to", "duckstation"},
                                               {"--from", "epsxe205", "--to", "duckstation"}}) {
    std::vector<std::string> arguments = form;
    arguments.insert(arguments.end(), {"huge.ct", "game.ct"});
    const Run_result result = run(arguments);
    EXPECT_EQ(result.status, 1) << form[0];
    EXPECT_EQ(result.err, refusal) << form[0];
    EXPECT_THAT(result.out, HasSubstr("game.ct: ")) << form[0];
  }
  // game_converted.ct is the only new file; huge.ct got no output in any form.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"game.ct", "game_converted.ct", "huge.ct"}));
}

// Through a link to its own folder, the second input's derived output is the first one's file.
TEST_F(Cli, NeverLetsOneInputOverwriteAnothersOutputThroughAFolderLink) {
  put("a.ct", sample_table());
  // link points at the folder itself, so link/a_converted.ct is the same file as a_converted.ct,
  // and the program must see through the link.
  fs::create_directory_symlink(".", folder / "link");
  put("a.cta", table_with_addresses({"00D9C8A4"}));
  const Run_result result = run({"--from", "1", "--to", "12", "a.ct", "link/a.cta"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "a.ct: saved to " + full("a_converted.ct") + "\n");
  // The message keeps the paths as they were given, with link/ in front.
  EXPECT_EQ(result.err,
            "tabvox-convert: link/a.cta: not saved: link/a_converted.ct: it was already written for an earlier input\n");
  EXPECT_THAT(read_file(folder / "a_converted.ct"), HasSubstr("Hero HP")) << "the first input's output stays";
}

// No file is ever put beside a device: /dev/stdin_converted.ct would land among the devices.
TEST_F(Cli, AnInputUnderDevNeedsAnOutputPath) {
  // Checked first, so the final check speaks only of this run.
  ASSERT_FALSE(fs::exists("/dev/stdin_converted.ct"));
  // The derived output would be /dev/stdin_converted.ct, so the input is refused without -o.
  const Run_result result = run({"--from", "1", "--to", "12", "/dev/stdin"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tabvox-convert: /dev/stdin: not converted: an input under /dev or /proc needs -o OUTPUT\n");
  EXPECT_FALSE(fs::exists("/dev/stdin_converted.ct"));

  // Named, the output is fine; standard input here is /dev/null, which is no table.
  const Run_result named = run({"--from", "1", "--to", "12", "-o", "out.ct", "/dev/stdin"});
  // run_converter opens /dev/null as standard input, which is not a regular file, so the run fails
  // and out.ct is never made.
  EXPECT_EQ(named.err, "tabvox-convert: /dev/stdin: it is not a regular file\n");
  EXPECT_TRUE(folder.names().empty());
}

// --- inputs and outputs that cannot be used: exit 1, the file and the cause named ---

TEST_F(Cli, ReportsAMissingInput) {
  const Run_result result = run({"--from", "1", "--to", "12", "nowhere.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tabvox-convert: nowhere.ct: No such file or directory\n");
  EXPECT_TRUE(folder.names().empty());
}

TEST_F(Cli, ReportsAFolderAsInput) {
  // A folder whose name ends in .ct is still refused, because it is not a file.
  fs::create_directory(folder / "tables.ct");
  const Run_result result = run({"--from", "1", "--to", "12", "tables.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tabvox-convert: tables.ct: it is a folder, not a file\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"tables.ct"});
}

TEST_F(Cli, ReportsAnEmptyOrMalformedInput) {
  put("empty.ct", "");
  // CheatEntries is opened but never closed, so </CheatTable> does not match the element it
  // closes.
  put("broken.ct", "<CheatTable>\n  <CheatEntries>\n</CheatTable>\n");
  const Run_result result = run({"--from", "1", "--to", "12", "empty.ct", "broken.ct"});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> errors = lines_of(result.err);
  ASSERT_EQ(errors.size(), 2u) << result.err;
  // An empty file gets its own message rather than an XML error.
  EXPECT_EQ(errors[0], "tabvox-convert: empty.ct: the file is empty or holds no XML element");
  EXPECT_EQ(errors[1], "tabvox-convert: broken.ct: line 2: not well-formed XML: an end tag does not match the element it closes");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"broken.ct", "empty.ct"}));
}

TEST_F(Cli, ReportsAMissingOutputFolder) {
  put("game.ct", sample_table());
  // The output's folder does not exist; the error names the input, then the output path, then the
  // system's reason.
  const Run_result result = run({"--from", "1", "--to", "12", "-o", "no such folder/game.ct", "game.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("tabvox-convert: game.ct: not saved: no such folder/game.ct: "));
  EXPECT_THAT(result.err, HasSubstr("No such file or directory"));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"game.ct"});
}

TEST_F(Cli, ReportsAFolderAsOutput) {
  put("game.ct", sample_table());
  fs::create_directory(folder / "out");
  // -o names a folder; the run refuses it and puts nothing inside.
  const Run_result result = run({"--from", "1", "--to", "12", "-o", "out", "game.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tabvox-convert: game.ct: not saved: out: it is a folder, not a file\n");
  EXPECT_TRUE(names_in(folder / "out").empty());
}

TEST_F(Cli, ReportsAReadOnlyOutputFolderAndLeavesItsFileAlone) {
  put("game.ct", sample_table());
  const fs::path locked = folder / "locked";
  fs::create_directory(locked);
  write_file(locked / "game.ct", "kept as it was");
  // Read and search only for the owner, so no new file can be created in it, unless the tests run
  // as root.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  fs::path output_folder = locked;
  if (can_create_in(locked)) output_folder = "/sys";  // running as root: a folder even root cannot write to
  // If even /sys accepts a new file, there is no refusing folder at hand and the test is skipped.
  if (can_create_in(output_folder)) GTEST_SKIP() << "no folder here refuses new files";

  const std::string output = (output_folder / "game.ct").string();
  const Run_result result = run({"--from", "1", "--to", "12", "-o", output, "game.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, HasSubstr("tabvox-convert: game.ct: not saved: " + output + ": "));
  // The existing file keeps its text, nothing new appears in locked, and nothing was made in /sys.
  EXPECT_EQ(read_file(locked / "game.ct"), "kept as it was");
  EXPECT_EQ(names_in(locked), std::vector<std::string>{"game.ct"});
  EXPECT_FALSE(fs::exists("/sys/game.ct"));
}

}  // namespace
}  // namespace cli_test

// --- every failing entry, dry runs and reports ---
namespace cli_test {
namespace {

TEST_F(Cli, NamesEveryFailingEntryOnItsOwnLine) {
  put("bad.ct", table_with_addresses({"?zz", "00D9C8A4", "?yy"}));
  const Run_result result = run({"--from", "1", "--to", "12", "bad.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(lines_of(result.err),
            (std::vector<std::string>{
                "tabvox-convert: bad.ct: line 4, entry \"Entry 0\": Address \"?zz\": not a hexadecimal number",
                "tabvox-convert: bad.ct: line 16, entry \"Entry 2\": Address \"?yy\": not a hexadecimal number"}));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"bad.ct"});
}

TEST_F(Cli, ADryRunChecksEverythingAndWritesNothing) {
  put("game.ct", sample_table());
  put("bad.ct", table_with_addresses({"?zz"}));
  // A dry run still loads and converts every input: the bad entry and the missing file are
  // reported and the status is 1, but no file is made.
  const Run_result result = run({"--from", "1", "--to", "12", "--dry-run", "game.ct", "bad.ct", "missing.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "game.ct: would be saved to " + full("game_converted.ct") + "\n");
  const std::vector<std::string> errors = lines_of(result.err);
  ASSERT_EQ(errors.size(), 2u) << result.err;
  EXPECT_THAT(errors[0], HasSubstr("bad.ct: line 4, entry \"Entry 0\""));
  EXPECT_THAT(errors[1], HasSubstr("missing.ct: No such file or directory"));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"bad.ct", "game.ct"}));
}

// ePSXe 1.7.0's places, which the ePSXe 2.0.5 source reads as outside console memory.
const std::vector<std::string> epsxe170_places = {"\"ePSXe.exe\"+54C120", "\"ePSXe.exe\"+54C220"};

// Source id 1, ePSXe 2.0.5, does not fit: both entries land outside its console memory, so the
// conversion stops and points to the profile detection prefers and to --force.
TEST_F(Cli, RefusesATableThatDoesNotFitItsSource) {
  put("game.ct", table_with_addresses(epsxe170_places));
  const Run_result result = run({"--from", "1", "--to", "12", "game.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "tabvox-convert: game.ct: does not fit ePSXe 2.0.5 (epsxe205): 2 of 2 converted entries fall outside its "
            "console memory; it looks made for ePSXe 1.7.0 (epsxe170); --force converts it anyway\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"game.ct"});
}

// The fit is checked before anything is replaced: the file at the output, here the input itself,
// stays as it was, and the refusal tells only what happened.
TEST_F(Cli, ARefusedTableLeavesTheFileItWouldHaveReplaced) {
  const std::string table = table_with_addresses(epsxe170_places);
  put("game.ct", table);
  const Run_result result = run({"--from", "1", "--to", "12", "-o", "game.ct", "game.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("does not fit ePSXe 2.0.5"));
  // The refusal speaks only of the failed fit and never says that entries were converted.
  EXPECT_THAT(result.err, Not(HasSubstr("entries converted")));
  EXPECT_EQ(read_file(folder / "game.ct"), table);
}

TEST_F(Cli, ForceConvertsATableThatDoesNotFitItsSourceAndWarns) {
  put("game.ct", table_with_addresses(epsxe170_places));
  const Run_result result = run({"--from", "1", "--to", "12", "--force", "game.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "game.ct: saved to " + full("game_converted.ct") + "\n");
  const std::vector<std::string> warnings = lines_of(result.err);
  ASSERT_EQ(warnings.size(), 2u) << result.err;
  EXPECT_EQ(warnings[0], "game.ct: warning: 2 entries lie outside the console's memory (0 to 1FFFFF) — lines 4, 10");
  EXPECT_THAT(warnings[1], testing::StartsWith("game.ct: warning: 2 of 2 converted entries are outside"));
}

TEST_F(Cli, PrintsWarningsWithoutAReport) {
  put("game.ct", table_with_addresses({"00D9C8A4", "00D9C8A8", "0"}));
  const Run_result result = run({"--from", "1", "--to", "12", "game.ct"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "game.ct: warning: line 16: location -D12020 is outside the console's memory (0 to 1FFFFF)\n");
}

// Entries that share a warning get one line on standard error, with their count and first
// lines; the text report and the JSON still list each of them.
TEST_F(Cli, GroupsTheWarningsOfEntriesThatShareOne) {
  put("game.ct", table_with_addresses({"00D9C8A4", "0", "00D9C8A4", "0", "00D9C8A4", "0", "00D9C8A4", "0", "00D9C8A4",
                                       "00D9C8A4"}));
  const Run_result result = run({"--from", "1", "--to", "12", "--report", "text", "game.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "game.ct: warning: 4 entries lie outside the console's memory (0 to 1FFFFF) — lines 10, 22, 34, …\n");
  // The text report gives one line to each of the ten entries and each of the four warnings, plus
  // four further lines.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1 + 1 + 10 + 1 + 4 + 1) << result.out;
  EXPECT_THAT(result.out, HasSubstr("  line 46   outside-memory  location -D12020 is outside the console's memory"));

  const nlohmann::json warnings =
      nlohmann::json::parse(run({"--from", "1", "--to", "12", "--report", "json", "game.ct"}).out)["inputs"][0]["warnings"];
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[3], nlohmann::json::parse(R"json({"kind": "outside-memory", "line": 46,
      "message": "location -D12020 is outside the console's memory (0 to 1FFFFF)"})json"));
}

TEST_F(Cli, ReportJsonOfATableThatDoesNotFitItsSource) {
  put("game.ct", table_with_addresses(epsxe170_places));
  const Run_result result = run({"--from", "1", "--to", "12", "--report", "json", "game.ct"});
  EXPECT_EQ(result.status, 1);
  const nlohmann::json input = nlohmann::json::parse(result.out).at("inputs").at(0);
  // Stage check: the table was loaded and converted and failed at the fit check, and both entries
  // are still reported.
  EXPECT_EQ(input.at("stage"), "check");
  EXPECT_EQ(input.at("saved"), false);
  EXPECT_THAT(input.at("error").get<std::string>(), HasSubstr("game.ct: does not fit ePSXe 2.0.5 (epsxe205)"));
  EXPECT_EQ(input.at("entries").size(), 2u);
}

TEST_F(Cli, ReportTextFollowsEachResultLine) {
  put("game.ct", sample_table());
  const Run_result result = run({"--from", "1", "--to", "12", "--report", "text", "game.ct"});
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> lines = lines_of(result.out);
  // The report follows the result line: a header, five entry rows (the sample's four converted
  // entries and one without an address) and the summary.
  ASSERT_EQ(lines.size(), 8u) << result.out;
  EXPECT_EQ(lines[0], "game.ct: saved to " + full("game_converted.ct"));
  EXPECT_THAT(lines[1], HasSubstr("description"));
  EXPECT_THAT(lines[2], HasSubstr("Gold"));
  // Each converted row shows the address before and after, with the place in console memory in
  // brackets.
  EXPECT_THAT(lines[2], HasSubstr("00D9C8A4 → \"duckstation-qt-x64-ReleaseLTCG.exe\"+6D16D8 [8A884]"));
  EXPECT_THAT(lines[3], HasSubstr("unchanged (no-address)"));
  EXPECT_EQ(lines[7], "4 entries converted, 1 left as they are, 0 warnings.");
}

TEST_F(Cli, ReportJsonIsTheOnlyThingOnStandardOutput) {
  put("game.ct", sample_table());
  const Run_result result =
      run({"--from", "epsxe205", "--to", "2", "--mode", "static", "--report", "json", "game.ct", "missing.ct"});
  EXPECT_EQ(result.status, 1);
  // With a JSON report, the result lines move to standard error so that the JSON alone fills
  // standard output; the two lines there are game.ct's saved line and missing.ct's error.
  const nlohmann::json report = nlohmann::json::parse(result.out);  // throws when anything else is there
  EXPECT_EQ(lines_of(result.err).size(), 2u) << result.err;
  EXPECT_THAT(result.err, HasSubstr("game.ct: saved to " + full("game_converted.ct")));
  EXPECT_EQ(report.at("tabvox_report"), 1);
  ASSERT_EQ(report.at("inputs").size(), 2u);

  // inputs follows the order of the arguments.
  const nlohmann::json& saved = report["inputs"][0];
  EXPECT_EQ(saved.at("input"), "game.ct");
  EXPECT_EQ(saved.at("output"), full("game_converted.ct"));
  EXPECT_EQ(saved.at("saved"), true);
  EXPECT_EQ(saved.at("dry_run"), false);
  EXPECT_EQ(saved.at("from"), "epsxe205");
  EXPECT_EQ(saved.at("to"), "epsxe202");
  EXPECT_EQ(saved.at("mode"), "static");
  EXPECT_TRUE(saved.at("error").is_null());
  EXPECT_EQ(saved.at("summary"), nlohmann::json::parse(R"({"converted": 4, "unchanged": 1, "failed": 0, "warnings": 0})"));
  const nlohmann::json& gold = saved.at("entries").at(0);
  // Gold at 00D9C8A4 lies at place 8A884 and becomes 935140 + 8A884 = 9BF9C4 for the static
  // epsxe202 target.
  EXPECT_EQ(gold, nlohmann::json::parse(R"({"line": 4, "description": "Gold", "status": "converted", "reason": null,
      "before": {"address": "00D9C8A4", "offsets": []}, "after": {"address": "9BF9C4", "offsets": []},
      "location": "8A884"})"));
  EXPECT_THAT(read_file(folder / "game_converted.ct"), HasSubstr("<Address>9BF9C4</Address>"));

  const nlohmann::json& missing = report["inputs"][1];
  EXPECT_EQ(missing.at("saved"), false);
  EXPECT_TRUE(missing.at("output").is_null());
  EXPECT_THAT(missing.at("error").get<std::string>(), HasSubstr("missing.ct: No such file or directory"));
  // missing.ct failed at stage load, so it has no output path and no entries.
  EXPECT_EQ(missing.at("stage"), "load");
  EXPECT_TRUE(missing.at("entries").empty());
}

TEST_F(Cli, ReportJsonOfADryRun) {
  put("game.ct", sample_table());
  const Run_result result = run({"--from", "1", "--to", "12", "--dry-run", "--report", "json", "game.ct"});
  EXPECT_EQ(result.status, 0);
  const nlohmann::json input = nlohmann::json::parse(result.out).at("inputs").at(0);
  EXPECT_EQ(input.at("dry_run"), true);
  EXPECT_EQ(input.at("saved"), false);
  EXPECT_EQ(input.at("output"), full("game_converted.ct"));
  // relative is duckstation's style and is reported though no --mode was given; the dry run writes
  // nothing.
  EXPECT_EQ(input.at("mode"), "relative");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"game.ct"});
}

}  // namespace
}  // namespace cli_test
