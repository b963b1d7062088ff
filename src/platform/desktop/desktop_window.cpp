/*
 * Opens the game's window by trying context configurations in turn, each with a hidden window of
 * its own, until one gives OpenGL 3.3 or later. The window and context then live in one object,
 * and the other methods act on that window. Orientation and full screen share state: a turn asked
 * for during full screen is only recorded, and ToggleFullscreen applies it to the saved window
 * size on the way back.
 */
#include "platform/desktop/desktop_window.hpp"

#include <algorithm>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

namespace {

// One way of asking for a context, from the best to the plainest.
struct ContextTry {
    const char* description;
    int depthBits;
    int samples;
};

// Tried from top to bottom, and the first that works is kept, so the order is the order of
// preference.
constexpr ContextTry kTries[] = {
    {"OpenGL 3.3 core profile, 24-bit depth, 4x multisampling", 24, 4},
    {"OpenGL 3.3 core profile, 24-bit depth", 24, 0},
    {"OpenGL 3.3 core profile, 16-bit depth", 16, 0},
};

// Asks the current context, so it must run after one is created. With no renderer name the answer
// is false, and multisampling stays.
bool SoftwareRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    std::string name = renderer;
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("Software Rasterizer") != std::string::npos;
}

}  // namespace

DesktopWindow::~DesktopWindow() {
    // The context goes before the window it was made for. Both are null when every try in Open
    // failed.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, bool portrait, bool vsync,
                                                   std::string& error, std::optional<int> samples) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow);
    w->portrait_ = portrait;
    const int width = portrait ? kShortSide : kLongSide;
    const int height = portrait ? kLongSide : kShortSide;
    std::vector<std::string> tried;
    for (const ContextTry& t : kTries) {
        // Asking for 0 samples skips the first entry. Asking for 4 starts with it but can still
        // end on a plainer one, so samples() tells what was chosen.
        if (samples && *samples == 0 && t.samples > 0) continue;
        // Attributes are global to SDL and are read when the window and context are created, so
        // each try starts from the defaults and sets them before either call.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, t.depthBits);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, t.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, t.samples);
        // Multisampling is part of the window's pixel format, so each try has its own window.
        w->window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (!w->window_) {
            tried.push_back(std::string(t.description) + " (no window: " + SDL_GetError() + ")");
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        // Creating the context also made it current, which the renderer check needs. An explicit
        // request for samples bypasses the check.
        if (w->context_ && t.samples > 0 && !samples && SoftwareRenderer()) {
            // Multisampling costs a software renderer several times the frame; go without.
            tried.push_back(std::string(t.description) + " (left out: software renderer)");
            SDL_GL_DeleteContext(w->context_);
            w->context_ = nullptr;
        } else if (w->context_ && epoxy_gl_version() < 33) {
            tried.push_back(std::string(t.description) + " (got OpenGL " + std::to_string(epoxy_gl_version() / 10) +
                            "." + std::to_string(epoxy_gl_version() % 10) + ")");
            SDL_GL_DeleteContext(w->context_);
            w->context_ = nullptr;
        } else if (!w->context_) {
            tried.push_back(std::string(t.description) + " (" + SDL_GetError() + ")");
        }
        if (w->context_) {
            w->samples_ = t.samples;
            break;
        }
        // Reached only without a context. Nulling the pointer keeps the destructor from destroying
        // the window a second time after the last try.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        error = "could not create an OpenGL context for the window; tried: ";
        for (std::size_t i = 0; i < tried.size(); ++i) error += (i ? "; " : "") + tried[i];
        return nullptr;
    }
    // Applies to the current context, so it has to follow the loop. The result is not checked: the
    // window opens even where the driver refuses the interval.
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    SDL_SetWindowMinimumSize(w->window_, 160, 160);
    return w;
}

unsigned DesktopWindow::id() const { return SDL_GetWindowID(window_); }

void DesktopWindow::Show() { SDL_ShowWindow(window_); }

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }

void DesktopWindow::SetPortrait(bool portrait) {
    if (portrait == portrait_) return;
    portrait_ = portrait;
    if (fullscreen_) return;  // the screen decides the shape; the new one applies when leaving
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Sorting the two sides keeps a size the user chose: 600 × 900 turned to landscape becomes 900
    // × 600.
    int shortSide = std::min(w, h), longSide = std::max(w, h);
    SDL_SetWindowSize(window_, portrait ? shortSide : longSide, portrait ? longSide : shortSide);
}

void DesktopWindow::Resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

bool DesktopWindow::UsableDisplaySize(int& width, int& height) const {
    SDL_Rect r{};
    int display = SDL_GetWindowDisplayIndex(window_);
    // A negative index means SDL does not know the display, and the first one stands in. On
    // failure width and height are left untouched.
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
    width = r.w;
    height = r.h;
    return true;
}

int DesktopWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void DesktopWindow::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
        // Read before the switch, since afterwards the window has the screen's size. The
        // orientation is saved with it to detect a turn made during full screen.
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        windowedPortrait_ = portrait_;
    }
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (fullscreen_) return;
    // Back to the size it had (not every window manager restores it), turned when the
    // orientation changed meanwhile.
    const bool turned = windowedPortrait_ != portrait_;
    // Leaving a 540 × 960 portrait window and returning in landscape swaps the saved sides to 960
    // × 540.
    SDL_SetWindowSize(window_, turned ? windowedHeight_ : windowedWidth_, turned ? windowedWidth_ : windowedHeight_);
}

void DesktopWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void DesktopWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

}  // namespace engine
