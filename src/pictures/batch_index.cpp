#include "pictures/batch_index.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "archive/sha256.h"
#include "base/base64.h"
#include "base/printable_text.h"
#include "pictures/svg_picture.h"
#include "platform/file_bytes.h"
#include "platform/replacement_file.h"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The rows of the page, as JSON, stand between these two lines: the next batch reads them back.
constexpr std::string_view kRowsStart = "<script type=\"application/json\" id=\"morvane-rows\">\n";
constexpr std::string_view kRowsEnd = "\n</script>\n";

constexpr std::string_view kPageStart = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src 'self' file:; style-src 'unsafe-inline'; script-src 'sha256-SCRIPT_HASH'">
<title>Drawings converted by morvane-convert</title>
<style>
body{font-family:sans-serif;margin:1em}
table{border-collapse:collapse}
th,td{border:1px solid #ccc;padding:4px 6px;text-align:left;vertical-align:top}
th{background:#eee;cursor:pointer;user-select:none}
th[aria-sort=ascending]::after{content:" \25b2"}
th[aria-sort=descending]::after{content:" \25bc"}
td.number{text-align:right}
tr.bad td{color:#b00000;background:#fff0f0}
img{width:160px;height:120px;object-fit:contain;background:#fff;border:1px solid #ddd}
</style>
</head>
<body>
)";

// Filters the rows by the words typed (every word in a row's text, in any case) and sorts them
// by the column whose heading is clicked, once ascending, again descending. A URL that ends in
// "#filter=WORDS" opens with the filter set.
constexpr std::string_view kScript = R"((function () {
  var input = document.getElementById("filter");
  var body = document.querySelector("#drawings tbody");
  var rows = Array.prototype.slice.call(body.rows);
  var shown = document.getElementById("shown");
  function filter() {
    var words = input.value.toLowerCase().split(/\s+/).filter(Boolean), count = 0;
    rows.forEach(function (row) {
      var text = row.textContent.toLowerCase();
      row.hidden = !words.every(function (word) { return text.indexOf(word) >= 0; });
      if (!row.hidden) count++;
    });
    shown.textContent = count + " of " + rows.length + " shown";
  }
  var headings = Array.prototype.slice.call(document.querySelectorAll("#drawings th"));
  headings.forEach(function (heading, column) {
    heading.addEventListener("click", function () {
      var ascending = heading.getAttribute("aria-sort") !== "ascending";
      headings.forEach(function (other) { other.removeAttribute("aria-sort"); });
      heading.setAttribute("aria-sort", ascending ? "ascending" : "descending");
      var numbers = heading.dataset.type === "number";
      function key(row) {
        var cell = row.cells[column];
        var value = cell.dataset.sort !== undefined ? cell.dataset.sort : cell.textContent;
        return numbers ? parseFloat(value) || 0 : value.toLowerCase();
      }
      rows.sort(function (a, b) {
        var x = key(a), y = key(b);
        var order = numbers ? x - y : x < y ? -1 : x > y ? 1 : 0;
        return ascending ? order : -order;
      });
      rows.forEach(function (row) { body.appendChild(row); });
    });
  });
  input.addEventListener("input", filter);
  if (location.hash.indexOf("#filter=") === 0) input.value = decodeURIComponent(location.hash.slice(8));
  filter();
})();
)";

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) appendMarkup(out, c);
  return out;
}

// A path as a URL relative to the page: each byte but letters, digits and "-._~/" percent-encoded.
std::string urlOf(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (const char c : path) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::strchr("-._~/", c)) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 15];
    }
  }
  return url;
}

// The member `key` of `object`; null when it has none (or is no object).
const Json& field(const Json& object, const char* key) {
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto found = object.find(key);
  return found == object.end() ? kNull : *found;
}

std::string textOf(const Json& value) { return value.is_string() ? value.get<std::string>() : ""; }

// `path` (as the manifest gives it, from the folder where the batch ran) relative to the page.
std::string fromPage(const std::string& path, const fs::path& page) {
  return fs::absolute(path).lexically_normal().lexically_relative(page).string();
}

// The bytes of a manifest's file object's path (a drawing line, its "dxf"): those of
// "path_bytes" where the name is no UTF-8, else "path".
std::string pathBytesOf(const Json& object) {
  if (field(object, "path_bytes").is_string())
    if (const std::optional<std::string> bytes = fromBase64(field(object, "path_bytes").get<std::string>()))
      return *bytes;
  return textOf(field(object, "path"));
}

// Sets row[key] to the path of the file `text` (a name made UTF-8) from the page, and where the
// file's name is no UTF-8, row[key + "_href"] to the URL of its bytes (`bytes`), which the link
// takes: a URL of the UTF-8 text would name no file.
void placeFile(Json& row, const std::string& key, const std::string& text, const std::string& bytes,
               const fs::path& page) {
  row[key] = fromPage(text, page);
  if (bytes != text) row[key + "_href"] = urlOf(fromPage(bytes, page));
}

