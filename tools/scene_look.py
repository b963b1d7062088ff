#!/usr/bin/env python3
"""The game's one look, applied to a scene's canvases.

Scene writers (tools/make_*.py) call apply(scene) on the scene they build; scenes
without a writer are restyled in place:

    python3 tools/scene_look.py content/scenes/VizGarden.scene.json ...

The rules, each safe to apply again:
- buttons are rounded with a soft shadow, a brighter hover and a darker press;
- a label on a light button is dark ink, light labels stay on dark buttons;
- a panel (a dark plate in the middle of the screen) becomes an opaque rounded card over
  a veil that dims the screen and catches every pointer, so the HUD under it is dimmed
  and cannot be used, and no second panel can be opened from under it;
- a text with no plate behind it (drawn over the 3D view) gets a dark outline;
- buttons that go back, home, to the settings, replay, jump, hint or switch the sound
  carry an icon in their label's colour; games without a picture file and fruits drawn
  from shapes show emoji.

The test suite's contrast check (tests/app/text_contrast_test.cpp) is the judge; these
rules only make passing it the default.
"""

import json
import os
import sys

IMAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "images")

INK = [0.13, 0.1, 0.04, 1]
OUTLINE = [0.05, 0.1, 0.07, 1]
VEIL = [0.02, 0.05, 0.03, 0.55]
CARD = [0.1, 0.2, 0.15, 1]
NORMAL = [0.94, 0.94, 0.94, 1]
HOVER = [1, 1, 1, 1]
PRESSED = [0.76, 0.76, 0.76, 1]
DISABLED = [0.7, 0.7, 0.7, 0.55]


def luminance(c):
    def ch(v):
        v = min(max(v, 0.0), 1.0)
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * ch(c[0]) + 0.7152 * ch(c[1]) + 0.0722 * ch(c[2])


def comp(obj, kind):
    for c in obj.get("components", []):
        if c.get("type") == kind:
            return c
    return None


def rect(obj):
    return obj.get("rect")


def stretched(r):
    return r is not None and r.get("anchorMin") == [0, 0] and r.get("anchorMax") == [1, 1]


def centred(r):
    return r is not None and r.get("anchorMin") == r.get("anchorMax")


def size_of(r):
    return r.get("sizeDelta", [100, 100]) if r else [0, 0]


def is_panel(obj):
    """A dark, centred plate of panel size, not yet a card over a veil."""
    img = comp(obj, "Image")
    r = rect(obj)
    if obj.get("name") == "Veil" or not img or img.get("sprite") or comp(obj, "Button") or not centred(r):
        return False
    w, h = size_of(r)
    color = img.get("color", [1, 1, 1, 1])
    return w >= 700 and h >= 300 and luminance(color) < 0.08 and 0.6 <= color[3] < 1.0


def veil():
    return {"name": "Veil",
            "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                     "anchoredPosition": [0, 0], "sizeDelta": [12000, 12000]},
            "components": [{"type": "Image", "color": VEIL}]}


def make_card(obj):
    """Moves the panel's plate onto an opaque rounded card child, over a veil."""
    img = comp(obj, "Image")
    obj["components"].remove(img)
    card_img = dict(img)
    card_img["color"] = img.get("color", CARD)[:3] + [1]
    card_img["cornerRadius"] = 36
    card_img["shadowSize"] = 28
    card = {"name": "Card",
            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                     "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
            "components": [card_img]}
    obj.setdefault("children", [])[:0] = [veil(), card]


def style_window(obj):
    """A win or message window: a centred box whose first child is its stretched plate.
    The plate becomes the veil, holding the card the size of the box; the window keeps
    its children in their places (games find the next button by its index)."""
    kids = obj.get("children", [])
    if not centred(rect(obj)) or not kids or comp(obj, "Image"):
        return
    w, h = size_of(rect(obj))
    if w < 700 or h < 300:
        return
    first = kids[0]
    img = comp(first, "Image")
    if not img or img.get("sprite") or not stretched(rect(first)):
        return
    if luminance(img.get("color", [1, 1, 1, 1])) >= 0.08:
        return
    card_img = dict(img)
    card_img["color"] = img.get("color", CARD)[:3] + [1]
    card_img["cornerRadius"] = 36
    card_img["shadowSize"] = 28
    img["color"] = VEIL
    first["rect"] = veil()["rect"]
    first.setdefault("children", []).insert(0, {
        "name": "Card",
        "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": list(size_of(rect(obj)))},
        "components": [card_img]})


