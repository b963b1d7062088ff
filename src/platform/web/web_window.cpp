// DesktopWindow in a browser page: the page's canvas, through SDL2's web video driver,
// with a WebGL 2 context (OpenGL ES 3.0). The canvas fills the page; its drawable is the
// page's size times the device's pixel ratio, so the game draws at the screen's own
// resolution. Full screen is the browser's; the window cannot be turned.
#include "platform/desktop/desktop_window.hpp"

#include <algorithm>

#include <SDL.h>
#include <emscripten/html5.h>

namespace engine {

DesktopWindow::~DesktopWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

// Multisampling is WebGL's antialiasing: on unless `samples` is 0 (the browser decides
// how many samples; a software renderer may have none).
std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, bool portrait, bool vsync,
                                                   std::string& error, std::optional<int> samples) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow);
    w->portrait_ = portrait;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const int width = std::max(1, static_cast<int>(cssWidth));
    const int height = std::max(1, static_cast<int>(cssHeight));
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const int wanted = samples.value_or(4);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, wanted > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, wanted);
    // A resizable window follows the page's size (SDL's web driver resizes the canvas).
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("no canvas for the game: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("could not create a WebGL 2 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    int got = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
    w->samples_ = got;
    return w;
}

unsigned DesktopWindow::id() const { return SDL_GetWindowID(window_); }

void DesktopWindow::Show() { SDL_ShowWindow(window_); }

// The browser shows the frame when the main loop's step returns.
void DesktopWindow::Swap() {}

void DesktopWindow::SetPortrait(bool portrait) { portrait_ = portrait; }

void DesktopWindow::Resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

bool DesktopWindow::UsableDisplaySize(int& width, int& height) const {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return width > 0 && height > 0;
}

int DesktopWindow::RefreshRate() const { return 0; }

void DesktopWindow::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    // Browsers allow full screen only inside a gesture's handler: the request waits for
    // the next one when this runs outside.
    if (fullscreen_)
        emscripten_request_fullscreen("#canvas", EM_TRUE);
    else
        emscripten_exit_fullscreen();
}

void DesktopWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void DesktopWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

}  // namespace engine
