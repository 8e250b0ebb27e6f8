// Where a screenshot may go and how it gets there: only a regular file (new, or replaced whole
// by a rename), never a symbolic link, a device or a FIFO, with every write error reported.
#pragma once

#include <string>

// True when `file` names a file that can be created or replaced; otherwise false with a
// sentence for the caller in `error`. Checked before anything is drawn.
bool CheckScreenshotPath(const std::string& file, std::string& error);

// Writes `bytes` to a new file beside `file` and renames it over `file`, so that a reader never
// sees half a picture and a link or device in the file's place is never written through. False
// with `error` when any step fails (a full disk included); nothing is left behind then.
bool WriteScreenshotFile(const std::string& file, const std::string& bytes, std::string& error);
