// The headless `screenshot` op: request checks, the offscreen frame, the PNG.
#include "app/headless/HeadlessScreenshot.h"

#include "app/headless/OffscreenGl.h"
#include "app/headless/ScreenshotPath.h"
#include "app/window/PngFile.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/core/World.h"

HeadlessScreenshot::HeadlessScreenshot() : gl_(std::make_unique<OffscreenGl>()) {}

HeadlessScreenshot::~HeadlessScreenshot() {
    // The world may outlive this host part; it must not keep a handler that points here.
    if (world_)
        if (auto* ops = world_->FindService<ks::ProtocolOps>()) ops->Unregister("screenshot");
}

void HeadlessScreenshot::Register(ks::World& world) {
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
    if (!CheckScreenshotPath(file, error)) return false;
    int width = 0, height = 0;
    if (!gl_->Capture(world, width, height, pixels_, error)) return false;
    return WritePng(file, width, height, pixels_, error);
}
