#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tinyxml2 {
class XMLUnknown;
}

// Processing instructions (<?target data?>) after the start of a document. They are well-formed
// XML the memory editor reads, but the XML library takes every "<?" for an XML declaration and
// refuses one that is not at the start. So they are marked in the bytes before the library reads
// them: the '?' after the '<' becomes '!', the library keeps "<!target data?>" as unknown
// markup, and print_indented writes it back as the instruction it was.
namespace tabvox {

// Marks the instructions of a document given in pieces of any size, in order, tokenizing it as
// the library does (comments, CDATA sections, declarations, tags and their quoted values).
// Those at the very start, before anything but blanks and other instructions, are left: the
// library reads them itself.
class Instruction_marker {
 public:
  // Marks the instructions in the next piece, in place.
  void take(std::span<char> piece);
  // After the last piece: what would make a marked instruction come back other than it was,
  // in words for the user with its line ("" when nothing). An XML declaration after the start
  // is refused in the words the library would use.
  const std::string& problem() const { return problem_; }

 private:
  enum class State : std::uint8_t { text, open, bang, comment, cdata, instruction, unknown, tag, quoted };

  std::size_t pass_byte_order_mark(std::span<char> piece);
  std::size_t pass_text_or_tag(std::span<char> piece, std::size_t at);
  std::size_t skip_to(std::span<char> piece, std::size_t at, char wanted);
  void take_byte(char& byte);
  void take_tag_byte(char byte);
  void take_bang(char byte);
  void take_instruction(char byte);
  void check_target();
  void fail(std::string what);

  State state_ = State::text;
  std::size_t mark_seen_ = 0;  // bytes of a byte-order mark at the start
  bool past_mark_ = false;
  bool leading_ = true;  // nothing but blanks and instructions yet
  std::uint64_t line_ = 1;
  // Inside "<!": how much of "--" or "[CDATA[" was matched, and which one.
  std::size_t matched_ = 0;
  bool cdata_ = false;
  // The closing characters seen in a row: '-' of "-->", ']' of "]]>", '?' of "?>".
  int closing_ = 0;
  char quote_ = 0;
  // The instruction being read: marked or not, where it began, and its target's first letters.
  bool marked_ = false;
  std::uint64_t instruction_line_ = 0;
  std::string target_;
  bool target_read_ = false;
  std::string problem_;
};

// Whether an unknown markup node holds a marked instruction: its text ends in the '?' that
// closed the instruction, which no other markup of a well-formed document does.
bool is_marked_instruction(const tinyxml2::XMLUnknown& unknown);

}  // namespace tabvox
