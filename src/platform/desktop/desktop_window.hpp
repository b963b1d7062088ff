#pragma once

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace engine {

// The game's window with its OpenGL 3.3 core context, current on the calling thread.
// Sizes are in window units for the window and in pixels for the drawable; they differ
// on high-density screens.
class DesktopWindow {
public:
    static constexpr int kShortSide = 540;
    static constexpr int kLongSide = 960;

    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens a resizable window (portrait or landscape) and its context, hidden until Show.
    // Null with the reason in `error` when there is no display or no suitable OpenGL: the
    // message lists every context configuration tried. Multisampling: 4 samples a pixel
    // when the driver offers them, except on a software renderer, where they cost several
    // times the frame; `samples` 0 or 4 asks for none or for 4 wherever offered.
    static std::unique_ptr<DesktopWindow> Open(const std::string& title, bool portrait, bool vsync, std::string& error,
                                               std::optional<int> samples = std::nullopt);
    // The samples a pixel the window got (0: none).
    int samples() const { return samples_; }

    SDL_Window* handle() const { return window_; }
    unsigned id() const;
    void Show();
    void Swap();

    // Turns the window to the orientation, keeping its size class (540 × 960 or 960 × 540
    // unless the user resized it); nothing when it is already that way.
    void SetPortrait(bool portrait);
    bool portrait() const { return portrait_; }
    // Sets the window's size in window units (before Show, or while not full screen).
    void Resize(int width, int height);
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }

    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    // The usable area of the display the window is on, in window units; false when SDL
    // cannot tell.
    bool UsableDisplaySize(int& width, int& height) const;
    // The refresh rate of that display in frames a second; 0 when unknown.
    int RefreshRate() const;

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool portrait_ = true;
    bool fullscreen_ = false;
    int samples_ = 0;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // before going full screen
    bool windowedPortrait_ = true;
};

}  // namespace engine
