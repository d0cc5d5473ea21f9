// The console-memory finder as a converted table holds it, run in Lua 5.3 against a stand-in for
// the memory editor (memory_editor.lua) in the processes of scenes.lua.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "any/console_memory_finder.h"
#include "tabvox/profile_list.h"
#include "text/address_text.h"

namespace {

// A symbol as the editor holds it: where it is, and whether the table would save it.
struct Symbol {
  lua_Integer address = 0;
  bool saved = false;
  bool operator==(const Symbol& other) const { return address == other.address && saved == other.saved; }
};

void PrintTo(const Symbol& symbol, std::ostream* out) {
  *out << std::hex << "0x" << symbol.address << (symbol.saved ? " (saved)" : " (not saved)");
}

using Registered = std::map<std::string, Symbol>;

// Where a table converted by an older Tabvox had the symbol saved: it is registered again at this
// address when the table is loaded, before the finder is ticked.
constexpr lua_Integer stale_address = 0x7FF5B0000000;

// The catalogue and a user's profiles file: PCSX-Redux (PSX, its memory mapped), an executable
// whose name would end a Lua string or the {$lua} block if it were written in as it is, and two
// emulators of a console Tabvox knows nothing of.
const tabvox::Profile_list& known_profiles() {
  static const tabvox::Profile_list list = [] {
    tabvox::Profile_definition redux{.key = "pcsx-redux", .name = "PCSX-Redux", .version = "0.99", .console = "PSX",
                                     .pointer = R"("pcsx-redux.exe"+1A2B3C8)"};
    tabvox::Profile_definition odd{.key = "odd-name", .name = "Odd", .version = "1", .console = "PSX",
                                   .pointer = R"("odd\ {$asm} ]] name.exe"+1000)"};
    tabvox::Profile_definition mgba{.key = "mgba", .name = "mGBA", .version = "0.10", .console = "GBA",
                                    .pointer = R"("mGBA.exe"+1F0A8)", .memory_size = 0x40000};
    tabvox::Profile_definition vba{.key = "vba-m", .name = "VisualBoyAdvance-M", .version = "2.1", .console = "GBA",
                                   .fixed_address = true, .address = 0x2A00000, .module_base = 0x400000,
                                   .pointer = R"("visualboyadvance-m.exe"+2A4F10)", .memory_size = 0x40000};
    return tabvox::Profile_list({redux, odd, mgba, vba});
  }();
  return list;
}

std::vector<const Emulator*> profiles_of(const std::string& console) {
  std::vector<const Emulator*> profiles;
  for (const Emulator* profile : known_profiles().all()) {
    if (profile->get_console_name() == console) profiles.push_back(profile);
  }
  return profiles;
}

const Emulator& profile_named(const std::string& key) { return *known_profiles().find(key); }

// The two parts of the finder entry's AssemblerScript the memory editor runs: the {$lua} block of
// [ENABLE], and what [DISABLE] assembles.
struct Script_parts {
  std::string lua;
  std::string disable;
};

Script_parts script_parts(const std::string& assembler_script) {
  const std::string start = "[ENABLE]\n{$lua}\n";
  const std::string end = "{$asm}\n[DISABLE]\n";
  EXPECT_EQ(assembler_script.substr(0, start.size()), start);
  const std::size_t at = assembler_script.find(end);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no [DISABLE] after the block";
    return {};
  }
  Script_parts parts{assembler_script.substr(start.size(), at - start.size()), assembler_script.substr(at + end.size())};
  EXPECT_EQ(parts.lua.find("{$"), std::string::npos) << "the block holds another section";
  EXPECT_EQ(parts.disable, "unregistersymbol(consoleRAM)\n");
  return parts;
}

void set_field(lua_State* lua, const char* name, const std::string& value) {
  lua_pushstring(lua, value.c_str());
  lua_setfield(lua, -2, name);
}

void set_field(lua_State* lua, const char* name, lua_Integer value) {
  lua_pushinteger(lua, value);
  lua_setfield(lua, -2, name);
}

