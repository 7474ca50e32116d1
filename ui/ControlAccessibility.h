#pragma once

// Lets screen readers see each skin control with a role that fits its type (button, check
// box, text, list, ...), its name (its text, else its tooltip; fields by their tooltip), the
// value of fields and progress bars and the press action of what can be clicked; and each
// window as a frame, dialog, alert or pop-up menu with its title. Installed once, on the GUI
// thread, before the first window is built.
void InstallControlAccessibility();
