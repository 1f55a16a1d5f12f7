// DxfWriter: the DXF file of one translation run. Each piece of output is one format text with
// its values; every "\n" is written as CR LF. The output is gathered in a buffer that the
// writer hands to the file only when asked (flush, flushIfFull), so that a caller can take back
// what it wrote since a mark (rollback).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/format_text.h"
#include "base/parsed_format.h"
#include "dxf/format_cache.h"
#include "platform/code_page.h"

namespace morvane {

// A format text for DxfWriter::write that is chosen at run time (an entry of a table), so that
// the compiler cannot check it against its values; the writer checks them at every write.
struct RuntimeFormat {
  explicit RuntimeFormat(const char* text) : text(text) {}
  const char* text;
};

// How the values of the format texts are written: as C's printf writes them (the 2.6x and
// Release 9 levels), or as the Release 12 level takes them: every real, whatever its
// conversion, in the shortest form that reads back as the same double (writeShortest), and
// every text transcoded from the drawing's code page (CodePage::transcode).
struct DxfValueForm {
  bool shortestReals = false;
  const CodePage* codePage = nullptr;
};

class DxfWriter {
 public:
  // flushIfFull() hands the buffer to the file once it holds this many bytes.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  // write() itself hands the buffer to the file when it holds this many bytes and the write
  // needs more room: the bound on the buffer of a caller that never calls flushIfFull().
  static constexpr std::size_t kHardLimit = std::size_t{16} << 20;

  // Writes to `file` (not owned; nullptr keeps everything in memory, see text()). A write that
  // fails stops the run with "cannot write FILENAME: " and the system's reason.
  explicit DxfWriter(std::FILE* file = nullptr, std::string fileName = "the DXF file");
  DxfWriter(const DxfWriter&) = delete;
  DxfWriter& operator=(const DxfWriter&) = delete;

  // Writes `format` filled with `args` (see format_text.h for the conversions and the values
  // they take; the compiler checks that they fit). `format` is a string literal, or points to
  // one: the writer parses each format text once and finds it again by its address, so the text
  // must stay, unchanged, as long as the writer.
  // The bytes stay in the buffer (write() hands them to the file only past kHardLimit), so that
  // what was written since the last flush can be taken back.
  template <typename... Args>
  void write(FormatFor<Args...> format, const Args&... args) {
    if (discarding_) return;
    writePrepared(parsedFormat(format.text()), std::index_sequence_for<Args...>(), formatValue(args)...);
  }
  // The same for a format text chosen at run time, which the compiler cannot check: a value of
  // the wrong kind, or one too many or too few, throws std::logic_error and writes nothing.
  template <typename... Args>
  void write(RuntimeFormat format, const Args&... args) {
    if (discarding_) return;
    const ParsedFormat& parsed = parsedFormat(format.text);
    if (parsed.conversionCount() != sizeof...(Args) || parsed.kinds() != kindsOf<Args...>()) mismatch();
    writePrepared(parsed, std::index_sequence_for<Args...>(), formatValue(args)...);
  }
  // Writes `pieces` as they stand, one after another: DXF text that other writers have
  // formatted, whose texts held `highBytes` bytes above 127 (the sum of their highBytes()). With
  // a file, the buffer is flushed and the pieces go to the file straight away, in one write
  // where the system allows.
  void writeFormatted(std::span<const std::string_view> pieces, std::int64_t highBytes);
  // From now on write() writes nothing: a walk that only finds where the records lie.
  void discardWrites() { discarding_ = true; }
  // From now on the values are written in `form`.
  void setValueForm(const DxfValueForm& form) { form_ = form; }
  const DxfValueForm& valueForm() const { return form_; }
  // How many bytes above 127 of the drawing the texts written so far held (0 without a code
  // page), counted as they were transcoded.
  std::int64_t highBytes() const { return highBytes_; }

  // Why a write to the file failed, in the words of the stop it threw; "" while none has. A
  // partial DXF whose writing failed is not a partial DXF to keep.
  const std::string& writeFailure() const { return writeFailure_; }
  // Hands the buffered bytes to the file; throws TranslationStop when the file does not take them.
  void flush();
  // Flushes when the buffer holds kBlockSize bytes or more: called between records, where
  // nothing written needs taking back.
  void flushIfFull() {
    if (file_ && buffered() >= kBlockSize) flush();
  }

