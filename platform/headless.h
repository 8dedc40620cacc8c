// Headless runs: no window, no sound device, no blocking dialogs, and a virtual clock.
#pragma once

bool headlessMode();
// Also points SDL and Qt at their dummy and offscreen back ends when turned on before
// either starts.
void setHeadlessMode(bool on);
