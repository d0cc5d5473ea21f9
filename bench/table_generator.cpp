#include "table_generator.h"

#include <cstdint>
#include <cstdio>

namespace bench {

namespace {

constexpr std::uint64_t epsxe205_memory = 0xD12020;
constexpr std::uint64_t epsxe205_module = 0x290000;

class Writer {
 public:
  explicit Writer(std::string& out) : out(out) {}

  // A raw code inside the PlayStation's 2 MiB of RAM, from a fixed pseudo-random sequence.
  std::uint64_t next_raw_code() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % 0x200000 & ~std::uint64_t{1};
  }

  void entry_start(const std::string& indent, const char* description) {
    out += indent + "<CheatEntry>\n";
    out += indent + "  <ID>" + std::to_string(id++) + "</ID>\n";
    out += indent + "  <Description>\"" + description + " " + std::to_string(id) + "\"</Description>\n";
  }

  void value_lines(const std::string& indent, std::uint64_t raw_code) {
    out += indent + "  <LastState Value=\"" + std::to_string(raw_code % 1000) + "\" RealAddress=\"" +
           hex(epsxe205_memory + raw_code, 8) + "\"/>\n";
    out += indent + (raw_code % 3 == 0 ? "  <VariableType>2 Bytes</VariableType>\n" : "  <VariableType>4 Bytes</VariableType>\n");
  }

  void plain(const std::string& indent) {
    const std::uint64_t raw_code = next_raw_code();
    entry_start(indent, "Value");
    value_lines(indent, raw_code);
    if (raw_code % 2 == 0) {
      out += indent + "  <Address>" + hex(epsxe205_memory + raw_code, 8) + "</Address>\n";
    } else {
      out += indent + "  <Address>\"ePSXe.exe\"+" + hex(epsxe205_memory - epsxe205_module + raw_code, 0) + "</Address>\n";
    }
    if (raw_code % 7 == 0) hotkey(indent);
    out += indent + "</CheatEntry>\n";
  }

  void pointer(const std::string& indent) {
    const std::uint64_t raw_code = next_raw_code();
    entry_start(indent, "Pointer");
    out += indent + "  <ShowAsSigned>0</ShowAsSigned>\n";
    value_lines(indent, raw_code);
    out += indent + "  <Address>\"ePSXe.exe\"+4E8E8</Address>\n";
    out += indent + "  <Offsets>\n" + indent + "    <Offset>" + hex(raw_code, 0) + "</Offset>\n" + indent + "  </Offsets>\n";
    out += indent + "</CheatEntry>\n";
  }

  void parent_relative(const std::string& indent) {
    entry_start(indent, "Next to parent");
    out += indent + "  <VariableType>Byte</VariableType>\n";
    out += indent + "  <Address>+4</Address>\n";
    out += indent + "</CheatEntry>\n";
  }

  void group_start(const std::string& indent) {
    entry_start(indent, "Group");
    out += indent + "  <Options moHideChildren=\"1\"/>\n";
    out += indent + "  <GroupHeader>1</GroupHeader>\n";
    out += indent + "  <CheatEntries>\n";
  }

  void group_end(const std::string& indent) {
    out += indent + "  </CheatEntries>\n";
    out += indent + "</CheatEntry>\n";
  }

 private:
  static std::string hex(std::uint64_t value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", width, static_cast<unsigned long long>(value));
    return text;
  }

  void hotkey(const std::string& indent) {
    out += indent + "  <Hotkeys>\n" + indent + "    <Hotkey>\n" + indent + "      <Action>Set Value</Action>\n" +
           indent + "      <Keys>\n" + indent + "        <Key>112</Key>\n" + indent + "      </Keys>\n" + indent +
           "      <Value>999</Value>\n" + indent + "      <ID>0</ID>\n" + indent + "    </Hotkey>\n" + indent +
           "  </Hotkeys>\n";
  }

  std::string& out;
  std::uint64_t state = 0x5EED;
  std::size_t id = 0;
};

}  // namespace

std::string generated_table(std::size_t entries) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CheatTable CheatEngineTableVersion=\"45\">\n"
                    "  <CheatEntries>\n";
  Writer writer(out);
  // Rounds of 20 entries: 10 plain, 4 pointer, and a group of 5 (2 plain, 2 pointer, 1 parent-relative).
  std::size_t written = 0;
  while (written < entries) {
    const std::size_t left = entries - written;
    if (left >= 20) {
      for (int i = 0; i < 10; ++i) writer.plain("    ");
      for (int i = 0; i < 4; ++i) writer.pointer("    ");
      writer.group_start("    ");
      writer.plain("        ");
      writer.pointer("        ");
      writer.parent_relative("        ");
      writer.plain("        ");
      writer.pointer("        ");
      writer.group_end("    ");
      written += 20;
    } else {
      writer.plain("    ");
      ++written;
    }
  }
  out += "  </CheatEntries>\n  <UserdefinedSymbols/>\n</CheatTable>\n";
  return out;
}

}  // namespace bench
