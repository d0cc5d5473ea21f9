-- A stand-in for the memory editor, as far as the console-memory finder uses it: a Windows
-- process with modules, exports and memory regions that a scene builds, the editor's Lua
-- functions over them (globals, as the editor defines them), and the part of its assembler that
-- runs what the finder's Lua block returns. Each behaves as the editor really does under its
-- default settings; the comments say why. Loading this file returns `editor`, which builds the
-- scene and tells what was registered and shown.

local editor = {}
local world

-- Windows' values, as enumMemoryRegions gives them (VirtualQueryEx's MEMORY_BASIC_INFORMATION).
editor.MEM_COMMIT, editor.MEM_RESERVE, editor.MEM_FREE = 0x1000, 0x2000, 0x10000
editor.MEM_PRIVATE, editor.MEM_MAPPED, editor.MEM_IMAGE = 0x20000, 0x40000, 0x1000000
editor.PAGE_NOACCESS, editor.PAGE_READONLY, editor.PAGE_READWRITE = 0x01, 0x02, 0x04
editor.PAGE_EXECUTE_READ = 0x20
local TYPES = {private = editor.MEM_PRIVATE, mapped = editor.MEM_MAPPED, image = editor.MEM_IMAGE}

-- Bytes of an executable's image that nothing wrote: neither zero nor part of anything the
-- finder looks for, so that a stray read sees junk, as it would in a real image.
editor.IMAGE_FILL = 0xCC

