/*
 * Checks how a target profile rewrites one CheatEntry taken from a source profile's table. Each
 * case parses a table holding one entry, converts it in place and compares the entry's compact
 * text with the expected children. A fixed-address target writes a plain hex address, except in
 * RELATIVE mode. In RELATIVE mode it writes its pointer expression plus one Offset holding the
 * place in console memory, as every relative target does whatever the mode. Symbol-based and
 * parent-relative addresses stay as written. The failure cases expect a std::logic_error or a
 * refusal and check that the entry is unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "emulator/entry_outcome.h"
#include "tabvox/emulator.h"
#include "xml_support.h"

namespace {

using tabvox::test::compact;
using tabvox::test::first_entry;
using tabvox::test::parse;
using tabvox::test::profile;
using tabvox::test::table_with_entry;

constexpr MODE other_mode = static_cast<MODE>(7);  // anything but RELATIVE means static output

// One conversion: the two profiles, the mode, and the entry's children before and after, compared
// as compact XML.
struct Case {
  const char* name;
  EMU_ID source;
  EMU_ID target;
  MODE mode;
  const char* before;  // the entry's children
  const char* after;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << '"' << c.name << '"'; }

// Parses a table holding c.before as its one entry, converts that entry and returns its compact
// XML. For example, from ePSXe 1.7.0, 0094C120 is 0x100 into console memory at 94C020, so ePSXe
// 2.0.5 writes D12020 + 0x100 = D12120.
std::string converted(const Case& c) {
  auto document = parse(table_with_entry(c.before));
  const auto source = profile(c.source);
  const auto target = profile(c.target);
  // The returned outcome is not read here; FailingEntry checks it. An address starting with a
  // digit is read as hex up to the first non-digit, so "00D12120ghost" from ePSXe 2.0.5 into 2.0.2
  // gives 935140 + 100 = 935240.
  target->convert(first_entry(*document), source.get(), c.mode);
  // For a pointer entry, the first Offset is the place. psxfin's five-level path starting at 9ACA0
  // becomes D12020 + 9ACA0 = DACCC0 for ePSXe 2.0.5, and the later levels are dropped.
  return compact(*first_entry(*document));
}

class EntryConversion : public testing::TestWithParam<Case> {};

// Duckstation reads "ab" as 0xAB into memory, giving D12020 + AB = D120CB in upper case. ePSXe
// 2.0.5 into 2.0.2 turns 0 into 0 - D12020 + 935140 = -3DCEE0, printed as the sixteen digits
// FFFFFFFFFFC23120. Within one build, 0 gives back 0.
TEST_P(EntryConversion, Rewrites) {
  // A quoted module name is read against the source's module base even when it is not the source's
  // executable. "kernel32.dll"+A82120 from ePSXe 2.0.5 is 0x290000 + 0xA82120 = 0xD12120, which is
  // 0x100 into console memory.
  EXPECT_EQ(converted(GetParam()), std::string("<CheatEntry>") + GetParam().after + "</CheatEntry>");
}

// The pointer expressions that get_offset() returns for Duckstation and for ePSXe 2.0.5.
#define DUCK R"("duckstation-qt-x64-ReleaseLTCG.exe"+6D16D8)"
#define EPSXE R"("ePSXe.exe"+4E8E8)"

// ePSXe 1.7.0 (console memory at 94C020, module at 400000) into ePSXe 2.0.5 (D12020).
INSTANTIATE_TEST_SUITE_P(
    IntoStaticTarget, EntryConversion,
    testing::Values(
        Case{"PlainStatic", EPSXE_170, EPSXE_205, STATIC, "<Address>0094C120</Address>", "<Address>D12120</Address>"},
        Case{"PlainRelative", EPSXE_170, EPSXE_205, RELATIVE, "<Address>0094C120</Address>",
             "<Address>" EPSXE "</Address><Offsets><Offset>100</Offset></Offsets>"},
        Case{"ModuleRelativeStatic", EPSXE_170, EPSXE_205, STATIC, R"(<Address>"ePSXe.exe"+54C120</Address>)",
             "<Address>D12120</Address>"},
        Case{"AnyOtherModeIsStatic", EPSXE_170, EPSXE_205, other_mode, "<Address>0094C120</Address>",
             "<Address>D12120</Address>"},
        Case{"PointerStaticUsesFirstOffsetAndDropsOffsets", EPSXE_170, EPSXE_205, STATIC,
             "<Address>?not a number</Address><Offsets><Offset>100</Offset><Offset>4</Offset></Offsets>",
             "<Address>D12120</Address>"},
        Case{"PointerStaticWithEmptyAddress", EPSXE_170, EPSXE_205, STATIC,
             "<Address/><Offsets><Offset>100</Offset></Offsets>", "<Address>D12120</Address>"},
        Case{"PointerStaticKeepsASecondOffsets", EPSXE_170, EPSXE_205, STATIC,
             "<Address>?x</Address><Offsets><Offset>100</Offset></Offsets><Offsets><Offset>9</Offset></Offsets>",
             "<Address>D12120</Address><Offsets><Offset>9</Offset></Offsets>"},
        Case{"PointerRelativeKeepsOnlyTheFirstOffset", EPSXE_170, EPSXE_205, RELATIVE,
             R"(<Address>?zz</Address><Offsets><Offset a="1">zz</Offset><Offset>4</Offset></Offsets>)",
             R"(<Address>"ePSXe.exe"+4E8E8</Address><Offsets><Offset a="1">zz</Offset></Offsets>)"},
        Case{"FromDuckstationRamPointer", DUCKSTATION_RAM, EPSXE_205, STATIC,
             "<Address>RAM</Address><Offsets><Offset>100</Offset></Offsets>", "<Address>D12120</Address>"},
        Case{"SumWrapsToZero", EPSXE_205, EPSXE_205, STATIC, "<Address>0</Address>", "<Address>0</Address>"},
        Case{"NegativeSumPrintsSixteenDigits", EPSXE_205, EPSXE_202, STATIC, "<Address>0</Address>",
             "<Address>FFFFFFFFFFC23120</Address>"},
        Case{"SameProfileDropsLeadingZeros", EPSXE_205, EPSXE_205, STATIC, "<Address>00D12120</Address>",
             "<Address>D12120</Address>"},
        Case{"DigitsAreUpperCase", DUCKSTATION, EPSXE_205, STATIC, "<Address>ab</Address>",
             "<Address>D120CB</Address>"},
        Case{"AttributesAreKept", EPSXE_205, EPSXE_205, STATIC, R"(<Address note="x">00D12120</Address>)",
             R"(<Address note="x">D12120</Address>)"},
        Case{"NewOffsetsComesLast", EPSXE_205, EPSXE_205, RELATIVE,
             "<Address>00D12120</Address><CheatEntries/><Hotkeys/>",
             "<Address>" EPSXE "</Address><CheatEntries/><Hotkeys/><Offsets><Offset>100</Offset></Offsets>"},
        Case{"NoAddressIsUntouched", EPSXE_205, EPSXE_205, STATIC, "<Offsets><Offset>zz</Offset></Offsets>",
             "<Offsets><Offset>zz</Offset></Offsets>"},
        Case{"NdsProfiles", DESMUME_0911_X64, DESMUME_0911_X64, RELATIVE, "<Address>145411350</Address>",
             R"(<Address>"DeSmuME_0.9.11_x64.exe"+44A828</Address><Offsets><Offset>100</Offset></Offsets>)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A relative target ignores the mode and always writes its pointer with one Offset. 00D12000 is
// 0x20 below ePSXe 2.0.5's D12020, so the Offset is -0x20, written as FFFFFFFFFFFFFFE0. psxfin's
// 1F00 is already a distance and passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    IntoRelativeTarget, EntryConversion,
    testing::Values(
        Case{"PlainStatic", EPSXE_205, DUCKSTATION, STATIC, "<Address>00D12120</Address>",
             "<Address>" DUCK "</Address><Offsets><Offset>100</Offset></Offsets>"},
        Case{"PlainRelative", EPSXE_205, DUCKSTATION, RELATIVE, "<Address>00D12120</Address>",
             "<Address>" DUCK "</Address><Offsets><Offset>100</Offset></Offsets>"},
        Case{"BelowConsoleMemory", EPSXE_205, DUCKSTATION, STATIC, "<Address>00D12000</Address>",
             "<Address>" DUCK "</Address><Offsets><Offset>FFFFFFFFFFFFFFE0</Offset></Offsets>"},
        Case{"PointerKeepsOffsets", EPSXE_205, DUCKSTATION, STATIC,
             "<Address></Address><Offsets><Offset>1F</Offset></Offsets>",
             "<Address>" DUCK "</Address><Offsets><Offset>1F</Offset></Offsets>"},
        Case{"FromRelativeSource", PSXFIN_113, DUCKSTATION, STATIC, "<Address>1F00</Address>",
             "<Address>" DUCK "</Address><Offsets><Offset>1F00</Offset></Offsets>"},
        Case{"DuckstationRamWritesTheBareExport", EPSXE_205, DUCKSTATION_RAM, STATIC, "<Address>00D12120</Address>",
             "<Address>RAM</Address><Offsets><Offset>100</Offset></Offsets>"},
        Case{"NoAddressIsUntouched", EPSXE_205, DUCKSTATION, STATIC, "<Description>group</Description>",
             "<Description>group</Description>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Under the target's pointer only the first Offset, the one added to the final pointer, still
// leads into console memory; the levels after it belonged to the source emulator.
INSTANTIATE_TEST_SUITE_P(
    PointerPaths, EntryConversion,
    testing::Values(
        Case{"FiveLevelsIntoRelativeTarget", PSXFIN_113, DUCKSTATION, STATIC,
             R"(<Address>"psxfin.exe"+00189A7C</Address><Offsets><Offset>9ACA0</Offset><Offset>10</Offset>)"
             "<Offset>448</Offset><Offset>C0</Offset><Offset>300</Offset></Offsets>",
             "<Address>" DUCK "</Address><Offsets><Offset>9ACA0</Offset></Offsets>"},
        Case{"FiveLevelsIntoStaticTarget", PSXFIN_113, EPSXE_205, STATIC,
             R"(<Address>"psxfin.exe"+00189A7C</Address><Offsets><Offset>9ACA0</Offset><Offset>10</Offset>)"
             "<Offset>448</Offset><Offset>C0</Offset><Offset>300</Offset></Offsets>",
             "<Address>DACCC0</Address>"},
        Case{"OtherChildrenOfOffsetsStay", EPSXE_205, DUCKSTATION, STATIC,
             "<Address>?x</Address><Offsets><Offset>8</Offset><!--c--><Other/><Offset>4</Offset></Offsets>",
             "<Address>" DUCK "</Address><Offsets><Offset>8</Offset><!--c--><Other/></Offsets>"},
        Case{"OneOffsetIsKept", EPSXE_205, DUCKSTATION, STATIC, "<Address>?x</Address><Offsets><Offset>8</Offset></Offsets>",
             "<Address>" DUCK "</Address><Offsets><Offset>8</Offset></Offsets>"},
        Case{"OffsetsWithoutOffset", EPSXE_205, DUCKSTATION, STATIC, "<Address>?x</Address><Offsets/>",
             "<Address>" DUCK "</Address><Offsets/>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A symbol the table's own script registers is the same in every emulator: the plain entry stays
// exactly as it is, in every mode and for every target.
INSTANTIATE_TEST_SUITE_P(
    SymbolBasesStay, EntryConversion,
    testing::Values(
        Case{"RelativeTarget", EPSXE_205, DUCKSTATION, STATIC, "<Address>baseRAMAddr+1CE758</Address>",
             "<Address>baseRAMAddr+1CE758</Address>"},
        Case{"StaticOutput", EPSXE_205, EPSXE_202, STATIC, "<Address> x+10+20</Address>", "<Address> x+10+20</Address>"},
        Case{"RelativeOutput", EPSXE_205, EPSXE_202, RELATIVE, "<Address>ePSXe+A82120</Address>",
             "<Address>ePSXe+A82120</Address>"},
        Case{"QuotedSymbol", PSXFIN_113, DUCKSTATION, STATIC, R"(<Address>"baseElfAddr"+1E0</Address>)",
             R"(<Address>"baseElfAddr"+1E0</Address>)"},
        Case{"BareSymbol", EPSXE_205, EPSXE_202, STATIC, "<Address>counter5</Address>", "<Address>counter5</Address>"},
        Case{"BareSymbolIntoRelativeTarget", EPSXE_205, DUCKSTATION, STATIC, "<Address>WFF_XPFactor</Address>",
             "<Address>WFF_XPFactor</Address>"},
        Case{"QuotedModuleAlone", EPSXE_205, EPSXE_202, RELATIVE, R"(<Address>"ePSXe.exe"</Address>)",
             R"(<Address>"ePSXe.exe"</Address>)"},
        Case{"LeadingDigitIsANumber", EPSXE_205, EPSXE_202, STATIC, "<Address>00D12120ghost</Address>",
             "<Address>935240</Address>"},
        // A pointer path from one of the table's symbols follows the table's own structures.
        Case{"PointerPathFromASymbol", EPSXE_205, DUCKSTATION, STATIC,
             "<Address>shero+C</Address><Offsets><Offset>10</Offset><Offset>4</Offset></Offsets>",
             "<Address>shero+C</Address><Offsets><Offset>10</Offset><Offset>4</Offset></Offsets>"},
        Case{"PointerPathFromAQuotedSymbolStatic", EPSXE_205, EPSXE_202, STATIC,
             R"(<Address> "Hero" +0C</Address><Offsets><Offset>10</Offset></Offsets>)",
             R"(<Address> "Hero" +0C</Address><Offsets><Offset>10</Offset></Offsets>)"},
        Case{"PointerPathFromABareSymbol", EPSXE_205, EPSXE_202, RELATIVE,
             "<Address>pCamera</Address><Offsets><Offset>10</Offset></Offsets>",
             "<Address>pCamera</Address><Offsets><Offset>10</Offset></Offsets>"},
        Case{"ModuleNameIsNoSymbol", EPSXE_205, DUCKSTATION, STATIC, R"(<Address>"kernel32.dll"+A82120</Address>)",
             "<Address>" DUCK "</Address><Offsets><Offset>100</Offset></Offsets>"}),
    [](const auto& info) { return std::string(info.param.name); });

// An address starting with + or - is an offset from the parent entry: it moves with the parent.
INSTANTIATE_TEST_SUITE_P(
    ParentRelativeAddressesStay, EntryConversion,
    testing::Values(Case{"PlusStatic", EPSXE_205, EPSXE_202, STATIC, "<Address>+10</Address>", "<Address>+10</Address>"},
                    Case{"MinusRelative", EPSXE_205, EPSXE_202, RELATIVE, "<Address> -8</Address>",
                         "<Address> -8</Address>"},
                    Case{"IntoRelativeTarget", EPSXE_205, DUCKSTATION, STATIC, "<Address>+1E0*2</Address>",
                         "<Address>+1E0*2</Address>"},
                    Case{"Pointer", EPSXE_205, EPSXE_202, STATIC,
                         "<Address>+4</Address><Offsets><Offset>10</Offset></Offsets>",
                         "<Address>+4</Address><Offsets><Offset>10</Offset></Offsets>"}),
    [](const auto& info) { return std::string(info.param.name); });

// After one conversion the entry is Duckstation's pointer with Offset 100. Converting it again
// reads it as a pointer entry, keeps that first Offset and writes the same pointer expression, so
// the text does not change.
TEST(EntryConversion, ConvertingTwiceTakesThePointerPath) {
  auto document = parse(table_with_entry("<Address>00D12120</Address>"));
  const auto source = profile(EPSXE_205);
  const auto target = profile(DUCKSTATION);
  target->convert(first_entry(*document), source.get(), STATIC);
  const std::string once = compact(*document);
  target->convert(first_entry(*document), source.get(), STATIC);
  EXPECT_EQ(compact(*document), once);
}

// An entry expected to fail, the target and mode, and the text its failure must contain.
struct Failing {
  const char* name;
  EMU_ID target;
  MODE mode;
  const char* entry;
  const char* message;  // what() of the raised exception; "dereference": refused instead
};

std::ostream& operator<<(std::ostream& out, const Failing& c) { return out << '"' << c.name << '"'; }

class FailingEntry : public testing::TestWithParam<Failing> {};

// Every failure leaves the entry exactly as it was.
TEST_P(FailingEntry, RaisesAndLeavesTheEntryAlone) {
  const Failing& c = GetParam();
  auto document = parse(table_with_entry(c.entry));
  const std::string before = compact(*document);
  const auto source = profile(EPSXE_205);
  const auto target = profile(c.target);
  try {
    // A text that reads well enough to tell why it cannot be converted is refused, not raised.
    const tabvox::Entry_outcome outcome = target->convert(first_entry(*document), source.get(), c.mode);
    // Getting here without an exception is allowed only for the dereference cases, which must come
    // back refused with pointer_dereference.
    EXPECT_EQ(outcome.kind, tabvox::Entry_outcome::refused) << "converted without failure";
    EXPECT_EQ(std::string(c.message), "dereference");
    EXPECT_EQ(outcome.refusal, tabvox::Entry_outcome::pointer_dereference);
  } catch (const std::logic_error& e) {
    // std::stoll's invalid_argument and out_of_range both derive from std::logic_error, so this
    // one handler takes every raised failure; only part of what() is compared.
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  // Whether raised or refused, the entry's text must match what it was before converting.
  EXPECT_EQ(compact(*document), before);
}

// The what() text libstdc++ gives when a std::string is built from a null character pointer, as
// when the Address or Offset has no text first or an Offsets has no Offset.
constexpr const char* no_text = "basic_string::_M_construct null not valid";

// FFFFFFFFFFFFFFFF exceeds long long, so stoll reports it out of range. Square brackets mark a
// dereference, which is refused even when a symbol follows. A trailing operator or a non-hex term
// also ends in stoll.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingEntry,
    testing::Values(Failing{"EmptyAddressStatic", EPSXE_202, STATIC, "<Address/>", no_text},
                    Failing{"EmptyAddressRelativeTarget", DUCKSTATION, STATIC, "<Address></Address>", no_text},
                    Failing{"AddressStartingWithElement", EPSXE_202, RELATIVE, "<Address><b/>10</Address>", no_text},
                    Failing{"AddressNotANumber", DUCKSTATION, STATIC, "<Address>?12</Address>", "stoll"},
                    Failing{"AddressOutOfRange", EPSXE_202, STATIC, "<Address>FFFFFFFFFFFFFFFF</Address>", "stoll"},
                    Failing{"EmptyOffset", EPSXE_202, STATIC, "<Address/><Offsets><Offset/></Offsets>", no_text},
                    Failing{"OffsetsWithoutOffset", EPSXE_202, STATIC, "<Address/><Offsets><X>1</X></Offsets>",
                            no_text},
                    Failing{"OffsetNotANumber", EPSXE_202, STATIC, "<Address/><Offsets><Offset>g</Offset></Offsets>",
                            "stoll"},
                    Failing{"DereferenceStatic", EPSXE_202, STATIC, "<Address>[\"ePSXe.exe\"+4E8E8]+100</Address>",
                            "dereference"},
                    Failing{"DereferenceRelativeTarget", DUCKSTATION, STATIC, "<Address>[ePSXe.exe+4]</Address>",
                            "dereference"},
                    Failing{"DereferenceBeforeSymbol", DUCKSTATION, STATIC, "<Address>[baseRAMAddr+4]+8</Address>",
                            "dereference"},
                    Failing{"SumEndingInAnOperator", DUCKSTATION, STATIC,
                            R"(<Address>"ePSXe.exe"+A82120+</Address>)", "stoll"},
                    Failing{"SumWithoutANumber", EPSXE_202, STATIC, "<Address>D12000+120-x</Address>", "stoll"}),
    [](const auto& info) { return std::string(info.param.name); });

// A table made for a build whose pointer is an export by bare name ("RAM") has pointer entries on
// that name: they are the source's own pointer, not a symbol of the table.
TEST(EntryConversion, PointerEntriesOnTheSourcesOwnPointerConvert) {
  // A profile defined at run time with only key, console and pointer set; its pointer is the bare
  // export name "RAM".
  tabvox::Profile_definition exported;
  exported.key = "exported";
  exported.console = tabvox::psx_console_name;
  exported.pointer = "RAM";
  // make_profile hands back a raw pointer, which unique_ptr frees; id 30 lies outside the built-in
  // ids 1 to 19.
  const std::unique_ptr<Emulator> source(tabvox::make_profile(static_cast<EMU_ID>(30), exported));
  const auto target = profile(EPSXE_205);
  auto document = parse(table_with_entry("<Address>RAM</Address><Offsets><Offset>100</Offset></Offsets>"));
  // An Address equal to the source's own pointer is not taken as a symbol. Offset 100 is the
  // place, so ePSXe 2.0.5 writes D12020 + 100 = D12120 and drops the Offsets.
  target->convert(first_entry(*document), source.get(), STATIC);
  EXPECT_EQ(compact(*first_entry(*document)), "<CheatEntry><Address>D12120</Address></CheatEntry>");
}

// In RELATIVE mode, a pointer entry with an empty Address and no Offset converts without throwing,
// whereas the STATIC case OffsetsWithoutOffset raises. The loop converts the same document twice,
// so the second target sees the first target's output.
TEST(EntryConversion, RelativeRewriteOfAPointerEntryNeverFails) {
  auto document = parse(table_with_entry("<Address/><Offsets/>"));
  const auto source = profile(EPSXE_205);
  for (EMU_ID target_id : {EPSXE_202, DUCKSTATION}) {
    const auto target = profile(target_id);
    EXPECT_NO_THROW(target->convert(first_entry(*document), source.get(), RELATIVE));
  }
}

}  // namespace
