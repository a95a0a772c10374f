// What the score server shows in a browser: the game's page from the browser
// build, with the shared table added to it, and the table as a page of its
// own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/score_store.h"

// The file `name` of the browser build in `folder` with its type, or nothing
// when there is no such plain file. index.html comes with the shared
// table's script.
std::optional<std::pair<std::string, std::string>> PageFile(const std::string& folder,
                                                            const std::string& name);

// The script that shows the shared table on the game's page and sends the
// page's runs to this server.
extern const char* const SharedTableScript;

// The table as a page: each entry with Watch and Download.
std::string TablePage(const std::vector<TableEntry>& table);
