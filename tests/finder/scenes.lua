-- The processes the finder is tried in, built on the memory editor stand-in. Each scene takes
-- the test case's table (console; profiles, every profile of the console; and what the scene
-- asks for) and returns where console memory really is, or nil when there is none to find.
--
-- A profile, as the test passes it: key, console, pointer (the pointer expression), executable
-- (the module the expression starts with; nil for an export), static, address, module_base.

local editor = ...
local scenes = {}

-- psx-spx, kernel memory: the word at 0x60 is the RAM size in MB, 0x64 holds 0, 0x68 holds 0xFF;
-- the exception stub (lui k0; addiu k0,k0; jr k0; nop) is at 0x0 and at 0x80. Its immediates
-- differ between BIOS versions.
local function stub(low_half)
  return {low_half & 0xFF, low_half >> 8, 0x1A, 0x3C, 0x00, 0x00, 0x5A, 0x27,
          0x08, 0x00, 0x40, 0x03, 0x00, 0x00, 0x00, 0x00}
end

-- Where a booted PSX keeps its kernel's low memory. Only the first 4 KB of the 2 MB are made:
-- the finder reads nothing further.
local function psx_ram(base, options)
  options = options or {}
  editor.add_region(base, 0x1000, {mapped = options.mapped})
  editor.write_bytes(base, stub(options.immediate or 0x0C80))
  editor.write_bytes(base + 0x60, {0x02, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0})
  editor.write_bytes(base + 0x80, stub(options.immediate or 0x0C80))
end

-- The emulator's copy of the BIOS: the stub among other code, zeros before it, and no RAM size
-- or 0xFF in front of it.
local function bios_copy(base)
  editor.add_region(base, 0x1000)
  editor.write_bytes(base + 0x500, stub(0x0C80))
end

-- GBATEK, BIOS RAM usage: the cartridge header at 0x3FFE00 of NDS main memory, its logo CRC
-- (0xCF56) at header offset 0x15C.
local function nds_ram(base, options)
  options = options or {}
  editor.add_region(base, 0x400000, {mapped = options.mapped})
  editor.write_bytes(base + 0x3FFF5C, {0x56, 0xCF})
end

-- A console Tabvox knows nothing of: some memory, not zero.
local function other_console_ram(base)
  editor.add_region(base, 0x1000)
  editor.write_bytes(base, {0x12, 0x34})
end

local function console_ram(console, base, options)
  if console == "PSX" then psx_ram(base, options)
  elseif console == "NDS" then nds_ram(base, options)
  else other_console_ram(base) end
end

local function pointer_offset(profile)
  return tonumber(profile.pointer:match("%+%s*(%x+)%s*$"), 16)
end

-- Memory that is readable but no console's: what an unknown build's pointer may lead to. As large
-- as NDS memory, so that every check reads something.
local function junk(base)
  editor.add_region(base, 0x400000, {fill = 0x5A})
end

-- Console memory of Duckstation, PCSX-Redux and melonDS is a file mapping: MEM_MAPPED.
local function is_mapped_emulator(executable)
  local name = executable:lower()
  return name:find("duckstation") or name:find("pcsx%-redux") or name:find("melonds")
end

local function is_64bit_emulator(profile)
  local name = (profile.executable or ""):lower()
  return (profile.static and profile.address > 0xFFFFFFFF) or name:find("x64") or name:find("duckstation")
      or name:find("melonds") or name:find("pcsx%-redux")
end

-- What a known build's pointer leads to in another build with the same executable: a copy of
-- console memory (as a save state holds one) for a static profile, so that only the address tells
-- the builds apart, and readable junk for a relative one. The copy is mapped memory, out of the
-- scan.
local function place_others(profiles, profile, executable, module_base, is64)
  local copy, junk_base = is64 and 0x7FF700000000 or 0x38000000, is64 and 0x7FF800000000 or 0x3C000000
  console_ram(profile.console, copy, {mapped = true})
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
  editor.reset{process = c.executable or executable, is64 = is64}
  local delta = c.relocated and 0x1000000 or 0
  local module_base = (profile.module_base or (is64 and 0x140000000 or 0x400000)) + delta
  editor.add_module(executable, module_base, image_size(profiles, executable))
  local ram = profile.static and profile.address + delta or (is64 and 0x7FF600000000 or 0x30000000)
  console_ram(profile.console, ram, {mapped = is_mapped_emulator(executable)})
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

-- A current Duckstation: it exports RAM, and no profile knows where else its pointer is.
-- Console memory is mapped and the scan settings leave it out, so only the export finds it.
function scenes.duckstation_export(c)
  local executable = c.executable
  editor.reset{process = executable, is64 = true}
  editor.add_module(executable, 0x7FF6A0000000, 0x2000000)
  local ram = 0x7FF5C0000000
  psx_ram(ram, {mapped = true})
  editor.add_export("RAM", 0x7FF6A1234560)
  editor.write_pointer(0x7FF6A1234560, ram)
  return ram
end

-- A PSX emulator no profile knows. Its copy of the BIOS lies below console memory, so a scan
-- for the stub alone would take the BIOS. PCSX-Redux's own BIOS writes other immediates.
function scenes.unknown_psx_emulator(c)
  local mapped, scan_mapped = c.mapped, c.scan_mapped
  editor.reset{process = "newpsx.exe", is64 = true, scan_mapped = scan_mapped}
  editor.add_module("newpsx.exe", 0x140000000, 0x100000)
  bios_copy(0x200000000)
  local ram = 0x210000000
  psx_ram(ram, {mapped = mapped, immediate = 0x1234})
  if mapped and not scan_mapped then return nil end
  return ram
end

function scenes.not_attached(c)
  editor.reset{process = nil}
  return nil
end

-- Duckstation started without a game: the RAM export leads to memory the kernel has not been
-- copied to yet, the BIOS is loaded, and the scan includes mapped memory.
function scenes.not_booted(c)
  editor.reset{process = "duckstation-qt-x64-ReleaseLTCG.exe", is64 = true, scan_mapped = true}
  editor.add_module("duckstation-qt-x64-ReleaseLTCG.exe", 0x7FF6A0000000, 0x2000000)
  bios_copy(0x7FF500000000)
  editor.add_region(0x7FF5C0000000, 0x200000, {mapped = true})
  editor.add_export("RAM", 0x7FF6A1234560)
  editor.write_pointer(0x7FF6A1234560, 0x7FF5C0000000)
  return nil
end

-- A build no profile knows, with the executable of builds that profiles know, and its console
-- memory mapped and left out of the scan. Where the known builds keep their pointers it holds
-- what place_others leaves there.
function scenes.unknown_build(c)
  local console, executable = c.console, c.executable
  local is64 = executable:lower():find("melonds") ~= nil
  editor.reset{process = executable, is64 = is64}
  local module_base = is64 and 0x140000000 or 0x400000
  editor.add_module(executable, module_base, image_size(c.profiles, executable))
  console_ram(console, is64 and 0x7FF600000000 or 0x30000000, {mapped = true})
  place_others(c.profiles, {key = "", console = console}, executable, module_base, is64)
  return nil
end

-- The profile's build before its console memory exists: the pointer holds 0.
function scenes.null_pointer(c)
  editor.reset{process = c.profile.executable}
  editor.add_module(c.profile.executable, 0x400000, image_size({c.profile}, c.profile.executable))
  editor.write_pointer(0x400000 + pointer_offset(c.profile), 0)
  return nil
end

return scenes
