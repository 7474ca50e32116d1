#pragma once

// Lets screen readers see each skin control with a role that fits its type (button, check
// box, text, list, ...) and its name (its text, else its tooltip). Installed once, on the
// GUI thread, before the first window is built.
void InstallControlAccessibility();
