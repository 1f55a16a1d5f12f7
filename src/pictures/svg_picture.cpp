#include "pictures/svg_picture.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <numbers>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/printable_text.h"
#include "dxf/dxf_records.h"
#include "dxf/dxf_text.h"
#include "pictures/svg_palette.h"
#include "platform/file_bytes.h"
#include "platform/replacement_file.h"

namespace morvane {

namespace {

using namespace std::string_view_literals;

constexpr double kDegree = std::numbers::pi / 180;
constexpr int kDeepestInsert = 32;                 // deeper nesting is a block that inserts itself
constexpr std::int64_t kMostCopies = 10000;        // of a block drawn by an array of INSERTs
constexpr std::int64_t kMostBlocksDrawn = 100000;  // by one entity of the ENTITIES section, nested ones too
// The records that a piece of the ENTITIES section may draw from blocks: this many, and
// kBlockRecordsPerRecord more for each record of the piece itself.
constexpr std::int64_t kLeastBlockRecords = 100000;
constexpr std::int64_t kBlockRecordsPerRecord = 1000;

using Point = DxfPoint;

// An affine map of the plane: (x, y) to (a x + c y + e, b x + d y + f).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Point operator()(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Point linear(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
  }
  double determinant() const { return a * d - b * c; }
  // Whether circles stay circles: the columns are orthogonal and of one length.
  bool keepsCircles() const {
    const double first = a * a + b * b, second = c * c + d * d;
    return std::abs(first - second) <= 1e-9 * (first + second) && std::abs(a * c + b * d) <= 1e-9 * (first + second);
  }
  double scale() const { return std::sqrt(std::abs(determinant())); }
};

Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
Affine rotation(double degrees) {
  const double cosine = std::cos(degrees * kDegree), sine = std::sin(degrees * kDegree);
  return {cosine, sine, -sine, cosine, 0, 0};
}
Affine scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }

struct Layer {
  int colour = 7;
  bool off = false;
  bool frozen = false;
  std::string_view linetype = "CONTINUOUS";
};

struct Block {
  Point base;
  std::vector<DxfRecord> entities;
  std::int64_t records = 0;  // its entities' records and theirs (vertices, attributes)
};

// What an inserted block's entities take from their INSERT: the map to the picture, the colour
// and linetype of BYBLOCK, and the layer of the entities on layer 0.
struct Context {
  Affine map;
  int colour = 7;
  std::string_view linetype = "CONTINUOUS";
  std::string_view layer;
  int depth = 0;
  std::int64_t copies = 1;  // how many times the enclosing arrays of INSERTs draw the block
};

// A number of the picture, in its units (pixels): to a tenth, without a trailing zero. Written
// from its tenths as an integer: a picture of a million entities writes several million.
void appendNumber(std::string& out, double number) {
  if (!(std::abs(number) < 1e15)) number = 0;
  // Rounded half away from zero, as llround rounds: the fraction of a double below 2^52 is exact.
  const double scaled = number * 10;
  long long tenths = static_cast<long long>(scaled);
  const double fraction = scaled - static_cast<double>(tenths);
  if (fraction >= 0.5) ++tenths;
  if (fraction <= -0.5) --tenths;
  // The digits from the last, the whole part's two at a time (from the pairs 00 to 99).
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char buffer[24];
  char* const end = buffer + sizeof buffer;
  char* at = end;
  const unsigned long long magnitude = tenths < 0 ? 0ULL - static_cast<unsigned long long>(tenths) : tenths;
  if (magnitude % 10 != 0) {
    *--at = static_cast<char>('0' + magnitude % 10);
    *--at = '.';
  }
  unsigned long long whole = magnitude / 10;
  for (; whole >= 100; whole /= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (whole % 100), 2);
  }
  if (whole >= 10) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * whole, 2);
  } else {
    *--at = static_cast<char>('0' + whole);
  }
  if (tenths < 0) *--at = '-';
  out.append(at, end);
}

// A drawing's text (in its code page) as SVG text: the DXF's control codes %%d, %%p and %%c as
// the degree, plus-minus and diameter signs, and so %%127, %%128 and %%129 of the text fonts of
// the time, %%NNN else as character NNN of ASCII, %%% as a percent sign, %%u and %%o (underline
// and overline on and off) left out; XML's special characters as entities, and control
// characters, which XML cannot hold at all, as U+FFFD.
void appendText(std::string& out, std::string_view bytes, std::string_view codePage, int textCodePage) {
  const std::string text = utf8FromDxf(bytes, codePage, textCodePage);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i];
    if (byte == '%' && i + 2 < text.size() && text[i + 1] == '%') {
      const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
      int number = -1;
      if (i + 4 < text.size() && std::isdigit(static_cast<unsigned char>(code)) &&
          std::isdigit(static_cast<unsigned char>(text[i + 3])) &&
          std::isdigit(static_cast<unsigned char>(text[i + 4])))
        number = std::stoi(text.substr(i + 2, 3));
      const char* sign = code == 'd' || number == 127   ? "\u00b0"
                         : code == 'p' || number == 128 ? "\u00b1"
                         : code == 'c' || number == 129 ? "\u2300"
                         : code == '%'                  ? "%"
                                                        : nullptr;
      if (sign || code == 'u' || code == 'o') {
        if (sign) out += sign;
        i += number >= 0 ? 4 : 2;
        continue;
      }
      if (number >= 32 && number < 127) {
        appendText(out, std::string(1, static_cast<char>(number)), codePage, textCodePage);
        i += 4;
        continue;
      }
    }
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f)
      out += "\ufffd"sv;
    else
      appendMarkup(out, byte);
  }
}