def style_button(obj):
    img = comp(obj, "Image")
    btn = comp(obj, "Button")
    held = comp(obj, "FixedButton")  # a button held down, without a selectable's looks
    if not img or img.get("sprite"):
        return
    if held and not btn:
        if 0.6 <= img.get("color", [1, 1, 1, 1])[3] < 1:
            img["color"] = img["color"][:3] + [1]
        w, h = size_of(rect(obj))
        img.setdefault("cornerRadius", round(min(36, 0.3 * min(w, h))))
        img.setdefault("shadowSize", 12)
        return
    if not btn:
        return
    w, h = size_of(rect(obj))
    if 0.6 <= img.get("color", [1, 1, 1, 1])[3] < 1:
        img["color"] = img["color"][:3] + [1]  # controls are opaque
    img.setdefault("cornerRadius", round(min(36, 0.3 * min(w, h))))
    img.setdefault("shadowSize", 12)
    btn.setdefault("normalColor", NORMAL)
    btn.setdefault("highlightedColor", HOVER)
    btn.setdefault("pressedColor", PRESSED)
    btn.setdefault("disabledColor", DISABLED)
    plate = [a * b for a, b in zip(img.get("color", [1, 1, 1, 1]), btn["normalColor"])]
    if contrast(INK, plate) > contrast([1, 1, 1, 1], plate):
        for child in obj.get("children", []):
            if not inside(child, obj):
                continue
            text = comp(child, "Text")
            if text and luminance(text.get("color", [0.196, 0.196, 0.196, 1])) > 0.5:
                text["color"] = INK


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def needed(text):
    bold = text.get("fontStyle") in ("Bold", "BoldAndItalic")
    size = text.get("fontSize", 14)
    return 3.0 if size >= 64 or (bold and size >= 48) else 4.5


def inside(child, parent):
    """Whether the child's centre lies in the parent's box."""
    r = rect(child)
    if r is None or stretched(r):
        return True
    if not centred(r) or r.get("anchorMin") != [0.5, 0.5]:
        return True  # placed from an edge: taken as inside
    x, y = r.get("anchoredPosition", [0, 0])
    w, h = size_of(rect(parent))
    return abs(x) <= w / 2 and abs(y) <= h / 2


def plate_of(chain):
    """The plate a text stands on: the nearest picture-less image of its own object or an
    ancestor, or of an earlier sibling that is a background, card or veil; None over the
    3D view (or over a picture)."""
    for depth in range(len(chain) - 1, -1, -1):
        obj, earlier = chain[depth]
        if depth + 1 < len(chain) and not inside(chain[depth + 1][0], obj):
            return None  # outside its parent's plate: whatever lies there
        img = comp(obj, "Image")
        if img and img.get("enabled", True):
            if img.get("sprite"):
                return None
            if img.get("color", [1, 1, 1, 1])[3] >= 0.5:
                return img
        for sib in reversed(earlier):
            simg = comp(sib, "Image")
            if sib.get("name") in ("Background", "Card") and simg and not simg.get("sprite") \
                    and sib.get("active", True) and simg.get("color", [1, 1, 1, 1])[3] >= 0.5:
                # A veil keeps its card as its first child.
                kids = sib.get("children", [])
                if kids and kids[0].get("name") == "Card":
                    return comp(kids[0], "Image")
                return simg
    return None


