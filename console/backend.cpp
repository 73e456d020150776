/*
 * Keeps the backend in use, headless until use_backend replaces it.
 */
#include "console/backend.h"

#include "console/headless.h"

const ConsoleBackend* console_backend = &HEADLESS_BACKEND;

void use_backend(const ConsoleBackend* backend) { console_backend = backend; }