// The tables and blocks that the entities refer to, by their names, which stand in the DXF text.
struct Tables {
  std::unordered_map<std::string_view, Layer> layers;
  std::unordered_map<std::string_view, int> linetypes;  // those with a dash pattern: its place
  std::vector<std::vector<double>> dashPatterns;
  std::unordered_map<std::string_view, Block> blocks;
};

class Picture {
 public:
  Picture(bool partial, int textCodePage, const std::function<void(std::string_view)>& sink)
      : partial_(partial), textCodePage_(textCodePage), sink_(&sink) {}

  void draw(std::string_view dxf, int threads) {
    threads_ = threads;
    const std::size_t entities = readSections(dxf);
    if (entities != std::string_view::npos) drawEntities(inMemory(dxf.substr(entities)));
    finish();
  }

  // Draws the DXF file open as `file`, read a piece at a time: the sections before ENTITIES
  // whole (the blocks' entities stand in their text), the ENTITIES section in pieces (see
  // drawEntities), each drawn and handed to the sink in the drawing's order. So the picture of a
  // DXF file of any size takes a few megabytes beside its tables and blocks.
  void drawFile(const OpenFile& file, int threads) {
    threads_ = threads;
    // The head: up to the line that names the ENTITIES section, or the whole file without one.
    // The tables and blocks read from it stand in its text.
    std::string head;
    const auto readMore = [&] {
      const std::size_t had = head.size();
      head.resize(had + kPicturePieceBytes);
      const std::size_t count = readFile(file, had, head.data() + had, kPicturePieceBytes);
      head.resize(had + count);
      return count > 0;
    };
    constexpr std::string_view kEntities = "\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    std::size_t named = std::string::npos;
    for (std::size_t from = 0; (named = head.find(kEntities, from)) == std::string::npos;) {
      from = head.size() < kEntities.size() ? 0 : head.size() - kEntities.size();
      if (!readMore()) break;
    }
    const std::size_t headEnd = named == std::string::npos ? head.size() : named + kEntities.size();
    std::size_t entities = readSections(std::string_view(head).substr(0, headEnd));
    if (entities == std::string_view::npos && named != std::string::npos) {
      // The lines stood in a value (a text of a block): the file is read whole, and drawn so.
      while (readMore()) {
      }
      tables_ = std::make_shared<Tables>();
      entities = readSections(head);
      if (entities != std::string_view::npos) drawEntities(inMemory(std::string_view(head).substr(entities)));
      return finish();
    }
    if (entities == std::string_view::npos) return finish();
    drawEntities([&file, headEnd](std::uint64_t offset, std::size_t size, std::string& buffer) {
      buffer.resize(size);
      buffer.resize(readFile(file, headEnd + offset, buffer.data(), size));
      return std::string_view(buffer);
    });
    finish();
  }

 private:
  // Up to `size` bytes of the ENTITIES section's text (from its first entity on) from `offset`,
  // fewer at its end: read into `buffer`, or standing in memory.
  using SectionText = std::function<std::string_view(std::uint64_t offset, std::size_t size, std::string& buffer)>;

  static SectionText inMemory(std::string_view entities) {
    return [entities](std::uint64_t offset, std::size_t size, std::string&) {
      return offset >= entities.size() ? std::string_view() : entities.substr(offset, size);
    };
  }

  // Up to `size` bytes of `file` from `offset` into `into`; fewer at its end.
  static std::size_t readFile(const OpenFile& file, std::uint64_t offset, char* into, std::size_t size) {
    const std::int64_t count = FileBytes::readAt(file, offset, into, size);
    if (count < 0) throw std::runtime_error(std::string("cannot read the DXF file: ") + std::strerror(errno));
    return static_cast<std::size_t>(count);
  }

  // The ENTITIES section in pieces: piece i runs from the first cut (see dxfEntityCut) after
  // the line at i * kPicturePieceBytes of the section's text (from its first entity for the
  // first) to the first cut after the line at (i + 1) * kPicturePieceBytes. So where the pieces
  // begin and end follows from the text alone, whatever the threads that draw them. Drawn on the
  // calling thread, or on `threads_` threads (each a copy of the picture, its tables and blocks
  // shared, read-only) while the calling thread hands the pieces drawn to the sink in order.
  void drawEntities(const SectionText& text) {
    begin();
    flush();
    if (threads_ <= 1) {
      std::string buffer;
      for (std::uint64_t piece = 0; drawPieceOf(text, piece, buffer); ++piece) flush();
      return flush();
    }
    drawInParallel(text);
  }

