// A save that cannot finish leaves nothing behind and never damages what was there: not the
// input, not a file already at the output path. The system's refusals of a save's steps are
// injected in this process; read-only places are made by dropping root's override of file
// permissions in a child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "file/file_system.h"
#include "robustness_support.h"
#include "table/table_file.h"

#ifdef __linux__
#include <sys/inotify.h>
#endif
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using tabvox::Save_step;
using tabvox::testing::Temp_folder;
using tabvox::testing::read_file;

std::string table() {
  std::string entries;
  for (int i = 0; i < 200; ++i) {
    entries += "    <CheatEntry>\n      <Description>\"Entry " + std::to_string(i) +
               "\"</Description>\n      <Address>00D12120</Address>\n    </CheatEntry>\n";
  }
  return tabvox::testing::table_with(entries);
}

class Data_safety_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Readable for the identity a child may drop to.
    fs::permissions(folder.path(), fs::perms::all, fs::perm_options::replace);
    input = folder.write("table.ct", original);
  }

  const std::string original = table();
  Temp_folder folder;
  fs::path input;
};

struct Refused_step {
  const char* name;
  Save_step step;
  std::errc error;
};

void PrintTo(const Refused_step& refused, std::ostream* out) { *out << refused.name; }

const Refused_step refused_steps[] = {
    {"write_on_a_full_disk", Save_step::write, std::errc::no_space_on_device},
    {"sync_with_a_failing_disk", Save_step::sync, std::errc::io_error},
    {"rename_refused", Save_step::rename, std::errc::permission_denied},
};

class Refused_save_step : public Data_safety_test, public ::testing::WithParamInterface<Refused_step> {
 protected:
  void SetUp() override {
    Data_safety_test::SetUp();
    tabvox::inject_save_fault(tabvox::Save_fault{GetParam().step, GetParam().error});
  }
  void TearDown() override { tabvox::inject_save_fault(std::nullopt); }

  // The save itself must be what failed, named with the system's words, not the load.
  void expect_save_refused(const fs::path& output) {
    const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, output);
    EXPECT_FALSE(result.saved);
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->stage, tabvox::Stage::save);
    EXPECT_EQ(tabvox::testing::problem_of(result), output.string() + ": " + std::make_error_code(GetParam().error).message());
  }
};

TEST_P(Refused_save_step, leaves_no_file_behind) {
  expect_save_refused(folder.path() / "out.ct");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
  EXPECT_EQ(read_file(input), original);
}

TEST_P(Refused_save_step, keeps_a_file_already_at_the_output_path) {
  const fs::path output = folder.write("out.ct", "what the user had before");
  expect_save_refused(output);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.ct", "table.ct"}));
  EXPECT_EQ(read_file(output), "what the user had before");
}

TEST_P(Refused_save_step, keeps_the_input_when_converting_onto_it) {
  expect_save_refused(input);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
  EXPECT_EQ(read_file(input), original);
}

INSTANTIATE_TEST_SUITE_P(Steps, Refused_save_step, ::testing::ValuesIn(refused_steps),
                         [](const auto& info) { return std::string(info.param.name); });

// Exit status 0 when the save to `output` was refused as a failure (not the load, which would
// prove nothing). Root may write anywhere on POSIX systems, so there an ordinary identity is
// taken on in a child process to make permissions count.
int refused_without_override(const fs::path& input, const fs::path& output) {
  const auto refused = [&] {
    const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, output);
    const bool names_output = result.problem && result.problem->stage == tabvox::Stage::save &&
                              result.problem->file == output;
    return !result.saved && names_output ? 0 : 1;
  };
#ifdef _WIN32
  return refused();
#else
  return tabvox::testing::exit_status_in_child([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
    return refused();
  });
#endif
}

TEST_F(Data_safety_test, read_only_folder_leaves_no_file_behind) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder's read-only attribute does not keep new files out on Windows";
#endif
  const fs::path locked = folder.path() / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(refused_without_override(input, locked / "out.ct"), 0);
  EXPECT_TRUE(fs::is_empty(locked));
  EXPECT_EQ(read_file(input), original);
}

