/*
 * Plays a sorted list of keys one after another and keeps an icon row and a clock in step with it.
 * OnStart gathers the keys and builds the icons, StartKey moves the sequence on by exactly one
 * place, and GetKey marks a won key before handing over to StartNextKey. The shared state is
 * currentIndex_: -1 before the first key, a position in keys_ during play, and keys_.size() after
 * the end. OnFrame stops writing the clock at that last value.
 */
#include "viz/key_manager.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/exchange_sort.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_system.hpp"
#include "shell/screen_manager.hpp"
#include "viz/canvas_manager.hpp"
#include "viz/key.hpp"
#include "viz/viz_manager.hpp"

namespace game {

SPROUT_REGISTER_TYPE(KeyManager, engine::Component, "KeyManager");

// StartKey is overloaded, so its Op needs the cast to pick the version that takes a number.
void KeyManager::Describe(engine::TypeBuilder<KeyManager>& type) {
    type.Field("keyIconTemplate", &KeyManager::keyIconTemplate)
        .Field("collectParticleTemplate", &KeyManager::collectParticleTemplate)
        .Field("keysContainer", &KeyManager::keysContainer)
        .Field("timeTexts", &KeyManager::timeTexts)
        .Field("timeDisplayString", &KeyManager::timeDisplayString)
        .Field("distance", &KeyManager::distance)
        .Field("normalColor", &KeyManager::normalColor)
        .Field("collectedColor", &KeyManager::collectedColor)
        .Actions("onCollectedAll", &KeyManager::onCollectedAll)
        .Field("keys", &KeyManager::keys_)
        .Field("_currentKey", &KeyManager::currentKey_)
        .Field("currentIndex", &KeyManager::currentIndex_)
        .Field("screenScript", &KeyManager::screenScript_)
        .Field("vizScript", &KeyManager::vizScript_)
        .Field("startTime", &KeyManager::startTime_)
        .Op("StartKey", static_cast<void (KeyManager::*)(int)>(&KeyManager::StartKey))
        .Op("StartNextKey", &KeyManager::StartNextKey);
}

namespace {

template <class T>
engine::Ref<T> RefTo(T* c) {
    return c ? c->template refAs<T>() : engine::Ref<T>();
}

void Tint(engine::GameObject* icon, engine::Color color) {
    if (auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr) image->color = color;
}

// The search resumes behind the inserted value, so a value that itself contains the placeholder is
// not replaced again. The placeholder must not be empty, as an empty one is found at every
// position.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

}  // namespace

void KeyManager::OnStart() {
    screenScript_ = RefTo(GetComponent<ScreenManager>());
    vizScript_ = RefTo(GetComponent<VizManager>());
    keys_.clear();
    for (Key* k : scene().FindAll<Key>()) keys_.push_back(k->refAs<Key>());
    // Positions in keys_ follow the key numbers from here on, and currentIndex_ counts these
    // positions, not the numbers.
    engine::ExchangeSort(keys_, [](const engine::Ref<Key>& k) { return k.get() ? k.get()->number : 0; });

    engine::GameObject* container = keysContainer.get();
    const engine::GameObject* original = keyIconTemplate.get();
    if (!keys_.empty() && (!container || !original))
        engine().log().Error("KeyManager on '" + gameObject().path() + "': " +
                             (container ? "no keyIconTemplate" : "no keysContainer") + " to show the keys in");
    // Counts displayed icons only, while a hidden key still gets an inactive icon, so that child
    // positions match positions in keys_ for IconOf. With distance 100 and keys shown, hidden,
    // shown, the icons sit at 0, 100 and 100: the hidden one takes up no room.
    int shown = 0;
    for (const auto& ref : keys_) {
        Key* k = ref.get();
        k->keyScript = refAs<KeyManager>();
        if (!container || !original) continue;
        engine::GameObject* made = engine::Instantiate(*original, &container->transform());
        if (!made) continue;
        Tint(made, normalColor);
        // A UI rectangle joins the layout first, so that the layout keeps the place below.
        if (made->rect)
            if (auto* ui = engine::UiSystem::Of(engine())) ui->UpdateLayout();
        made->transform().SetLocalPosition(engine::Vec3(distance * static_cast<float>(shown), 0, 0));
        made->SetActive(k->display);
        if (k->display) ++shown;
    }
    // With -1 here, position 0 is the one that StartKey accepts first.
    currentIndex_ = -1;
    currentKey_ = {};
}

// Returns the first match in sorted order, or null when no key has the number; StartKey(int) then
// does nothing.
Key* KeyManager::FindKey(int number) const {
    for (const auto& k : keys_)
        if (Key* key = k.get(); key && key->number == number) return key;
    return nullptr;
}

Key* KeyManager::currentKey() const { return currentKey_.get(); }

void KeyManager::StartKey(int number) {
    if (Key* k = FindKey(number)) StartKey(k);
}

void KeyManager::StartKey(Key* key) {
    // A null key, or one that is not in the list, leaves -1 and is turned away below. With
    // currentIndex_ at 1 only the key at position 2 gets through, so keys can be neither skipped
    // nor replayed.
    int at = -1;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].get() == key && key) at = static_cast<int>(i);
    if (at != currentIndex_ + 1 || at < 0) return;
    if (Key* current = currentKey_.get(); current && !current->Win()) return;
    // Only the first key sets the start time, so the clock covers the whole sequence and not a
    // single key.
    if (at == 0) startTime_ = engine().time().time();
    if (VizManager* viz = vizScript_.get()) viz->SetMove(key->display);
    // The index moves before SetCurrentKey calls StartGame, so code reading currentIndex() from
    // there already sees the new key.
    currentIndex_ = at;
    SetCurrentKey(key);
}

