// The settings file as parse events: integers are taken, small odd values are kept as found,
// everything past the limits is counted and left out.
#include "platform/storage/SettingsReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <limits>
#include <sstream>
#include <streambuf>
#include <utility>

namespace ks {
namespace {

using Json = nlohmann::json;

// A stream buffer over a file descriptor that remembers a failed read, which an ifstream would
// report as a plain end of file (and a half-read file as a damaged one).
class FdBuffer final : public std::streambuf {
  public:
    explicit FdBuffer(int fd) : fd_(fd) {}
    [[nodiscard]] int error() const { return error_; }

  protected:
    int_type underflow() override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
            if (n > 0) {
                setg(buffer_, buffer_, buffer_ + n);
                return traits_type::to_int_type(buffer_[0]);
            }
            if (n == 0) return traits_type::eof();
            if (errno == EINTR) continue;
            error_ = errno;
            return traits_type::eof();
        }
    }

  private:
    int fd_;
    int error_ = 0;
    char buffer_[64 * 1024];
};

// Builds only what is kept. Depth 1 is the inside of the top-level object; a value that is an
// array or object is built while it stays within the depth and size limits and dropped at the
// first step beyond them (its remaining events are only counted).
class Handler final : public nlohmann::json_sax<Json> {
  public:
    Handler(const std::vector<std::string>& known, const SettingsReadLimits& limits,
            SettingsContents& out)
        : known_(known), limits_(limits), out_(out) {}

    [[nodiscard]] bool notAnObject() const { return notAnObject_; }

    bool null() override { return Scalar(Json(nullptr), 4); }
    bool boolean(bool v) override { return Scalar(Json(v), 5); }
    bool number_integer(number_integer_t v) override {
        if (depth_ == 1 && v >= std::numeric_limits<int32_t>::min() &&
            v <= std::numeric_limits<int32_t>::max())
            return Integer(static_cast<int32_t>(v));
        return Scalar(Json(v), 20);
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (depth_ == 1 && v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return Integer(static_cast<int32_t>(v));
        return Scalar(Json(v), 20);
    }
    bool number_float(number_float_t v, const string_t&) override { return Scalar(Json(v), 24); }
    bool string(string_t& v) override {
        const size_t cost = v.size() + 2;
        if (!Fits(cost)) return Scalar(Json(), cost);  // not copied: it is dropped anyway
        return Scalar(Json(std::move(v)), cost);
    }
    bool binary(binary_t&) override { return Scalar(Json(), 0); }

    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& k) override {
        if (depth_ == 1) {
            key_ = std::move(k);
            keep_ = true;
            bytes_ = key_.size() + 4;
        } else if (keep_) {
            bytes_ += k.size() + 4;
            member_ = std::move(k);
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    [[nodiscard]] bool Known(const std::string& key) const {
        return std::find(known_.begin(), known_.end(), key) != known_.end();
    }
    // Whether `more` bytes of the entry under way still fit the budget for other entries.
    [[nodiscard]] bool Fits(size_t more) const {
        if (depth_ < 1 || !keep_) return false;
        return otherEntries_ < limits_.maxOtherEntries &&
               otherBytes_ + bytes_ + more <= limits_.maxOtherBytes;
    }

    bool Integer(int32_t v) {
        if (Known(key_) || Fits(8)) {
            if (!Known(key_)) Count(8);
            out_.unreadable.erase(key_);
            out_.values[key_] = v;
        } else {
            ++out_.dropped;
        }
        return true;
    }

    bool Scalar(Json v, size_t cost) {
        if (depth_ == 0) {
            notAnObject_ = true;
            return false;
        }
        if (depth_ == 1) {
            if (Fits(cost)) {
                Count(cost);
                Keep(std::move(v));
            } else {
                ++out_.dropped;
            }
            return true;
        }
        if (keep_) {
            if (Fits(cost)) {
                bytes_ += cost;
                Add(std::move(v));
            } else {
                Abandon();
            }
        }
        return true;
    }

    bool Open(Json container) {
        if (depth_ == 0) {
            if (!container.is_object()) {
                notAnObject_ = true;
                return false;
            }
            depth_ = 1;
            return true;
        }
        ++depth_;
        if (!keep_) return true;
        if (depth_ - 1 > limits_.maxDepth || !Fits(2)) {
            Abandon();
            return true;
        }
        bytes_ += 2;
        if (depth_ == 2) {
            value_ = std::move(container);
            stack_.assign(1, &value_);
        } else {
            stack_.push_back(Add(std::move(container)));
        }
        return true;
    }

    bool Close() {
        --depth_;
        if (depth_ <= 0) return true;  // the top-level object ends
        if (keep_) stack_.pop_back();
        if (depth_ == 1) {
            if (keep_) {
                Count(0);
                Keep(std::move(value_));
            } else {
                ++out_.dropped;
            }
            value_ = Json();
            stack_.clear();
        }
        return true;
    }

    Json* Add(Json v) {
        Json& top = *stack_.back();
        if (top.is_object()) {
            Json& slot = top[member_];
            slot = std::move(v);
            return &slot;
        }
        top.push_back(std::move(v));
        return &top.back();
    }

    void Abandon() {
        keep_ = false;
        value_ = Json();  // shallow by construction: within maxDepth
        stack_.clear();
    }

    void Count(size_t cost) {
        ++otherEntries_;
        otherBytes_ += bytes_ + cost;
    }

    void Keep(Json v) {
        out_.values.erase(key_);
        out_.unreadable[key_] = std::move(v);
        if (std::find(out_.notInt32.begin(), out_.notInt32.end(), key_) == out_.notInt32.end())
            out_.notInt32.push_back(key_);
    }

    const std::vector<std::string>& known_;
    const SettingsReadLimits& limits_;
    SettingsContents& out_;
    int depth_ = 0;
    bool notAnObject_ = false;
    std::string key_;     // the top-level key whose value is being read
    std::string member_;  // the key inside a value being built
    bool keep_ = true;    // the value under way is still being built
    size_t bytes_ = 0;    // its size so far, roughly as text
    Json value_;
    std::vector<Json*> stack_;
    size_t otherEntries_ = 0;
    size_t otherBytes_ = 0;
};

SettingsReadResult Parse(std::istream& in, const std::vector<std::string>& known,
                         const SettingsReadLimits& limits, SettingsContents& out) {
    SettingsContents read;
    Handler handler(known, limits, read);
    const bool ok = Json::sax_parse(in, &handler);
    if (handler.notAnObject()) return SettingsReadResult::NotAnObject;
    if (!ok) return SettingsReadResult::NotJson;
    out = std::move(read);
    return SettingsReadResult::Ok;
}

}  // namespace

SettingsReader::SettingsReader(std::vector<std::string> knownKeys, SettingsReadLimits limits)
    : knownKeys_(std::move(knownKeys)), limits_(limits) {}

SettingsReadResult SettingsReader::Read(const std::string& path, SettingsContents& out,
                                        std::string& error) {
    // Non-blocking: a FIFO put in the file's place must not hang the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return SettingsReadResult::CannotRead;
    }
    FdBuffer buffer(fd);
    std::istream in(&buffer);
    const SettingsReadResult result = Parse(in, knownKeys_, limits_, out);
    ::close(fd);
    if (buffer.error() != 0) {
        error = std::strerror(buffer.error());
        return SettingsReadResult::CannotRead;
    }
    return result;
}

SettingsReadResult SettingsReader::ReadText(const std::string& text, SettingsContents& out) {
    std::istringstream in(text);
    return Parse(in, knownKeys_, limits_, out);
}

}  // namespace ks
