/*
 * Turns a request target into a file's bytes. site_file_for checks the target and gives a name
 * relative to the site's folder, site_media_type picks the type by its ending, and read_site_file
 * opens the name folder by folder. The first refuses segments that begin with a dot, and the last
 * follows no symbolic link below the site's folder.
 */
#include "server/site_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

bool allowed_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '/';
}

struct MediaType {
    const char* extension;
    const char* type;
};

const MediaType MEDIA_TYPES[] = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},         {".woff2", "font/woff2"},
    {".css", "text/css; charset=utf-8"},   {".json", "application/json"},
    {".webmanifest", "application/manifest+json"}, {".png", "image/png"},
    {".svg", "image/svg+xml"},             {".txt", "text/plain; charset=utf-8"},
    {".map", "application/octet-stream"},
};

bool ends_with(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Opens each segment below the last one as a folder, without following links.
int open_parent(int folder, const std::string& name, std::string& last) {
    int fd = dup(folder);
    size_t start = 0;
    // For "js/app/main.js" this opens js, then app inside it, and leaves main.js in last. Each
    // descriptor is closed once the next open has been tried; the first is a duplicate, so the
    // caller's folder stays open.
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1) {
        int next = openat(fd, name.substr(start, slash - start).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        if (next < 0) return -1;
        fd = next;
    }
    last = name.substr(start);
    return fd;
}

}  // namespace

std::string site_file_for(const std::string& target) {
    std::string path = target.substr(0, target.find('?'));
    if (path.empty() || path[0] != '/' || path.size() > 200) return {};
    if (path == "/") return "index.html";
    std::string name = path.substr(1);
    for (char c : name)
        if (!allowed_char(c)) return {};
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        std::string segment = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Refuses ".." and hidden files, and by the empty segment "/a//b" and "/a/" too.
        if (segment.empty() || segment[0] == '.') return {};
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return name;
}

const char* site_media_type(const std::string& name) {
    for (const MediaType& m : MEDIA_TYPES)
        if (ends_with(name, m.extension)) return m.type;
    return "application/octet-stream";
}

bool read_site_file(const std::string& folder, const std::string& name, std::string& body) {
    int top = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return false;
    std::string last;
    int parent = open_parent(top, name, last);
    close(top);
    if (parent < 0) return false;
    // O_NONBLOCK keeps the open from waiting for a writer if the name is a FIFO; fstat below then
    // refuses it as no regular file.
    int fd = openat(parent, last.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    close(parent);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= MAX_SITE_FILE;
    if (ok) {
        body.resize(static_cast<size_t>(st.st_size));
        size_t at = 0;
        while (ok && at < body.size()) {
            ssize_t n = read(fd, body.data() + at, body.size() - at);
            // A read of 0 bytes here means the file has shrunk since fstat. The result is then
            // false, and body, already resized, must not be used.
            ok = n > 0;
            if (ok) at += static_cast<size_t>(n);
        }
    }
    close(fd);
    return ok;
}
