-- The processes the finder is tried in, built on the memory editor stand-in, one per emulator
-- family, laid out as those emulators lay out their memory on Windows. Each scene takes the test
-- case's table (console; profiles, every profile of the console; and what the scene asks for:
-- profile, executable, relocated, mapped, scan_mapped, variant) and returns where console memory
-- really is, or nil when there is none the finder can find.
--
-- A profile, as the test passes it: key, console, pointer (the pointer expression), executable
-- (the module the expression starts with; nil for an export), static, address, module_base.

local editor = ...
local scenes = {}

-- PSX -----------------------------------------------------------------------------------------

-- psx-spx, kernel memory: the exception stub (lui k0,hi; addiu k0,k0,lo; jr k0; nop), each word
-- little-endian. The retail BIOS jumps to 0x00000C80; PCSX-Redux's own BIOS elsewhere.
local function stub(hi, lo)
  return {hi & 0xFF, hi >> 8, 0x1A, 0x3C, lo & 0xFF, lo >> 8, 0x5A, 0x27, 0x08, 0x00, 0x40, 0x03, 0x00, 0x00, 0x00, 0x00}
end
local RETAIL_STUB = stub(0x0000, 0x0C80)
local REDUX_STUB = stub(0x8001, 0x1A40)

-- What the BIOS leaves in low memory once the kernel is set up: the stub at 0x0 (its first word
-- soon overwritten) and at 0x80, and the words 0x60 = the RAM size in MB (2, also in PCSX-Redux
-- with 8 MB), 0x64 = 0 and 0x68 = 0xFF. `at` is where console memory starts.
local function psx_kernel(at, exception_stub)
  editor.write_bytes(at, exception_stub)
  editor.write_number(at, 3, 4)
  editor.write_number(at + 0x60, 2, 4)
  editor.write_number(at + 0x64, 0, 4)
  editor.write_number(at + 0x68, 0xFF, 4)
  editor.write_bytes(at + 0x80, exception_stub)
end

