#pragma once

class CZizoridevApp;

// Makes `app` the desktop program: messages the user must acknowledge become message boxes with
// a single OK button, and its run shows the reminders window. Needs a QApplication.
void UseReminderWindow(CZizoridevApp &app);
