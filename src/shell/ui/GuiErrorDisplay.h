#pragma once

// Shows unhandled errors in a message box over the active window.
void installGuiErrorDisplay();
