/*
 * Objects are first gathered in a scene the fixture holds itself. Start hands that scene to the
 * engine, and the same builders then add to the running scene. The mouse helpers queue input
 * events and run one fixed-length frame, so a test can check results straight after each call.
 * Probes placed on objects append to one shared journal of text lines, which a test takes and
 * compares between steps.
 */
#pragma once

// A headless engine with input, a screen and the UI service, and helpers that build UI
// scenes in code and drive the mouse and touches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_handler.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine::uitest {

// Seconds of engine time per frame, so 50 frames make one second.
inline constexpr float kFrameTime = 0.02f;

// All five parameters have the same type, so the compiler will not catch swapped arguments.
inline RectLayout Layout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    RectLayout l;
    l.anchorMin = anchorMin;
    l.anchorMax = anchorMax;
    l.pivot = pivot;
    l.anchoredPosition = anchoredPosition;
    l.sizeDelta = sizeDelta;
    return l;
}

// A centred box of the given size at an offset from the parent's centre.
inline RectLayout Box(Vec2 centre, Vec2 size) {
    // Both anchors sit on one point, so sizeDelta is the whole size of the box and not a
    // difference from the parent's.
    return Layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, centre, size);
}

// Fills the parent.
inline RectLayout Stretch() { return Layout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}); }

// Writes the pointer hooks it gets into a shared journal as "hook Object".
class Probe : public Component, public PointerHandler {
public:
    // The journal is held by pointer and must outlive the probe. The prefix goes straight before
    // the hook name with no space added: "a:" gives "a:down Button".
    explicit Probe(std::vector<std::string>& journal, std::string prefix = {})
        : journal_(&journal), prefix_(std::move(prefix)) {}
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnPointerEnter(const PointerEvent& e) override { Note("enter", e); }
    void OnPointerExit(const PointerEvent& e) override { Note("exit", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("click", e); }

    // Adds the pointer's id to each line, as in "down Button #0", for tests that must tell
    // pointers apart.
    bool withPointerId = false;

private:
    void Note(const char* hook, const PointerEvent& e) {
        std::string line = prefix_ + hook + " " + gameObject().name();
        if (withPointerId) line += " #" + std::to_string(e.pointerId);
        journal_->push_back(line);
    }
    std::vector<std::string>* journal_;
    std::string prefix_;
};

class UiTest : public ::testing::Test {
public:
    UiTest()
        : screen(engine.AddModule(std::make_unique<Screen>())),
          input(engine.AddModule(std::make_unique<Input>())),
          ui(engine.AddModule(std::make_unique<UiSystem>(engine))) {
        engine.log().Capture();
        auto s = std::make_unique<Scene>(engine, "Ui");
        // Taken before the move below gives the scene to pending. scene() follows it only while
        // pending is set.
        building = s.get();
        pending = std::move(s);
    }

    // Objects made before Start wait for it to run their creation steps, as in a loaded scene.
    Scene& scene() { return pending ? *building : engine.scene(); }
    // Handing the scene over empties pending, so scene() switches to the engine's own scene and a
    // second Start does nothing.
    void Start() {
        if (pending) engine.ReplaceScene(std::move(pending));
    }

    // Returns the object, not the canvas component, so that it can be passed on as the parent for
    // Rect and Panel.
    GameObject& CanvasObject(std::string name = "Canvas", int sortingOrder = 0, Vec2 reference = {1080, 1920},
                             float match = 0) {
        GameObject& o = scene().CreateObject(std::move(name));
        Canvas& c = o.AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        c.referenceResolution = reference;
        c.matchWidthOrHeight = match;
        return o;
    }
    GameObject& Rect(GameObject& parent, std::string name, RectLayout layout) {
        GameObject& o = scene().CreateObject(std::move(name), &parent.transform());
        o.rect = layout;
        return o;
    }
    // A rect with a raycast-target image.
    GameObject& Panel(GameObject& parent, std::string name, RectLayout layout) {
        GameObject& o = Rect(parent, std::move(name), layout);
        o.AddComponent<Image>();
        return o;
    }

    void Frame() { engine.Frame(kFrameTime); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Only puts the event in the input's queue; nothing reacts until a frame runs. Queue several
    // before one Frame to have them arrive together.
    void Queue(InputEvent::Kind kind, Vec2 position = {0, 0}, int id = 0) {
        InputEvent e{};
        e.kind = kind;
        e.position = position;
        e.id = id;
        input.Queue(e);
    }
    void MouseDown(Vec2 p) {
        // The move goes first so that the pointer is already at p when the button goes down in the
        // same frame.
        Queue(InputEvent::Kind::MouseMove, p);
        Queue(InputEvent::Kind::MouseDown, p);
        Frame();
    }
    void MouseMove(Vec2 p) {
        Queue(InputEvent::Kind::MouseMove, p);
        Frame();
    }
    void MouseUp(Vec2 p) {
        Queue(InputEvent::Kind::MouseMove, p);
        Queue(InputEvent::Kind::MouseUp, p);
        Frame();
    }
    // Press and release fall in separate frames, so a tap takes 0.04 s of engine time.
    void Tap(Vec2 p) {
        MouseDown(p);
        MouseUp(p);
    }
    // Leaves the journal empty, so the next check sees only the lines written since this call.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    // Must stay above the three references below: members are initialised in declaration order,
    // and each reference comes from AddModule on this engine.
    Engine engine;
    Screen& screen;
    Input& input;
    UiSystem& ui;
    std::vector<std::string> journal;

private:
    Scene* building = nullptr;
    // Declared after the engine and so destroyed before it, which matters for a scene that was
    // never started.
    std::unique_ptr<Scene> pending;
};

}  // namespace engine::uitest
