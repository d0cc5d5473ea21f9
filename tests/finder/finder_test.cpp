// The console-memory finder as a converted table holds it, run in Lua 5.3 against a stand-in for
// the memory editor (memory_editor.lua) in the processes of scenes.lua.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "any/console_memory_finder.h"
#include "tabvox/profile_list.h"
#include "text/address_text.h"

namespace {

using Registered = std::map<std::string, lua_Integer>;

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

// The {$lua} block of the finder entry's AssemblerScript, as the memory editor runs it.
std::string lua_block(const std::string& assembler_script) {
  const std::string start = "[ENABLE]\n{$lua}\n";
  const std::string end = "{$asm}\n[DISABLE]\nunregistersymbol(consoleRAM)\n";
  EXPECT_EQ(assembler_script.substr(0, start.size()), start);
  EXPECT_EQ(assembler_script.substr(assembler_script.size() - std::min(end.size(), assembler_script.size())), end);
  const std::string block = assembler_script.substr(start.size(), assembler_script.size() - start.size() - end.size());
  EXPECT_EQ(block.find("{$"), std::string::npos) << "the block holds another section";
  return block;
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
  bool relocated = false;
  bool mapped = false;
  bool scan_mapped = false;
  bool syntaxcheck = false;  // the editor checking the script rather than enabling it
};

struct Finder_run {
  std::optional<lua_Integer> console_memory;  // where the scene put it
  std::optional<std::string> process;
  std::string error;  // the finder's error message; empty when it ran through
  Registered registered;
  lua_Integer open_lists = 0;
};

class Lua {
 public:
  Lua() : state(luaL_newstate()) { luaL_openlibs(state); }
  ~Lua() { lua_close(state); }
  Lua(const Lua&) = delete;
  Lua& operator=(const Lua&) = delete;
  lua_State* get() const { return state; }

  // Runs the chunk on the stack with `arguments` values above it; leaves one result.
  void call(int arguments) {
    if (lua_pcall(state, arguments, 1, 0) != LUA_OK) FAIL() << lua_tostring(state, -1);
  }
  void run_file(const std::string& path, int arguments_on_stack = 0) {
    if (luaL_loadfile(state, path.c_str()) != LUA_OK) FAIL() << lua_tostring(state, -1);
    lua_insert(state, -1 - arguments_on_stack);
    call(arguments_on_stack);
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
  set_field(lua, "relocated", scene.relocated);
  set_field(lua, "mapped", scene.mapped);
  set_field(lua, "scan_mapped", scene.scan_mapped);
}

Registered registered_symbols(lua_State* lua) {
  Registered registered;
  lua_pushnil(lua);
  while (lua_next(lua, -2) != 0) {
    registered[lua_tostring(lua, -2)] = lua_tointeger(lua, -1);
    lua_pop(lua, 1);
  }
  return registered;
}

// Builds the scene, then runs the finder written out for the scene's console.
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

  lua_pushboolean(state, scene.syntaxcheck);
  lua_setglobal(state, "syntaxcheck");
  const std::string finder = lua_block(tabvox::finder_assembler_script(scene.console, profiles_of(scene.console)));
  if (luaL_loadbuffer(state, finder.data(), finder.size(), "=finder") != LUA_OK) {
    ADD_FAILURE() << lua_tostring(state, -1);
    return run;
  }
  if (lua_pcall(state, 0, 0, 0) != LUA_OK) run.error = lua_tostring(state, -1);
  lua_settop(state, editor);

  if (lua_getglobal(state, "process") == LUA_TSTRING) run.process = lua_tostring(state, -1);
  lua_getfield(state, editor, "registered");
  lua.call(0);
  run.registered = registered_symbols(state);
  lua_getfield(state, editor, "open_lists");
  lua.call(0);
  run.open_lists = lua_tointeger(state, -1);
  return run;
}

void expect_found(const Finder_run& run) {
  ASSERT_TRUE(run.console_memory.has_value()) << "the scene has no console memory";
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.registered, (Registered{{"consoleRAM", *run.console_memory}}));
  EXPECT_EQ(run.open_lists, 0) << "a StringList from AOBScan was not destroyed";
}

