// The file layer's own promises: paths judged as the system finds them, whatever links lie on
// the way, and on Windows a replace that never loses a file while another program holds it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "file/file_system.h"
#include "robustness_support.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <aclapi.h>
#endif

namespace {

namespace fs = std::filesystem;
using tabvox::file_system::file_identity;
using tabvox::file_system::is_system_path;
using tabvox::testing::Temp_folder;
using tabvox::testing::read_file;

TEST(System_paths, are_known_by_the_folder_they_are_in_once_its_links_are_followed) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links on Windows need a privilege the tests do not have";
#else
  const Temp_folder folder;
  fs::create_symlink("/dev", folder / "devlink");
  fs::create_symlink("/proc/self", folder / "proclink");
  fs::create_directory(folder / "tables");
  fs::create_symlink(folder / "tables", folder / "tableslink");
  fs::create_symlink("/dev/stdin", folder / "stdinlink");

  EXPECT_TRUE(is_system_path("/dev/stdin"));
  EXPECT_TRUE(is_system_path("/proc/self/fd/0"));
  EXPECT_TRUE(is_system_path(folder / "devlink" / "stdin"));
  EXPECT_TRUE(is_system_path(folder / "proclink" / "fd" / "0"));
  EXPECT_TRUE(is_system_path(folder / "tables" / ".." / "devlink" / "null"));
  // A file beside which nothing of the system's lies: a link to a device sits in a plain folder.
  EXPECT_FALSE(is_system_path(folder / "stdinlink"));
  EXPECT_FALSE(is_system_path(folder / "tableslink" / "game.ct"));
  EXPECT_FALSE(is_system_path(folder / "devlink" / ".." / "game.ct")) << "the folder's link is followed before ..";
#endif
}

TEST(File_identities, are_the_same_for_one_file_by_every_way_to_it) {
  const Temp_folder folder;
  const fs::path table = folder.write("table.ct", "<CheatTable/>");
  fs::create_directory(folder / "sub");

  EXPECT_EQ(file_identity(table), file_identity(folder / "sub" / ".." / "table.ct"));
  EXPECT_EQ(file_identity(folder / "new.ct"), file_identity(folder / "sub" / ".." / "new.ct"));
  EXPECT_NE(file_identity(folder / "new.ct"), file_identity(folder / "other.ct"));
  EXPECT_NE(file_identity(table), file_identity(folder / "new.ct"));
  EXPECT_FALSE(file_identity(folder / "no folder" / "new.ct"));
#ifdef _WIN32
  EXPECT_EQ(file_identity(folder / "NEW.CT"), file_identity(folder / "new.ct")) << "Windows ignores letter case";
#else
  fs::create_symlink(folder / "sub", folder / "sublink");
  fs::create_symlink("later.ct", folder / "link.ct");
  EXPECT_EQ(file_identity(folder / "sublink" / "new.ct"), file_identity(folder / "sub" / "new.ct"));
  // A save through the link creates later.ct: the two are one output.
  EXPECT_EQ(file_identity(folder / "link.ct"), file_identity(folder / "later.ct"));
  EXPECT_NE(file_identity(folder / "NEW.CT"), file_identity(folder / "new.ct"));
#endif
}

#ifdef _WIN32

std::string table() {
  return tabvox::testing::table_with(
      "    <CheatEntry>\n      <Description>\"Max HP\"</Description>\n      <Address>00D12120</Address>\n"
      "    </CheatEntry>");
}

class Held_output : public ::testing::Test {
 protected:
  const Temp_folder folder;
  const fs::path input = folder.write("table.ct", table());
  const fs::path output = folder.write("out.ct", "what the user had before");
};

// A scanner looks into a file for a moment: the replace waits for it and then goes through.
TEST_F(Held_output, for_a_moment_is_replaced_once_the_other_program_lets_go) {
  tabvox::Outcome result;
  {
    const tabvox::testing::Other_program_holding scanner(output, 300);
    result = tabvox::testing::convert_to_epsxe_170(input, output);
  }
  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  EXPECT_THAT(read_file(output), ::testing::HasSubstr(tabvox::testing::epsxe_170_address));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.ct", "table.ct"}));
}

// An editor that keeps the file open: the old file stays whole, the new one is kept beside it
// under a name the user sees, and the message says why and where.
TEST_F(Held_output, for_long_keeps_both_files_and_says_where_the_new_one_is) {
  tabvox::Outcome result;
  {
    const tabvox::testing::Other_program_holding editor(output, 2500);
    result = tabvox::testing::convert_to_epsxe_170(input, output);
  }
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(tabvox::testing::problem_of(result),
            output.string() + ": another program has out.ct open; the converted table is kept as out.new.ct");
  EXPECT_EQ(read_file(output), "what the user had before");
  EXPECT_THAT(read_file(folder / "out.new.ct"), ::testing::HasSubstr(tabvox::testing::epsxe_170_address));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.ct", "out.new.ct", "table.ct"}));
}

