// Checks a screenshot's file name before anything is drawn, so that a bad name gets a clear
// answer instead of a frame rendered for nothing.
#pragma once

#include <string>

// True when `file` names a file that can be created or replaced; otherwise false with a
// sentence for the caller in `error`.
bool CheckScreenshotPath(const std::string& file, std::string& error);