  // Draws piece `piece` of the section into out_; false where no piece follows it.
  bool drawPieceOf(const SectionText& section, std::uint64_t piece, std::string& buffer) {
    // With a little more than the piece, where the first cut after it lies but after a long record.
    for (std::size_t size = kPicturePieceBytes + (1 << 14);; size *= 2) {
      const std::string_view text = section(piece * kPicturePieceBytes, size, buffer);
      const bool whole = text.size() < size;  // the section's text ends in it
      bool sectionEnds = false;
      const std::size_t start = piece == 0 ? 0 : dxfEntityCut(text, 0, sectionEnds);
      if (start == std::string_view::npos && !whole) continue;  // a record longer than the rest: read on
      if (start == std::string_view::npos || sectionEnds) return false;
      std::size_t end = text.size() > kPicturePieceBytes ? dxfEntityCut(text, kPicturePieceBytes, sectionEnds)
                                                         : std::string_view::npos;
      if (end == std::string_view::npos && !whole) continue;
      const bool last = end == std::string_view::npos || sectionEnds;
      if (end == std::string_view::npos) end = text.size();
      DxfRecordStream groups(text.substr(start, std::max(start, end) - start));
      drawPart(groups);
      return !last;
    }
  }

  // A piece drawn on a thread, waiting for the calling thread to hand it to the sink.
  struct DrawnPiece {
    std::string svg;
    std::set<std::pair<int, int>> pensUsed;
    std::int64_t arraysOutlined = 0;
    bool drawn = false;
    bool last = false;
    std::exception_ptr failure;  // what the thread met (memory that runs out, a read that fails)
  };

  void drawInParallel(const SectionText& text) {
    // Up to four pieces in flight for each thread: being drawn or waiting to be written.
    std::vector<DrawnPiece> slots(4 * static_cast<std::size_t>(threads_));
    std::mutex mutex;
    std::condition_variable pieceDrawn, slotFree;
    std::uint64_t next = 0, written = 0;
    bool ended = false;
    const auto drawPieces = [&, copy = *this]() mutable {
      std::string buffer;
      std::unique_lock lock(mutex);
      for (;;) {
        slotFree.wait(lock, [&] { return ended || next < written + slots.size(); });
        if (ended) return;
        const std::uint64_t piece = next++;
        DrawnPiece& slot = slots[piece % slots.size()];
        lock.unlock();
        try {
          copy.out_.swap(slot.svg);
          copy.out_.clear();
          copy.pensUsed_.clear();
          copy.arraysOutlined_ = 0;
          slot.last = !copy.drawPieceOf(text, piece, buffer);
          slot.svg.swap(copy.out_);
          slot.pensUsed = copy.pensUsed_;
          slot.arraysOutlined = copy.arraysOutlined_;
        } catch (...) {
          slot.failure = std::current_exception();
          slot.last = true;
        }
        lock.lock();
        slot.drawn = true;
        pieceDrawn.notify_one();
      }
    };
    std::vector<std::jthread> workers;
    // Ends the threads however the calling thread leaves: they are joined after this.
    const auto endThreads = [&] {
      {
        const std::lock_guard lock(mutex);
        ended = true;
      }
      slotFree.notify_all();
    };
    struct Ending {
      const decltype(endThreads)& end;
      ~Ending() { end(); }
    } ending{endThreads};
    for (int i = 0; i < threads_; ++i) workers.emplace_back(drawPieces);
    for (bool last = false; !last;) {
      DrawnPiece& slot = slots[written % slots.size()];
      {
        std::unique_lock lock(mutex);
        pieceDrawn.wait(lock, [&] { return slot.drawn; });
      }
      if (slot.failure) std::rethrow_exception(slot.failure);
      pensUsed_.insert(slot.pensUsed.begin(), slot.pensUsed.end());
      arraysOutlined_ += slot.arraysOutlined;
      (*sink_)(slot.svg);
      last = slot.last;
      {
        const std::lock_guard lock(mutex);
        slot.drawn = false;
        ++written;
      }
      slotFree.notify_all();
    }
  }

 private:
  // Reads the HEADER, TABLES and BLOCKS sections of `dxf`; gives the place where the ENTITIES
  // section's first entity begins (the end of `dxf` when none follows), npos without the section.
  std::size_t readSections(std::string_view dxf) {
    DxfRecordStream groups(dxf);
    while (groups.more()) {
      if (!groups.is(0, "SECTION")) {
        groups.advance();
        continue;
      }
      groups.advance();
      const std::string_view name = groups.more() && groups.current().code == 2 ? groups.current().value : "";
      groups.advance();
      if (name == "HEADER")
        readHeader(groups);
      else if (name == "TABLES")
        readTables(groups);
      else if (name == "BLOCKS")
        readBlocks(groups);
      else if (name == "ENTITIES") {
        if (!groups.more()) return dxf.size();
        const char* start = groups.current().value.data() - 1;  // the code line's end
        while (start > dxf.data() && start[-1] != '\n') --start;
        return static_cast<std::size_t>(start - dxf.data());
      }
    }
    return std::string_view::npos;
  }