// A null key just clears the current one. The objective text is optional: without a canvas or a
// text the game still starts.
void KeyManager::SetCurrentKey(Key* key) {
    currentKey_ = RefTo(key);
    if (!key) return;
    if (auto* canvas = GetComponent<CanvasManager>())
        if (engine::Text* t = canvas->objectiveText.get()) t->text = key->objective;
    key->StartGame();
}

engine::GameObject* KeyManager::IconOf(int index) const {
    engine::GameObject* container = keysContainer.get();
    if (!container || index < 0 || index >= container->transform().childCount()) return nullptr;
    return &container->transform().GetChild(index)->gameObject();
}

// A won key with display off returns true at once, without tint or particles, and the sequence
// stays on it until StartNextKey or StartKey is called.
bool KeyManager::GetKey() {
    Key* current = currentKey_.get();
    if (!current || !current->Win()) return false;
    if (!current->display) return true;
    // The icon is looked up before StartNextKey, which moves currentIndex_ on to the next key's
    // icon.
    if (engine::GameObject* icon = IconOf(currentIndex_)) {
        if (ScreenManager* screen = screenScript_.get()) {
            const engine::Vec3 at = icon->transform().position();
            screen->MakeParticles(engine::Vec2(at.x, at.y), collectParticleTemplate.get());
        }
        Tint(icon, collectedColor);
    }
    StartNextKey();
    return true;
}

// Goes through StartKey, so an unwon current key keeps the sequence where it is.
void KeyManager::StartNextKey() {
    const int next = currentIndex_ + 1;
    if (next < static_cast<int>(keys_.size())) {
        StartKey(keys_[static_cast<std::size_t>(next)].get());
        return;
    }
    // Past the end already: the sequence ends once, and the clock stays where it stopped.
    if (currentIndex_ >= static_cast<int>(keys_.size())) return;
    // Set before the actions run, so an action that calls StartNextKey again returns at the check
    // above. With three keys the index goes from 2 to 3, which also stops the clock in OnFrame.
    currentIndex_ = next;
    onCollectedAll.Invoke();
}

std::string KeyManager::ClockText() const {
    // Until the first key starts the clock reads zero.
    const float elapsed = currentIndex_ < 0 ? 0.0f : engine().time().time() - startTime_;
    std::string shown = timeDisplayString;
    ReplaceAll(shown, "{time}", ScreenManager::TimeToString(elapsed));
    return shown;
}

// The text is built once for the displays and assigned only where it differs from what is shown.
void KeyManager::OnFrame() {
    if (static_cast<int>(keys_.size()) < currentIndex_ + 1) return;
    const std::string shown = ClockText();
    for (const auto& t : timeTexts)
        if (engine::Text* text = t.get(); text && text->text != shown) text->text = shown;
}

}  // namespace game
