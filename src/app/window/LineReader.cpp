// Reads what the descriptor holds after poll() says it is readable; lines are cut at '\n'.
#include "app/window/LineReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

void LineReader::Poll(int timeoutMs) {
    if (ended_) return;
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) ended_ = true;
        return;
    }
    if (ready == 0) return;
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0) {
        if (errno != EINTR && errno != EAGAIN) ended_ = true;
        return;
    }
    if (n == 0) {
        // A last line without its newline still counts.
        if (!pending_.empty() && pending_.back() != '\n') pending_ += '\n';
        ended_ = true;
        return;
    }
    pending_.append(buffer, static_cast<size_t>(n));
}

bool LineReader::Next(std::string& line) {
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) {
        if (pending_.size() > kMaxLineBytes) {
            // The rest of the line is dropped as it comes; the line is answered as malformed.
            pending_.clear();
            overlong_ = true;
        }
        return false;
    }
    line.assign(pending_, 0, end);
    pending_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (overlong_) {
        overlong_ = false;
        line = "<line too long>";
    }
    return true;
}
