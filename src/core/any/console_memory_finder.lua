-- Finds where the emulator the memory editor is attached to keeps the console's memory and
-- registers that place as the symbol consoleRAM, which every entry of the table is written
-- against. It is the Lua block of the table's entry "Find console memory (tick this first)"
-- and runs in the memory editor's Lua 5.3. Nothing in this file may hold an opening brace
-- followed by a dollar sign: the editor reads that as the start of another section of the script.
--
-- The editor functions it uses, as celua.txt and the editor's wiki describe them:
--   process                  the opened process's main module name; nil when none is open
--   getAddressSafe(text)     resolves module names, exports, registered symbols and
--                            "module.exe"+N; nil when not found
--   readPointer(address)     4 bytes in a 32-bit process, 8 in a 64-bit one; nil when unreadable
--   readBytes(address, n, true)  a table of n bytes; nil when unreadable
--   readSmallInteger(address)    16 bits; nil when unreadable
--   AOBScan(pattern)         a StringList of hexadecimal addresses, nil when nothing matched;
--                            ?? matches any byte; skips MEM_MAPPED memory unless the user's
--                            scan settings include it
--   registerSymbol(name, address)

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

-- psx-spx, kernel memory: the word at 0x60 is the RAM size in MB (2, or 8), 0x64 holds 0 and
-- 0x68 holds 0xFF; 0x6C-0x7F may hold anything. The emulator's BIOS image holds the stub as
-- well, so the scan anchors on 0x60-0x8F, which only console memory holds.
local PSX_LOW_MEMORY_OFFSET = 0x60
local PSX_LOW_MEMORY = {ANY, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}
for _ = 0x6C, 0x7F do PSX_LOW_MEMORY[#PSX_LOW_MEMORY + 1] = ANY end
for _, byte in ipairs(PSX_STUB) do PSX_LOW_MEMORY[#PSX_LOW_MEMORY + 1] = byte end

-- GBATEK, BIOS RAM usage: the cartridge header is copied to 0x027FFE00, offset 0x3FFE00 of the
-- 4 MB main memory, and its logo CRC at header offset 0x15C is always 0xCF56. melonDS and DeSmuME
-- do the same when they boot a game directly.
local NDS_LOGO_CRC_OFFSET = 0x3FFE00 + 0x15C
local NDS_LOGO_CRC = 0xCF56

local function bytes_match(address, expected)
  local bytes = readBytes(address, #expected, true)
  if bytes == nil then return false end
  for i, byte in ipairs(expected) do
    if byte ~= ANY and bytes[i] ~= byte then return false end
  end
  return true
end

-- Whether console memory of this table's console starts at `base`.
local function is_console_memory(base)
  if base == nil or base == 0 then return false end
  if console == "PSX" then return bytes_match(base + PSX_STUB_OFFSET, PSX_STUB) end
  if console == "NDS" then
    local crc = readSmallInteger(base + NDS_LOGO_CRC_OFFSET)
    return crc ~= nil and (crc & 0xFFFF) == NDS_LOGO_CRC
  end
  -- Another console, from a user's profile: nothing is known of its memory.
  return true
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

local function aob_pattern(bytes)
  local parts = {}
  for i, byte in ipairs(bytes) do
    if byte == ANY then parts[i] = "??" else parts[i] = string.format("%02X", byte) end
  end
  return table.concat(parts, " ")
end

-- Any other PSX emulator: the first place holding the kernel's low memory.
local function scanned_psx_ram()
  local found = AOBScan(aob_pattern(PSX_LOW_MEMORY))
  if found == nil then return nil end
  local base
  if found.Count > 0 then base = tonumber(found[0], 16) - PSX_LOW_MEMORY_OFFSET end
  found.destroy()
  return base
end

local function console_memory()
  if console == "PSX" then
    return exported_psx_ram() or profile_place() or scanned_psx_ram()
  end
  return profile_place()
end

-- Level 0: the message is for a person and goes out without a place in the script.
if process == nil then
  error("Find console memory: the memory editor is not attached to an emulator. "
        .. "Open the emulator's process first, then tick this entry again.", 0)
end

local base = console_memory()
if base == nil then
  error("Find console memory: no " .. console .. " console memory was found in " .. process .. ". "
        .. "Start the game in the emulator first, then tick this entry again. "
        .. "An emulator whose console memory is mapped memory (Duckstation, PCSX-Redux, melonDS) is "
        .. "only scanned when the memory editor's scan settings include MEM_MAPPED memory. "
        .. "If this emulator build is not one Tabvox knows, add it to the profiles file and "
        .. "convert the table again.", 0)
end
registerSymbol("consoleRAM", base)
