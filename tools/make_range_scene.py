#!/usr/bin/env python3
"""Writes content/scenes/VizRange.scene.json: the orchard range with its three shooting
games (Slingshot, Targets, Letters), built from primitives.

The scene is generated because it holds many placed objects: fruit stands in lanes,
targets around the player and letters drawn with bars. Edit the tables below and run
this again (python3 tools/make_range_scene.py); the same tables give the same file.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_look  # noqa: E402  the game's one look, applied last

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "scenes", "VizRange.scene.json")

PLAYER = (0.0, 0.0, -8.0)  # where the player stands, facing +z
EYE = 1.6

CREAM = [0.98, 0.96, 0.88, 1]
WHITE = [1, 1, 1, 1]
ORANGE = [0.9, 0.5, 0.18, 1]
PANEL = [0.22, 0.14, 0.08, 0.85]
BUTTON = [0.45, 0.32, 0.2, 1]
WOOD = [0.55, 0.38, 0.22, 1]
DARK_WOOD = [0.38, 0.25, 0.14, 1]


def r(v):
    """Rounds for a stable, readable file."""
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    return round(v, 4) + 0.0 if isinstance(v, float) else v


# ---- UI ------------------------------------------------------------------------------

def rect(anchor, pos, size, anchor_max=None):
    return {"anchorMin": anchor, "anchorMax": anchor_max or anchor, "pivot": [0.5, 0.5],
            "anchoredPosition": pos, "sizeDelta": size}


def full():
    return rect([0, 0], [0, 0], [0, 0], [1, 1])


def text(value, size, color=CREAM, **more):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": "MiddleCenter"}
    c.update(more)
    return c


def label(value, size):
    return {"name": "Label", "rect": full(), "components": [text(value, size, WHITE)]}


def button(name, anchor, pos, size, caption, font, actions, color=BUTTON, id=None):
    o = {"name": name, "rect": rect(anchor, pos, size),
         "components": [{"type": "Image", "color": color}, {"type": "Button", "onClick": actions}],
         "children": [label(caption, font)]}
    if id:
        o["id"] = id
    return o


def call(target, component, op, arg=None):
    a = {"target": target, "component": component, "call": op}
    if arg is not None:
        a["arg"] = arg
    return a


CLICK = call("manager", "ScreenManager", "ButtonSound")


def stick(id, name, anchor, pos, kind):
    return {"id": id, "name": name, "rect": rect(anchor, pos, [300, 300]),
            "components": [{"type": "Image", "color": [1, 1, 1, 0.25]},
                           {"type": "FixedJoystick", "handle": {"ref": id + "Handle"}},
                           {"type": "CanvasGroup"}, {"type": "JoystickMovement", "joystickType": kind}],
            "children": [{"id": id + "Handle", "name": "Handle", "rect": rect([0.5, 0.5], [0, 0], [120, 120]),
                          "components": [{"type": "Image", "color": [1, 1, 1, 0.6], "raycastTarget": False}]}]}


def game_canvas(prefix, game, manager_type, counter_id, level_id, hint, fire):
    children = [
        {"id": counter_id, "name": "Progress", "rect": rect([0.5, 1], [0, -150], [1200, 90]),
         "components": [text("", 56, ORANGE)]},
        {"id": level_id, "name": "Level", "rect": rect([0, 1], [170, -290], [300, 70]),
         "components": [text("", 40)]},
        {"name": "Hint", "rect": rect([0.5, 1], [0, -230], [1200, 60]), "components": [text(hint, 36)]},
        button("Back", [0, 1], [170, -400], [260, 90], "Back", 36, [CLICK, call(game, manager_type, "Back")]),
    ]
    if fire:
        fire_button = button("Fire", [1, 0], [-260, 580], [220, 220], "Fire", 52,
                             [call(game, manager_type, "ShootButton")], color=[0.8, 0.22, 0.16, 1], id=prefix + "Fire")
        # The F key fires too, while this canvas is up.
        fire_button["components"].append({"type": "KeyEvents", "key": "Fire",
                                          "onKeyDown": [call(game, manager_type, "ShootButton")]})
        children.append(fire_button)
    return children


def win_canvas(id, name, game, manager_type, win_text_id):
    return {"id": id, "name": name, "rect": rect([0.5, 0.5], [0, 0], [1200, 640]), "active": False,
            "components": [{"type": "AudioSource", "clip": "sounds/win.wav", "playOnAwake": False}],
            "children": [
                {"name": "Background", "rect": full(), "components": [{"type": "Image", "color": PANEL}]},
                {"name": "Title", "rect": rect([0.5, 0.5], [0, 180], [1000, 140]),
                 "components": [text("Well done!", 96, ORANGE)]},
                {"id": win_text_id, "name": "Proceed", "rect": rect([0.5, 0.5], [0, 50], [1000, 90]),
                 "components": [text("", 52)]},
                button("Next", [0.5, 0.5], [0, -90], [520, 120], "Choose a level", 44,
                       [CLICK, call(game, manager_type, "NextButton")], color=ORANGE),
                button("Back", [0.5, 0.5], [0, -230], [520, 100], "Back to the range", 40,
                       [CLICK, call(game, manager_type, "Back")]),
            ]}


def canvas():
    viz_canvas = {"id": "vizCanvas", "name": "Viz Canvas", "rect": full(), "children": [
        button("Replay", [0, 1], [170, -70], [260, 90], "Replay", 36, [CLICK, call("manager", "CanvasManager", "Replay")],
               id="replay"),
        button("Home", [0, 1], [170, -180], [260, 90], "Home", 36,
               [CLICK, call("manager", "ScreenManager", "StartLevel", "HomeScreen")]),
        {"id": "vizShow", "name": "Show", "rect": rect([0.5, 0.5], [0, 0], [1100, 600]), "children": [
            {"name": "Title", "rect": rect([0.5, 0.5], [0, 200], [1000, 140]),
             "components": [text("The Orchard Range", 96)]},
            button("Games", [0.5, 0.5], [0, 40], [520, 130], "Play a game", 44,
                   [call("manager", "CanvasManager", "GameSelect")], color=ORANGE),
        ]},
        {"id": "gameSelect", "name": "Game Select", "rect": rect([0.5, 0.5], [0, 0], [1500, 600]), "active": False,
         "components": [{"type": "Image", "color": PANEL}], "children": [
            {"name": "Title", "rect": rect([0.5, 0.5], [0, 200], [1000, 100]), "components": [text("Choose a game", 64)]},
            {"id": "gamesContainer", "name": "Games", "rect": rect([0.5, 0.5], [0, 20], [1400, 260])},
            button("Back", [0.5, 0.5], [0, -230], [300, 90], "Back", 40,
                   [CLICK, call("manager", "CanvasManager", "Active")], color=ORANGE),
        ]},
        {"id": "levelSelect", "name": "Level Select", "rect": rect([0.5, 0.5], [0, 0], [1500, 600]), "active": False,
         "components": [{"type": "Image", "color": PANEL}], "children": [
            {"name": "Title", "rect": rect([0.5, 0.5], [0, 200], [1000, 100]), "components": [text("Choose a level", 64)]},
            {"id": "levelsContainer", "name": "Levels", "rect": rect([0.5, 0.5], [0, 20], [1400, 260])},
            button("Back", [0.5, 0.5], [0, -230], [300, 90], "Back", 40,
                   [CLICK, call("manager", "CanvasManager", "GameSelect")], color=ORANGE),
        ]},
    ]}
    for id, name, color in (("slingIcon", "Slingshot Icon", [0.9, 0.5, 0.18, 1]),
                            ("fpsIcon", "Targets Icon", [0.8, 0.22, 0.16, 1]),
                            ("lettersIcon", "Letters Icon", [0.25, 0.5, 0.85, 1])):
        viz_canvas["children"].append({"id": id, "name": name, "active": False,
                                       "rect": rect([0.5, 0.5], [0, 0], [200, 200]),
                                       "components": [{"type": "Image", "color": color}]})

    children = [
        stick("moveStick", "Move Stick", [0, 0], [260, 260], "Left"),
        stick("lookStick", "Look Stick", [1, 0], [-260, 260], "Right"),
        # Low beside the look stick, above the caption plate and clear of the boards.
        button("Jump", [1, 0], [-560, 270], [180, 180], "Jump", 44, [call("player", "Jump", "JumpEvent")],
               color=[0.3, 0.6, 0.9, 1], id="jumpButton"),
        {"id": "crossHair", "name": "Cross Hair", "rect": rect([0.5, 0.5], [0, 0], [16, 16]),
         "components": [{"type": "Image", "color": [1, 1, 1, 0.8], "raycastTarget": False}]},
        button("Settings", [1, 1], [-170, -70], [260, 90], "Settings", 36,
               [CLICK, call("settings", "InGameSettings", "OpenSettingPanel")]),
        {"id": "objectiveText", "name": "Objective", "rect": rect([0.5, 1], [0, -60], [1400, 90]),
         "components": [text("", 44)]},
        {"id": "loading", "name": "Loading", "rect": full(), "components": [{"type": "Image", "color": [0.55, 0.33, 0.15, 1]}],
         "children": [{"name": "Label", "rect": full(), "components": [text("Loading the orchard...", 72)]}]},
        {"id": "placing", "name": "Placing", "rect": full(), "active": False,
         "components": [{"type": "Image", "color": [0.3, 0.2, 0.1, 0.6]}],
         "children": [{"name": "Label", "rect": full(), "components": [text("Looking for a surface...", 64)]}]},
        viz_canvas,
        {"id": "slingCanvas", "name": "Slingshot Canvas", "rect": full(), "active": False,
         "children": game_canvas("sling", "slingGame", "ShooterManager", "slingText", "slingLevel",
                                 "Pull back anywhere, aim, and let go", False)},
        win_canvas("slingWin", "Slingshot Win", "slingGame", "ShooterManager", "slingWinText"),
        {"id": "fpsCanvas", "name": "Targets Canvas", "rect": full(), "active": False,
         "children": game_canvas("fps", "fpsGame", "FPSShooterManager", "fpsText", "fpsLevel",
                                 "Turn with the look stick and press Fire", True)},
        win_canvas("fpsWin", "Targets Win", "fpsGame", "FPSShooterManager", "fpsWinText"),
        {"id": "lettersCanvas", "name": "Letters Canvas", "rect": full(), "active": False,
         "children": game_canvas("letters", "lettersGame", "AlphabetManager", "lettersText", "lettersLevel",
                                 "Shoot the letters in the order of the word", True)},
        win_canvas("lettersWin", "Letters Win", "lettersGame", "AlphabetManager", "lettersWinText"),
        {"id": "settingsPanel", "name": "Settings Panel", "rect": rect([0.5, 0.5], [0, 0], [900, 560]), "active": False,
         "components": [{"type": "Image", "color": PANEL}], "children": [
            {"name": "Title", "rect": rect([0.5, 0.5], [0, 180], [800, 100]), "components": [text("Look sensitivity", 56)]},
            {"id": "senSlider", "name": "Sensitivity Slider", "rect": rect([0.5, 0.5], [0, 50], [640, 60]),
             "components": [{"type": "Image", "color": [0.3, 0.3, 0.3, 1]},
                            {"type": "Slider", "minValue": 0.1, "maxValue": 10, "value": 5,
                             "fillRect": {"ref": "senFill"}, "handleRect": {"ref": "senHandle"},
                             "onValueChanged": [call("settings", "InGameSettings", "UpdateSlider")]}],
             "children": [
                {"id": "senFill", "name": "Fill", "rect": rect([0, 0], [0, 0], [0, 0], [0.5, 1]),
                 "components": [{"type": "Image", "color": ORANGE, "raycastTarget": False}]},
                {"id": "senHandle", "name": "Handle", "rect": rect([0.5, 0], [0, 0], [50, 30], [0.5, 1]),
                 "components": [{"type": "Image", "color": WHITE, "raycastTarget": False}]}]},
            {"id": "senValue", "name": "Value", "rect": rect([0.5, 0.5], [0, -70], [300, 80]), "components": [text("50", 48)]},
            button("Close", [0.5, 0.5], [0, -190], [300, 100], "Close", 40,
                   [CLICK, call("settings", "InGameSettings", "CloseSettings")], color=ORANGE),
        ]},
    ]
    return {"id": "canvas", "name": "Canvas", "rect": full(),
            "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
            "children": children}


def manager():
    return {"id": "manager", "name": "Manager", "components": [
        {"type": "ScreenManager", "stars": {"template": "TapBurst"}, "canvas": {"ref": "canvas"}, "portrait": False},
        {"type": "AudioSource", "clip": "sounds/click.wav", "playOnAwake": False},
        {"type": "VizManager", "controller": {"ref": "player"}, "rotateSensitivty": 0.3, "scrollSensitivity": 5,
         "scaleSensitivity": 0.002, "minScale": 0.5, "maxScale": 2, "AR": False},
        {"type": "CanvasManager", "loadingCanvas": {"ref": "loading"}, "placingCanvas": {"ref": "placing"},
         "vizCanvas": {"ref": "vizCanvas"}, "replayButton": {"ref": "replay"}, "vizShow": {"ref": "vizShow"},
         "gameSelect": {"ref": "gameSelect"}, "levelSelect": {"ref": "levelSelect"},
         "gamesContainer": {"ref": "gamesContainer"}, "levelsContainer": {"ref": "levelsContainer"},
         "icon": {"template": "Icon"}, "objectiveText": {"ref": "objectiveText", "component": "Text"},
         "defaultObjective": "Look around the orchard range and listen", "distance": 300, "keyed": False},
    ], "children": [canvas()]}


# ---- The world ---------------------------------------------------------------------------

def mesh(name, shape, pos, scale, color, rotation=None, more=None):
    o = {"name": name, "position": r(list(pos)), "scale": r(list(scale)),
         "components": [{"type": "MeshRenderer", "mesh": shape, "color": color}] + (more or [])}
    if rotation:
        o["rotation"] = r(list(rotation))
    return o


def tree(name, x, z, seed):
    crown = [0.22 + 0.06 * (seed % 3), 0.55 + 0.05 * (seed % 2), 0.22, 1]
    fruit = [[0.85, 0.15, 0.12, 1], [0.95, 0.55, 0.1, 1], [0.8, 0.75, 0.2, 1]][seed % 3]
    children = [
        mesh("Trunk", "cylinder", (0, 1.1, 0), (0.35, 1.1, 0.35), [0.45, 0.3, 0.18, 1]),
        mesh("Crown", "sphere", (0, 2.9, 0), (2.4, 2.0, 2.4), crown),
    ]
    for k in range(4):
        a = (seed * 37 + k * 90) * math.pi / 180
        children.append(mesh("Fruit %d" % (k + 1), "sphere", (0.95 * math.cos(a), 2.6 + 0.3 * (k % 2), 0.95 * math.sin(a)),
                             (0.3, 0.3, 0.3), fruit))
    return {"name": name, "position": r([x, 0, z]), "children": children}


def scenery():
    children = [{"id": "narration", "name": "Narration",
                 "components": [{"type": "AudioSource", "clip": "sounds/range_narration.wav", "playOnAwake": False}]},
                {"id": "idle", "name": "Idle",
                 "components": [{"type": "AudioSource", "clip": "sounds/range_idle.wav", "playOnAwake": False,
                                 "loop": True, "volume": 0.6}]}]
    n = 0
    # Tree rows on both sides and along the far end, clear of the lines of fire.
    for side in (-1, 1):
        for row, x in enumerate((13.5, 17.5)):
            for i, z in enumerate(range(-22, 23, 5)):
                n += 1
                children.append(tree("Tree %d" % n, side * x, z + 2.5 * row, n))
    for i, x in enumerate(range(-10, 11, 5)):
        n += 1
        children.append(tree("Tree %d" % n, x, 16 + 1.5 * (i % 2), n))
        n += 1
        children.append(tree("Tree %d" % n, x + 2.5, -24 - 1.5 * (i % 2), n))
    # A fence round the range.
    posts = []
    for i, z in enumerate(range(-20, 13, 4)):
        for side in (-1, 1):
            posts.append(mesh("Post %d" % (len(posts) + 1), "cube", (side * 11, 0.5, z), (0.15, 1.0, 0.15), WOOD))
    for side in (-1, 1):
        posts.append(mesh("Rail %d" % (side + 2), "cube", (side * 11, 0.75, -4), (0.08, 0.1, 32.2), WOOD))
    children.append({"name": "Fence", "children": posts})
    # The barn beyond the fence.
    children.append({"name": "Barn", "position": [-17, 0, 26], "children": [
        mesh("Walls", "cube", (0, 2, 0), (8, 4, 6), [0.7, 0.2, 0.15, 1]),
        mesh("Roof left", "cube", (-2, 4.9, 0), (4.8, 0.3, 6.4), DARK_WOOD, rotation=(0, 0, 32)),
        mesh("Roof right", "cube", (2, 4.9, 0), (4.8, 0.3, 6.4), DARK_WOOD, rotation=(0, 0, -32)),
        mesh("Door", "cube", (0, 1.4, -3.02), (2.2, 2.8, 0.05), CREAM),
    ]})
    # The shooting mat, hay bales and fruit baskets by the player.
    px, _, pz = PLAYER
    children.append(mesh("Mat", "cube", (px, 0.01, pz), (2.2, 0.02, 1.4), [0.6, 0.45, 0.25, 1]))
    for i, x in enumerate((-4.5, 4.5)):
        children.append(mesh("Hay bale %d" % (i + 1), "cylinder", (x, 0.45, pz - 4), (0.9, 0.7, 0.9),
                             [0.86, 0.74, 0.38, 1], rotation=(0, 0, 90)))
    for i, (x, color) in enumerate(((-2.0, [0.85, 0.15, 0.12, 1]), (2.0, [0.95, 0.55, 0.1, 1]))):
        basket = {"name": "Basket %d" % (i + 1), "position": r([x, 0, pz - 2.2]), "children": [
            mesh("Basket", "cylinder", (0, 0.2, 0), (0.7, 0.2, 0.7), DARK_WOOD)]}
        for k in range(5):
            a = k * 72 * math.pi / 180
            basket["children"].append(mesh("Fruit %d" % (k + 1), "sphere", (0.18 * math.cos(a), 0.45, 0.18 * math.sin(a)),
                                           (0.22, 0.22, 0.22), color))
        children.append(basket)
    return {"id": "orchard", "name": "Orchard",
            "components": [{"type": "Viz", "vizAudio": {"ref": "narration", "component": "AudioSource"},
                            "idleAudio": {"ref": "idle", "component": "AudioSource"}, "scale": 1, "scanArea": 10,
                            "entryTime": 28}],
            "children": children}


def player():
    px, py, pz = PLAYER
    return {"id": "player", "name": "Player", "tag": "Player", "position": [px, py, pz], "components": [
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
        {"type": "RigidBody", "mass": 1, "isKinematic": True, "freezeRotationX": True, "freezeRotationY": True,
         "freezeRotationZ": True},
        {"type": "FirstPersonMovement"},
        {"type": "Jump", "groundCheck": {"ref": "groundCheck", "component": "GroundCheck"},
         "rigidbody": {"ref": "player", "component": "RigidBody"},
         "moveScript": {"ref": "player", "component": "FirstPersonMovement"}},
        {"type": "AudioSource", "clip": "sounds/click.wav", "playOnAwake": False},
    ], "children": [
        {"id": "view", "name": "View", "tag": "MainCamera", "position": [0, EYE, 0],
         "components": [{"type": "Camera", "backgroundColor": [0.62, 0.8, 0.95, 1]},
                        {"type": "FirstPersonLook", "character": {"ref": "player"}}, {"type": "Zoom"}]},
        {"id": "holder", "name": "Holder"},
        {"id": "groundCheck", "name": "Ground check", "position": [0, 0.01, 0],
         "components": [{"type": "GroundCheck", "maxGroundDistance": 0.3}]},
    ]}


# ---- Games -------------------------------------------------------------------------------

FRUIT_COLOURS = {"apple": [0.85, 0.12, 0.1, 1], "orange": [0.97, 0.55, 0.08, 1], "pear": [0.75, 0.8, 0.2, 1],
                 "plum": [0.5, 0.2, 0.55, 1]}


def fruit(id, name, pos, kind, fps, reach=0.0):
    children = [mesh("Stem", "cylinder", (0, 0.55, 0), (0.08, 0.15, 0.08), [0.4, 0.25, 0.1, 1]),
                mesh("Leaf", "sphere", (0.15, 0.6, 0), (0.25, 0.06, 0.14), [0.25, 0.6, 0.2, 1])]
    if reach > 0:
        # A trigger volume a little larger than the fruit, so near misses still count.
        children.append({"name": "Reach", "components": [{"type": "SphereCollider", "isTrigger": True, "radius": reach}]})
    return {"id": id, "name": name, "active": False, "position": r(list(pos)), "scale": [0.55, 0.55, 0.55],
            "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "color": FRUIT_COLOURS[kind]},
                {"type": "SphereCollider", "radius": 0.6},
                {"type": "RigidBody", "mass": 0.2, "isKinematic": True},
                {"type": "ShooterFruit", "FPS": fps, "Particles": {"template": "Juice"}},
            ], "children": children}


def shooter_fields(game_icon, number, name, canvas_id, win_id, level_id, win_text_id, text_id, display, spawn_id,
                   power, offset, spread, lifetime, delay, bullet="Bullet"):
    return {"gameIcon": {"ref": game_icon, "component": "Image"}, "number": number, "gameName": name,
            "gameCanvas": {"ref": canvas_id}, "winCanvas": {"ref": win_id},
            "levelText": {"ref": level_id, "component": "Text"}, "winText": {"ref": win_text_id, "component": "Text"},
            "vizCanvas": {"ref": "vizCanvas"}, "bulletTemplate": {"template": bullet},
            "bulletSpawn": {"ref": spawn_id}, "shootOffset": offset, "power": power, "spread": spread,
            "fallSpread": 1.2, "rotateSpread": 6, "bulletLifetime": lifetime, "newBulletDelay": delay,
            "displayText": {"ref": text_id, "component": "Text"}, "displayString": display}


# Slingshot: rows of fruits hanging on stands ahead, further away each level.
SLING_ROWS = [
    (7.0, [(-1.6, 1.5, "apple"), (0.3, 1.8, "orange"), (1.9, 1.4, "pear")]),
    (11.0, [(-2.4, 1.7, "orange"), (-0.2, 1.4, "plum"), (2.2, 1.9, "apple")]),
    (15.0, [(-3.3, 1.6, "pear"), (-1.1, 2.0, "apple"), (1.2, 1.5, "orange"), (3.4, 1.8, "plum")]),
]


def stands():
    px, _, pz = PLAYER
    parts = []
    for row, (distance, fruits) in enumerate(SLING_ROWS):
        z = pz + distance
        half = max(abs(f[0]) for f in fruits) + 0.9
        top = 2.7
        tag = "Row %d " % (row + 1)
        parts.append(mesh(tag + "left post", "cylinder", (px - half, top / 2, z), (0.12, top / 2, 0.12), WOOD))
        parts.append(mesh(tag + "right post", "cylinder", (px + half, top / 2, z), (0.12, top / 2, 0.12), WOOD))
        parts.append(mesh(tag + "bar", "cube", (px, top, z), (2 * half + 0.2, 0.1, 0.1), WOOD))
        for k, (x, y, _) in enumerate(fruits):
            length = top - (y + 0.3)
            parts.append(mesh(tag + "string %d" % (k + 1), "cylinder", (px + x, y + 0.3 + length / 2, z),
                              (0.02, length / 2, 0.02), CREAM))
    return {"name": "Stands", "children": parts}


def slingshot():
    px, _, pz = PLAYER
    fields = shooter_fields("slingIcon", 1, "Slingshot", "slingCanvas", "slingWin", "slingLevel", "slingWinText",
                            "slingText", "Fruits: {shot} of {total}   ({remaining} to go)", "slingSpawn",
                            [0.05, 0.07], [0, 0], 0, 3, 0.4)
    fields.update({"trajectoryPoint": {"template": "Dot"}, "trajectory": {"ref": "slingPath"}, "resolution": 24,
                   "trajectorySensitivity": [0.05, 0.07], "maxPower": [480, 480], "trajectoryLength": 1.6})
    components = [dict({"type": "ShooterManager"}, **fields),
                  {"type": "AudioSource", "clip": "sounds/sling.wav", "playOnAwake": False}]
    children = [{"id": "slingSpawn", "name": "Spawn", "position": [0.15, -0.3, 1.0], "rotation": [-8, 0, 0],
                 "children": [{"id": "slingPath", "name": "Path"}]}]
    objectives = ["Knock the three near fruits off their stand", "Hit the three fruits further away",
                  "Reach the four fruits on the far stand"]
    for level, (distance, fruits) in enumerate(SLING_ROWS):
        refs = []
        for k, (x, y, kind) in enumerate(fruits):
            id = "sling%d%d" % (level + 1, k + 1)
            children.append(fruit(id, "Level %d fruit %d" % (level + 1, k + 1), (px + x, y, pz + distance), kind, False))
            refs.append({"ref": id})
        components.append({"type": "Level", "number": level + 1, "objective": objectives[level], "objects": refs})
    return {"id": "slingGame", "name": "Slingshot", "components": components, "children": children}


# Targets: fruits on posts around the player, at (yaw in degrees, distance, height).
FPS_LEVELS = [
    [(-40, 6, 1.6, "apple"), (35, 6, 1.9, "orange"), (60, 6, 1.3, "pear")],
    [(-130, 8, 1.7, "plum"), (-55, 8, 2.2, "apple"), (50, 8, 1.4, "orange"), (135, 8, 1.9, "pear")],
    [(-150, 9, 1.4, "orange"), (-60, 9, 2.4, "pear"), (25, 9, 1.8, "plum"), (65, 9, 2.6, "apple"),
     (145, 9, 1.5, "orange")],
]


def around(yaw, distance):
    a = math.radians(yaw)
    return PLAYER[0] + distance * math.sin(a), PLAYER[2] + distance * math.cos(a)


def targets():
    fields = shooter_fields("fpsIcon", 2, "Targets", "fpsCanvas", "fpsWin", "fpsLevel", "fpsWinText", "fpsText",
                            "Targets: {shot} of {total}   ({remaining} to go)", "fpsSpawn", [0, 30], [0, 2.1], 0.25, 2,
                            0.35, bullet="Dart")
    fields["rotSpeed"] = 2
    components = [dict({"type": "FPSShooterManager"}, **fields),
                  {"type": "AudioSource", "clip": "sounds/shot.wav", "playOnAwake": False}]
    children = [{"id": "fpsSpawn", "name": "Spawn", "position": [0.2, -0.3, 1.0]}]
    posts = []
    objectives = ["Turn and hit the three fruits around you", "Find the four fruits, some behind you",
                  "Five fruits all around: find them all"]
    for level, spots in enumerate(FPS_LEVELS):
        refs = []
        for k, (yaw, distance, height, kind) in enumerate(spots):
            x, z = around(yaw, distance)
            id = "fps%d%d" % (level + 1, k + 1)
            children.append(fruit(id, "Level %d target %d" % (level + 1, k + 1), (x, height, z), kind, True, reach=1.0))
            refs.append({"ref": id})
            posts.append(mesh("Post %d-%d" % (level + 1, k + 1), "cylinder", (x, (height - 0.33) / 2, z),
                              (0.1, (height - 0.33) / 2, 0.1), WOOD))
        components.append({"type": "Level", "number": level + 1, "objective": objectives[level], "objects": refs})
    children.append({"name": "Posts", "children": posts})
    return {"id": "fpsGame", "name": "Targets", "components": components, "children": children}


# Letters drawn with bars on a grid 4 wide and 6 high: (x0, y0, x1, y1).
GLYPHS = {
    "A": [(0, 0, 2, 6), (2, 6, 4, 0), (1, 3, 3, 3)],
    "B": [(0, 0, 0, 6), (0, 6, 3, 6), (3, 6, 4, 5), (4, 5, 4, 4), (4, 4, 3, 3), (0, 3, 3, 3), (3, 3, 4, 2),
          (4, 2, 4, 1), (4, 1, 3, 0), (3, 0, 0, 0)],
    "C": [(4, 6, 1, 6), (1, 6, 0, 5), (0, 5, 0, 1), (0, 1, 1, 0), (1, 0, 4, 0)],
    "K": [(0, 0, 0, 6), (0, 2.4, 4, 6), (1.4, 3.6, 4, 0)],
    "N": [(0, 0, 0, 6), (0, 6, 4, 0), (4, 0, 4, 6)],
    "O": [(1, 0, 3, 0), (3, 0, 4, 1), (4, 1, 4, 5), (4, 5, 3, 6), (3, 6, 1, 6), (1, 6, 0, 5), (0, 5, 0, 1),
          (0, 1, 1, 0)],
    "S": [(4, 5, 3, 6), (3, 6, 1, 6), (1, 6, 0, 5), (0, 5, 0, 4), (0, 4, 1, 3), (1, 3, 3, 3), (3, 3, 4, 2),
          (4, 2, 4, 1), (4, 1, 3, 0), (3, 0, 1, 0), (1, 0, 0, 1)],
    "T": [(0, 6, 4, 6), (2, 6, 2, 0)],
    "U": [(0, 6, 0, 1), (0, 1, 1, 0), (1, 0, 3, 0), (3, 0, 4, 1), (4, 1, 4, 6)],
}
LETTER_UNIT = 0.13   # metres per grid step: letters 0.78 m high
LETTER_BAR = 0.12    # bar thickness
LETTER_COLOUR = [0.55, 0.12, 0.1, 1]


def glyph(letter):
    bars = []
    for i, (x0, y0, x1, y1) in enumerate(GLYPHS[letter]):
        dx, dy = (x1 - x0) * LETTER_UNIT, (y1 - y0) * LETTER_UNIT
        length = math.hypot(dx, dy)
        cx = ((x0 + x1) / 2 - 2) * LETTER_UNIT
        cy = ((y0 + y1) / 2 - 3) * LETTER_UNIT
        angle = math.degrees(math.atan2(dy, dx))
        bars.append(mesh("Bar %d" % (i + 1), "cube", (cx, cy, -0.08), (length + LETTER_BAR, LETTER_BAR, 0.05),
                         LETTER_COLOUR, rotation=(0, 0, angle)))
    return bars


# Letters: one word a level, on boards at (yaw of the row, distance); the boards stand
# left to right in the listed order, which shuffles the word.
LETTER_LEVELS = [
    ("CAT", -90, 6.0, "ATC"),
    ("SUN", 90, 6.0, "NSU"),
    ("BOOK", 180, 6.0, "OKBO"),
]


def letters():
    fields = shooter_fields("lettersIcon", 3, "Letters", "lettersCanvas", "lettersWin", "lettersLevel",
                            "lettersWinText", "lettersText", "Letter: {char}    Word: {word}", "lettersSpawn", [0, 30],
                            [0, 1.6], 0.2, 4, 0.35, bullet="Dart")
    components = [dict({"type": "AlphabetManager"}, **fields),
                  {"type": "AudioSource", "clip": "sounds/shot.wav", "playOnAwake": False}]
    children = [{"id": "lettersSpawn", "name": "Spawn", "position": [0.2, -0.3, 1.0]}]
    for level, (word, yaw, distance, shown) in enumerate(LETTER_LEVELS):
        cx, cz = around(yaw, distance)
        a = math.radians(yaw)
        right = (math.cos(a), -math.sin(a))
        ids = {}
        used = {}
        for slot, letter in enumerate(shown):
            offset = (slot - (len(shown) - 1) / 2) * 1.5
            n = used.get(letter, 0) + 1
            used[letter] = n
            suffix = "" if shown.count(letter) == 1 else " %d" % n
            id = "letter%d%s%d" % (level + 1, letter, n)
            ids.setdefault(letter, []).append(id)
            board = {"id": id, "name": "Level %d letter %s%s" % (level + 1, letter, suffix), "active": False,
                     "position": r([cx + right[0] * offset, EYE, cz + right[1] * offset]), "rotation": [0, yaw, 0],
                     # Deep enough behind the face that a fast pellet cannot pass it within one step.
                     "components": [{"type": "BoxCollider", "size": [1.2, 1.3, 1.0], "center": [0, 0, 0.42]},
                                    {"type": "Alphabet", "character": letter, "stick": True,
                                     "particles": {"template": "Dust"}}],
                     "children": [mesh("Board", "cube", (0, 0, 0), (1.2, 1.3, 0.1), [0.93, 0.86, 0.66, 1]),
                                  mesh("Post", "cylinder", (0, -(EYE - 0.65) / 2 - 0.65, 0.1),
                                       (0.1, (EYE - 0.65) / 2, 0.1), WOOD)] + glyph(letter)}
            children.append(board)
        # The level's objects in the order of the word.
        taken = {}
        refs = []
        for letter in word:
            k = taken.get(letter, 0)
            taken[letter] = k + 1
            refs.append({"ref": ids[letter][k]})
        components.append({"type": "Level", "number": level + 1,
                           "objective": "Spell %s: shoot %s in order" % (word, ", ".join(word)), "objects": refs})
    return {"id": "lettersGame", "name": "Letters", "components": components, "children": children}


def templates():
    icon = {"name": "Icon", "rect": rect([0.5, 0.5], [0, 0], [220, 220]),
            "components": [{"type": "Image", "color": ORANGE}, {"type": "Button"}],
            "children": [{"name": "Label", "rect": rect([0.5, 0.5], [0, -150], [320, 70]),
                          "components": [text("", 40, WHITE)]}]}
    return {
        "TapBurst": {"name": "Burst", "rect": rect([0.5, 0.5], [0, 0], [120, 120]),
                     "components": [{"type": "ParticleBurst", "duration": 0.6, "count": 16, "speed": 300, "size": 18,
                                     "color": [1, 0.85, 0.3, 1], "removeWhenDone": True}]},
        "Icon": icon,
        "Bullet": {"name": "Bullet", "tag": "Bullet", "scale": [0.1, 0.1, 0.1], "components": [
            {"type": "MeshRenderer", "mesh": "sphere", "color": [0.35, 0.33, 0.3, 1]},
            {"type": "SphereCollider", "radius": 0.8},
            {"type": "RigidBody", "mass": 0.05, "drag": 0, "angularDrag": 0.05}]},
        # The first-person games' pellet: a dart, so that the waiting one's slow turn shows
        # and a stuck one points into its board.
        "Dart": {"name": "Dart", "tag": "Bullet", "components": [
            {"type": "SphereCollider", "radius": 0.08},
            {"type": "RigidBody", "mass": 0.05, "drag": 0, "angularDrag": 0.05}], "children": [
            mesh("Shaft", "capsule", (0, 0, 0), (0.035, 0.09, 0.035), [0.75, 0.72, 0.68, 1], rotation=(90, 0, 0)),
            mesh("Tip", "sphere", (0, 0, 0.09), (0.045, 0.045, 0.045), [0.3, 0.3, 0.32, 1]),
            mesh("Flight", "cube", (0, 0, -0.08), (0.07, 0.07, 0.01), [0.95, 0.55, 0.15, 1], rotation=(0, 0, 45))]},
        "Dot": {"name": "Dot", "scale": [0.11, 0.11, 0.11],
                "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [1, 0.95, 0.55, 0.95]}]},
        "Juice": {"name": "Juice", "components": [
            {"type": "ParticleBurst", "duration": 0.7, "count": 24, "speed": 2.2, "size": 0.09,
             "color": [1, 0.6, 0.2, 1], "removeWhenDone": True}]},
        "Dust": {"name": "Dust", "components": [
            {"type": "ParticleBurst", "duration": 0.5, "count": 14, "speed": 1.2, "size": 0.06,
             "color": [0.9, 0.85, 0.7, 1], "removeWhenDone": True}]},
    }


def scene():
    return {"name": "VizRange", "templates": templates(), "objects": [
        manager(),
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.1}]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [70, 1, 70],
         "components": [{"type": "MeshRenderer", "mesh": "cube", "color": [0.45, 0.68, 0.3, 1]}, {"type": "BoxCollider"}]},
        scenery(),
        stands(),
        player(),
        {"id": "controls", "name": "First Person Controls",
         "components": [{"type": "FPSControls", "moveSpeed": 3, "jumpStrength": 3, "lookSensitivity": 0.3,
                         "lookSmoothing": 3}]},
        {"id": "settings", "name": "Settings",
         "components": [{"type": "InGameSettings", "senSlider": {"ref": "senSlider", "component": "Slider"},
                         "sliderVal": {"ref": "senValue", "component": "Text"}, "panel": {"ref": "settingsPanel"},
                         "crossHair": {"ref": "crossHair"}}]},
        {"name": "Connectivity",
         "components": [{"type": "ConnectivityMonitor", "_CheckInterval": 5, "m_ConnectionURL": "https://www.example.com/"}]},
        slingshot(),
        targets(),
        letters(),
    ]}


def dumps(value, indent=0):
    """JSON with one object per line; numbers, strings and short arrays stay inline."""
    pad = "  " * indent
    if isinstance(value, dict):
        if all(not isinstance(v, (dict, list)) or (isinstance(v, list) and inline(v)) for v in value.values()) \
                and len(json.dumps(value)) < 100:
            return json.dumps(value)
        items = ["%s  %s: %s" % (pad, json.dumps(k), dumps(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if inline(value):
            return json.dumps(value)
        return "[\n" + ",\n".join(pad + "  " + dumps(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


def inline(values):
    return all(not isinstance(v, (dict, list)) for v in values)


def main():
    with open(OUT, "w") as f:
        f.write(dumps(scene_look.apply(scene())) + "\n")
    print("wrote " + os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