void set_field(lua_State* lua, const char* name, bool value) {
  lua_pushboolean(lua, value);
  lua_setfield(lua, -2, name);
}

// A profile as scenes.lua reads it.
void push_profile(lua_State* lua, const Emulator& profile) {
  lua_newtable(lua);
  set_field(lua, "key", profile.get_key());
  set_field(lua, "console", profile.get_console_name());
  set_field(lua, "pointer", profile.get_offset());
  const std::string_view base = tabvox::address_base(profile.get_offset());
  if (tabvox::is_module_name(base)) set_field(lua, "executable", std::string(base));
  set_field(lua, "static", profile.is_static());
  if (profile.is_static()) set_field(lua, "address", static_cast<lua_Integer>(profile.get_address()));
  if (const auto module_base = profile.get_module_base()) {
    set_field(lua, "module_base", static_cast<lua_Integer>(*module_base));
  }
}

// What a scene asks for; the fields it does not use are left out of the table.
struct Scene {
  std::string name;
  std::string console = "PSX";
  std::string profile_key;  // c.profile
  std::string executable;
  std::string variant;
  bool relocated = false;
  bool mapped = false;
  bool scan_mapped = false;
  bool syntaxcheck = false;   // the editor checking the script rather than enabling it
  bool stale_symbol = false;  // consoleRAM as a table saved with the symbol left it
  bool untick = false;        // the entry is unticked again after it was ticked
};

struct Finder_run {
  std::optional<lua_Integer> console_memory;  // where the scene put it
  std::optional<std::string> process;
  std::string error;                    // the finder's error message; empty when it ran through
  std::optional<std::string> returned;  // the text the block gave the assembler
  Registered registered;
  std::vector<std::string> shown;  // showMessage's texts
  lua_Integer open_lists = 0;
};

class Lua {
 public:
  Lua() : state(luaL_newstate()) { luaL_openlibs(state); }
  ~Lua() { lua_close(state); }
  Lua(const Lua&) = delete;
  Lua& operator=(const Lua&) = delete;
  lua_State* get() const { return state; }

  // Runs the function on the stack with `arguments` values above it; leaves one result.
  void call(int arguments) {
    if (lua_pcall(state, arguments, 1, 0) != LUA_OK) FAIL() << lua_tostring(state, -1);
  }
  void run_file(const std::string& path, int arguments_on_stack = 0) {
    if (luaL_loadfile(state, path.c_str()) != LUA_OK) FAIL() << lua_tostring(state, -1);
    lua_insert(state, -1 - arguments_on_stack);
    call(arguments_on_stack);
  }
  // Calls editor[name](arguments...), leaving its one result.
  template <typename... Text>
  void call_editor(int editor, const char* name, const Text&... arguments) {
    lua_getfield(state, editor, name);
    (lua_pushstring(state, std::string(arguments).c_str()), ...);
    call(sizeof...(arguments));
  }

 private:
  lua_State* state;
};

void push_scene(lua_State* lua, const Scene& scene) {
  lua_newtable(lua);
  set_field(lua, "console", scene.console);
  lua_newtable(lua);
  lua_Integer index = 1;
  for (const Emulator* profile : profiles_of(scene.console)) {
    push_profile(lua, *profile);
    lua_rawseti(lua, -2, index++);
  }
  lua_setfield(lua, -2, "profiles");
  if (!scene.profile_key.empty()) {
    push_profile(lua, profile_named(scene.profile_key));
    lua_setfield(lua, -2, "profile");
  }
  if (!scene.executable.empty()) set_field(lua, "executable", scene.executable);
  if (!scene.variant.empty()) set_field(lua, "variant", scene.variant);
  set_field(lua, "relocated", scene.relocated);
  set_field(lua, "mapped", scene.mapped);
  set_field(lua, "scan_mapped", scene.scan_mapped);
}

