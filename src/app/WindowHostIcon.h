// The window's icon: the game's icon drawn by code, handed to the window manager.
#pragma once

struct SDL_Window;

void SetWindowIcon(SDL_Window* window);