  // Bytes written so far (the whole output when there is no file).
  std::int64_t bytesWritten() const { return flushed_ + static_cast<std::int64_t>(buffered()); }
  // A mark for rollback(): the bytes written so far.
  std::int64_t mark() const { return bytesWritten(); }
  // Drops everything written after `mark`. Nothing after the mark may have been handed to the
  // file yet: between mark() and rollback() the caller neither flushes nor calls flushIfFull(),
  // and the buffer stays below kHardLimit. A mark before the flushed bytes, or past the end of
  // the output, throws std::logic_error.
  void rollback(std::int64_t mark);

  // The output held in memory: all of it without a file, the unflushed rest with one.
  std::string_view text() const { return {buffer_.get(), buffered()}; }

 private:
  template <typename... Args>
  static constexpr std::uint64_t kindsOf() {
    std::uint64_t kinds = 0;
    std::size_t index = 0;
    ((kinds |= valueKindBits(valueKindOf<Args>(), index++)), ...);
    return kinds;
  }
  static std::size_t textRoom(long long) { return 0; }
  static std::size_t textRoom(double) { return 0; }
  static std::size_t textRoom(std::string_view text) { return 2 * text.size(); }
  static char* writeValue(char* out, const FormatConversion& conversion, long long value) {
    return conversion.write(out, value);
  }
  char* writeValue(char* out, const FormatConversion& conversion, double value) const {
    return form_.shortestReals ? writeShortest(out, value) : conversion.write(out, value);
  }
  static char* writeValue(char* out, const FormatConversion& conversion, std::string_view text) {
    return conversion.write(out, text, /*crlf=*/true);
  }

  // The value as the form writes it: a text transcoded into the scratch text of its place.
  static long long prepared(long long value, std::size_t) { return value; }
  static double prepared(double value, std::size_t) { return value; }
  std::string_view prepared(std::string_view text, std::size_t index) {
    if (!form_.codePage) return text;
    return form_.codePage->transcode(text, scratch_[index], highBytes_);
  }
  template <std::size_t... Index, typename... Values>
  void writePrepared(const ParsedFormat& format, std::index_sequence<Index...>, Values... values) {
    static_assert(sizeof...(Values) <= kMostValues, "more values than places for their texts");
    writeValues(format, prepared(values, Index)...);
  }

  // `format` takes `values`, as many and of their kinds.
  template <typename... Values>
  void writeValues(const ParsedFormat& format, Values... values) {
    std::size_t room = format.room();
    ((room += textRoom(values)), ...);
    char* out = reserve(room);
    const ParsedFormat::Piece* piece = format.pieces();
    ((out = writeValue(copyLiteral(out, *piece), piece->conversion, values), ++piece), ...);
    cursor_ = copyLiteral(out, *piece);
  }

  // Looked up on each write: a writer may be used on one thread after another.
  static const ParsedFormat& parsedFormat(const char* format) { return FormatCache::ofThisThread().parsed(format); }
  [[noreturn]] static void mismatch();

  std::size_t buffered() const { return static_cast<std::size_t>(cursor_ - buffer_.get()); }
  // The cursor, with `room` bytes behind it.
  char* reserve(std::size_t room) {
    if (static_cast<std::size_t>(end_ - cursor_) < room) makeRoom(room);
    return cursor_;
  }
  void makeRoom(std::size_t room);

  [[noreturn]] void writeFailed();

  std::FILE* file_;
  std::string fileName_;
  std::string writeFailure_;
  bool discarding_ = false;
  DxfValueForm form_;
  // The transcoded texts of one write, by the place of their value.
  static constexpr std::size_t kMostValues = 16;
  std::array<std::string, kMostValues> scratch_;
  // Bytes above 127 of the drawing among all the bytes written, and among those handed to the
  // file (what a rollback to the buffer's start leaves).
  std::int64_t highBytes_ = 0;
  std::int64_t highBytesFlushed_ = 0;
  std::unique_ptr<char[]> buffer_;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  std::int64_t flushed_ = 0;
};

}  // namespace morvane