def style_text(obj, chain):
    text = comp(obj, "Text")
    if not text:
        return
    color = text.get("color", [0.196, 0.196, 0.196, 1])
    plate = plate_of(chain)
    if plate is None:
        if "outlineWidth" not in text:
            text["outlineWidth"] = max(2, round(text.get("fontSize", 14) / 16))
        # Dark text gets a light outline, light text a dark one.
        if contrast(color, text.get("outlineColor", OUTLINE)) < needed(text):
            text["outlineColor"] = OUTLINE if luminance(color) > 0.18 else [0.98, 0.96, 0.88, 1]
        else:
            text.setdefault("outlineColor", OUTLINE)
        return
    # Text that does not stand out from its plate takes ink or cream, whichever does;
    # when neither does, light text stays and the plate deepens below until it reads.
    tint = [1, 1, 1, 1]
    for o, _ in chain:
        b = comp(o, "Button")
        if b and comp(o, "Image") is plate:
            tint = b.get("normalColor", [1, 1, 1, 1])
    plate_color = [a * b for a, b in zip(plate.get("color", [1, 1, 1, 1]), tint)]
    if color[3] > 0 and contrast(color, plate_color) < needed(text):
        cream = [0.98, 0.96, 0.88, 1]
        best = max((INK, cream), key=lambda c: contrast(c, plate_color))
        if contrast(best, plate_color) >= needed(text):
            text["color"] = best[:3] + [color[3]]
            return
        if luminance(color) <= 0.5:
            text["color"] = cream[:3] + [color[3]]
            color = text["color"]
    if luminance(color) > 0.5 and "sprite" not in plate:
        c = plate.get("color", [1, 1, 1, 1])
        tint = [1, 1, 1, 1]
        for o, _ in chain:
            b = comp(o, "Button")
            if b and comp(o, "Image") is plate:
                tint = b.get("normalColor", [1, 1, 1, 1])
        steps = 0
        while contrast(color, [a * b for a, b in zip(c, tint)]) < needed(text) and steps < 40:
            c = [round(v * 0.95, 3) for v in c[:3]] + c[3:]
            steps += 1
        plate["color"] = c


MATERIALS = [
    ("Water", ("water", "river", "lake")),
    ("Leaves", ("crown", "leaves", "leaf", "bush", "hedge", "canopy", "foliage", "lily pad")),
    ("Wood", ("trunk", "bench", "fence", "post", "rail", "plank", "table", "stall", "cart", "crate", "door",
              "branch", "log", "beam", "shelf")),
    ("Ground", ("ground", "grass", "lawn", "soil", "field", "floor", "hill")),
    ("Stone", ("stone", "rock", "rim", "step", "path", "wall", "boulder")),
]


def material_for(names, obj):
    """What a mesh is made of, from its object's and its parents' names."""
    if comp(obj, "Coin") or any(n in ("bell", "coin") for n in names[-1:]):
        return "Metal"
    for material, words in MATERIALS:
        for name in reversed(names):
            if any(w in name for w in words):
                return material
    return None


def coin_face(obj):
    """A coin is a disc with a raised face inside its rim."""
    if not comp(obj, "Coin") or any(k.get("name") == "Face" for k in obj.get("children", [])):
        return
    mesh = comp(obj, "MeshRenderer")
    if not mesh or mesh.get("mesh") != "cylinder":
        return
    rim = mesh.get("color", [1, 1, 1, 1])
    face = [round(c * 0.86, 3) for c in rim[:3]] + rim[3:]
    obj.setdefault("children", []).append({
        "name": "Face", "scale": [0.74, 1.3, 0.74],
        "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": face, "material": "Metal"}]})


def style_meshes(obj, names):
    names = names + [obj.get("name", "").lower()]
    mesh = comp(obj, "MeshRenderer")
    if mesh and "material" not in mesh:
        m = material_for(names, obj)
        if m:
            mesh["material"] = m
    coin_face(obj)
    for child in obj.get("children", []):
        style_meshes(child, names)


def round_stick(obj):
    """On-screen sticks are round: the base and its handle, wherever they sit under the
    stick, and the handle stands out from the base with a shadow."""
    stick = comp(obj, "FixedJoystick") or comp(obj, "FloatingJoystick")
    if not stick:
        return
    parts = {}
    for key in ("background", "handle"):
        r = stick.get(key)
        if isinstance(r, dict) and r.get("ref"):
            parts[r["ref"]] = key

    def visit(o):
        img = comp(o, "Image")
        round_it = o is obj or o.get("id") in parts or o in obj.get("children", [])
        if round_it and img and not img.get("sprite") and rect(o) is not None:
            w, h = size_of(rect(o))
            if w > 0 and h > 0:
                img.setdefault("cornerRadius", min(w, h) / 2)
                if parts.get(o.get("id")) == "handle":
                    img.setdefault("shadowSize", 10)
        for child in o.get("children", []):
            visit(child)
    visit(obj)


