/*
 * Turns stored settings into an opening rectangle and a live window back into settings. Restore
 * and Save share the same four rectangle keys, while the full-screen flag has its own key and is
 * written by SaveFullscreen alone. SDL's video subsystem has to be running before Restore, since
 * with no display to count a stored position is dropped and the window opens centred.
 */
#include "app/WindowHostPlacement.h"

#include <SDL2/SDL.h>

#include "platform/log/Log.h"
#include "platform/storage/SettingsStore.h"
#include "shared/SavedKeys.h"

namespace {

constexpr int kMinSide = 160;
constexpr int kMaxSide = 16384;
// The window counts as on a display when at least this much of it is.
constexpr int kVisibleMargin = 64;

// The overlap must reach the margin both ways on a single display; parts on two displays are not
// added up. With a 1920x1080 display at the origin, a 480x800 window at x = 1856, y = 0 shows 64
// columns and counts, while at x = 1857 it shows 63 and does not.
bool OnSomeDisplay(int x, int y, int w, int h) {
    const SDL_Rect window{x, y, w, h};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        SDL_Rect overlap;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        if (SDL_IntersectRect(&window, &bounds, &overlap) && overlap.w >= kVisibleMargin &&
            overlap.h >= kVisibleMargin)
            return true;
    }
    return false;
}

}  // namespace

WindowPlacement WindowPlacement::Restore(const ks::SettingsStore& store, int width, int height) {
    WindowPlacement p{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                      static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height,
                      store.GetInt(SavedKeys::Fullscreen, 0) == 1};
    const char* keys[] = {SavedKeys::WindowX.c_str(), SavedKeys::WindowY.c_str(),
                          SavedKeys::WindowWidth.c_str(), SavedKeys::WindowHeight.c_str()};
    // One missing key rejects the whole rectangle, so stored and default values never mix.
    for (const char* key : keys)
        if (!store.HasKey(key)) return p;
    const int x = store.GetInt(SavedKeys::WindowX);
    const int y = store.GetInt(SavedKeys::WindowY);
    const int w = store.GetInt(SavedKeys::WindowWidth);
    const int h = store.GetInt(SavedKeys::WindowHeight);
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) {
        ks::Log::Warning("stored window size " + std::to_string(w) + "x" + std::to_string(h) +
                         " is not usable; the window opens at its default size");
        return p;
    }
    p.width = w;
    p.height = h;
    // A display unplugged since: the stored size, centred on what is there now.
    if (OnSomeDisplay(x, y, w, h)) {
        p.x = x;
        p.y = y;
    }
    return p;
}

void WindowPlacement::Save(ks::SettingsStore& store, SDL_Window* window) {
    if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    const int now[] = {x, y, w, h};
    const std::string* keys[] = {&SavedKeys::WindowX, &SavedKeys::WindowY, &SavedKeys::WindowWidth,
                                 &SavedKeys::WindowHeight};
    // A missing key is written whatever GetInt gives for it, because Restore needs all four
    // present. Unchanged values are not set again.
    for (int i = 0; i < 4; ++i)
        if (!store.HasKey(*keys[i]) || store.GetInt(*keys[i]) != now[i])
            store.SetInt(*keys[i], now[i]);
}

void WindowPlacement::SaveFullscreen(ks::SettingsStore& store, bool fullscreen) {
    if (store.GetInt(SavedKeys::Fullscreen, 0) != (fullscreen ? 1 : 0))
        store.SetInt(SavedKeys::Fullscreen, fullscreen ? 1 : 0);
}
