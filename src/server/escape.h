// Names come from players: every one is escaped where it is shown.
#pragma once

#include <string>
#include <string_view>

// A JSON string, quotes included; <, > and & escaped too, so that the text
// is safe inside a page as well.
std::string JsonText(std::string_view text);
// Text for an HTML element or a quoted attribute.
std::string HtmlText(std::string_view text);