 private:
  // The HEADER's extents, $LTSCALE and $DWGCODEPAGE.
  void readHeader(DxfRecordStream& groups) {
    std::string_view variable;
    for (; groups.more() && !groups.is(0, "ENDSEC"); groups.advance()) {
      const DxfGroup& group = groups.current();
      if (group.code == 9) variable = group.value;
      if (variable == "$DWGCODEPAGE" && group.code == 3) codePage_ = group.value;
      if (group.code != 10 && group.code != 20 && group.code != 40) continue;
      const double number = dxfReal(group.value, 0);
      Point* target = variable == "$EXTMIN" ? &extmin_ : variable == "$EXTMAX" ? &extmax_ : nullptr;
      if (target && group.code == 10) target->x = number;
      if (target && group.code == 20) {
        target->y = number;
        (target == &extmin_ ? haveExtmin_ : haveExtmax_) = true;
      }
      if (variable == "$LTSCALE" && group.code == 40 && number > 0) linetypeScale_ = number;
    }
  }

  // The LAYER and LTYPE tables' entries.
  void readTables(DxfRecordStream& groups) {
    DxfRecord entry;
    while (groups.nextInSection(entry)) {
      if (entry.kind == "LAYER") {
        Layer& layer = tables_->layers[entry.text(2)];
        const int colour = entry.integer(62, 7);
        layer.off = colour < 0;
        layer.colour = std::abs(colour);
        layer.frozen = (entry.integer(70) & 1) != 0;
        layer.linetype = entry.text(6, "CONTINUOUS");
      } else if (entry.kind == "LTYPE") {
        std::vector<double> dashes;
        for (const DxfGroup& group : entry.groups)
          if (group.code == 49) dashes.push_back(dxfReal(group.value, 0));
        if (std::any_of(dashes.begin(), dashes.end(), [](double d) { return d != 0; })) {
          tables_->linetypes[entry.text(2)] = static_cast<int>(tables_->dashPatterns.size());
          tables_->dashPatterns.push_back(std::move(dashes));
        }
      }
    }
  }

  void readBlocks(DxfRecordStream& groups) {
    DxfRecord entity;
    Block* block = nullptr;
    while (groups.nextInSection(entity)) {
      if (entity.kind == "BLOCK") {
        block = &tables_->blocks[entity.text(2)];
        block->base = entity.point(10);
        block->entities.clear();
        block->records = 0;
      } else if (entity.kind == "ENDBLK") {
        block = nullptr;
      } else if (block) {
        block->entities.push_back(entity);
        block->records += recordsOf(entity);
      }
    }
  }

  static std::int64_t recordsOf(const DxfRecord& entity) {
    return 1 + static_cast<std::int64_t>(entity.children.size());
  }

  // Draws a piece of the ENTITIES section (the pieces are cut where its text alone says, so
  // that what a piece draws is the same whatever the threads).
  void drawPart(DxfRecordStream& groups) {
    DxfRecord entity;
    const Context top{.map = root_, .colour = 7, .linetype = "CONTINUOUS", .layer = {}, .depth = 0};
    blockRecordsLeft_ = kLeastBlockRecords;
    while (groups.nextInSection(entity)) {
      blockRecordsLeft_ += kBlockRecordsPerRecord * recordsOf(entity);
      blocksDrawn_ = 0;
      cutShort_ = false;
      drawEntity(entity, top, false);
      if (cutShort_) ++arraysOutlined_;
    }
  }