-- Console memory in a region of its own (2 MB; only the kernel's part is written).
local function psx_ram(base, options)
  options = options or {}
  editor.add_region(base, 0x200000, {type = options.type})
  psx_kernel(base, options.stub or RETAIL_STUB)
  return base
end

-- The emulator's copy of the 512 KB BIOS image: code from its start on, and the stub among it,
-- here at 0x80, where a check of the stub alone would take the image for console memory.
local function bios_image(at)
  for offset = 0, 0x7C, 4 do editor.write_number(at + offset, 0x3C080013 + offset * 0x10001, 4) end
  editor.write_bytes(at + 0x80, RETAIL_STUB)
  editor.write_bytes(at + 0x6A40, RETAIL_STUB)
end

local function bios_region(base, type)
  editor.add_region(base, 0x80000, {type = type})
  bios_image(base)
end

-- NDS -----------------------------------------------------------------------------------------

-- GBATEK, DS cartridge header: title, game code, the logo (its first 8 bytes are the same in
-- every cartridge; the finder looks at no more of it) and its CRC 0xCF56, then the header's CRC.
local GAME = {title = "POKEMON D", code = "ADAE", chip_id = 0x00000FC2, header_crc = 0x4E93, secure_crc = 0x5C1A}

local function nds_header(at)
  local bytes = {}
  for i = 1, 12 do bytes[i] = GAME.title:byte(i) or 0 end
  for i = 1, 4 do bytes[12 + i] = GAME.code:byte(i) end
  editor.write_bytes(at, bytes)
  local logo = {0x24, 0xFF, 0xAE, 0x51, 0x69, 0x9A, 0xA2, 0x21}
  for i = 1, 0x94 do logo[#logo + 1] = (i * 37 + 11) & 0xFF end
  editor.write_bytes(at + 0xC0, logo)
  editor.write_number(at + 0x15C, 0xCF56, 2)
  editor.write_number(at + 0x15E, GAME.header_crc, 2)
end

-- What a booted game (a direct boot in melonDS and DeSmuME too) leaves in main memory: the chip
-- ID at 0x027FF800 and 0x027FFC00, each twice, the header and secure area CRCs after it, and the
-- header at 0x027FFE00. `base` is where main memory starts.
local function nds_boot(base)
  for _, at in ipairs({base + 0x3FF800, base + 0x3FFC00}) do
    editor.write_number(at, GAME.chip_id, 4)
    editor.write_number(at + 4, GAME.chip_id, 4)
    editor.write_number(at + 8, GAME.header_crc, 2)
    editor.write_number(at + 0xA, GAME.secure_crc, 2)
  end
  nds_header(base + 0x3FFE00)
end

local function nds_ram(base, options)
  options = options or {}
  editor.add_region(base, 0x400000, {type = options.type})
  nds_boot(base)
  return base
end

-- A console Tabvox knows nothing of: some memory, not zero.
local function other_console_ram(base)
  editor.add_region(base, 0x1000)
  editor.write_bytes(base, {0x12, 0x34})
end

-- Windows ---------------------------------------------------------------------------------------

-- What every Windows process holds besides the emulator: mapped views of system files at low
-- addresses (the code page and locale tables, read-only), an overlay's shared frame buffer (8 MB,
-- white), and ntdll.
local function windows_process(setup)
  editor.reset(setup)
  local code_page = editor.file_mapping()
  editor.map_view(code_page, 0x20000, 0x10000)
  editor.write_bytes(0x20000, {0x0C, 0x00, 0xE4, 0x04, 0x01, 0x00, 0x3F, 0x00, 0x3F, 0x00})
  local locale = editor.file_mapping()
  editor.map_view(locale, 0x40000, 0x67000)
  editor.write_bytes(0x40000 + 0x60, {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4C, 0x4F, 0x43, 0x41})
  local overlay = editor.file_mapping(0xFF)
  local overlay_base = setup.is64 and 0x1F0000000 or 0x05000000
  editor.map_view(overlay, overlay_base, 0x800000)
  editor.add_module("ntdll.dll", setup.is64 and 0x7FFD2A5D0000 or 0x77A10000, 0x1F8000)
end

-- An emulator's process, 64-bit unless `options.is64` is false, its executable's image of `size`
-- bytes at `image`. `options.scan_mapped`: the user ticked MEM_MAPPED in the scan settings.
local function emulator_process(executable, image, size, options)
  options = options or {}
  windows_process{process = executable, is64 = options.is64 ~= false, scan_mapped = options.scan_mapped}
  editor.add_module(executable, image, size)
  return image
end

-- A heap block of `size` bytes; an emulator's state lives in blocks like it.
local function heap(base, size, fill)
  editor.add_region(base, size, {fill = fill})
end

-- Readable memory that is no console's: what a pointer of another build may lead to. As large as
-- NDS memory, so that every check reads something.
local function junk(base)
  heap(base, 0x400000, 0x5A)
end

-- Catalogue profiles ------------------------------------------------------------------------------

local function console_ram(console, base, options)
  if console == "PSX" then return psx_ram(base, options) end
  if console == "NDS" then return nds_ram(base, options) end
  other_console_ram(base)
  return base
end

local function pointer_offset(profile)
  return tonumber(profile.pointer:match("%+%s*(%x+)%s*$"), 16)
end

-- The builds that keep console memory in a file mapping: Duckstation's, PCSX-Redux's.
local function is_mapped_emulator(executable)
  local name = executable:lower()
  return name:find("duckstation") or name:find("pcsx%-redux")
end

local function is_64bit_emulator(profile)
  local name = (profile.executable or ""):lower()
  return (profile.static and profile.address > 0xFFFFFFFF) or name:find("x64") or name:find("duckstation")
      or name:find("melonds") or name:find("pcsx%-redux")
end

-- What a known build's pointer leads to in another build with the same executable: a copy of
-- console memory (as a save state holds one) for a static profile, so that only the address tells
-- the builds apart, and readable junk for a relative one. The copy lies in a buffer of mapped
-- memory after its start, where neither the mapped step nor the editor's default scan looks.
local function place_others(profiles, profile, executable, module_base, is64)
  local buffer, junk_base = is64 and 0x7FF700000000 or 0x38000000, is64 and 0x7FF800000000 or 0x3C000000
  editor.map_view(editor.file_mapping(), buffer, 0x410000)
  local copy = buffer + 0x10000
  if profile.console == "PSX" then psx_kernel(copy, RETAIL_STUB)
  elseif profile.console == "NDS" then nds_boot(copy)
  else editor.write_bytes(copy, {0x12, 0x34}) end
  junk(junk_base)
  for _, other in ipairs(profiles) do
    if other.key ~= profile.key and other.executable and other.executable:lower() == executable:lower() then
      editor.write_pointer(module_base + pointer_offset(other), other.static and copy or junk_base)
    end
  end
end

-- Large enough for every pointer of the profiles for this executable, and no larger: a static
-- profile's console memory may lie just after the image.
local function image_size(profiles, executable)
  local size = 0x2000
  for _, other in ipairs(profiles) do
    if other.executable and other.executable:lower() == executable:lower() then
      size = math.max(size, pointer_offset(other) + 0x1000)
    end
  end
  return size
end

-- The profile's own build running a game, its executable loaded where the profile says
-- (relocated: 16 MB further, console memory of a static profile moving with it). The other
-- profiles for the same executable find their pointers as place_others leaves them.
-- c.executable: the process's name, when it is not written as the profile writes it.
function scenes.own_process(c)
  local profile, profiles = c.profile, c.profiles
  local is64 = is_64bit_emulator(profile)
  local executable = profile.executable or "duckstation-qt-x64-ReleaseLTCG.exe"
  windows_process{process = c.executable or executable, is64 = is64}
  local delta = c.relocated and 0x1000000 or 0
  local module_base = (profile.module_base or (is64 and 0x140000000 or 0x400000)) + delta
  editor.add_module(executable, module_base, image_size(profiles, executable))
  local ram = profile.static and profile.address + delta or (is64 and 0x7FF600000000 or 0x30000000)
  if is_mapped_emulator(executable) then
    editor.map_view(editor.file_mapping(), ram, 0x200000)
    psx_kernel(ram, RETAIL_STUB)
  else
    console_ram(profile.console, ram)
  end
  if profile.executable == nil then
    -- An export: a pointer the executable exports under that name.
    editor.add_export(profile.pointer, module_base + 0x1000)
    editor.write_pointer(module_base + 0x1000, ram)
    return ram
  end
  place_others(profiles, profile, executable, module_base, is64)
  editor.write_pointer(module_base + pointer_offset(profile), ram)
  return ram
end

-- PSX emulators ---------------------------------------------------------------------------------

-- Console memory as a file mapping with views: the emulator's own view (at `base`), and a
-- fastmem arena of mirrors (KUSEG four times, KSEG0, KSEG1) whose unused part is reserved. The
-- own view has two pages of compiled code write-protected, so it spans three regions. Every
-- view is console memory; the first in address order is taken.
local function psx_mapping(base, arena, options)
  options = options or {}
  local ram = editor.file_mapping()
  local size = options.size or 0x200000
  editor.map_view(ram, base, size, {read_only = {{0x10000, 0x2000}}})
  if arena then
    for _, mirror in ipairs({0, 0x200000, 0x400000, 0x600000, 0x80000000, 0xA0000000}) do
      editor.map_view(ram, arena + mirror, 0x200000)
    end
    editor.add_region(arena + 0x800000, 0x7F800000, {type = "mapped", reserved = true})
  end
  if not options.not_booted then psx_kernel(base, options.stub or RETAIL_STUB) end
  return base
end

-- Duckstation, 64-bit: console memory is a file mapping with a fastmem arena, the BIOS an array
-- in the heap. variant "export": a build since mid-2022, which exports RAM, a pointer to it;
-- otherwise a build before the export (0.1-4800), where the catalogue profile's place holds a
-- pointer to something else. "not_booted": no game started yet, the kernel not set up; the user
-- has ticked MEM_MAPPED, which does not help.
function scenes.duckstation(c)
  local executable = c.executable or "duckstation-qt-x64-ReleaseLTCG.exe"
  local not_booted = c.variant == "not_booted"
  local image = emulator_process(executable, 0x7FF6A0000000, 0x2000000, {scan_mapped = not_booted})
  heap(0x1C5A0000000, 0x100000)
  bios_image(0x1C5A0010000)
  local ram = psx_mapping(0x20F3A800000, 0x25000000000, {not_booted = not_booted})
  junk(0x1C5B0000000)
  editor.write_pointer(image + 0x6D16D8, 0x1C5B0000000)
  if c.variant == "export" or not_booted then
    editor.add_export("RAM", image + 0x1234560)
    editor.write_pointer(image + 0x1234560, ram)
  end
  if not_booted then return nil end
  return ram
end

-- PCSX-Redux, 64-bit: the emulator is pcsx-redux.main; its console memory is an 8 MB file
-- mapping, and its own BIOS, as it writes low memory, runs the kernel.
function scenes.pcsx_redux(c)
  emulator_process("pcsx-redux.main", 0x7FF7B1E00000, 0x1C00000)
  heap(0x1D2B0000000, 0x100000)
  bios_image(0x1D2B0040000)
  return psx_mapping(0x1D2C0000000, nil, {size = 0x800000, stub = REDUX_STUB})
end

-- pcsx-redux.exe: the launcher that starts pcsx-redux.main, with no console memory of its own.
function scenes.pcsx_redux_launcher(c)
  emulator_process("pcsx-redux.exe", 0x7FF71C300000, 0x40000)
  heap(0x1E4D0000000, 0x100000)
  return nil
end

local function retroarch(core)
  emulator_process("retroarch.exe", 0x7FF6E2C00000, 0x1A00000)
  editor.add_module(core, 0x7FFC81000000, 0x2000000)
end

-- RetroArch with Beetle PSX and its lightrec recompiler: console memory is a file mapping viewed
-- four times in a row (mirrors), the scratchpad and the BIOS image are views of their own, and
-- run-ahead keeps save states in the heap, each with a copy of console memory, which the
-- editor's default scan finds first.
function scenes.retroarch_beetle_psx(c)
  retroarch("mednafen_psx_hw_libretro.dll")
  heap(0x1A2B0000000, 0x400000)
  psx_kernel(0x1A2B0003A40, RETAIL_STUB)
  local ram = editor.file_mapping()
  for mirror = 0, 3 do editor.map_view(ram, 0x30000000 + mirror * 0x200000, 0x200000) end
  psx_kernel(0x30000000, RETAIL_STUB)
  editor.map_view(editor.file_mapping(), 0x4F800000, 0x1000)
  editor.map_view(editor.file_mapping(), 0x4FC00000, 0x80000)
  bios_image(0x4FC00000)
  return 0x30000000
end

-- RetroArch with SwanStation: Duckstation's layout, the BIOS in the heap.
function scenes.retroarch_swanstation(c)
  retroarch("swanstation_libretro.dll")
  heap(0x1B7E0000000, 0x100000)
  bios_image(0x1B7E0020000)
  return psx_mapping(0x1B800000000, 0x2C000000000)
end

-- RetroArch with PCSX ReARMed: the BIOS image, the scratchpad and console memory are views at
-- fixed places, the BIOS first.
function scenes.retroarch_pcsx_rearmed(c)
  retroarch("pcsx_rearmed_libretro.dll")
  editor.map_view(editor.file_mapping(), 0x1F800000, 0x1000)
  editor.map_view(editor.file_mapping(), 0x1FC00000, 0x80000)
  bios_image(0x1FC00000)
  editor.map_view(editor.file_mapping(), 0x80000000, 0x210000)
  psx_kernel(0x80000000, RETAIL_STUB)
  return 0x80000000
end

-- Mednafen 1.32, 64-bit: console memory and the BIOS image are arrays in the executable's image,
-- the BIOS first. Where the catalogue's Mednafen 1.21.3 has its pointer, this build holds other
-- data.
function scenes.mednafen(c)
  local image = emulator_process("mednafen.exe", 0x140000000, 0x3000000)
  bios_image(image + 0x1D3C000)
  local ram = image + 0x1E3C040
  psx_kernel(ram, RETAIL_STUB)
  return ram
end

-- A PSX emulator no profile knows, its console memory in the heap (mapped: a file mapping, in a
-- view after its start). Its copy of the BIOS lies below console memory, so a scan for the stub
-- alone would take the BIOS; its own BIOS writes other immediates.
function scenes.unknown_psx_emulator(c)
  emulator_process("newpsx.exe", 0x140000000, 0x100000, {scan_mapped = c.scan_mapped})
  heap(0x200000000, 0x100000)
  bios_image(0x200000000)
  local ram = 0x210000000
  if c.mapped then
    editor.map_view(editor.file_mapping(), ram - 0x10000, 0x210000)
    psx_kernel(ram, REDUX_STUB)
    if not c.scan_mapped then return nil end
  else
    psx_ram(ram, {stub = REDUX_STUB})
  end
  return ram
end

-- NDS emulators ----------------------------------------------------------------------------------

-- melonDS 1.0, 64-bit: main memory starts a view of the file mapping of all its memory (16 MB of
-- main memory for the DSi, then the other memories), which the fastmem arena views again. Where
-- melonDS 0.9.3 kept its pointer, this build holds one to other data. variant "no_game": started
-- without a game.
function scenes.melonds(c)
  local image = emulator_process("melonDS.exe", 0x140000000, 0x1D00000)
  junk(0x1F6C0000000)
  editor.write_pointer(image + 0x1BBB148, 0x1F6C0000000)
  local memory = editor.file_mapping()
  local base = 0x1F6E0000000
  editor.map_view(memory, base, 0x1100000)
  for mirror = 0, 3 do editor.map_view(memory, 0x2A002000000 + mirror * 0x400000, 0x400000) end
  editor.map_view(memory, 0x2A003800000, 0x8000, {offset = 0x1000000})
  if c.variant == "no_game" then return nil end
  nds_boot(base)
  return base
end

-- DeSmuME 0.9.13 and the 0.9.14 nightlies, 64-bit, at the image base they were linked for: main
-- memory (16 MB, for the DSi) is part of a global structure in the image, the ROM is read into
-- the heap. variant "header_copy": the emulator's own copy of the header, also a global, comes
-- before main memory in the image; "rom_image": the ROM lies in the heap below the image, after
-- other heap data. Both hold the logo as main memory does.
function scenes.desmume(c)
  local executable = c.executable or "DeSmuME_0.9.13_x64.exe"
  local image = emulator_process(executable, 0x140000000, 0x2000000)
  local ram = image + 0x0D1A250
  nds_boot(ram)
  if c.variant == "header_copy" then nds_header(image + 0x0A4F310) end
  if c.variant == "rom_image" then
    heap(0x0F000000, 0x5000000)
    nds_header(0x10000000)
  else
    heap(0x2A710000000, 0x4000000)
    nds_header(0x2A710000000)
  end
  return ram
end

-- Both ------------------------------------------------------------------------------------------

-- BizHawk, 64-bit .NET: its cores run in one large file mapping at a fixed place, console memory
-- somewhere inside it; the core's ROM copy too. `c.scan_mapped`: the user ticked MEM_MAPPED.
function scenes.bizhawk(c)
  emulator_process("EmuHawk.exe", 0x1A3C0000, 0x10000, {scan_mapped = c.scan_mapped})
  heap(0x1A6D0000000, 0x1000000)
  local core = 0x36F00000000
  editor.map_view(editor.file_mapping(), core, 0x10000000)
  local ram = core + 0x2F31000
  if c.console == "NDS" then
    nds_boot(ram)
    nds_header(core + 0x0800000)
  else
    psx_kernel(ram, RETAIL_STUB)
    bios_image(core + 0x2E00000)
  end
  if not c.scan_mapped then return nil end
  return ram
end

function scenes.not_attached(c)
  editor.reset{process = nil}
  return nil
end

-- The emulator was opened once and has ended: the editor keeps the process's name.
function scenes.process_ended(c)
  editor.reset{process = "duckstation-qt-x64-ReleaseLTCG.exe", pid = 0, is64 = true}
  return nil
end

-- A build no profile knows, with the executable of builds that profiles know. Its console memory
-- lies in a file mapping after the view's start, where neither the mapped step nor the default
-- scan looks; where the known builds keep their pointers it holds what place_others leaves there.
function scenes.unknown_build(c)
  local console, executable = c.console, c.executable
  local is64 = executable:lower():find("melonds") ~= nil
  windows_process{process = executable, is64 = is64}
  local module_base = is64 and 0x140000000 or 0x400000
  editor.add_module(executable, module_base, image_size(c.profiles, executable))
  local view = is64 and 0x7FF600000000 or 0x30000000
  editor.map_view(editor.file_mapping(), view, 0x420000)
  if console == "NDS" then nds_boot(view + 0x20000) else psx_kernel(view + 0x20000, RETAIL_STUB) end
  place_others(c.profiles, {key = "", console = console}, executable, module_base, is64)
  return nil
end

-- The profile's build before its console memory exists: the pointer holds 0.
function scenes.null_pointer(c)
  windows_process{process = c.profile.executable}
  editor.add_module(c.profile.executable, 0x400000, image_size({c.profile}, c.profile.executable))
  editor.write_pointer(0x400000 + pointer_offset(c.profile), 0)
  return nil
end

return scenes
