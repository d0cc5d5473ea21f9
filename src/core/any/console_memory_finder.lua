-- Finds where the emulator the memory editor is attached to keeps the console's memory, for the
-- symbol consoleRAM, which every entry of the table is written against. It is the Lua block of
-- the table's entry "Find console memory (tick this first)" and runs in the memory editor's
-- Lua 5.3. Nothing in this file may hold an opening brace followed by a dollar sign: the editor
-- reads that as the start of another section of the script.
--
-- The block registers nothing itself. It returns the assembler text that defines consoleRAM and
-- registers it: a symbol the assembler registers from a define is never saved with the table
-- (one registered from Lua is, and comes back at its old address on every later load), an older
-- registration of the name is removed first, and the entries resolve it at once.
--
-- The editor functions it uses, as celua.txt and the editor's wiki describe them:
--   process                  the opened process's main module name; nil when none was opened, and
--                            left as it was when the process ends
--   getOpenedProcessID()     0 when no process is open
--   getAddressSafe(text)     resolves module names, exports, registered symbols and
--                            "module.exe"+N; nil when not found
--   readPointer(address)     4 bytes in a 32-bit process, 8 in a 64-bit one; nil when unreadable
--   readInteger(address)     32 bits; readSmallInteger(address) 16 bits; nil when unreadable
--   readBytes(address, n, true)  a table of n bytes; nil when unreadable
--   enumMemoryRegions()      every region of the process, in address order: BaseAddress,
--                            AllocationBase, RegionSize, State, Protect, Type
--   AOBScan(pattern)         a StringList of hexadecimal addresses, nil when nothing matched;
--                            ?? matches any byte; skips MEM_MAPPED memory unless the user's
--                            scan settings include it
--   showMessage(text)        a message box; an error alone only unticks the entry

-- The editor runs the block while the script is edited and checked too; only a real enable
-- looks for memory.
if syntaxcheck then return end

-- Written in when Tabvox writes the script out: the table's console, and every profile of that
-- console Tabvox knew, in id order, that names the executable at the start of its pointer
-- expression. A row: executable, pointer (the pointer expression), and for a static-address
-- profile also address (where console memory is) and module_base (where the executable was
-- loaded when address was taken).
local console = nil --[[console]]
local profiles = {} --[[profiles]]

local ANY = false  -- a byte that may hold anything