  // The SVG's opening: its size from the extents. A drawing that stores none (or a partial DXF
  // cut off before them) has its limits' default, 12 by 9; extents of one point are a square of
  // one drawing unit about it.
  void begin() {
    if (begun_) return;
    begun_ = true;
    const double spanX = extmax_.x - extmin_.x, spanY = extmax_.y - extmin_.y;
    if (!haveExtmin_ || !haveExtmax_ || !(spanX >= 0 && spanY >= 0 && spanX < 1e15 && spanY < 1e15)) {
      extmin_ = {0, 0};
      extmax_ = {12, 9};
    } else if (spanX == 0 && spanY == 0) {
      extmin_ = {extmin_.x - 0.5, extmin_.y - 0.5};
      extmax_ = {extmax_.x + 0.5, extmax_.y + 0.5};
    }
    const double width = extmax_.x - extmin_.x, height = extmax_.y - extmin_.y;
    const double longest = std::max(width, height);
    const double scale = longest > 0 ? kPictureSide / longest : 1;
    root_ =
        translation(kPictureMargin - extmin_.x * scale, kPictureMargin + extmax_.y * scale) * scaling(scale, -scale);
    const double pictureWidth = width * scale + 2 * kPictureMargin, pictureHeight = height * scale + 2 * kPictureMargin;
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""sv;
    appendNumber(out_, pictureWidth);
    out_ += "\" height=\""sv;
    appendNumber(out_, pictureHeight);
    out_ += "\" viewBox=\"0 0 "sv;
    appendNumber(out_, pictureWidth);
    out_ += ' ';
    appendNumber(out_, pictureHeight);
    out_ +=
        "\">\n<style>text{fill:currentColor;stroke:none;font-family:monospace;white-space:pre}"
        "path:not([stroke-width]){vector-effect:non-scaling-stroke}"
        ".f{fill:currentColor}</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n"
        "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  }

  void finish() {
    begin();
    out_ += "</g>\n<style>"sv;
    for (const auto& [colour, pattern] : pensUsed_) {
      out_ += '.';
      appendPen(out_, colour, pattern);
      const std::string_view hex = paletteColour(colour);
      out_ += "{stroke:"sv;
      out_ += hex;
      out_ += ";color:"sv;
      out_ += hex;
      if (pattern >= 0) {
        out_ += ";stroke-dasharray:"sv;
        const double scale = root_.scale() * linetypeScale_;
        for (const double dash : tables_->dashPatterns[static_cast<std::size_t>(pattern)]) {
          if (out_.back() != ':') out_ += ' ';
          appendNumber(out_, std::max(std::abs(dash) * scale, 0.1));
        }
      }
      out_ += "}\n"sv;
    }
    out_ += "</style>\n"sv;
    if (partial_) out_ += "<text x=\"4\" y=\"16\" font-size=\"16\" style=\"fill:#d00000\">partial</text>\n"sv;
    if (arraysOutlined_ > 0) {
      out_ += partial_ ? "<text x=\"4\" y=\"34\"" : "<text x=\"4\" y=\"16\"";
      out_ += " font-size=\"12\" style=\"fill:#d00000\">" + arraysNote(arraysOutlined_) + "</text>\n";
    }
    out_ += "</svg>\n"sv;
    flush();
  }

  void flush() {
    (*sink_)(out_);
    out_.clear();
  }

  // The colour and dash pattern of the entities that follow, a class of the SVG: "c7" for
  // colour 7 drawn solid, "c7d2" for it in the linetype table's third dash pattern. The classes
  // are defined by the picture's last style element, once each.
  void setPen(int colour, std::string_view linetype) {
    const auto found = tables_->linetypes.find(linetype);
    const std::pair<int, int> pen = {colour, found == tables_->linetypes.end() ? -1 : found->second};
    if (pen == pen_ && !penClass_.empty()) return;
    pen_ = pen;
    pensUsed_.insert(pen);
    penClass_.clear();
    appendPen(penClass_, pen.first, pen.second);
  }

  static void appendPen(std::string& out, int colour, int pattern) {
    // Room for "c", an int's 11 characters, "d" and another int's.
    char buffer[32] = {'c'};
    char* end = std::to_chars(buffer + 1, buffer + 12, colour).ptr;
    if (pattern >= 0) {
      *end++ = 'd';
      end = std::to_chars(end, buffer + sizeof buffer, pattern).ptr;
    }
    out.append(buffer, end);
  }

  // An element's start with the pen's class and `classes` more: "<path class=\"c7 f\"".
  void open(const char* element, const char* classes = "") {
    out_ += '<';
    out_ += element;
    out_ += " class=\""sv;
    out_ += penClass_;
    out_ += classes;
    out_ += '"';
  }

  void appendPoint(Point p) {
    appendNumber(out_, p.x);
    out_ += ' ';
    appendNumber(out_, p.y);
  }

  // A path's commands "M x y L x y ..." through `points`, in the picture's units.
  void path(std::initializer_list<Point> points, bool closed, const char* classes = "") {
    open("path", classes);
    out_ += " d=\"M"sv;
    for (const Point& point : points) {
      if (&point != points.begin()) out_ += " L"sv;
      appendPoint(point);
    }
    out_ += closed ? " Z\"/>\n"sv : "\"/>\n"sv;
  }

  // Adds to the path being written the arc (in the drawing's units, mapped by `map`) about
  // `centre` of `radius` from `start` through `sweep` radians (counter-clockwise when positive),
  // its first point left out; an arc of the SVG where the map keeps circles, else short chords.
  void arcTo(const Affine& map, Point centre, double radius, double start, double sweep) {
    const Point end = map({centre.x + radius * std::cos(start + sweep), centre.y + radius * std::sin(start + sweep)});
    if (map.keepsCircles()) {
      out_ += " A"sv;
      appendNumber(out_, radius * map.scale());
      out_ += ' ';
      appendNumber(out_, radius * map.scale());
      out_ += std::abs(sweep) > std::numbers::pi ? " 0 1 "sv : " 0 0 "sv;
      out_ += (sweep > 0) == (map.determinant() > 0) ? "1 "sv : "0 "sv;
      appendNumber(out_, end.x);
      out_ += ' ';
      appendNumber(out_, end.y);
      return;
    }
    const int steps = std::max(4, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 32))));
    for (int step = 1; step <= steps; ++step) {
      const double angle = start + sweep * step / steps;
      const Point p = map({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
      out_ += " L"sv;
      appendNumber(out_, p.x);
      out_ += ' ';
      appendNumber(out_, p.y);
    }
  }

  void arc(const Affine& map, Point centre, double radius, double start, double sweep) {
    const Point first = map({centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)});
    open("path");
    out_ += " d=\"M"sv;
    appendPoint(first);
    // An SVG arc cannot end where it starts: a full circle is two halves.
    const bool full = std::abs(sweep) >= 2 * std::numbers::pi;
    arcTo(map, centre, radius, start, full ? std::numbers::pi : sweep);
    if (full) arcTo(map, centre, radius, start + std::numbers::pi, std::numbers::pi);
    out_ += "\"/>\n"sv;
  }

  void drawEntity(const DxfRecord& entity, const Context& context, bool inBlock) {
    // The picture is of model space: the entities of paper space (group 67) are not drawn.
    if (!inBlock && entity.integer(67, 0) == 1) return;
    std::string_view layerName = entity.text(8, "0");
    if (inBlock && layerName == "0") layerName = context.layer;
    const auto found = tables_->layers.find(layerName);
    const Layer layer = found == tables_->layers.end() ? Layer{} : found->second;
    if (layer.frozen || (layer.off && entity.kind != "INSERT")) return;
    int colour = entity.integer(62, 256);
    if (colour == 256) colour = layer.colour;
    if (colour == 0) colour = context.colour;
    std::string_view linetype = entity.text(6, "BYLAYER");
    if (linetype == "BYLAYER") linetype = layer.linetype;
    if (linetype == "BYBLOCK") linetype = context.linetype;

    const std::string_view kind = entity.kind;
    // What a block drawn for an INSERT or a DIMENSION takes as BYBLOCK from the entity.
    const auto inside = [&] {
      return Context{
          .map = context.map, .colour = colour, .linetype = linetype, .layer = layerName, .depth = context.depth + 1};
    };
    if (kind == "INSERT") {
      drawInsert(entity, context, inside());
      return;
    }
    if (kind == "DIMENSION") {
      drawBlock(entity.text(2), Affine{}, false, inside());
      return;
    }
    if (kind == "ATTDEF" && inBlock) return;  // its INSERTs' ATTRIBs stand for it
    setPen(colour, linetype);
    const Affine& map = context.map;
    if (kind == "LINE" || kind == "3DLINE") {
      path({map(entity.point(10)), map(entity.point(11))}, false);
    } else if (kind == "POINT") {
      const Point p = map(entity.point(10));
      path({{p.x - 3, p.y}, {p.x + 3, p.y}}, false);
      path({{p.x, p.y - 3}, {p.x, p.y + 3}}, false);
    } else if (kind == "CIRCLE") {
      arc(map, entity.point(10), entity.real(40), 0, 2 * std::numbers::pi);
    } else if (kind == "ARC") {
      const double start = entity.real(50), end = entity.real(51);
      double sweep = std::fmod(end - start, 360.0);
      if (sweep <= 0) sweep += 360;
      arc(map, entity.point(10), entity.real(40), start * kDegree, sweep * kDegree);
    } else if (kind == "TRACE" || kind == "SOLID") {
      path({map(entity.point(10)), map(entity.point(11)), map(entity.point(13)), map(entity.point(12))}, true, " f");
    } else if (kind == "3DFACE") {
      drawFace(entity, map);
    } else if (kind == "TEXT" || kind == "ATTRIB" || kind == "ATTDEF") {
      if ((entity.integer(70) & 1) == 0 || kind == "TEXT") drawText(entity, map);
    } else if (kind == "SHAPE") {
      drawShapeMarker(entity, map);
    } else if (kind == "POLYLINE") {
      drawPolyline(entity, map);
    }
  }

  // The block at each place of the INSERT's array of columns and rows. An array that would draw
  // the block more than kMostCopies times (counting the arrays that insert it) is drawn as the
  // block once, at the array's first place, and the outline through the places of its corners;
  // the picture says so. The array of a block that draws nothing costs nothing.
  void drawInsert(const DxfRecord& insert, const Context& context, Context inner) {
    const int columns = std::clamp(insert.integer(70, 1), 1, 32767), rows = std::clamp(insert.integer(71, 1), 1, 32767);
    const Point at = insert.point(10);
    const double angle = insert.real(50);
    const Affine scale = scaling(insert.real(41, 1), insert.real(42, 1));
    const Affine frame = translation(at.x, at.y) * rotation(angle);
    const auto place = [&](int column, int row) {
      return frame * translation(column * insert.real(44), row * insert.real(45)) * scale;
    };
    const auto block = tables_->blocks.find(insert.text(2));
    const bool drawsSomething = block != tables_->blocks.end() && !block->second.entities.empty();
    const std::int64_t copies = std::int64_t{columns} * rows;
    if (drawsSomething && copies > 1 && context.copies * copies > kMostCopies) {
      ++arraysOutlined_;
      drawBlock(insert.text(2), place(0, 0), true, inner);
      const Affine& map = context.map;
      const double width = (columns - 1) * insert.real(44), height = (rows - 1) * insert.real(45);
      path({map(frame({0, 0})), map(frame({width, 0})), map(frame({width, height})), map(frame({0, height}))}, true);
    } else if (drawsSomething) {
      inner.copies = context.copies * copies;
      for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) drawBlock(insert.text(2), place(column, row), true, inner);
    }
    // The attributes stand where they are, in the coordinates of the INSERT itself.
    for (const DxfRecord& attribute : insert.children) drawEntity(attribute, context, context.depth > 0);
  }

  // The block `name`'s entities through `placed` (the block's own coordinates to its insert's);
  // `fromBase`: the block's base point is the insertion point (an INSERT), else (a DIMENSION)
  // the block's entities stand where they are.
  void drawBlock(std::string_view name, const Affine& placed, bool fromBase, Context context) {
    const auto found = tables_->blocks.find(name);
    if (found == tables_->blocks.end() || context.depth > kDeepestInsert) return;
    // Blocks that insert each other more than once at each level would draw without end (two
    // inserts 32 deep are four billion copies): an entity draws at most kMostBlocksDrawn blocks.
    // Nor may blocks draw without measure from a few records of a piece (inserts of blocks of
    // thousands of records that insert each other): see kLeastBlockRecords.
    const Block& block = found->second;
    if (++blocksDrawn_ > kMostBlocksDrawn || block.records > blockRecordsLeft_) {
      cutShort_ = true;
      return;
    }
    blockRecordsLeft_ -= block.records;
    context.map = context.map * placed * (fromBase ? translation(-block.base.x, -block.base.y) : Affine{});
    for (const DxfRecord& entity : block.entities) drawEntity(entity, context, true);
  }

  // The edges of a 3DFACE, those that its group 70 marks invisible left out, projected on the plan.
  void drawFace(const DxfRecord& face, const Affine& map) {
    const Point corners[4] = {map(face.point(10)), map(face.point(11)), map(face.point(12)), map(face.point(13))};
    const int invisible = face.integer(70);
    for (int edge = 0; edge < 4; ++edge)
      if ((invisible & (1 << edge)) == 0) path({corners[edge], corners[(edge + 1) % 4]}, false);
  }

  // The text at its height, rotation and justification (group 72: 1 centred and 2 right-aligned
  // on the alignment point, 4 centred on it in both directions; 3 aligned and 5 fitted between
  // the two points; group 73: 1 bottom, 2 middle, 3 top).
  void drawText(const DxfRecord& entity, const Affine& map) {
    const std::string_view value = entity.kind == "ATTDEF" ? entity.text(2) : entity.text(1);
    if (value.empty()) return;
    const int horizontal = entity.integer(72), vertical = entity.integer(73);
    const double angle = entity.real(50) * kDegree, height = entity.real(40, 1);
    const Point first = entity.point(10), second = entity.point(11);
    const bool onSecond = horizontal == 1 || horizontal == 2 || horizontal == 4 || vertical != 0;
    const bool between = horizontal == 3 || horizontal == 5;
    Point anchor = map(onSecond && !between ? second : first);
    const Point along = map.linear({std::cos(angle), std::sin(angle)});
    const Point up = map.linear({-std::sin(angle) * height, std::cos(angle) * height});
    const double size = std::hypot(up.x, up.y);
    if (!(size > 0.05)) return;                                                     // too small to see
    double shift = horizontal == 4 || vertical == 2 ? 0.5 : vertical == 3 ? 1 : 0;  // of the height, downwards
    anchor = {anchor.x - up.x * shift, anchor.y - up.y * shift};
    open("text");
    out_ += " x=\""sv;
    appendNumber(out_, anchor.x);
    out_ += "\" y=\""sv;
    appendNumber(out_, anchor.y);
    out_ += "\" font-size=\""sv;
    appendNumber(out_, size * 1.4);  // the DXF's height is that of capitals, about 0.7 of a font's size
    out_ += '"';
    if (horizontal == 1 || horizontal == 4) out_ += " text-anchor=\"middle\""sv;
    if (horizontal == 2) out_ += " text-anchor=\"end\""sv;
    if (between) {
      const Point end = map(second);
      out_ += " textLength=\""sv;
      appendNumber(out_, std::hypot(end.x - anchor.x, end.y - anchor.y));
      out_ += "\" lengthAdjust=\"spacingAndGlyphs\""sv;
    }
    const double degrees = std::atan2(along.y, along.x) / kDegree;
    if (std::abs(degrees) > 0.005) {
      out_ += " transform=\"rotate("sv;
      appendNumber(out_, degrees);
      out_ += ' ';
      appendPoint(anchor);
      out_ += ")\""sv;
    }
    out_ += '>';
    appendText(out_, value, codePage_, textCodePage_);
    out_ += "</text>\n"sv;
  }

  // A shape's strokes are in its shape file, which the picture does not read: a square with its
  // diagonals, of the shape's height, stands in its place.
  void drawShapeMarker(const DxfRecord& shape, const Affine& map) {
    const Point at = shape.point(10);
    const double size = shape.real(40, 1);
    const Affine placed = map * translation(at.x, at.y) * rotation(shape.real(50));
    const Point a = placed({0, 0}), b = placed({size, 0}), c = placed({size, size}), d = placed({0, size});
    path({a, b, c, d}, true, " shape");
    path({a, c}, false, " shape");
    path({b, d}, false, " shape");
  }

  // The vertices joined by lines, or by arcs where a vertex's bulge (group 42) is not 0, at the
  // polyline's width where it has one; group 70's bit 1 closes it.
  void drawPolyline(const DxfRecord& polyline, const Affine& map) {
    const std::vector<DxfRecord>& vertices = polyline.children;
    if (vertices.empty()) return;
    const bool closed = (polyline.integer(70) & 1) != 0;
    const double width = std::max(polyline.real(40), polyline.real(41));
    double widest = width;
    for (const DxfRecord& vertex : vertices)
      widest = std::max({widest, vertex.real(40, width), vertex.real(41, width)});
    open("path");
    out_ += " d=\"M"sv;
    appendPoint(map(vertices.front().point(10)));
    const std::size_t segments = closed ? vertices.size() : vertices.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const DxfRecord& from = vertices[i];
      const Point p = from.point(10), q = vertices[(i + 1) % vertices.size()].point(10);
      const double bulge = from.real(42);
      const double chord = std::hypot(q.x - p.x, q.y - p.y);
      if (bulge == 0 || chord == 0) {
        out_ += " L"sv;
        appendPoint(map(q));
        continue;
      }
      // The bulge is the tangent of a quarter of the arc's angle, counter-clockwise when positive.
      const double sweep = 4 * std::atan(bulge);
      const double radius = chord / (2 * std::sin(std::abs(sweep) / 2));
      const double toCentre = chord / 2 / std::tan(sweep / 2);
      const Point centre = {(p.x + q.x) / 2 - (q.y - p.y) / chord * toCentre,
                            (p.y + q.y) / 2 + (q.x - p.x) / chord * toCentre};
      arcTo(map, centre, radius, std::atan2(p.y - centre.y, p.x - centre.x), sweep);
    }
    if (closed) out_ += " Z"sv;
    out_ += '"';
    if (widest > 0) {
      out_ += " stroke-width=\""sv;
      appendNumber(out_, std::max(widest * map.scale(), 1.0));
      out_ += '"';
    }
    out_ += "/>\n"sv;
  }

  bool partial_;
  int textCodePage_;
  const std::function<void(std::string_view)>* sink_;
  int threads_ = 1;
  std::string out_;
  bool begun_ = false;
  Point extmin_, extmax_;
  bool haveExtmin_ = false, haveExtmax_ = false;
  double linetypeScale_ = 1;
  std::string_view codePage_;
  Affine root_;
  // Read before the ENTITIES section, and shared by the copies that draw its parts.
  std::shared_ptr<Tables> tables_ = std::make_shared<Tables>();
  std::pair<int, int> pen_;  // the colour and dash pattern (-1: none) of the entities drawn
  std::string penClass_;     // its class, empty until the first entity
  std::set<std::pair<int, int>> pensUsed_;
  // INSERTs of more than kMostCopies copies drawn in part: arrays as their block once and their
  // outline, nested blocks up to kMostBlocksDrawn and the records that the piece may draw.
  std::int64_t arraysOutlined_ = 0;
  std::int64_t blocksDrawn_ = 0;       // by the entity being drawn
  std::int64_t blockRecordsLeft_ = 0;  // that the piece being drawn may still draw from blocks
  bool cutShort_ = false;              // the entity being drawn met kMostBlocksDrawn or kLeastBlockRecords

 public:
  std::int64_t arraysOutlined() const { return arraysOutlined_; }
};

}  // namespace