// The row of a manifest's drawing line: what the page shows of it, the paths relative to the page.
Json rowOf(const Json& line, const fs::path& page) {
  Json row;
  const std::string drawing = textOf(field(line, "path"));
  placeFile(row, "drawing", drawing, pathBytesOf(line), page);
  // Its path from the index's folder: where its DXF stands (the DXF's folders and the drawing's own
  // name), so that drawings of one name in two folders read apart; without a DXF, the drawing's.
  row["name"] = row["drawing"];
  row["release"] = field(line, "release").is_string() ? field(line, "release") : field(line, "signature");
  row["outcome"] = field(line, "outcome");
  row["reason"] = field(line, "reason");
  row["level"] = field(line, "level_written");
  row["entities"] = field(line, "entities").is_object() ? field(line, "entities") : Json::object();
  row["layers"] = field(line, "layer_names").is_array() ? field(line, "layer_names") : Json::array();
  row["size"] = field(line, "size");
  row["dxf"] = nullptr;
  row["svg"] = nullptr;
  if (field(line, "dxf").is_object()) {
    const std::string dxfPath = textOf(field(field(line, "dxf"), "path"));
    const std::string dxfBytes = pathBytesOf(field(line, "dxf"));
    placeFile(row, "dxf", dxfPath, dxfBytes, page);
    row["name"] =
        (fs::path(row["dxf"].get<std::string>()).parent_path() / fs::path(drawing).filename()).generic_string();
    std::error_code error;
    if (fs::exists(svgPathOf(dxfBytes), error)) placeFile(row, "svg", svgPathOf(dxfPath), svgPathOf(dxfBytes), page);
    row["partial"] = field(field(line, "dxf"), "partial_kept");
  }
  return row;
}

std::string cell(std::string_view content, std::string_view attributes = "") {
  return "<td" + std::string(attributes) + ">" + std::string(content) + "</td>";
}

// The URL of the row's file `key` ("drawing", "dxf", "svg"); empty where it has none.
std::string hrefOf(const Json& row, const std::string& key) {
  if (field(row, (key + "_href").c_str()).is_string()) return field(row, (key + "_href").c_str()).get<std::string>();
  return field(row, key.c_str()).is_string() ? urlOf(field(row, key.c_str()).get<std::string>()) : "";
}

std::string link(const Json& row, const std::string& key, std::string_view label) {
  const std::string href = hrefOf(row, key);
  if (href.empty()) return "";
  return "<a href=\"" + escaped(href) + "\">" + std::string(label) + "</a>";
}

std::string rowHtml(const Json& row) {
  const std::string outcome = textOf(field(row, "outcome"));
  const bool bad = outcome == "failed" || outcome == "refused";
  std::string html = bad ? "<tr class=\"bad\">" : "<tr>";
  // A name's control characters and its bidirectional controls shown as escapes ("\u202e"): an
  // override would make "\u202egnp.dwg" read "gwd.png".
  const std::string name = escaped(printable(textOf(field(row, "name"))));
  const std::string picture = escaped(hrefOf(row, "svg"));
  html += cell(picture.empty() ? ""
                               : "<a href=\"" + picture + "\"><img loading=\"lazy\" src=\"" + picture + "\" alt=\"" +
                                     name + "\"></a>");
  html += cell(link(row, "drawing", name));
  std::string release = escaped(textOf(field(row, "release")));
  if (field(row, "level").is_string()) release += " &rarr; " + escaped(field(row, "level").get<std::string>());
  html += cell(release);
  std::string outcomeText = escaped(outcome);
  if (field(row, "reason").is_string()) outcomeText += ": " + escaped(field(row, "reason").get<std::string>());
  html += cell(outcomeText);
  std::int64_t total = 0;
  std::string entities;
  for (const auto& [kind, count] : field(row, "entities").items()) {
    if (!count.is_number_integer()) continue;
    total += count.get<std::int64_t>();
    entities += (entities.empty() ? "" : ", ") + escaped(kind) + " " + std::to_string(count.get<std::int64_t>());
  }
  html += cell(entities, " data-sort=\"" + std::to_string(total) + "\"");
  // The layers' count, then their names: "2: 0, WALLS".
  std::string layers = std::to_string(field(row, "layers").size()) + ":";
  for (const Json& layer : field(row, "layers")) layers += (layers.back() == ':' ? " " : ", ") + escaped(textOf(layer));
  html += cell(layers, " data-sort=\"" + std::to_string(field(row, "layers").size()) + "\"");
  const std::int64_t size = field(row, "size").is_number_integer() ? field(row, "size").get<std::int64_t>() : 0;
  html += cell(std::to_string(size), " class=\"number\"");
  std::string files = link(row, "dxf", field(row, "partial") == true ? "DXF (partial)" : "DXF");
  if (field(row, "svg").is_string()) files += " " + link(row, "svg", "SVG");
  html += cell(files);
  return html + "</tr>\n";
}

