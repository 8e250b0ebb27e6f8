// Where the window opens: the place, size and full-screen state the player left it in, kept
// in the settings store, or the default portrait window centred when nothing usable is stored.
#pragma once

struct SDL_Window;

namespace ks {
class SettingsStore;
}

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;

    // The stored placement when it is whole, of a sane size and on a display now attached;
    // otherwise `width` x `height` centred (with the stored full-screen state either way).
    static WindowPlacement Restore(const ks::SettingsStore& store, int width, int height);
    // Stores the window's place and size, unless it is full screen (its windowed place stays).
    static void Save(ks::SettingsStore& store, SDL_Window* window);
    static void SaveFullscreen(ks::SettingsStore& store, bool fullscreen);
};