// The failure message is for a person: what was wrong and what to do, nothing registered.
void expect_failure(const Finder_run& run) {
  EXPECT_FALSE(run.console_memory.has_value()) << "the scene has console memory to find";
  EXPECT_EQ(run.registered, Registered{});
  EXPECT_EQ(run.open_lists, 0) << "a StringList from AOBScan was not destroyed";
  if (!run.process) {
    EXPECT_NE(run.error.find("not attached to an emulator"), std::string::npos) << run.error;
    return;
  }
  for (const std::string& part : {*run.process, std::string("Start the game"), std::string("MEM_MAPPED"),
                                  std::string("Duckstation, PCSX-Redux, melonDS"), std::string("profiles file")}) {
    EXPECT_NE(run.error.find(part), std::string::npos) << "no \"" << part << "\" in: " << run.error;
  }
  EXPECT_EQ(run.error.find("finder:"), std::string::npos) << "the message carries a place in the script: " << run.error;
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

// Other processes, and the failures.
struct Scene_case {
  std::string test;
  Scene scene;
  bool found;
};

void PrintTo(const Scene_case& value, std::ostream* out) { *out << value.test; }

class Scene_test : public testing::TestWithParam<Scene_case> {};

TEST_P(Scene_test, FindsConsoleMemoryOrSaysWhy) {
  const Finder_run run = run_finder(GetParam().scene);
  if (GetParam().found) {
    expect_found(run);
  } else {
    expect_failure(run);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, Scene_test,
    testing::Values(
        // A current Duckstation, under any executable name, by its RAM export alone.
        Scene_case{"DuckstationExport", {.name = "duckstation_export", .executable = "duckstation-qt-x64-ReleaseLTCG.exe"}, true},
        Scene_case{"DuckstationArmExport", {.name = "duckstation_export", .executable = "duckstation-qt-ARM64-ReleaseLTCG.exe"}, true},
        // An unknown PSX emulator: the scan finds console memory, not the BIOS copy below it.
        Scene_case{"UnknownEmulatorScanned", {.name = "unknown_psx_emulator"}, true},
        Scene_case{"UnknownEmulatorMappedScanned", {.name = "unknown_psx_emulator", .mapped = true, .scan_mapped = true}, true},
        Scene_case{"UnknownEmulatorMappedNotScanned", {.name = "unknown_psx_emulator", .mapped = true}, false},
        // The process name in another letter case than the profile's executable.
        // (NDS: no scan could find it instead.)
        Scene_case{"ProcessNameInOtherCase",
                   {.name = "own_process", .console = "NDS", .profile_key = "desmume", .executable = "DESMUME_0.9.11_X64.EXE"},
                   true},
        Scene_case{"NotAttached", {.name = "not_attached"}, false},
        Scene_case{"NotBooted", {.name = "not_booted"}, false},
        // Unknown builds of known executables take no wrong place.
        Scene_case{"UnknownEpsxeBuild", {.name = "unknown_build", .executable = "ePSXe.exe"}, false},
        Scene_case{"UnknownPcsxBuild", {.name = "unknown_build", .executable = "PCSX.EXE"}, false},
        Scene_case{"UnknownMelondsBuild", {.name = "unknown_build", .console = "NDS", .executable = "melonDS.exe"}, false},
        // Another console: a pointer that is still zero is no place.
        Scene_case{"OtherConsoleNotStarted", {.name = "null_pointer", .console = "GBA", .profile_key = "mgba"}, false}),
    [](const testing::TestParamInfo<Scene_case>& info) { return info.param.test; });

// While the editor checks the script, the finder looks for nothing and fails for nothing.
void PrintTo(const Scene& value, std::ostream* out) { *out << value.name; }

class Syntax_check_test : public testing::TestWithParam<Scene> {};

TEST_P(Syntax_check_test, RegistersNothing) {
  const Finder_run run = run_finder(GetParam());
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.registered, Registered{});
}

INSTANTIATE_TEST_SUITE_P(WhileChecked, Syntax_check_test,
                         testing::Values(Scene{.name = "own_process", .profile_key = "epsxe205", .syntaxcheck = true},
                                         Scene{.name = "not_attached", .syntaxcheck = true}),
                         [](const testing::TestParamInfo<Scene>& info) { return test_name(info.param.name); });

}  // namespace