TEST_F(Data_safety_test, read_only_file_at_the_output_path_is_not_replaced) {
  const fs::path output = folder.write("out.ct", "protected by its owner");
  fs::permissions(output, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(refused_without_override(input, output), 0);
  EXPECT_EQ(read_file(output), "protected by its owner");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.ct", "table.ct"}));
}

TEST_F(Data_safety_test, converting_onto_the_input_replaces_it_whole_and_keeps_its_permissions) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX permission bits";
#endif
  fs::permissions(input, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, input);

  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
  const std::string converted = read_file(input);
  EXPECT_THAT(converted, ::testing::Not(::testing::HasSubstr("00D12120")));
  EXPECT_THAT(converted, ::testing::EndsWith("</CheatTable>\n"));
  EXPECT_EQ(fs::status(input).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Data_safety_test, a_link_is_written_through_and_stays_a_link) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links on Windows need a privilege the tests do not have";
#endif
  const fs::path link = folder.path() / "link.ct";
  fs::create_symlink("table.ct", link);

  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(link, link);

  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.ct", "table.ct"}));
  EXPECT_THAT(read_file(input), ::testing::HasSubstr(tabvox::testing::epsxe_170_address));
}

TEST_F(Data_safety_test, a_dangling_link_is_written_through_and_stays_a_link) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links on Windows need a privilege the tests do not have";
#endif
  const fs::path link = folder.path() / "link.ct";
  fs::create_symlink("later.ct", link);

  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, link);

  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "later.ct");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"later.ct", "link.ct", "table.ct"}));
  EXPECT_THAT(read_file(folder.path() / "later.ct"), ::testing::HasSubstr(tabvox::testing::epsxe_170_address));
}

// Replacing a file as root must not hand out root's setuid: the mode stays without that bit and
// the file stays its owner's, as an editor saving it would leave it.
TEST_F(Data_safety_test, a_setuid_file_replaced_as_root_keeps_its_owner_and_loses_the_bit) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no owner ids or setuid bits";
#else
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  const fs::path output = folder.write("out.ct", "a program of nobody's");
  ASSERT_EQ(::chown(output.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(output.c_str(), 06755), 0);

  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, output);

  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  struct stat replaced {};
  ASSERT_EQ(::stat(output.c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_mode & 07777, 0755u);
  EXPECT_EQ(replaced.st_uid, 65534u);
  EXPECT_EQ(replaced.st_gid, 65534u);
  EXPECT_THAT(read_file(output), ::testing::HasSubstr(tabvox::testing::epsxe_170_address));
#endif
}

TEST_F(Data_safety_test, a_pipe_at_the_output_path_is_refused_and_kept) {
#ifdef _WIN32
  GTEST_SKIP() << "named pipes in folders are POSIX";
#else
  const fs::path pipe = folder.path() / "out.ct";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, pipe);

  EXPECT_FALSE(result.saved);
  EXPECT_EQ(tabvox::testing::problem_of(result), pipe.string() + ": it is not a regular file");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.ct", "table.ct"}));
#endif
}

// How the save's new file is made: without a name where the system allows, or under a hidden one
// from the start, as on file systems without unnamed files (FUSE, NFS, vfat).
enum class Creation { unnamed, named };

const auto creation_name = [](const auto& info) {
  return std::string(info.param == Creation::unnamed ? "unnamed" : "named");
};

class Saved_by_way_of : public Data_safety_test, public ::testing::WithParamInterface<Creation> {
 protected:
  void SetUp() override {
    Data_safety_test::SetUp();
    tabvox::use_named_temporaries_only(GetParam() == Creation::named);
  }
  void TearDown() override { tabvox::use_named_temporaries_only(false); }
};

#ifndef _WIN32

// A file-size limit for the process (ulimit -f) fails the save as a full disk does, with a
// message and nothing left, instead of ending the process by SIGXFSZ.
TEST_P(Saved_by_way_of, a_file_size_limit_fails_the_save_and_leaves_nothing) {
  const fs::path output = folder.path() / "out.ct";
  const int status = tabvox::testing::exit_status_in_child([&] {
    const rlimit limit{4096, 4096};  // the converted table is some 20 KB
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, output);
    return tabvox::testing::problem_of(result) == output.string() + ": file size limit reached" ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
  EXPECT_EQ(read_file(input), original);
}

// A POSIX access control list as the system stores it: the owner may read and write, user
// 65534 read, everybody else nothing.
std::string access_control_list() {
  const auto entry = [](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &tag, 2);
    std::memcpy(bytes.data() + 2, &permissions, 2);
    std::memcpy(bytes.data() + 4, &id, 4);
    return bytes;
  };
  const std::uint32_t version = 2, none = 0xFFFFFFFF;
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &version, 4);
  return bytes + entry(0x01, 6, none) + entry(0x02, 4, 65534) + entry(0x04, 4, none) + entry(0x10, 4, none) +
         entry(0x20, 0, none);
}

std::optional<std::string> attribute_of(const fs::path& path, const char* name) {
  std::string value(256, '\0');
  const ssize_t length = ::getxattr(path.c_str(), name, value.data(), value.size());
  if (length < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(length));
  return value;
}

