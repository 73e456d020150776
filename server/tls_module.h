// Finds and loads keppu-tls.so, the module of the client's TLS
// (server/client_tls.h), once, when a link first asks for TLS. It is looked
// for only where the game itself is: beside the binary (the build tree) and
// in the library folder of the binary's installed tree; never through the
// current folder or the environment, which could bring in foreign code.
#pragma once

#include <string>

#include "server/client_tls.h"

// The module's table, or null with why (a line for the user) when it is
// missing or is not this game's build of it.
const TlsLinkFunctions* tls_module(std::string& why);
