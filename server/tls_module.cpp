/*
 * Loads the TLS module by a path worked out from the running binary and hands out its function
 * table. tls_module calls load on first use only. load tries two folders, opens what it finds and
 * checks the table's version; a failure at any step leaves a line in why.
 */
#include "server/tls_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#ifndef KEPPU_TLS_MODULE_DIR
#define KEPPU_TLS_MODULE_DIR "../lib/keppu"
#endif

namespace {

constexpr const char* MODULE_NAME = "keppu-tls.so";

// The folder of the running binary, as the kernel knows it.
std::string binary_folder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

const TlsLinkFunctions* load(std::string& why) {
    std::string folder = binary_folder();
    if (folder.empty()) {
        why = "TLS is not available: the game's own folder is not known";
        return nullptr;
    }
    // Beside the binary in the build tree, else in its installed tree.
    std::string installed = KEPPU_TLS_MODULE_DIR[0] == '/' ? KEPPU_TLS_MODULE_DIR : folder + "/" + KEPPU_TLS_MODULE_DIR;
    std::string paths[] = {folder + "/" + MODULE_NAME, installed + "/" + MODULE_NAME};
    const std::string* found = nullptr;
    // The first path that exists is the one used: if it then fails to load, the other is not
    // tried.
    for (const std::string& path : paths)
        if (access(path.c_str(), F_OK) == 0) {
            found = &path;
            break;
        }
    if (!found) {
        why = "TLS is not available: the module " + paths[1] + " is missing";
        return nullptr;
    }
    // RTLD_NOW resolves the module's functions here, so a missing one fails now, not in the middle
    // of a connection.
    void* module = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = dlerror();
        why = std::string("TLS is not available: ") + (error ? error : found->c_str());
        return nullptr;
    }
    auto* table = static_cast<const TlsLinkFunctions*>(dlsym(module, TLS_LINK_SYMBOL));
    if (!table || table->version != TLS_LINK_VERSION) {
        dlclose(module);
        why = "TLS is not available: " + *found + " is not this game's TLS module";
        return nullptr;
    }
    return table;
}

}  // namespace

const TlsLinkFunctions* tls_module(std::string& why) {
    // Loaded once and kept: reconnections use the same.
    static std::string failed;
    // A failure is kept as well: later calls do not look again and get the same line.
    static const TlsLinkFunctions* table = load(failed);
    if (!table) why = failed;
    return table;
}