-- A new, empty process. `setup`: process (the main module's name; nil: nothing was opened),
-- pid (getOpenedProcessID; by default 0 without a process, a number with one), is64 (a 64-bit
-- process), scan_mapped (the user ticked MEM_MAPPED in the scan settings).
function editor.reset(setup)
  world = {is64 = setup.is64 or false, scan_mapped = setup.scan_mapped or false, modules = {}, exports = {},
           regions = {}, symbols = {}, shown = {}, open_lists = 0}
  world.pid = setup.pid or (setup.process ~= nil and 0x1F3C or 0)
  -- process: the opened process's main module name; nil until one is opened. The editor does not
  -- reset it when the process ends.
  process = setup.process
  syntaxcheck = false
end

local function overlaps(a, b)
  return a.base < b.base + b.size and b.base < a.base + a.size
end

-- Memory at [base, base + size). `options`:
--   type      "private" (the heap, by default), "mapped" (a view of a file mapping) or "image"
--   fill      what bytes nothing wrote read as (0 by default)
--   protect   the page protection (PAGE_READWRITE by default)
--   reserved  reserved, not committed: nothing can be read
--   allocation_base  the region's AllocationBase: where the allocation or view it belongs to
--             starts (by default the region's own base)
--   view_of   {mapping, offset}: a view of a file mapping (editor.file_mapping) from `offset`
--             on; views of one mapping are the same memory, as mirrors are
function editor.add_region(base, size, options)
  options = options or {}
  local region = {base = base, size = size, type = TYPES[options.type or "private"],
                  protect = options.protect or editor.PAGE_READWRITE, reserved = options.reserved or false,
                  allocation_base = options.allocation_base or base, fill = options.fill or 0,
                  bytes = {}, offset = 0}
  assert(region.type, "unknown region type")
  if options.view_of then
    local mapping = options.view_of[1]
    region.bytes, region.fill, region.offset = mapping.bytes, mapping.fill, options.view_of[2] or 0
  end
  for _, other in ipairs(world.regions) do assert(not overlaps(region, other), "the scene's regions overlap") end
  table.insert(world.regions, region)
  table.sort(world.regions, function(a, b) return a.base < b.base end)
  return region
end

-- A file mapping (a section), whose views editor.map_view adds; `fill`: what its bytes nothing
-- wrote read as.
function editor.file_mapping(fill)
  return {bytes = {}, fill = fill or 0}
end

-- A view of `mapping` at [base, base + size), from the mapping's `options.offset` on (0 by
-- default), as Windows lists it: MEM_MAPPED regions of one AllocationBase, the view's base.
-- `options.read_only`: {offset, size} ranges of the view whose pages are PAGE_READONLY (as an
-- emulator protects pages it compiled code from), each a region of its own.
function editor.map_view(mapping, base, size, options)
  options = options or {}
  local at = 0
  local function add(offset, length, protect)
    if length > 0 then
      editor.add_region(base + offset, length, {type = "mapped", protect = protect, allocation_base = base,
                                                view_of = {mapping, (options.offset or 0) + offset}})
    end
  end
  for _, range in ipairs(options.read_only or {}) do
    add(at, range[1] - at, editor.PAGE_READWRITE)
    add(range[1], range[2], editor.PAGE_READONLY)
    at = range[1] + range[2]
  end
  add(at, size - at, editor.PAGE_READWRITE)
  return base
end

-- A loaded executable or library: its image as Windows maps it, a read-only page of headers and
-- the sections after it, all of one allocation.
function editor.add_module(name, base, size)
  world.modules[name:lower()] = base
  editor.add_region(base, 0x1000, {type = "image", fill = editor.IMAGE_FILL, protect = editor.PAGE_READONLY})
  return editor.add_region(base + 0x1000, size - 0x1000, {type = "image", fill = editor.IMAGE_FILL,
                                                           allocation_base = base})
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
    region.bytes[region.offset + address + i - 1 - region.base] = byte
  end
end

-- A number as the target stores it: `size` bytes (a pointer's size by default), little-endian.
function editor.write_number(address, value, size)
  local bytes = {}
  for i = 1, size or (world.is64 and 8 or 4) do bytes[i] = (value >> (8 * (i - 1))) & 0xFF end
  editor.write_bytes(address, bytes)
end

function editor.write_pointer(address, value)
  editor.write_number(address, value)
end

-- A symbol as a table loaded earlier left it: registered from Lua, so saved with the table, and
-- registered again at this address on the next load.
function editor.add_saved_symbol(name, address)
  world.symbols[name:upper()] = {name = name, address = address, saved = true}
end

-- The symbols registered now: name -> {address, saved}.
function editor.registered()
  local registered = {}
  for _, symbol in pairs(world.symbols) do registered[symbol.name] = {address = symbol.address, saved = symbol.saved} end
  return registered
end

-- The texts showMessage showed, in order.
function editor.shown()
  return world.shown
end

-- StringLists from AOBScan the finder did not destroy.
function editor.open_lists()
  return world.open_lists
end

-- Committed memory without PAGE_NOACCESS can be read; a reserved region or a gap cannot.
local function readable(region)
  return region ~= nil and not region.reserved and region.protect ~= editor.PAGE_NOACCESS
end

local function read_byte(address)
  local region = region_at(address)
  if not readable(region) then return nil end
  return region.bytes[region.offset + address - region.base] or region.fill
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
-- names), an export, a registered symbol (letter case ignored too), or a hexadecimal number.
local function resolve_name(name)
  local unquoted = name:match('^"(.*)"$')
  if unquoted then return world.modules[unquoted:lower()] end
  local symbol = world.symbols[name:upper()]
  return world.modules[name:lower()] or world.exports[name] or (symbol and symbol.address)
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

local function reader(size_of)
  return function(address)
    address = address_of(address)
    if address == nil then return nil end
    return read_little_endian(address, size_of())
  end
end

-- readPointer: 4 bytes in a 32-bit process and 8 in a 64-bit one. readInteger: 4 bytes and
-- readSmallInteger: 2, both unsigned, as the editor reads them unless asked for a sign.
readPointer = reader(function() return world.is64 and 8 or 4 end)
readInteger = reader(function() return 4 end)
readSmallInteger = reader(function() return 2 end)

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

-- getOpenedProcessID(): 0 when no process is open.
function getOpenedProcessID()
  return world.pid
end

-- enumMemoryRegions(): every region of the process from address 0 to the top of user memory, in
-- address order, the free gaps between allocations included, unfiltered: the editor lists what
-- VirtualQueryEx gives, one table per region.
function enumMemoryRegions()
  local list, next_free = {}, 0
  local function free_up_to(address)
    if address > next_free then
      list[#list + 1] = {BaseAddress = next_free, AllocationBase = 0, AllocationProtect = 0,
                         RegionSize = address - next_free, State = editor.MEM_FREE,
                         Protect = editor.PAGE_NOACCESS, Type = 0}
    end
  end
  for _, region in ipairs(world.regions) do
    free_up_to(region.base)
    list[#list + 1] = {BaseAddress = region.base, AllocationBase = region.allocation_base,
                       AllocationProtect = editor.PAGE_READWRITE, RegionSize = region.size,
                       State = region.reserved and editor.MEM_RESERVE or editor.MEM_COMMIT,
                       Protect = region.reserved and 0 or region.protect, Type = region.type}
    next_free = region.base + region.size
  end
  free_up_to(world.is64 and 0x7FFFFFFF0000 or 0x7FFF0000)
  return list
end

local function parse_pattern(pattern)
  local bytes = {}
  for token in pattern:gmatch("%S+") do
    if token == "??" then bytes[#bytes + 1] = false else bytes[#bytes + 1] = tonumber(token, 16) end
  end
  return bytes
end

local function matches_at(address, bytes)
  for i, byte in ipairs(bytes) do
    local value = read_byte(address + i - 1)
    if value == nil or (byte and value ~= byte) then return false end
  end
  return true
end

-- Where in a region a match may start: next to a written byte, unless the pattern also matches
-- the fill (only written bytes can differ from it). This keeps the scan of large, mostly unwritten
-- memory short without changing its result. Views of one mapping share their bytes: only those of
-- this view count.
local function candidate_offsets(region, bytes)
  local needs_written = false
  for _, byte in ipairs(bytes) do
    if byte and byte ~= region.fill then needs_written = true end
  end
  local offsets = {}
  if not needs_written then
    for offset = 0, region.size - 1 do offsets[#offsets + 1] = offset end
    return offsets
  end
  local seen = {}
  for key in pairs(region.bytes) do
    local written = key - region.offset
    for back = 0, #bytes - 1 do
      local offset = written - back
      if offset >= 0 and offset < region.size and not seen[offset] then
        seen[offset] = true
        offsets[#offsets + 1] = offset
      end
    end
  end
  table.sort(offsets)
  return offsets
end

-- The editor's scans leave out MEM_MAPPED memory unless the user ticks it in the scan settings,
-- and no argument of AOBScan changes that. Only committed, readable memory is scanned.
local function scanned(region)
  return readable(region) and (world.scan_mapped or region.type ~= editor.MEM_MAPPED)
end

-- AOBScan(pattern): every address, in ascending order, where the bytes match (?? matches any
-- byte), as a StringList of hexadecimal texts (list.Count, list[0], list.destroy()); nil when
-- nothing matched.
function AOBScan(pattern)
  local bytes = parse_pattern(pattern)
  local list = {Count = 0}
  for _, region in ipairs(world.regions) do
    if scanned(region) then
      for _, offset in ipairs(candidate_offsets(region, bytes)) do
        if matches_at(region.base + offset, bytes) then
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

-- showMessage(text): a box the user reads; here it is kept.
function showMessage(text)
  world.shown[#world.shown + 1] = tostring(text)
end

-- registerSymbol(name, address, donotsave): a symbol registered from Lua is saved with the table
-- unless donotsave is true. A name that is registered already is not taken: the call gives false
-- and a message instead of raising.
function registerSymbol(name, address, donotsave)
  if world.symbols[name:upper()] then return false, name .. " already exists" end
  world.symbols[name:upper()] = {name = name, address = address_of(address), saved = not donotsave}
  return true
end

function unregisterSymbol(name)
  world.symbols[name:upper()] = nil
end

-- The assembler, for the lines the finder's block may return and the script's [DISABLE] part:
-- define(name,text), registersymbol(name), unregistersymbol(name). Defines are taken before
-- anything else; registersymbol of a define first removes whatever symbol has the name, then
-- registers the define's text as a symbol that is never saved with the table. Any other line,
-- or a registersymbol of a name that is no define, is an error, as the assembler reports it.
function editor.assemble(text)
  local defines, commands = {}, {}
  for line in (text .. "\n"):gmatch("([^\n]*)\n") do
    local command, arguments = line:match("^%s*(%a+)%((.*)%)%s*$")
    command = command and command:lower()
    if command == "define" then
      local name, value = arguments:match("^%s*([%w_]+)%s*,%s*(.-)%s*$")
      assert(name, "define needs a name and a text: " .. line)
      defines[name:upper()] = value
    elseif command == "registersymbol" or command == "unregistersymbol" then
      commands[#commands + 1] = {command, arguments:match("^%s*(.-)%s*$")}
    else
      assert(line:match("^%s*$"), "the assembler does not know this line: " .. line)
    end
  end
  for _, step in ipairs(commands) do
    local command, name = step[1], step[2]
    world.symbols[name:upper()] = nil
    if command == "registersymbol" then
      local value = assert(defines[name:upper()], name .. " is not defined")
      local address = assert(getAddressSafe(value), "the define of " .. name .. " is no address: " .. value)
      world.symbols[name:upper()] = {name = name, address = address, saved = false}
    end
  end
end

return editor