std::string readWhole(const std::string& path, std::string_view what) {
  const FileBytes::Loaded loaded = FileBytes::load(path);
  if (!loaded.bytes)
    throw std::runtime_error("cannot read " + std::string(what) + " " + printable(path) + ": " + loaded.reason);
  return std::string(reinterpret_cast<const char*>(loaded.bytes->data()), loaded.bytes->size());
}

// The rows of the index at `page`, none when there is none yet.
Json earlierRows(const std::string& page) {
  std::error_code error;
  if (!fs::exists(page, error)) return Json::array();
  const std::string html = readWhole(page, "the index");
  const std::size_t start = html.find(kRowsStart);
  const std::size_t end = start == std::string::npos ? start : html.find(kRowsEnd, start);
  Json rows;
  if (end != std::string::npos)
    rows = Json::parse(html.begin() + static_cast<std::ptrdiff_t>(start + kRowsStart.size()),
                       html.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
  if (!rows.is_array())
    throw std::runtime_error(printable(page) + " is not an index that morvane-convert wrote: it is left as it is");
  return rows;
}

// The JSON text of `rows` for a script element: no "<" in it, which could close the element.
std::string scriptJson(const Json& rows) {
  std::string text;
  // As ASCII: a text that holds a bidirectional control holds it as an escape here too.
  for (const char c : rows.dump(-1, ' ', true)) text += c == '<' ? std::string("\\u003c") : std::string(1, c);
  return text;
}

std::string page(const Json& rows, const std::string& hash) {
  std::size_t failed = 0;
  for (const Json& row : rows) failed += field(row, "outcome") == "failed" || field(row, "outcome") == "refused";
  std::string html(kPageStart);
  html.replace(html.find("SCRIPT_HASH"), 11, hash);
  html += "<h1>" + std::to_string(rows.size()) + " drawings, " + std::to_string(failed) +
          " failed or refused</h1>\n<p><input id=\"filter\" type=\"search\" placeholder=\"Filter\" "
          "aria-label=\"Filter the drawings\" autofocus> <span id=\"shown\"></span></p>\n"
          "<table id=\"drawings\">\n<thead><tr><th>Picture</th><th>Drawing</th><th>Release</th><th>Outcome</th>"
          "<th data-type=\"number\">Entities</th><th data-type=\"number\">Layers</th><th "
          "data-type=\"number\">Size</th><th>Files</th>"
          "</tr></thead>\n<tbody>\n";
  for (const Json& row : rows) html += rowHtml(row);
  html += "</tbody>\n</table>\n";
  html += kRowsStart;
  html += scriptJson(rows);
  html += kRowsEnd;
  html += "<script>\n";
  html += kScript;
  html += "</script>\n</body>\n</html>\n";
  return html;
}

// The page's Content-Security-Policy runs its own script alone, named by its SHA-256 in base64:
// should a text of a drawing ever reach the page as a script, the browser would not run it.
std::string scriptHash(std::string_view script) {
  const std::string hex = sha256Hex(script);
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return base64(bytes);
}

}  // namespace

void writeBatchIndex(const std::string& outputDir, const std::string& manifestPath) {
  const fs::path folder = fs::absolute(outputDir).lexically_normal();
  const std::string pagePath = (folder / kIndexName).string();
  Json rows = earlierRows(pagePath);
  const std::string manifest = readWhole(manifestPath, "the manifest");
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < manifest.size();) {
    std::size_t end = manifest.find('\n', start);
    if (end == std::string::npos) end = manifest.size();
    ++lineNumber;
    const Json line = Json::parse(manifest.begin() + static_cast<std::ptrdiff_t>(start),
                                  manifest.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    start = end + 1;
    if (!line.is_object())
      throw std::runtime_error("line " + std::to_string(lineNumber) + " of the manifest " + printable(manifestPath) +
                               " is no JSON object");
    if (field(line, "record") != "drawing") continue;
    Json row = rowOf(line, folder);
    const auto same = std::find_if(rows.begin(), rows.end(),
                                   [&](const Json& r) { return field(r, "drawing") == field(row, "drawing"); });
    if (same != rows.end())
      *same = std::move(row);
    else
      rows.push_back(std::move(row));
  }
  ReplacementFile file(pagePath, ReplacementFile::Durability::renamed);
  const std::string html = page(rows, scriptHash(std::string("\n") + std::string(kScript)));
  if (!file.create() || std::fwrite(html.data(), 1, html.size(), file.file()) != html.size() || !file.complete())
    throw std::runtime_error("cannot write the index " + printable(pagePath) + ": " + std::strerror(errno));
}

}  // namespace morvane
