// A save that cannot finish leaves nothing behind and never damages what was there: not the
// input, not a file already at the output path. Full disks are simulated with a file-size limit
// in a child process; read-only places by dropping root's override of file permissions there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "robustness_support.h"

namespace {

namespace fs = std::filesystem;
using tabvox::testing::Temp_folder;
using tabvox::testing::exit_status_in_child;
using tabvox::testing::read_file;

// Large enough that its converted form cannot fit under the file-size limit below.
std::string large_table() {
  std::string entries;
  for (int i = 0; i < 200; ++i) {
    entries += "    <CheatEntry>\n      <Description>\"Entry " + std::to_string(i) +
               "\"</Description>\n      <Address>00D12120</Address>\n    </CheatEntry>\n";
  }
  return tabvox::testing::table_with(entries);
}

constexpr rlim_t file_size_limit = 4096;

// Exit status of the child: 0 when the save itself was refused as a failure (not the load,
// which would prove nothing), 1 otherwise.
int save_refused(const tabvox::Job_result& result, const fs::path& output) {
  const bool names_output = result.failure && result.failure->stage == tabvox::Job_stage::save &&
                            result.failure->path == output.string();
  return !result.saved && result.message == tabvox::open_failure_text && names_output ? 0 : 1;
}

int convert_on_a_full_disk(const fs::path& input, const fs::path& output) {
  // Writing past the limit then fails with EFBIG instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{file_size_limit, file_size_limit};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  return save_refused(tabvox::testing::convert_to_epsxe_170(input, output), output);
}

// Root may write anywhere; an ordinary identity makes permissions count.
int convert_without_root(const fs::path& input, const fs::path& output) {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
  return save_refused(tabvox::testing::convert_to_epsxe_170(input, output), output);
}

class Data_safety_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Readable for the identity a child may drop to.
    fs::permissions(folder.path(), fs::perms::all, fs::perm_options::replace);
    input = folder.write("table.ct", original);
  }

  const std::string original = large_table();
  Temp_folder folder;
  fs::path input;
};

TEST_F(Data_safety_test, full_disk_leaves_no_file_behind) {
  const fs::path output = folder.path() / "out.ct";
  EXPECT_EQ(exit_status_in_child([&] { return convert_on_a_full_disk(input, output); }), 0);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
  EXPECT_EQ(read_file(input), original);
}

TEST_F(Data_safety_test, full_disk_keeps_a_file_already_at_the_output_path) {
  const fs::path output = folder.write("out.ct", "what the user had before");
  EXPECT_EQ(exit_status_in_child([&] { return convert_on_a_full_disk(input, output); }), 0);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.ct", "table.ct"}));
  EXPECT_EQ(read_file(output), "what the user had before");
}

TEST_F(Data_safety_test, full_disk_while_converting_onto_the_input_keeps_the_input) {
  EXPECT_EQ(exit_status_in_child([&] { return convert_on_a_full_disk(input, input); }), 0);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
  EXPECT_EQ(read_file(input), original);
}

TEST_F(Data_safety_test, read_only_folder_leaves_no_file_behind) {
  const fs::path locked = folder.path() / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(exit_status_in_child([&] { return convert_without_root(input, locked / "out.ct"); }), 0);
  EXPECT_TRUE(fs::is_empty(locked));
  EXPECT_EQ(read_file(input), original);
}

TEST_F(Data_safety_test, read_only_file_at_the_output_path_is_not_replaced) {
  const fs::path output = folder.write("out.ct", "protected by its owner");
  fs::permissions(output, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(exit_status_in_child([&] { return convert_without_root(input, output); }), 0);
  EXPECT_EQ(read_file(output), "protected by its owner");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.ct", "table.ct"}));
}

TEST_F(Data_safety_test, converting_onto_the_input_replaces_it_whole_and_keeps_its_permissions) {
  fs::permissions(input, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const tabvox::Job_result result = tabvox::testing::convert_to_epsxe_170(input, input);

  ASSERT_TRUE(result.saved) << result.problem();
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
  const std::string converted = read_file(input);
  EXPECT_THAT(converted, ::testing::Not(::testing::HasSubstr("00D12120")));
  EXPECT_THAT(converted, ::testing::EndsWith("</CheatTable>\n"));
  EXPECT_EQ(fs::status(input).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Data_safety_test, a_link_is_written_through_and_stays_a_link) {
  const fs::path link = folder.path() / "link.ct";
  fs::create_symlink("table.ct", link);

  const tabvox::Job_result result = tabvox::testing::convert_to_epsxe_170(link, link);

  ASSERT_TRUE(result.saved) << result.problem();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.ct", "table.ct"}));
  EXPECT_THAT(read_file(input), ::testing::HasSubstr(tabvox::testing::epsxe_170_address));
}

TEST_F(Data_safety_test, a_pipe_at_the_output_path_is_refused_and_kept) {
  const fs::path pipe = folder.path() / "out.ct";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  const tabvox::Job_result result = tabvox::testing::convert_to_epsxe_170(input, pipe);

  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.problem(), pipe.string() + ": it is not a regular file");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.ct", "table.ct"}));
}

}  // namespace
