// The menu bar and its actions.
#pragma once

int main_menu();
