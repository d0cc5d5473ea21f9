#include "table/processing_instructions.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "table/table_check.h"
#include "text/address_text.h"
#include "text/hex_number.h"

namespace tabvox {

namespace {

constexpr std::string_view cdata_start = "[CDATA[";  // after "<!"
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t target_letters = 3;            // of "xml", the one target no instruction may have

bool is_xml_target(std::string_view target) {
  return target.size() == target_letters && equal_ignoring_case(target, "xml");
}

}  // namespace

void Instruction_marker::fail(std::string what) {
  if (problem_.empty()) problem_ = std::move(what);
}

// Passes the bytes of text or of a tag up to the next one that may end it, counting lines: most
// of a table, so in a plain loop. Returns where it stopped.
std::size_t Instruction_marker::pass_text_or_tag(std::span<char> piece, std::size_t at) {
  const char* byte = piece.data() + at;
  const char* const end = piece.data() + piece.size();
  std::uint64_t lines = 0;
  if (state_ == State::tag) {
    for (; byte < end && *byte != '>' && *byte != '"' && *byte != '\''; ++byte) lines += *byte == '\n';
  } else {
    for (; byte < end && *byte != '<'; ++byte) {
      lines += *byte == '\n';
      if (leading_ && !is_blank(*byte)) leading_ = false;
    }
  }
  line_ += lines;
  return static_cast<std::size_t>(byte - piece.data());
}

// The position of the next `wanted` from `at` on (or the piece's end), with the lines before it counted.
std::size_t Instruction_marker::skip_to(std::span<char> piece, std::size_t at, char wanted) {
  const void* found = std::memchr(piece.data() + at, wanted, piece.size() - at);
  const std::size_t end = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - piece.data()) : piece.size();
  line_ += static_cast<std::uint64_t>(std::count(piece.data() + at, piece.data() + end, '\n'));
  return end;
}

// The library passes a UTF-8 byte-order mark at the very start; anything else there is text.
std::size_t Instruction_marker::pass_byte_order_mark(std::span<char> piece) {
  std::size_t at = 0;
  for (; !past_mark_ && at < piece.size(); ++at) {
    if (piece[at] != utf8_byte_order_mark[mark_seen_]) {
      if (mark_seen_ > 0) leading_ = false;
      past_mark_ = true;
      break;
    }
    past_mark_ = ++mark_seen_ == utf8_byte_order_mark.size();
  }
  return at;
}

void Instruction_marker::take(std::span<char> piece) {
  std::size_t at = pass_byte_order_mark(piece);
  while (at < piece.size()) {
    switch (state_) {
      case State::text:
      case State::tag:
        at = pass_text_or_tag(piece, at);
        if (at == piece.size()) continue;
        break;
      case State::comment:
      case State::cdata:
      case State::unknown:
      case State::quoted:
        // Long runs inside these are passed a search at a time, up to the next character that may end them.
        if (closing_ == 0 || state_ == State::unknown || state_ == State::quoted) {
          const char wanted = state_ == State::comment ? '-' : state_ == State::cdata ? ']' : state_ == State::unknown ? '>' : quote_;
          at = skip_to(piece, at, wanted);
          if (at == piece.size()) continue;
        }
        break;
      default:
        break;
    }
    take_byte(piece[at]);
    ++at;
  }
}

void Instruction_marker::take_byte(char& byte) {
  if (byte == '\n') ++line_;
  switch (state_) {
    case State::text:
      state_ = State::open;  // at a '<'
      return;
    case State::open:
      if (byte == '?') {
        marked_ = !leading_;
        if (marked_) byte = '!';
        instruction_line_ = line_;
        target_.clear();
        target_read_ = false;
        closing_ = 0;
        state_ = State::instruction;
        return;
      }
      leading_ = false;
      if (byte == '!') {
        matched_ = 0;
        state_ = State::bang;
        return;
      }
      state_ = State::tag;
      return take_tag_byte(byte);
    case State::bang:
      return take_bang(byte);
    case State::comment:
    case State::cdata: {
      const char closer = state_ == State::comment ? '-' : ']';
      if (byte == '>' && closing_ >= 2) {
        state_ = State::text;
        closing_ = 0;
      } else {
        closing_ = byte == closer ? closing_ + 1 : 0;
      }
      return;
    }
    case State::instruction:
      return take_instruction(byte);
    case State::unknown:
      if (byte == '>') state_ = State::text;
      return;
    case State::tag:
      return take_tag_byte(byte);
    case State::quoted:
      if (byte == quote_) state_ = State::tag;
      return;
  }
}

// Inside a tag: a quoted value may hold '>'.
void Instruction_marker::take_tag_byte(char byte) {
  if (byte == '"' || byte == '\'') {
    quote_ = byte;
    state_ = State::quoted;
  } else if (byte == '>') {
    state_ = State::text;
  }
}

// After "<!": a comment, a CDATA section, or other markup up to the next '>', as the library
// tells them apart.
void Instruction_marker::take_bang(char byte) {
  if (matched_ == 0) cdata_ = byte == '[';
  const std::string_view wanted = cdata_ ? cdata_start : "--";
  if (byte != wanted[matched_]) {
    state_ = State::unknown;
    if (byte == '>') state_ = State::text;
    return;
  }
  if (++matched_ == wanted.size()) {
    state_ = cdata_ ? State::cdata : State::comment;
    closing_ = 0;
  }
}

void Instruction_marker::take_instruction(char byte) {
  if (!target_read_) {
    if (!is_blank(byte) && byte != '?' && target_.size() <= target_letters) {
      target_ += byte;
    } else {
      target_read_ = true;
      check_target();
    }
  }
  if (byte == '>' && closing_ > 0) {
    if (!target_read_) check_target();
    state_ = State::text;
  } else if (byte == '>' && marked_) {
    fail("line " + std::to_string(instruction_line_) +
         ": a processing instruction holds a '>' before its end '?>', which cannot be written back as it was; "
         "remove it and convert again");
  }
  closing_ = byte == '?' ? 1 : 0;
}

// A marked instruction must come back as one: an XML declaration may only stand at the start,
// and a target that the library would read as a comment or a CDATA section is no target.
void Instruction_marker::check_target() {
  if (!marked_) return;
  const bool markup_start = !target_.empty() && (target_.front() == '-' || target_.front() == '[');
  if (is_xml_target(target_) || markup_start) {
    fail(not_well_formed_problem(instruction_line_, tinyxml2::XML_ERROR_PARSING_DECLARATION));
  }
}

bool is_marked_instruction(const tinyxml2::XMLUnknown& unknown) {
  const std::string_view text = unknown.Value();
  return !text.empty() && text.back() == '?';
}

}  // namespace tabvox
