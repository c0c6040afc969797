#pragma once

#include <string>

// A warning the user must acknowledge: no owner window, the warning icon, one OK button. The
// window program hands it to SetConfigWarningSink so that the configuration lookup's warnings
// appear as message boxes.
void UtlShowWarningBox(const std::string &caption, const std::string &text);
