// The full-screen map editor.
#pragma once

int run_editor();
