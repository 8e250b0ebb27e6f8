// HeadlessScreenshot: the headless host's `screenshot` protocol op. It renders the current
// frame offscreen (the context is made at the first request) and writes it as a PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace ks {
class World;
}
class OffscreenGl;

class HeadlessScreenshot {
  public:
    // The largest screen side drawn for a screenshot: beyond it a frame costs seconds and
    // gigabytes for nothing a test or a person needs.
    static constexpr int kMaxSide = 4096;

    HeadlessScreenshot();
    ~HeadlessScreenshot();
    HeadlessScreenshot(const HeadlessScreenshot&) = delete;
    HeadlessScreenshot& operator=(const HeadlessScreenshot&) = delete;

    // Registers the op on the world's protocol; it answers {"file": ...} once written.
    void Register(ks::World& world);
    // Draws the world's frame and writes it to `file`; false with `error` set otherwise.
    bool Write(ks::World& world, const std::string& file, std::string& error);

  private:
    bool Handle(const ks::Json& request, ks::Json& answer, std::string& error);

    ks::World* world_ = nullptr;
    std::unique_ptr<OffscreenGl> gl_;
    std::vector<uint8_t> pixels_;
    std::string png_;
};