Registered registered_symbols(lua_State* lua) {
  Registered registered;
  lua_pushnil(lua);
  while (lua_next(lua, -2) != 0) {
    lua_getfield(lua, -1, "address");
    lua_getfield(lua, -2, "saved");
    registered[lua_tostring(lua, -4)] = {lua_tointeger(lua, -2), lua_toboolean(lua, -1) != 0};
    lua_pop(lua, 3);
  }
  return registered;
}

std::vector<std::string> texts(lua_State* lua) {
  std::vector<std::string> list;
  const auto count = static_cast<lua_Integer>(lua_rawlen(lua, -1));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(lua, -1, i);
    list.emplace_back(lua_tostring(lua, -1));
    lua_pop(lua, 1);
  }
  return list;
}

// Ticks the finder entry: the editor runs the block and assembles what it returns.
void tick(Lua& lua, int editor, const Script_parts& script, Finder_run& run) {
  lua_State* state = lua.get();
  if (luaL_loadbuffer(state, script.lua.data(), script.lua.size(), "=finder") != LUA_OK) {
    ADD_FAILURE() << lua_tostring(state, -1);
    return;
  }
  if (lua_pcall(state, 0, 1, 0) != LUA_OK) {
    run.error = lua_tostring(state, -1);
  } else if (lua_type(state, -1) == LUA_TSTRING) {
    run.returned = lua_tostring(state, -1);
    lua.call_editor(editor, "assemble", *run.returned);
  } else if (!lua_isnil(state, -1)) {
    ADD_FAILURE() << "the block returned a " << luaL_typename(state, -1);
  }
  lua_settop(state, editor);
}

// Builds the scene, then ticks the finder written out for the scene's console.
Finder_run run_finder(const Scene& scene) {
  Lua lua;
  lua_State* state = lua.get();
  Finder_run run;
  lua.run_file(TABVOX_FINDER_TEST_DIR "/memory_editor.lua");
  const int editor = lua_gettop(state);
  lua_pushvalue(state, editor);
  lua.run_file(TABVOX_FINDER_TEST_DIR "/scenes.lua", 1);
  lua_getfield(state, -1, scene.name.c_str());
  push_scene(state, scene);
  lua.call(1);
  if (lua_isinteger(state, -1)) run.console_memory = lua_tointeger(state, -1);
  lua_settop(state, editor);
  if (scene.stale_symbol) {
    lua_getfield(state, editor, "add_saved_symbol");
    lua_pushstring(state, "consoleRAM");
    lua_pushinteger(state, stale_address);
    lua.call(2);
    lua_settop(state, editor);
  }

  lua_pushboolean(state, scene.syntaxcheck);
  lua_setglobal(state, "syntaxcheck");
  const Script_parts script = script_parts(tabvox::finder_assembler_script(scene.console, profiles_of(scene.console)));
  tick(lua, editor, script, run);
  if (scene.untick) lua.call_editor(editor, "assemble", script.disable);
  lua_settop(state, editor);

  if (lua_getglobal(state, "process") == LUA_TSTRING) run.process = lua_tostring(state, -1);
  lua.call_editor(editor, "registered");
  run.registered = registered_symbols(state);
  lua.call_editor(editor, "shown");
  run.shown = texts(state);
  lua.call_editor(editor, "open_lists");
  run.open_lists = lua_tointeger(state, -1);
  return run;
}

std::string hex(lua_Integer value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

// Found: the block hands consoleRAM to the assembler, which registers it where console memory is,
// never to be saved with the table, in place of any older registration; nothing is shown.
void expect_found(const Finder_run& run) {
  ASSERT_TRUE(run.console_memory.has_value()) << "the scene has no console memory";
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.shown, std::vector<std::string>{});
  EXPECT_EQ(run.returned, "define(consoleRAM," + hex(*run.console_memory) + ")\nregistersymbol(consoleRAM)");
  EXPECT_EQ(run.registered, (Registered{{"consoleRAM", {*run.console_memory, false}}}));
  EXPECT_EQ(run.open_lists, 0) << "a StringList from AOBScan was not destroyed";
}