std::int64_t drawSvgPicture(std::string_view dxf, bool partial, int textCodePage,
                            const std::function<void(std::string_view)>& sink, int threads) {
  Picture picture(partial, textCodePage, sink);
  picture.draw(dxf, threads);
  return picture.arraysOutlined();
}

std::string arraysNote(std::int64_t arrays) {
  return (arrays == 1 ? std::string("1 INSERT") : std::to_string(arrays) + " INSERTs") +
         " of more than 10000 copies drawn in part (an array as its block once and its outline)";
}

std::string svgPicture(std::string_view dxf, bool partial, int textCodePage) {
  std::string picture;
  drawSvgPicture(dxf, partial, textCodePage, [&](std::string_view piece) { picture += piece; });
  return picture;
}

std::int64_t writeSvgPicture(const OpenFile& dxfFile, const std::string& svgPath, bool partial, int textCodePage,
                             int threads) {
  ReplacementFile file(svgPath, ReplacementFile::Durability::renamed);
  const auto fail = [&]() {
    throw std::runtime_error("cannot write the picture " + printable(svgPath) + ": " + std::strerror(errno));
  };
  if (!file.create()) fail();
  bool written = true;
  const std::function<void(std::string_view)> sink = [&](std::string_view piece) {
    written = written && std::fwrite(piece.data(), 1, piece.size(), file.file()) == piece.size();
  };
  Picture picture(partial, textCodePage, sink);
  try {
    picture.drawFile(dxfFile, threads);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) + ", for the picture " + printable(svgPath));
  }
  if (!written || !file.complete()) fail();
  return picture.arraysOutlined();
}

std::string svgPathOf(const std::string& dxfPath) {
  return std::filesystem::path(dxfPath).replace_extension(".svg").string();
}

}  // namespace morvane