def walk(obj, chain, in_canvas):
    in_canvas = in_canvas or comp(obj, "Canvas") is not None
    if in_canvas:
        round_stick(obj)
        if is_panel(obj):
            make_card(obj)
        style_window(obj)
        style_button(obj)
        style_text(obj, chain)
    kids = obj.get("children", [])
    for i, child in enumerate(kids):
        walk(child, chain + [(child, kids[:i])], in_canvas)


def by_id(objs, wanted):
    for obj in objs:
        if obj.get("id") == wanted:
            return obj
        found = by_id(obj.get("children", []), wanted)
        if found:
            return found
    return None


def centred_rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def corner_boxes(objs, out):
    """The boxes of everything placed from the bottom-right corner: (x, y, w, h)."""
    for obj in objs:
        r = rect(obj)
        if r and r.get("anchorMin") == [1, 0] and r.get("anchorMax") == [1, 0] and obj.get("id") != "jumpButton":
            x, y = r.get("anchoredPosition", [0, 0])
            w, h = size_of(r)
            out.append((x, y, w, h))
        corner_boxes(obj.get("children", []), out)
    return out


def clear_caption_band(canvas, taken):
    """The jump button stood where the caption goes, between the sticks at the bottom:
    it moves up, over the look stick where the right thumb finds it, or beside that
    place when another button (a fire button) stands there."""
    def free(x, y):
        return all(abs(x - bx) >= (180 + bw) / 2 or abs(y - by) >= (180 + bh) / 2 for bx, by, bw, bh in taken)
    for child in canvas.get("children", []):
        r = rect(child)
        if child.get("id") == "jumpButton" and r and r.get("anchorMin") == [1, 0] \
                and r.get("anchoredPosition") == [-560, 150]:
            r["anchoredPosition"] = next(p for p in ([-260, 530], [-520, 530], [-560, 420]) if free(*p) or p[1] == 420)
        if child.get("id") == "phoneControls":
            clear_caption_band(child, taken)


def add_caption(scene):
    """The narration's caption line near the bottom of a visualisation scene, clear of
    the sticks and the jump button, on top of every other canvas child."""
    objs = scene.get("objects", [])
    canvas = by_id(objs, "canvas")
    narration = by_id(objs, "narration")
    if not canvas or not narration or by_id(objs, "caption"):
        return
    if not comp(narration, "AudioSource"):
        return
    clear_caption_band(canvas, corner_boxes(objs, []))
    canvas.setdefault("children", []).append({
        "id": "caption", "name": "Caption",
        "rect": centred_rect([0, 40], [900, 110], (0.5, 0), (0.5, 0)),
        "components": [{"type": "NarrationCaption",
                        "narration": {"ref": "narration", "component": "AudioSource"},
                        "line": {"ref": "captionLine", "component": "Text"},
                        "plate": {"ref": "captionPlate"}}],
        "children": [{
            "id": "captionPlate", "name": "Plate", "active": False,
            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                     "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
            "components": [{"type": "Image", "color": [0.04, 0.06, 0.05, 0.9], "raycastTarget": False,
                            "cornerRadius": 28}],
            "children": [{
                "id": "captionLine", "name": "Line",
                "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                         "anchoredPosition": [0, 0], "sizeDelta": [-48, -16]},
                "components": [{"type": "Text", "text": "", "fontSize": 36,
                                "color": [0.98, 0.96, 0.88, 1], "alignment": "MiddleCenter"}]}]}]})