// What a failure message says, and what it must not: advice that cannot help.
struct Message_parts {
  std::vector<std::string> says;
  std::vector<std::string> never_says;
};

// The failure is shown in a box and raised as it is; nothing is registered (a symbol an older
// table saved stays as it was), and the message says what was wrong and what to do.
void expect_failure(const Finder_run& run, const Message_parts& message, bool stale_symbol) {
  EXPECT_FALSE(run.console_memory.has_value()) << "the scene has console memory to find";
  EXPECT_FALSE(run.returned.has_value()) << *run.returned;
  EXPECT_NE(run.error, "");
  EXPECT_EQ(run.shown, std::vector<std::string>{run.error});
  const Registered before = stale_symbol ? Registered{{"consoleRAM", {stale_address, true}}} : Registered{};
  EXPECT_EQ(run.registered, before);
  EXPECT_EQ(run.open_lists, 0) << "a StringList from AOBScan was not destroyed";
  EXPECT_EQ(run.error.rfind("Find console memory: ", 0), 0u) << run.error;
  EXPECT_EQ(run.error.find("finder:"), std::string::npos) << "the message carries a place in the script: " << run.error;
  for (const std::string& part : message.says) {
    EXPECT_NE(run.error.find(part), std::string::npos) << "no \"" << part << "\" in: " << run.error;
  }
  for (const std::string& part : message.never_says) {
    EXPECT_EQ(run.error.find(part), std::string::npos) << "\"" << part << "\" in: " << run.error;
  }
}

