-- A stand-in for the memory editor's Lua, as far as the console-memory finder uses it: a process
-- with modules, exports and memory regions that a scene builds, and the editor's functions over
-- them, defined as globals as the editor defines them. Each function behaves as celua.txt and
-- the editor's wiki describe it; the comments say which part of that the finder relies on.
-- Loading this file returns `editor`, which builds the scene and tells what was registered.

local editor = {}
local world

-- Bytes of an executable's image that nothing wrote: neither zero nor part of anything the
-- finder looks for, so that a stray read sees junk, as it would in a real image.
local IMAGE_FILL = 0xCC

-- A new, empty process. `setup`: process (the main module's name; nil: nothing attached),
-- is64 (the target is a 64-bit process), scan_mapped (the user's scan settings include
-- MEM_MAPPED memory).
function editor.reset(setup)
  world = {is64 = setup.is64 or false, scan_mapped = setup.scan_mapped or false,
           modules = {}, exports = {}, regions = {}, symbols = {}, open_lists = 0}
  -- process: the opened process's main module name; nil when no process is open.
  process = setup.process
  syntaxcheck = false
end

-- Memory at [base, base + size): bytes not written read as `fill` (0 by default). A mapped
-- region stands for MEM_MAPPED memory (a file mapping, as Duckstation, PCSX-Redux and melonDS use
-- for console memory).
function editor.add_region(base, size, options)
  options = options or {}
  local region = {base = base, size = size, fill = options.fill or 0, mapped = options.mapped or false, bytes = {}}
  table.insert(world.regions, region)
  table.sort(world.regions, function(a, b) return a.base < b.base end)
  return region
end

-- A loaded executable or library and its image.
function editor.add_module(name, base, size)
  world.modules[name:lower()] = base
  editor.add_region(base, size, {fill = IMAGE_FILL})
end

function editor.add_export(name, address)
  world.exports[name] = address
end

local function region_at(address)
  for _, region in ipairs(world.regions) do
    if address >= region.base and address < region.base + region.size then return region end
  end
end

function editor.write_bytes(address, bytes)
  for i, byte in ipairs(bytes) do
    local region = assert(region_at(address + i - 1), "the scene writes outside its memory")
    region.bytes[address + i - 1 - region.base] = byte
  end
end

-- A pointer as the target stores it: 4 or 8 bytes, little-endian.
function editor.write_pointer(address, value)
  local bytes = {}
  for i = 1, world.is64 and 8 or 4 do bytes[i] = (value >> (8 * (i - 1))) & 0xFF end
  editor.write_bytes(address, bytes)
end

-- The symbols registered now, name -> address.
function editor.registered()
  return world.symbols
end

-- StringLists from AOBScan the finder did not destroy.
function editor.open_lists()
  return world.open_lists
end

local function read_byte(address)
  local region = region_at(address)
  if region == nil then return nil end
  return region.bytes[address - region.base] or region.fill
end

local function read_little_endian(address, size)
  local value = 0
  for i = 0, size - 1 do
    local byte = read_byte(address + i)
    if byte == nil then return nil end
    value = value | (byte << (8 * i))
  end
  return value
end

-- One name of an address text: a module (letter case ignored, as the editor compares module
-- names), an export, a symbol registered before, or a hexadecimal number.
local function resolve_name(name)
  local unquoted = name:match('^"(.*)"$')
  if unquoted then return world.modules[unquoted:lower()] end
  return world.modules[name:lower()] or world.exports[name] or world.symbols[name]
      or (name:match("^%x+$") and tonumber(name, 16))
end

-- getAddressSafe(text): the address an address text names; nil, not an error, when a part does
-- not resolve. The finder writes a name, optionally followed by +N or -N terms; the editor's
-- [...] reads are not needed for that.
function getAddressSafe(text)
  if math.type(text) == "integer" then return text end
  local name, terms = text:match('^%s*("[^"]*")(.*)$')
  if name == nil then name, terms = text:match("^%s*([^+%-]-)%s*([+%-].*)$") end
  if name == nil then name, terms = text:match("^%s*(.-)%s*$"), "" end
  local address = resolve_name(name)
  if address == nil then return nil end
  for sign, number in terms:gmatch("%s*([+%-])%s*(%x+)") do
    address = sign == "+" and address + tonumber(number, 16) or address - tonumber(number, 16)
  end
  return address
end

-- The read functions take an address or an address text, and give nil when the memory cannot be
-- read (or the text does not resolve).
local function address_of(address)
  if type(address) == "string" then return getAddressSafe(address) end
  return address
end

-- readPointer: 4 bytes in a 32-bit process and 8 in a 64-bit one.
function readPointer(address)
  address = address_of(address)
  if address == nil then return nil end
  return read_little_endian(address, world.is64 and 8 or 4)
end

-- readSmallInteger: 2 bytes, unsigned.
function readSmallInteger(address)
  address = address_of(address)
  if address == nil then return nil end
  return read_little_endian(address, 2)
end

-- readBytes(address, n, true): the n bytes as a table; nil when any of them cannot be read.
function readBytes(address, count, as_table)
  assert(as_table == true, "the finder asks for a table")
  address = address_of(address)
  if address == nil then return nil end
  local bytes = {}
  for i = 1, count do
    bytes[i] = read_byte(address + i - 1)
    if bytes[i] == nil then return nil end
  end
  return bytes
end

local function parse_pattern(pattern)
  local bytes = {}
  for token in pattern:gmatch("%S+") do
    if token == "??" then bytes[#bytes + 1] = false else bytes[#bytes + 1] = tonumber(token, 16) end
  end
  return bytes
end

local function matches_at(region, offset, bytes)
  for i, byte in ipairs(bytes) do
    local value = region.bytes[offset + i - 1] or region.fill
    if byte and value ~= byte then return false end
  end
  return true
end

-- Where in a region a match may start: next to a written byte, unless the pattern also matches
-- the fill (only written bytes can differ from it). This keeps the scan of large, mostly unwritten
-- images short without changing its result.
local function candidate_offsets(region, bytes)
  local needs_written = false
  for _, byte in ipairs(bytes) do
    if byte and byte ~= region.fill then needs_written = true end
  end
  local offsets = {}
  if not needs_written then
    for offset = 0, region.size - #bytes do offsets[#offsets + 1] = offset end
    return offsets
  end
  local seen = {}
  for written in pairs(region.bytes) do
    for back = 0, #bytes - 1 do
      local offset = written - back
      if offset >= 0 and offset + #bytes <= region.size and not seen[offset] then
        seen[offset] = true
        offsets[#offsets + 1] = offset
      end
    end
  end
  table.sort(offsets)
  return offsets
end

-- AOBScan(pattern): every address, in ascending order, where the bytes match (?? matches any
-- byte), as a StringList of hexadecimal texts (list.Count, list[0], list.destroy()); nil when
-- nothing matched. MEM_MAPPED memory is skipped unless the scan settings include it.
function AOBScan(pattern)
  local bytes = parse_pattern(pattern)
  local list = {Count = 0}
  for _, region in ipairs(world.regions) do
    if world.scan_mapped or not region.mapped then
      for _, offset in ipairs(candidate_offsets(region, bytes)) do
        if matches_at(region, offset, bytes) then
          list[list.Count] = string.format("%X", region.base + offset)
          list.Count = list.Count + 1
        end
      end
    end
  end
  if list.Count == 0 then return nil end
  world.open_lists = world.open_lists + 1
  list.destroy = function() world.open_lists = world.open_lists - 1 end
  return list
end

-- registerSymbol(name, address): the name resolves to the address in address texts from now on.
function registerSymbol(name, address)
  world.symbols[name] = address_of(address)
end

function unregisterSymbol(name)
  world.symbols[name] = nil
end

return editor