def add_captions_toggle(scene):
    """A Captions switch in the in-game settings panel, beside its Close button."""
    objs = scene.get("objects", [])
    settings = None
    def find_settings(objs):
        nonlocal settings
        for obj in objs:
            c = comp(obj, "InGameSettings")
            if c and not settings:
                settings = c
            find_settings(obj.get("children", []))
    find_settings(objs)
    panel_ref = (settings or {}).get("panel", {})
    panel = by_id(objs, panel_ref.get("ref")) if isinstance(panel_ref, dict) else None
    if not panel or any(k.get("name") == "Captions" for k in panel.get("children", [])):
        return
    close = next((k for k in panel.get("children", []) if k.get("name") == "Close"), None)
    if not close:
        return
    x, y = close["rect"]["anchoredPosition"]
    close["rect"]["anchoredPosition"] = [x + 190, y]
    button = {"id": "captionsToggle", "name": "Captions",
              "rect": centred_rect([x - 190, y], [340, 100]),
              "components": [
                  {"type": "Image", "color": [0.35, 0.45, 0.4, 1]},
                  {"type": "Button", "onClick": [
                      {"target": "captionsToggle", "component": "CaptionsToggle", "call": "Toggle"}]},
                  {"type": "CaptionsToggle", "label": {"ref": "captionsToggleLabel", "component": "Text"}}],
              "children": [{"id": "captionsToggleLabel", "name": "Label",
                            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                     "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                            "components": [{"type": "Text", "text": "Captions: On", "fontSize": 36,
                                            "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}]}]}
    kids = panel["children"]
    kids.insert(kids.index(close), button)


def game_pictures(objs):
    """A game's icon without a picture of its own gets the one drawn for it by
    tools/make_pictures.py (images/game_<game>.png) when there is one, else its emoji."""
    for obj in objs:
        img = comp(obj, "Image")
        name = obj.get("name", "")
        game = name[:-5].lower().replace(" ", "_")
        if img and not img.get("sprite") and name.endswith(" Icon"):
            picture = "game_" + game + ".png"
            sprite = None
            if os.path.exists(os.path.join(IMAGES, picture)):
                sprite = "images/" + picture
            elif game in GAME_EMOJI:
                sprite = "emoji:" + GAME_EMOJI[game]
            if sprite:
                img["sprite"] = sprite
                img["color"] = [1, 1, 1, 1]
                img["preserveAspect"] = True
        game_pictures(obj.get("children", []))


def add_tick(scene):
    """The game and level icons carry a tick, shown on levels already won."""
    icon = scene.get("templates", {}).get("Icon")
    if not icon or not comp(icon, "Button") or any(k.get("name") == "Tick" for k in icon.get("children", [])):
        return
    icon.setdefault("children", []).append({
        "name": "Tick", "active": False,
        "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                 "anchoredPosition": [-14, -14], "sizeDelta": [76, 76]},
        "components": [{"type": "Image", "color": [0.1, 0.45, 0.2, 1], "raycastTarget": False,
                        "cornerRadius": 38, "shadowSize": 6}],
        "children": [{"name": "Mark",
                      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                               "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                      "components": [{"type": "Text", "text": "\u2713", "fontSize": 52,
                                      "color": [0.98, 0.96, 0.88, 1], "alignment": "MiddleCenter"}]}]})


# Buttons that say what they do with an icon beside their word (icon:NAME pictures from
# the icon font): by the label's text, or by the button's name.
ICONS_BY_LABEL = {"Back": "back", "Home": "home", "Settings": "settings", "Options": "settings",
                  "Replay": "replay", "Play again": "replay", "Restart": "replay", "Jump": "jump", "?": "hint"}
ICONS_BY_NAME = {"Sound On": "sound_on", "Sound Off": "sound_off"}


def label_of(obj):
    for child in obj.get("children", []):
        text = comp(child, "Text")
        if child.get("name") == "Label" and text and stretched(rect(child)):
            return child, text
    return None, None


def word_width(words, size):
    """About how wide DejaVu Sans sets the words at this size."""
    def em(c):
        if c in "iljtfrI .,:'!":
            return 0.36
        if c in "mwMW":
            return 0.95
        return 0.72 if c.isupper() else 0.6
    return sum(em(c) for c in words) * size


def add_icon(obj):
    """An icon in the label's colour beside the label of a button it fits: before the
    word on a wide button, above it on a square one, alone where the word is a sign."""
    pressable = comp(obj, "Button") or comp(obj, "FixedButton")
    if not pressable or not comp(obj, "Image") or rect(obj) is None:
        return
    if any(k.get("name") == "Icon" for k in obj.get("children", [])):
        return
    label, text = label_of(obj)
    if not label:
        return
    icon = ICONS_BY_NAME.get(obj.get("name")) or ICONS_BY_LABEL.get(text.get("text"))
    if not icon:
        return
    w, h = size_of(rect(obj))
    size = text.get("fontSize", 14)
    words = text.get("text", "")
    ink = text.get("color", [0.196, 0.196, 0.196, 1])
    lr = label["rect"]
    if words == "?":  # the sign is the icon's: the word stays for scripts, unseen
        side = round(min(w, h) * 0.6)
        place = {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [side, side]}
        text["color"] = ink[:3] + [0]
    elif h >= 0.8 * w:  # square: the icon above the word
        side = round(min(h * 0.42, w * 0.6))
        place = {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, round(h * 0.14)], "sizeDelta": [side, side]}
        lr["anchoredPosition"] = [lr.get("anchoredPosition", [0, 0])[0], -round(h * 0.26)]
        lr["sizeDelta"] = [lr.get("sizeDelta", [0, 0])[0], -round(h * 0.48)]
    else:  # wide: the icon before the word, the two centred together
        side = round(min(h * 0.55, size * 1.3))
        gap = round(side * 0.4)
        word = word_width(words, size)
        if side + gap + word > w - 24:
            return  # no room beside the word
        shift = (side + gap) / 2
        lr["anchoredPosition"] = [round(shift), lr.get("anchoredPosition", [0, 0])[1]]
        lr["sizeDelta"] = [-round(2 * shift), lr.get("sizeDelta", [0, 0])[1]]
        place = {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                 "anchoredPosition": [round(shift - word / 2 - gap - side / 2), 0], "sizeDelta": [side, side]}
    obj.setdefault("children", []).append({
        "name": "Icon", "rect": place,
        "components": [{"type": "Image", "sprite": "icon:" + icon, "color": ink[:3] + [1],
                        "preserveAspect": True, "raycastTarget": False}]})


