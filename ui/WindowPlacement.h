#pragma once

class QWidget;
class SettingsFile;

// The reminders window's size, place and state as "SizeRem" keeps them (the normal rectangle
// in screen pixels and the state), shared with the family-tree program.

// Gives the window the stored placement, or the default size where the window system puts a
// new window when nothing usable is stored.
void RestoreWindowPlacement(const SettingsFile &settings, QWidget &window);

// Stores the window's normal rectangle and its state.
void StoreWindowPlacement(SettingsFile &settings, const QWidget &window);
