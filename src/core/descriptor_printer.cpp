/*
 * Collects the text a tinyxml2 printer produces and writes it to a file descriptor from one buffer
 * of 1 << 20 bytes. Print and Putc both feed Write, which copies into the buffer and flushes
 * whenever it is full. finish must be called at the end to write out the remainder and to learn
 * whether any write failed. The first error is kept and stops every later write.
 */
#include "descriptor_printer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace tabvox {

namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 20;

}  // namespace

Descriptor_printer::Descriptor_printer(int descriptor)
    : tinyxml2::XMLPrinter(nullptr, false), descriptor_(descriptor), buffer_(buffer_size) {}

bool Descriptor_printer::finish() {
  flush();
  errno = error_;
  return error_ == 0;
}

void Descriptor_printer::Print(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list measuring;
  va_copy(measuring, arguments);
  // The length is measured on a copy because using a va_list consumes it. The second vsnprintf is
  // given one extra byte for its terminating NUL, which std::string already holds past size().
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length > 0) {
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    Write(text.data(), text.size());
  }
  va_end(arguments);
}

void Descriptor_printer::Write(const char* data, std::size_t size) {
  while (size > 0) {
    if (used_ == buffer_.size()) flush();
    const std::size_t taken = std::min(size, buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, data, taken);
    used_ += taken;
    data += taken;
    size -= taken;
  }
}

void Descriptor_printer::Putc(char ch) { Write(&ch, 1); }

void Descriptor_printer::flush() {
  std::size_t written = 0;
  while (error_ == 0 && written < used_) {
    const ssize_t result = ::write(descriptor_, buffer_.data() + written, used_ - written);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) {
      // A write that returns zero is recorded as ENOSPC; otherwise the loop would retry forever
      // without making progress.
      error_ = result < 0 ? errno : ENOSPC;
    } else {
      written += static_cast<std::size_t>(result);
    }
  }
  used_ = 0;  // after a failure the rest is dropped: the file is discarded anyway
}

}  // namespace tabvox