-- psx-spx, kernel memory: the kernel copies its exception stub to 0x80 (and to 0x0, whose first
-- word is soon overwritten): lui k0,hi; addiu k0,k0,lo; jr k0; nop, each word little-endian.
-- The immediates (the low half of the first two words) differ between BIOS versions (0x0C80,
-- 0x0C50, others in PCSX-Redux's own BIOS), so only the opcodes are compared.
local PSX_STUB_OFFSET = 0x80
local PSX_STUB = {ANY, ANY, 0x1A, 0x3C, ANY, ANY, 0x5A, 0x27, 0x08, 0x00, 0x40, 0x03, 0x00, 0x00, 0x00, 0x00}

-- psx-spx, kernel memory: the BIOS sets the word at 0x60 to the RAM size in MB (2, or 8), the one
-- at 0x64 to 0 and the one at 0x68 to 0xFF; 0x6C-0x7F may hold anything. A BIOS image holds the
-- stub as well, so where nothing else tells console memory apart, 0x60-0x8F is compared, which
-- only console memory holds.
local PSX_LOW_MEMORY_OFFSET = 0x60
local PSX_LOW_MEMORY = {ANY, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}
for _ = 0x6C, 0x7F do PSX_LOW_MEMORY[#PSX_LOW_MEMORY + 1] = ANY end
for _, byte in ipairs(PSX_STUB) do PSX_LOW_MEMORY[#PSX_LOW_MEMORY + 1] = byte end

-- GBATEK, DS cartridge header and BIOS RAM usage: a booted game (and melonDS's and DeSmuME's
-- direct boot) has the cartridge header at 0x027FFE00, offset 0x3FFE00 of the 4 MB main memory;
-- the logo starts at header offset 0xC0 and its CRC, always 0xCF56, follows at 0x15C, then the
-- header's own CRC at 0x15E. The cartridge's chip ID is at 0x027FF800 and again at 0x027FFC00,
-- the header CRC again at 0x027FF808. The ROM image and the emulator's own copy of the header hold
-- the same logo, but not the chip ID and the CRC where main memory has them.
local NDS_HEADER_OFFSET = 0x3FFE00
local NDS_LOGO_OFFSET = NDS_HEADER_OFFSET + 0xC0
local NDS_LOGO_CRC_OFFSET = NDS_HEADER_OFFSET + 0x15C
local NDS_LOGO_CRC = 0xCF56
local NDS_HEADER_CRC_OFFSET = NDS_HEADER_OFFSET + 0x15E
local NDS_CHIP_ID_OFFSETS = {0x3FF800, 0x3FFC00}
local NDS_HEADER_CRC_COPY_OFFSET = 0x3FF808
-- The first 8 bytes of the logo, the rest of it (0x94 bytes), and its CRC.
local NDS_LOGO = {0x24, 0xFF, 0xAE, 0x51, 0x69, 0x9A, 0xA2, 0x21}
for _ = 1, 0x94 do NDS_LOGO[#NDS_LOGO + 1] = ANY end
NDS_LOGO[#NDS_LOGO + 1] = NDS_LOGO_CRC & 0xFF
NDS_LOGO[#NDS_LOGO + 1] = NDS_LOGO_CRC >> 8

-- Windows' memory region values, as enumMemoryRegions gives them.
local MEM_COMMIT = 0x1000
local MEM_MAPPED = 0x40000

local function bytes_match(address, expected)
  local bytes = readBytes(address, #expected, true)
  if bytes == nil then return false end
  for i, byte in ipairs(expected) do
    if byte ~= ANY and bytes[i] ~= byte then return false end
  end
  return true
end

local function same_value(read, first, second)
  local a, b = read(first), read(second)
  return a ~= nil and a == b, a
end

-- Whether NDS main memory of a booted game starts at `base`: the logo CRC in its header, the chip
-- ID twice, not 0, and the header CRC twice. The logo CRC alone would take memory that is all 0xFF
-- or all of any byte for it.
local function is_nds_memory(base)
  local crc = readSmallInteger(base + NDS_LOGO_CRC_OFFSET)
  if crc == nil or (crc & 0xFFFF) ~= NDS_LOGO_CRC then return false end
  local same_chip_id, chip_id = same_value(readInteger, base + NDS_CHIP_ID_OFFSETS[1], base + NDS_CHIP_ID_OFFSETS[2])
  if not same_chip_id or chip_id == 0 then return false end
  return (same_value(readSmallInteger, base + NDS_HEADER_CRC_COPY_OFFSET, base + NDS_HEADER_CRC_OFFSET))
end

-- Whether console memory of this table's console starts at `base`, where a pointer leads. A PSX
-- pointer is checked by the stub only, which the kernel leaves even when an emulator's own BIOS
-- sets no more of low memory.
local function is_console_memory(base)
  if base == nil or base <= 0 then return false end
  if console == "PSX" then return bytes_match(base + PSX_STUB_OFFSET, PSX_STUB) end
  if console == "NDS" then return is_nds_memory(base) end
  -- Another console, from a user's profile: nothing is known of its memory.
  return true
end

-- The same for a place nothing leads to, where a BIOS image could be too.
local function holds_console_memory(base)
  if base <= 0 then return false end
  if console == "PSX" then return bytes_match(base + PSX_LOW_MEMORY_OFFSET, PSX_LOW_MEMORY) end
  return is_nds_memory(base)
end

-- The pointer stored where `expression` leads; nil when it does not resolve or is unreadable.
local function pointer_at(expression)
  local address = getAddressSafe(expression)
  if address == nil then return nil end
  return readPointer(address)
end

-- Every Duckstation since mid-2022 exports RAM, a pointer to console memory, whatever its
-- executable is called.
local function exported_psx_ram()
  local base = pointer_at("RAM")
  if is_console_memory(base) then return base end
end

-- A static-address profile's pointer holds console memory's address, as the profile has it or
-- moved by as much as the executable was loaded away from module_base. Comparing the value tells
-- apart builds that share an executable.
local function static_place(profile)
  local value = pointer_at(profile.pointer)
  if value == nil then return nil end
  if value == profile.address then return value end
  if profile.module_base == nil then return nil end
  local loaded = getAddressSafe('"' .. profile.executable .. '"')
  if loaded ~= nil and value == profile.address + (loaded - profile.module_base) then return value end
end

-- A relative-address profile's pointer is taken only when it leads to console memory, so that
-- a build the profiles do not know, with the same executable, takes no wrong place.
local function relative_place(profile)
  local base = pointer_at(profile.pointer)
  if is_console_memory(base) then return base end
end

local function profile_place()
  for _, profile in ipairs(profiles) do
    if profile.executable:lower() == process:lower() then
      local base
      if profile.address ~= nil then base = static_place(profile) else base = relative_place(profile) end
      if base ~= nil then return base end
    end
  end
end

-- Console memory that starts a view of a file mapping (MEM_MAPPED), as in Duckstation,
-- PCSX-Redux, the RetroArch PSX cores and melonDS from 0.9.4 on: the editor's scans leave such
-- memory out unless the user's scan settings include it. A view may span several regions of the
-- same AllocationBase, and mirrors of it are views of their own; the first that holds console
-- memory is taken.
local function mapped_console_memory()
  local checked = {}
  for _, region in ipairs(enumMemoryRegions()) do
    local base = region.AllocationBase
    if region.State == MEM_COMMIT and region.Type == MEM_MAPPED and not checked[base] then
      checked[base] = true
      if holds_console_memory(base) then return base end
    end
  end
end

local function aob_pattern(bytes)
  local parts = {}
  for i, byte in ipairs(bytes) do
    if byte == ANY then parts[i] = "??" else parts[i] = string.format("%02X", byte) end
  end
  return table.concat(parts, " ")
end

-- Every place AOBScan finds the pattern at, moved back by `offset`, in address order, until
-- `take` accepts one.
local function scanned(bytes, offset, take)
  local found = AOBScan(aob_pattern(bytes))
  if found == nil then return nil end
  local base
  for i = 0, found.Count - 1 do
    local candidate = tonumber(found[i], 16) - offset
    if take(candidate) then
      base = candidate
      break
    end
  end
  found.destroy()
  return base
end

-- Any other PSX emulator: the first place holding the kernel's low memory.
local function scanned_psx_ram()
  return scanned(PSX_LOW_MEMORY, PSX_LOW_MEMORY_OFFSET, function(base) return base > 0 end)
end

-- Any other NDS emulator: the first cartridge logo that lies where main memory has it.
local function scanned_nds_ram()
  return scanned(NDS_LOGO, NDS_LOGO_OFFSET, is_console_memory)
end

local function console_memory()
  if console == "PSX" then
    return exported_psx_ram() or profile_place() or mapped_console_memory() or scanned_psx_ram()
  end
  if console == "NDS" then
    return profile_place() or mapped_console_memory() or scanned_nds_ram()
  end
  return profile_place()
end

-- What the user reads when nothing was found, and what to do: the emulators whose own fix is known
-- first.
local function not_found_message()
  local name = process:lower()
  local message = "no " .. console .. " console memory was found in " .. process .. ". "
  local start_the_game = "Start the game in the emulator first, then tick this entry again."
  if name == "pcsx-redux.exe" then
    return message .. "PCSX-Redux runs its games in pcsx-redux.main, which pcsx-redux.exe only launches: "
           .. "attach the memory editor to pcsx-redux.main, start the game, then tick this entry again."
  end
  if name == "emuhawk.exe" and (console == "PSX" or console == "NDS") then
    return message .. "EmuHawk.exe keeps console memory inside one large view of mapped memory, which the "
           .. "memory editor's scans leave out: tick MEM_MAPPED in its scan settings. " .. start_the_game
  end
  message = message .. start_the_game .. " "
  if console == "PSX" then
    message = message .. "An emulator that keeps console memory inside a larger view of mapped memory is only "
              .. "scanned when the memory editor's scan settings include MEM_MAPPED memory. "
  end
  return message .. "If this emulator build is not one Tabvox knows, add it to the profiles file and "
         .. "convert the table again."
end

-- The box is what the user sees; the error then unticks the entry. Level 0: the message goes out
-- without a place in the script.
local function fail(message)
  message = "Find console memory: " .. message
  showMessage(message)
  error(message, 0)
end

if getOpenedProcessID() == 0 or process == nil or process == "" then
  fail("the memory editor is not attached to an emulator. "
       .. "Open the emulator's process first, then tick this entry again.")
end

local base = console_memory()
if base == nil then fail(not_found_message()) end
return string.format("define(consoleRAM,%X)\nregistersymbol(consoleRAM)", base)
