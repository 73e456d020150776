// The browser site's static files: which request target names which file
// of the site folder, never a path outside it.
#pragma once

#include <string>

inline constexpr size_t MAX_SITE_FILE = 32 * 1024 * 1024;

// The file name inside the site folder for a request target ("/" is
// index.html; a query is ignored); empty for a target that is refused:
// anything but letters, digits, '-', '_', '.' and '/' between segments,
// a segment that begins with '.', an empty segment.
std::string site_file_for(const std::string& target);
// The media type by the name's extension.
const char* site_media_type(const std::string& name);
// Reads the regular file name of the folder, following no symbolic link at
// any step; false when there is none or it is too big.
bool read_site_file(const std::string& folder, const std::string& name, std::string& body);