std::string test_name(std::string text) {
  for (char& c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return text;
}

// Every profile Tabvox knows finds console memory in its own build, with its executable where
// the profile has it and loaded elsewhere. The other profiles for the same executable find their
// pointers leading elsewhere (see place_others): for the seven ePSXe builds sharing ePSXe.exe a
// copy of console memory, so that only the address tells them apart.
struct Own_process {
  std::string key;
  bool relocated;
};

void PrintTo(const Own_process& value, std::ostream* out) { *out << value.key << (value.relocated ? " relocated" : ""); }

class Own_process_test : public testing::TestWithParam<Own_process> {};

TEST_P(Own_process_test, FindsConsoleMemoryThroughTheProfile) {
  const Emulator& profile = profile_named(GetParam().key);
  expect_found(run_finder({.name = "own_process", .console = profile.get_console_name(), .profile_key = profile.get_key(),
                           .relocated = GetParam().relocated}));
}

std::vector<Own_process> own_processes() {
  std::vector<Own_process> cases;
  for (const Emulator* profile : known_profiles().all()) {
    for (const bool relocated : {false, true}) cases.push_back({profile->get_key(), relocated});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryProfile, Own_process_test, testing::ValuesIn(own_processes()),
                         [](const testing::TestParamInfo<Own_process>& info) {
                           return test_name(info.param.key) + (info.param.relocated ? "_relocated" : "");
                         });

TEST(SharedExecutable, SevenEpsxeBuildsShareOneExecutable) {
  int sharing = 0;
  for (const Emulator* profile : profiles_of("PSX")) {
    if (tabvox::address_base(profile->get_offset()) == "ePSXe.exe" && profile->is_static()) ++sharing;
  }
  EXPECT_EQ(sharing, 7);
}

// The emulators people run, and the failures.
struct Scene_case {
  std::string test;
  Scene scene;
  bool found;
  Message_parts message;  // of a failure
};

void PrintTo(const Scene_case& value, std::ostream* out) { *out << value.test; }

class Scene_test : public testing::TestWithParam<Scene_case> {};

TEST_P(Scene_test, FindsConsoleMemoryOrSaysWhy) {
  const Scene_case& c = GetParam();
  const Finder_run run = run_finder(c.scene);
  if (c.found) {
    expect_found(run);
  } else {
    expect_failure(run, c.message, c.scene.stale_symbol);
  }
}

// The advice of every failure, and the one that helps only where a scan of mapped memory can.
const std::vector<std::string> start_the_game = {"Start the game in the emulator first, then tick this entry again.",
                                                 "add it to the profiles file"};
const std::string mapped_advice = "MEM_MAPPED";

Message_parts general_failure(const std::string& process, bool mapped_helps) {
  Message_parts parts{{"no "}, {}};
  parts.says.push_back(" console memory was found in " + process + ". ");
  parts.says.insert(parts.says.end(), start_the_game.begin(), start_the_game.end());
  (mapped_helps ? parts.says : parts.never_says).push_back(mapped_advice);
  return parts;
}

const Message_parts not_attached{{"the memory editor is not attached to an emulator", "Open the emulator's process first"},
                                 {mapped_advice}};
const Message_parts emuhawk{{"EmuHawk.exe", "tick MEM_MAPPED in its scan settings", "Start the game"}, {"profiles file"}};

INSTANTIATE_TEST_SUITE_P(
    Emulators, Scene_test,
    testing::Values(
        // Duckstation: a current build by its RAM export alone, under any executable name; a build
        // before the export by its mapped memory, a console memory symbol left saved by an older
        // table replaced; started without a game, nothing (a BIOS image is no console memory).
        Scene_case{"Duckstation2026", {.name = "duckstation", .variant = "export"}, true},
        Scene_case{"DuckstationArm", {.name = "duckstation", .executable = "duckstation-qt-ARM64-ReleaseLTCG.exe",
                                      .variant = "export"}, true},
        Scene_case{"Duckstation4800", {.name = "duckstation"}, true},
        Scene_case{"Duckstation4800AfterAnOlderTable", {.name = "duckstation", .stale_symbol = true}, true},
        Scene_case{"DuckstationNotBooted", {.name = "duckstation", .variant = "not_booted"}, false,
                   general_failure("duckstation-qt-x64-ReleaseLTCG.exe", true)},
        Scene_case{"DuckstationNotBootedAfterAnOlderTable",
                   {.name = "duckstation", .variant = "not_booted", .stale_symbol = true}, false,
                   general_failure("duckstation-qt-x64-ReleaseLTCG.exe", true)},
        Scene_case{"PcsxRedux", {.name = "pcsx_redux"}, true},
        Scene_case{"PcsxReduxLauncher", {.name = "pcsx_redux_launcher"}, false,
                   {{"pcsx-redux.exe", "attach the memory editor to pcsx-redux.main"}, {mapped_advice}}},
        // RetroArch's PSX cores: the mapped view, not a save state's copy in the heap, nor the
        // BIOS image mapped before console memory.
        Scene_case{"RetroArchBeetlePsxRunAhead", {.name = "retroarch_beetle_psx"}, true},
        Scene_case{"RetroArchSwanStation", {.name = "retroarch_swanstation"}, true},
        Scene_case{"RetroArchPcsxRearmed", {.name = "retroarch_pcsx_rearmed"}, true},
        Scene_case{"Mednafen132", {.name = "mednafen"}, true},
        // An unknown PSX emulator: the scan finds console memory, not the BIOS copy below it; inside
        // mapped memory only when the user has ticked MEM_MAPPED.
        Scene_case{"UnknownEmulatorScanned", {.name = "unknown_psx_emulator"}, true},
        Scene_case{"UnknownEmulatorMappedScanned", {.name = "unknown_psx_emulator", .mapped = true, .scan_mapped = true},
                   true},
        Scene_case{"UnknownEmulatorMappedNotScanned", {.name = "unknown_psx_emulator", .mapped = true}, false,
                   general_failure("newpsx.exe", true)},
        // melonDS 1.0: its mapped memory, past the pointer 0.9.3 had; without a game, nothing.
        Scene_case{"Melonds10", {.name = "melonds", .console = "NDS"}, true},
        Scene_case{"Melonds10NoGame", {.name = "melonds", .console = "NDS", .variant = "no_game"}, false,
                   general_failure("melonDS.exe", false)},
        // DeSmuME: the scan, not the ROM image or the emulator's own header copy before main memory.
        Scene_case{"Desmume0913", {.name = "desmume", .console = "NDS"}, true},
        Scene_case{"DesmumeNightly", {.name = "desmume", .console = "NDS", .executable = "DeSmuME_0.9.14_x64.exe"}, true},
        Scene_case{"DesmumeHeaderCopyFirst", {.name = "desmume", .console = "NDS", .variant = "header_copy"}, true},
        Scene_case{"DesmumeRomImageFirst", {.name = "desmume", .console = "NDS", .variant = "rom_image"}, true},
        // BizHawk: inside one mapped view; the message says what helps, and it does.
        Scene_case{"BizhawkPsx", {.name = "bizhawk"}, false, emuhawk},
        Scene_case{"BizhawkNds", {.name = "bizhawk", .console = "NDS"}, false, emuhawk},
        Scene_case{"BizhawkPsxMappedScanned", {.name = "bizhawk", .scan_mapped = true}, true},
        Scene_case{"BizhawkNdsMappedScanned", {.name = "bizhawk", .console = "NDS", .scan_mapped = true}, true},
        // The process name in another letter case than the profile's executable.
        Scene_case{"ProcessNameInOtherCase",
                   {.name = "own_process", .console = "NDS", .profile_key = "desmume", .executable = "DESMUME_0.9.11_X64.EXE"},
                   true},
        Scene_case{"NotAttached", {.name = "not_attached"}, false, not_attached},
        Scene_case{"NotAttachedNds", {.name = "not_attached", .console = "NDS"}, false, not_attached},
        Scene_case{"ProcessEnded", {.name = "process_ended"}, false, not_attached},
        // Unknown builds of known executables take no wrong place.
        Scene_case{"UnknownEpsxeBuild", {.name = "unknown_build", .executable = "ePSXe.exe"}, false,
                   general_failure("ePSXe.exe", true)},
        Scene_case{"UnknownPcsxBuild", {.name = "unknown_build", .executable = "PCSX.EXE"}, false,
                   general_failure("PCSX.EXE", true)},
        Scene_case{"UnknownMelondsBuild", {.name = "unknown_build", .console = "NDS", .executable = "melonDS.exe"}, false,
                   general_failure("melonDS.exe", false)},
        // Another console: a pointer that is still zero is no place; no scan could help.
        Scene_case{"OtherConsoleNotStarted", {.name = "null_pointer", .console = "GBA", .profile_key = "mgba"}, false,
                   general_failure("mGBA.exe", false)}),
    [](const testing::TestParamInfo<Scene_case>& info) { return info.param.test; });

// Unticked, the entry's [DISABLE] takes the symbol away again.
TEST(Untick, UnregistersConsoleRam) {
  const Finder_run run = run_finder({.name = "pcsx_redux", .untick = true});
  EXPECT_EQ(run.error, "");
  ASSERT_TRUE(run.returned.has_value());
  EXPECT_EQ(run.registered, Registered{});
}

// While the editor checks the script, the finder looks for nothing, fails for nothing and shows
// nothing.
void PrintTo(const Scene& value, std::ostream* out) { *out << value.name; }

class Syntax_check_test : public testing::TestWithParam<Scene> {};

TEST_P(Syntax_check_test, RegistersNothing) {
  const Finder_run run = run_finder(GetParam());
  EXPECT_EQ(run.error, "");
  EXPECT_FALSE(run.returned.has_value());
  EXPECT_EQ(run.shown, std::vector<std::string>{});
  EXPECT_EQ(run.registered, Registered{});
}

INSTANTIATE_TEST_SUITE_P(WhileChecked, Syntax_check_test,
                         testing::Values(Scene{.name = "own_process", .profile_key = "epsxe205", .syntaxcheck = true},
                                         Scene{.name = "not_attached", .syntaxcheck = true}),
                         [](const testing::TestParamInfo<Scene>& info) { return test_name(info.param.name); });

}  // namespace
