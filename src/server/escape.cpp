/*
 * Escapes text byte by byte for JSON and HTML, passing bytes from 0x80 up unchanged so UTF-8
 * sequences stay whole.
 */
#include "server/escape.h"

#include <cstdio>

std::string JsonText(std::string_view text) {
  std::string out = "\"";
  // Unsigned, because a signed byte of 0x80 or more would be negative and pass the `c < 0x20`
  // test.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string HtmlText(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
