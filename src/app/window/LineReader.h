// LineReader: whole lines from a file descriptor without blocking the frame loop, for the
// window host's control protocol on stdin (the window keeps drawing while it waits).
#pragma once

#include <string>

class LineReader {
  public:
    // Lines longer than this are refused whole (the protocol answers them with an error).
    static constexpr size_t kMaxLineBytes = 1 << 20;

    explicit LineReader(int fd) : fd_(fd) {}

    // Waits at most `timeoutMs` for input, then reads what is there.
    void Poll(int timeoutMs);
    // The next complete line (without its newline), if one has arrived.
    bool Next(std::string& line);
    // The input ended (end of file or an error) and every line has been taken.
    [[nodiscard]] bool ended() const { return ended_ && pending_.empty(); }

  private:
    int fd_;
    bool ended_ = false;
    bool overlong_ = false;  // dropping the rest of a line that grew past the limit
    std::string pending_;
};
