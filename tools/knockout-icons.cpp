// knockout-icons DIR: writes the game's icon as DIR/hicolor/NxN/apps/knockout.png in the sizes
// desktop menus look for, drawn by the same code as the window's icon.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/window/PngFile.h"
#include "app/window/SpriteIcons.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: knockout-icons DIR\n");
        return 2;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size);
        const std::filesystem::path dir =
            std::filesystem::path(argv[1]) / "hicolor" / (side + "x" + side) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const SpriteBitmap icon = DrawAppIcon(size);
        std::string error;
        if (!WritePng((dir / "knockout.png").string(), icon.width, icon.height, icon.rgba, error)) {
            std::fprintf(stderr, "knockout-icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