// A table another program keeps to itself is not read, and the message says why.
TEST_F(Held_output, an_input_another_program_keeps_to_itself_is_named_as_such) {
  tabvox::Outcome result;
  {
    const tabvox::testing::Other_program_holding locker(input, 500, true);
    result = tabvox::testing::convert_to_epsxe_170(input, output);
  }
  EXPECT_EQ(tabvox::testing::problem_of(result), input.string() + ": it is open in another program");
  EXPECT_EQ(read_file(output), "what the user had before");
}

// The access control list of the file at `path`, in `descriptor`, which the caller frees;
// nullptr when it cannot be read.
PACL access_rules(const fs::path& path, PSECURITY_DESCRIPTOR& descriptor) {
  PACL rules = nullptr;
  descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &rules,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
    return nullptr;
  }
  return rules;
}

// Whether the file at `path` has a rule of its own that denies everybody writing its extended
// attributes (a rule no new file has).
bool has_own_rule_for_everybody(const fs::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const PACL rules = access_rules(path, descriptor);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everybody = nullptr;
  ::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everybody);
  bool found = false;
  for (DWORD index = 0; rules != nullptr && index < rules->AceCount; ++index) {
    void* rule = nullptr;
    if (!::GetAce(rules, index, &rule)) continue;
    const auto* denied = static_cast<ACCESS_DENIED_ACE*>(rule);
    found |= denied->Header.AceType == ACCESS_DENIED_ACE_TYPE && (denied->Header.AceFlags & INHERITED_ACE) == 0 &&
             (denied->Mask & FILE_WRITE_EA) != 0 && ::EqualSid(const_cast<DWORD*>(&denied->SidStart), everybody);
  }
  ::FreeSid(everybody);
  ::LocalFree(descriptor);
  return found;
}

// Gives the file at `path` that rule.
bool deny_everybody_writing_extended_attributes(const fs::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const PACL rules = access_rules(path, descriptor);
  if (rules == nullptr) return false;
  EXPLICIT_ACCESSW rule{};
  rule.grfAccessPermissions = FILE_WRITE_EA;
  rule.grfAccessMode = DENY_ACCESS;
  rule.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  rule.Trustee.ptstrName = const_cast<wchar_t*>(L"Everyone");
  PACL extended = nullptr;
  bool set = ::SetEntriesInAclW(1, &rule, rules, &extended) == ERROR_SUCCESS &&
             ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                     nullptr, nullptr, extended, nullptr) == ERROR_SUCCESS;
  ::LocalFree(extended);
  ::LocalFree(descriptor);
  return set && has_own_rule_for_everybody(path);
}

// As replacing a file in place would keep them: its hidden attribute and own access rules (the
// creation time too, where the file system keeps one; wine's does not).
TEST_F(Held_output, details_of_the_replaced_file_are_kept) {
  ASSERT_TRUE(::SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_HIDDEN));
  const bool rules_set = deny_everybody_writing_extended_attributes(output);

  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, output);

  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  WIN32_FILE_ATTRIBUTE_DATA after{};
  ASSERT_TRUE(::GetFileAttributesExW(output.c_str(), GetFileExInfoStandard, &after));
  EXPECT_NE(after.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  if (rules_set) {
    EXPECT_TRUE(has_own_rule_for_everybody(output));
  } else {
    std::cout << "this file system keeps no access rules: only the attributes were compared\n";
  }
  EXPECT_THAT(read_file(output), ::testing::HasSubstr(tabvox::testing::epsxe_170_address));
}

// A file the save gives up goes even while another program has it open: once that one lets go.
TEST(New_file, is_removed_even_while_another_handle_has_it_open) {
  const Temp_folder folder;
  std::optional<tabvox::file_system::New_file> file(std::in_place);
  bool name_taken = false;
  ASSERT_EQ(file->create(folder / "new.ct", {}, name_taken), "");
  ASSERT_EQ(file->write("half a table"), "");
  const HANDLE looking = ::CreateFileW((folder / "new.ct").c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                       nullptr);
  ASSERT_NE(looking, INVALID_HANDLE_VALUE);
  file.reset();
  ::CloseHandle(looking);
  EXPECT_TRUE(folder.names().empty());
}

// Ended by force while writing (the task manager, taskkill /f), the process leaves nothing: the
// new file is marked for removal until it is moved into place. The save runs in a child process
// that ends itself; the folder has a fixed name, as the child runs this test from its start.
TEST(New_file, leaves_nothing_when_the_process_is_ended_by_force) {
  const fs::path folder = fs::temp_directory_path() / "tabvox-test-ended-save";
  fs::create_directories(folder);
  EXPECT_EXIT(
      {
        tabvox::file_system::New_file file;
        bool name_taken = false;
        if (file.create(folder / ".out.ct.x7k2q9", {}, name_taken).empty()) file.write("half a table");
        ::TerminateProcess(::GetCurrentProcess(), 3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_TRUE(fs::is_empty(folder));
  fs::remove_all(folder);
}

#endif

}  // namespace
