// Screenshot file names: an existing, writable folder and no folder in the file's place.
#include "app/headless/ScreenshotPath.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

bool CheckScreenshotPath(const std::string& file, std::string& error) {
    namespace fs = std::filesystem;
    if (file.empty()) {
        error = "the screenshot's \"file\" is empty";
        return false;
    }
    const fs::path path(file);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = "cannot write '" + file + "': it is a folder";
        return false;
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        error = "cannot write '" + file + "': the folder '" + folder.string() + "' does not exist";
        return false;
    }
    const bool exists = fs::exists(path, ec);
    if (::access(exists ? file.c_str() : folder.c_str(), W_OK) != 0) {
        error = "cannot write '" + file + "': permission denied";
        return false;
    }
    return true;
}