// As owner and mode, a replaced file's extended attributes stay: the user's own, and the access
// control list that is stored as one.
TEST_P(Saved_by_way_of, a_replaced_file_keeps_its_extended_attributes) {
  const fs::path output = folder.write("out.ct", "what the user had before");
  if (::setxattr(output.c_str(), "user.origin", "a forum", 7, 0) != 0) GTEST_SKIP() << "no user attributes here";
  const std::string rules = access_control_list();
  const bool with_rules = ::setxattr(output.c_str(), "system.posix_acl_access", rules.data(), rules.size(), 0) == 0;

  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, output);

  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  EXPECT_THAT(read_file(output), ::testing::HasSubstr(tabvox::testing::epsxe_170_address));
  EXPECT_EQ(attribute_of(output, "user.origin"), "a forum");
  if (with_rules) {
    EXPECT_EQ(attribute_of(output, "system.posix_acl_access"), rules);
  }
}

// File capabilities would give the new file powers, as setuid would: they are not carried over.
TEST_P(Saved_by_way_of, a_replaced_file_loses_its_capabilities) {
  const fs::path output = folder.write("out.ct", "a program of the user's");
  const std::uint32_t capabilities[5] = {0x02000001, 1u << 10, 0, 0, 0};  // revision 2, effective, CAP_NET_BIND_SERVICE
  if (::setxattr(output.c_str(), "security.capability", capabilities, sizeof capabilities, 0) != 0) {
    GTEST_SKIP() << "setting file capabilities needs CAP_SETFCAP";
  }

  ASSERT_TRUE(tabvox::testing::convert_to_epsxe_170(input, output).saved);

  EXPECT_EQ(attribute_of(output, "security.capability"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Creations, Saved_by_way_of, ::testing::Values(Creation::unnamed, Creation::named), creation_name);

#endif

#ifdef __linux__

// The names that appeared in `folder` (created, linked or moved there) while `save` ran.
std::vector<std::string> names_appearing(const fs::path& folder, const std::function<void()>& save) {
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
    throw std::system_error(errno, std::generic_category(), "inotify");
  }
  save();
  std::vector<std::string> names;
  alignas(inotify_event) char events[4096];
  for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
    for (const char* at = events; at < events + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      names.emplace_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  return names;
}

// A new output gets its name in the one step that puts the whole file in place: at no moment is
// a file of the save's under another name, so not even SIGKILL can leave one behind.
TEST_F(Data_safety_test, a_new_output_appears_under_its_own_name_only) {
  tabvox::file_system::New_file probe;
  if (!probe.create_unnamed(folder.path(), {}).empty()) GTEST_SKIP() << "this file system creates no unnamed files";
  const fs::path output = folder.path() / "out.ct";
  const std::vector<std::string> appeared =
      names_appearing(folder.path(), [&] { EXPECT_TRUE(tabvox::testing::convert_to_epsxe_170(input, output).saved); });
  EXPECT_EQ(appeared, std::vector<std::string>{"out.ct"});
  EXPECT_THAT(read_file(output), ::testing::EndsWith("</CheatTable>\n")) << "the whole table";
}

#endif

// A file large enough to be put on the disk bit by bit while it is written keeps every byte, in
// order, whichever way it was created. The pieces vary in size and content so that a lost,
// repeated or reordered one shows.
class Large_new_file : public ::testing::TestWithParam<Creation> {};

TEST_P(Large_new_file, keeps_every_byte_in_order) {
  const Temp_folder folder;
  const fs::path hidden = folder / ".out.ct.piece", target = folder / "out.ct";
  tabvox::file_system::New_file file;
  bool name_taken = false;
  if (GetParam() == Creation::unnamed) {
    if (!file.create_unnamed(folder.path(), {}).empty()) GTEST_SKIP() << "this file system creates no unnamed files";
  } else {
    ASSERT_EQ(file.create(hidden, {}, name_taken), "");
  }
  std::string written;
  for (int piece = 0; written.size() < (std::size_t{24} << 20); ++piece) {
    const std::string bytes((std::size_t{1} << 20) + piece * 4099, static_cast<char>('a' + piece % 26));
    ASSERT_EQ(file.write(bytes), "");
    written += bytes;
  }
  ASSERT_EQ(file.sync(), "");
  if (!file.has_name()) {
    ASSERT_EQ(file.give_name(hidden, name_taken), "");
  }
  ASSERT_EQ(file.close_and_move_over(target), "");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"out.ct"});
  EXPECT_TRUE(read_file(target) == written);
}

INSTANTIATE_TEST_SUITE_P(Creations, Large_new_file, ::testing::Values(Creation::unnamed, Creation::named), creation_name);

}  // namespace
