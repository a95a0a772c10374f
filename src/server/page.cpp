/*
 * Serves the browser build's files and renders the shared table as HTML. `PageFile` accepts only a
 * bare file name, reads the file under a size cap, adds a script tag to index.html and pairs the
 * bytes with a type chosen from the name's ending. `TablePage` builds its page purely from the
 * entries it is given, escaping the player names through `HtmlText`.
 */
#include "server/page.h"

#include "platform/safe_files.h"
#include "server/escape.h"

namespace {

// 64 MiB, the size limit handed to the guarded read.
constexpr size_t LargestPageFile = size_t{64} << 20;

std::string TypeOf(const std::string& name) {
  static const std::pair<const char*, const char*> Types[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".wasm", "application/wasm"},
      {".css", "text/css"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (const auto& [ending, type] : Types) {
    const std::string e = ending;
    // The dot is part of the ending, so "a.mjs" does not match ".js". The comparison is
    // case-sensitive, and a name that is nothing but an ending falls through to the generic type.
    if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) {
      return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace

std::optional<std::pair<std::string, std::string>> PageFile(const std::string& folder,
                                                            const std::string& name) {
  // A plain name in the folder, never followed through a link, never a FIFO
  // or a device.
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) return std::nullopt;
  std::string bytes;
  if (ReadFileGuarded(AT_FDCWD, folder + "/" + name, LargestPageFile, bytes, false) != 0) {
    return std::nullopt;
  }
  if (name == "index.html") {
    const std::string script = "<script src=\"shared_table.js\"></script>\n";
    // The last closing tag is the one sought, so an earlier "</body>" inside a script or text does
    // not attract the insertion. A page without the tag gets the script at its end.
    const size_t end = bytes.rfind("</body>");
    bytes.insert(end == std::string::npos ? bytes.size() : end, script);
  }
  return std::make_pair(bytes, TypeOf(name));
}

std::string TablePage(const std::vector<TableEntry>& table) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>QUENTARO: Shared table</title><style>"
      "body{background:#000;color:#ccc;font-family:monospace;margin:2em}"
      "table{border-collapse:collapse}td,th{padding:.2em .8em;text-align:right}"
      "td.name{text-align:left}a{color:#5ff}</style></head><body>\n"
      "<h1>Shared table</h1>\n<p>Every entry is a run this server played again itself.</p>\n"
      "<table><tr><th>Rank</th><th>Name</th><th>Level</th><th>Score</th><th></th></tr>\n";
  for (const TableEntry& e : table) {
    // Relative, so the links keep working when the server is mounted below a path prefix. Run 7
    // gives "api/runs/7.qrec", which serves both as the download link and as the value of
    // `playback`.
    const std::string run = "api/runs/" + std::to_string(e.runId) + ".qrec";
    page += "<tr><td>" + std::to_string(e.rank) + "</td><td class=\"name\">" +
            HtmlText(e.entry.name) + "</td><td>" + std::to_string(e.entry.level) + "</td><td>" +
            std::to_string(e.entry.score) + "</td><td><a href=\"./?playback=" + run +
            "\">Watch</a> <a href=\"" + run + "\" download>Download</a></td></tr>\n";
  }
  if (table.empty()) page += "<tr><td colspan=\"5\">No runs yet.</td></tr>\n";
  return page + "</table>\n<p><a href=\"./\">Play</a></p>\n</body></html>\n";
}
