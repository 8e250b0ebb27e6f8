// The headless `screenshot` op: request checks, the offscreen frame, the PNG.
#include "app/headless/HeadlessScreenshot.h"

#include <stb/stb_image_write.h>

#include "app/headless/OffscreenGl.h"
#include "app/headless/ScreenshotPath.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace {

// The encoder may deliver the PNG in several pieces, so each is appended to the string passed as
// `context`.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

}  // namespace

HeadlessScreenshot::HeadlessScreenshot() : gl_(std::make_unique<OffscreenGl>()) {}

HeadlessScreenshot::~HeadlessScreenshot() {
    // The world may outlive this host part; it must not keep a handler that points here.
    if (world_)
        if (auto* ops = world_->FindService<ks::ProtocolOps>()) ops->Unregister("screenshot");
}

void HeadlessScreenshot::Register(ks::World& world) {
    // Kept for Handle, which is given no world, and for the destructor's unregistering. The
    // handler captures `this`, so this object must stay at its address while registered.
    world_ = &world;
    world.Service<ks::ProtocolOps>().Register(
        "screenshot", [this](const ks::Json& request, ks::Json& answer, std::string& error) {
            return Handle(request, answer, error);
        });
}

bool HeadlessScreenshot::Handle(const ks::Json& request, ks::Json& answer, std::string& error) {
    if (!request.contains("file") || !request["file"].is_string()) {
        error = "screenshot needs a \"file\" string";
        return false;
    }
    const std::string file = request["file"].get<std::string>();
    if (!Write(*world_, file, error)) return false;
    answer["file"] = file;
    return true;
}

bool HeadlessScreenshot::Write(ks::World& world, const std::string& file, std::string& error) {
    // Checking the path first means a bad name costs no drawing and does not open the GL context.
    if (!CheckScreenshotPath(file, error)) return false;
    const auto& input = world.Service<ks::Input>();
    // Tested before Capture sizes any buffer: at the limit, 4096 x 4096 pixels of 4 bytes already
    // take 64 MiB. A side of exactly 4096 passes.
    if (input.screenWidth() > kMaxSide || input.screenHeight() > kMaxSide) {
        error = "the screen of " + std::to_string(input.screenWidth()) + "x" +
                std::to_string(input.screenHeight()) + " is larger than a screenshot may be (" +
                std::to_string(kMaxSide) + " pixels on a side)";
        return false;
    }
    int width = 0, height = 0;
    if (!gl_->Capture(world, width, height, pixels_, error)) return false;
    // The callback only appends, so without this the previous picture would stay in front of the
    // new one. Both buffers are members, which lets later screenshots reuse their memory.
    png_.clear();
    // Four channels in tightly packed rows, so the stride is width * 4 bytes.
    if (!stbi_write_png_to_func(AppendBytes, &png_, width, height, 4, pixels_.data(), width * 4)) {
        error = "the picture cannot be encoded as PNG";
        return false;
    }
    return WriteScreenshotFile(file, png_, error);
}