# Games without a picture file of their own show an emoji (emoji:NAME), as do the rows of
# their levels, which take the game's picture.
# The emoji of games that have no picture drawn for them.
GAME_EMOJI = {"colours": "palette", "baskets": "basket", "names": "letters", "letters": "letters",
              "vegetables": "carrot", "scales": "scales"}

# Fruits drawn from plain shapes become their emoji; there is no lime among the emoji,
# so a lemon tinted green stands for it.
FRUIT_EMOJI = {"Apple": ("apple", [1, 1, 1, 1]), "Banana": ("banana", [1, 1, 1, 1]),
               "Grapes": ("grapes", [1, 1, 1, 1]), "Orange": ("orange", [1, 1, 1, 1]),
               "Strawberry": ("strawberry", [1, 1, 1, 1]), "Lime": ("lemon", [0.55, 0.9, 0.35, 1])}


def icons(obj):
    add_icon(obj)
    for child in obj.get("children", []):
        icons(child)


def fruit_pictures(obj):
    """A fruit's Picture of plain shapes becomes one emoji picture of the same size."""
    for child in obj.get("children", []):
        shapes = child.get("children", [])
        fruit = FRUIT_EMOJI.get(obj.get("name"))
        if child.get("name") == "Picture" and fruit and not child.get("components") and shapes \
                and all(comp(k, "Image") and not comp(k, "Image").get("sprite") for k in shapes):
            name, tint = fruit
            child["components"] = [{"type": "Image", "sprite": "emoji:" + name, "color": tint,
                                    "preserveAspect": True, "raycastTarget": False}]
            del child["children"]
        fruit_pictures(child)


def apply(scene):
    add_caption(scene)
    add_tick(scene)
    game_pictures(scene.get("objects", []))
    add_captions_toggle(scene)
    for obj in scene.get("objects", []):
        walk(obj, [(obj, [])], False)
        if rect(obj) is None and not comp(obj, "Canvas"):
            style_meshes(obj, [])
    for obj in scene.get("templates", {}).values():
        walk(obj, [(obj, [])], rect(obj) is not None)
    for obj in list(scene.get("objects", [])) + list(scene.get("templates", {}).values()):
        fruit_pictures(obj)
        icons(obj)
    return scene


def main(paths):
    for path in paths:
        with open(path) as f:
            scene = json.load(f)
        apply(scene)
        with open(path, "w") as f:
            f.write(json.dumps(scene, indent=2) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
