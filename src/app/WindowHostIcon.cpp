/*
 * Draws the icon into a local bitmap and lends its pixels to an SDL surface just long enough to
 * set it on the window.
 */
#include "app/WindowHostIcon.h"

#include <SDL2/SDL.h>

#include "app/window/SpriteIcons.h"

void SetWindowIcon(SDL_Window* window) {
    constexpr int kPixels = 64;
    SpriteBitmap icon = DrawAppIcon(kPixels);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;  // a window without its icon is still the game
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}
