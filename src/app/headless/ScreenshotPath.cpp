// Screenshot files: the checks on the name, and the write through a temporary file and a rename.
#include "app/headless/ScreenshotPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A bare name has no parent path, so "shot.png" gives "." while "out/shot.png" gives "out".
fs::path FolderOf(const std::string& file) {
    const fs::path path(file);
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// What stands at `file` now, if anything, must be a plain file that a rename may replace.
bool CheckEntry(const std::string& file, std::string& error) {
    // lstat describes the entry itself; stat would follow a symbolic link and report its target,
    // and the link test below would never match.
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        // ENOENT also comes back when the folder is missing, which CheckScreenshotPath tests
        // separately.
        if (errno == ENOENT) return true;
        error = "cannot write '" + file + "': " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        error = "cannot write '" + file + "': it is a symbolic link";
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "cannot write '" + file + "': it is a folder";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot write '" + file + "': it is not a regular file (a device, FIFO or socket)";
        return false;
    }
    return true;
}

// One write may take only part of the data: if 4096 of 10000 bytes go out, the next call starts at
// 4096 with 5904 left. A call interrupted by a signal is repeated. On false, errno still holds the
// reason for the caller.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool CheckScreenshotPath(const std::string& file, std::string& error) {
    if (file.empty()) {
        error = "the screenshot's \"file\" is empty";
        return false;
    }
    if (!CheckEntry(file, error)) return false;
    const fs::path folder = FolderOf(file);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "cannot write '" + file + "': the folder '" + folder.string() + "' does not exist";
        return false;
    }
    // Creating the temporary file and renaming it both change the folder, so it is the folder's
    // write permission that counts.
    if (::access(folder.c_str(), W_OK) != 0) {
        error = "cannot write '" + file + "': permission denied";
        return false;
    }
    return true;
}

bool WriteScreenshotFile(const std::string& file, const std::string& bytes, std::string& error) {
    if (!CheckScreenshotPath(file, error)) return false;
    const fs::path path(file);
    // It sits in the target's own folder because rename cannot cross file systems. For
    // "out/shot.png" in process 42 it is "out/.shot.png.part42".
    const std::string temp =
        (FolderOf(file) / ("." + path.filename().string() + ".part" + std::to_string(::getpid())))
            .string();
    // O_EXCL makes the open fail if the name is already taken, so the unlinks below remove only a
    // file created here.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write '" + file + "': " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    // Saved at once, because the close and unlink that follow may change errno.
    int failure = ok ? 0 : errno;
    // The descriptor is closed even after a failed write. Some file systems report a write error
    // only here, but an earlier failure keeps its own reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    // Checked again at the last moment: the entry may have changed while the picture was made.
    if (ok && !CheckEntry(file, error)) {
        ::unlink(temp.c_str());
        // CheckEntry has already filled in `error`, so this returns before the general message
        // below could replace it.
        return false;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = "cannot write '" + file + "': " + std::strerror(failure);
        return false;
    }
    return true;
}
