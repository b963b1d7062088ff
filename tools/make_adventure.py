#!/usr/bin/env python3
"""Writes the adventure's village: content/meshes/village_ground.gltf (the uneven ground,
drawn and collided from the same triangles) and content/scenes/Adventure.scene.json.

Run from the repository root after changing the layout: python3 tools/make_adventure.py
"""

import base64
import json
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import scene_look  # noqa: E402  the game's one look, applied last

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"

WALL_HALF = 48.0    # the edge walls' inner faces stand at -48 and 48 on x and z
WALL_THICK = 2.0
# The ground runs on under the walls to their outer faces, so that a player pressed
# into a wall still has ground under it.
GROUND_HALF = WALL_HALF + WALL_THICK
GROUND_CELLS = 50   # cells per side (2 units each)


def height(x, z):
    """Ground height: a gently rolling village floor, two hills and a rim."""
    h = 0.35 * math.sin(x * 0.23) * math.cos(z * 0.19)
    h += 4.0 * math.exp(-((x - 26) ** 2 + (z - 22) ** 2) / 160.0)
    h += 3.0 * math.exp(-((x + 24) ** 2 + (z - 26) ** 2) / 120.0)
    r = math.hypot(x, z)
    if r > 34:
        h += 0.025 * (r - 34) ** 2
    return round(h, 4)


def write_ground():
    n = GROUND_CELLS
    step = 2 * GROUND_HALF / n
    positions, indices = [], []
    for j in range(n + 1):
        for i in range(n + 1):
            x = -GROUND_HALF + i * step
            z = -GROUND_HALF + j * step
            # glTF is right-handed: x is mirrored into the engine's frame on loading.
            positions.append((-x, height(x, z), z))
    row = n + 1
    for j in range(n):
        for i in range(n):
            a = j * row + i
            # Counter-clockwise from above in glTF's frame, where x is mirrored.
            indices += [a, a + 1, a + row, a + 1, a + row + 1, a + row]
    pos_bytes = b"".join(struct.pack("<3f", *p) for p in positions)
    idx_bytes = b"".join(struct.pack("<I", i) for i in indices)
    data = pos_bytes + idx_bytes
    lo = [min(p[k] for p in positions) for k in range(3)]
    hi = [max(p[k] for p in positions) for k in range(3)]
    gltf = {
        "asset": {"version": "2.0", "generator": "tools/make_adventure.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "name": "VillageGround"}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": len(positions), "type": "VEC3", "min": lo, "max": hi},
            {"bufferView": 1, "componentType": 5125, "count": len(indices), "type": "SCALAR"},
        ],
        "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": len(pos_bytes), "target": 34962},
            {"buffer": 0, "byteOffset": len(pos_bytes), "byteLength": len(idx_bytes), "target": 34963},
        ],
        "buffers": [{"byteLength": len(data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(data).decode()}],
    }
    out = CONTENT / "meshes" / "village_ground.gltf"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(json.dumps(gltf) + "\n")


# ---- Scene helpers -------------------------------------------------------------------

def obj(name, components=(), children=(), **keys):
    o = {"name": name}
    o.update(keys)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def mesh(kind, color):
    return {"type": "MeshRenderer", "mesh": kind, "color": color}


def ref(target, component=None):
    r = {"ref": target}
    if component:
        r["component"] = component
    return r


def rect(anchor_min, anchor_max, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(name, text, size, r, color=(1, 1, 1, 1), align="MiddleCenter", enabled_text=True, **keys):
    t = {"type": "Text", "text": text, "fontSize": size, "color": list(color), "alignment": align, "fontStyle": "Bold"}
    if not enabled_text:
        t["enabled"] = False
    return obj(name, [t], rect=r, **keys)


def button(name, id_, text, r, color, extra=(), active=True, size=44):
    o = obj(name, [{"type": "Image", "color": list(color)}] + list(extra),
            [label("Label", text, size, rect((0, 0), (1, 1), size=(0, 0)))], rect=r, id=id_)
    if not active:
        o["active"] = False
    return o


IGNORE_RAYCAST_LAYER = 2
PLAYER_LAYER = 8
POT_LAYER = 9
CAMERA_MASK = ~((1 << IGNORE_RAYCAST_LAYER) | (1 << PLAYER_LAYER) | (1 << POT_LAYER))  # as a signed 32-bit value

RIDE_PRICE = 30
GOAL_POTS = 8  # broken pots that win the level
PLATE = [0.06, 0.12, 0.09, 0.82]  # the dark plate of counters and prompts over the view
CLAY = [0.72, 0.38, 0.2, 1]
BUTTER = [1.0, 0.93, 0.55, 1]


def pot(n, x, z, points):
    y = height(x, z)
    return obj(f"Pot {n}", [
        {"type": "BoxCollider", "size": [0.6, 0.8, 0.6], "center": [0, 0.4, 0]},
        {"type": "RigidBody", "mass": 1, "isKinematic": True, "useGravity": False},
        {"type": "HitObject", "Score": points, "particles": {"template": "Splash"}},
    ], [
        obj("Clay", [mesh("cylinder", CLAY)], position=[0, 0.35, 0], scale=[0.6, 0.35, 0.6], layer=POT_LAYER),
        obj("Butter", [mesh("sphere", BUTTER)], position=[0, 0.72, 0], scale=[0.42, 0.3, 0.42], layer=POT_LAYER),
        # Clear of the ground, so that standing pots and the ground make no pairs to test.
        obj("Reach", [{"type": "SphereCollider", "isTrigger": True, "radius": 0.55}], position=[0, 0.72, 0],
            layer=POT_LAYER),
    ], tag="Target", layer=POT_LAYER, position=[x, y, z], rotation=[0, (n * 37) % 360, 0])


def house(n, x, z, turn, size, wall, roof):
    w, h, d = size
    y = height(x, z) - 0.3
    return obj(f"House {n}", [
        {"type": "BoxCollider", "size": [w, h + 0.6, d], "center": [0, (h + 0.6) / 2, 0]},
    ], [
        obj("Walls", [mesh("cube", wall)], position=[0, (h + 0.6) / 2, 0], scale=[w, h + 0.6, d]),
        # The roof is solid too, so that the camera's sweep stops at it.
        obj("Roof", [mesh("cube", roof), {"type": "BoxCollider"}], position=[0, h + 0.6 + w * 0.2, 0],
            rotation=[0, 0, 45], scale=[w * 0.72, w * 0.72, d * 1.08]),
        obj("Door", [mesh("cube", [0.35, 0.2, 0.1, 1])], position=[0, 0.9, -d / 2 - 0.02], scale=[0.9, 1.6, 0.05]),
    ], position=[x, y, z], rotation=[0, turn, 0])


def tree(n, x, z, tall):
    y = height(x, z) - 0.1
    return obj(f"Tree {n}", [
        {"type": "CapsuleCollider", "radius": 0.35, "height": tall, "center": [0, tall / 2, 0]},
    ], [
        obj("Trunk", [mesh("cylinder", [0.45, 0.3, 0.16, 1])], position=[0, tall / 2, 0],
            scale=[0.5, tall / 2, 0.5]),
        obj("Crown", [mesh("sphere", [0.2, 0.55, 0.22, 1]), {"type": "SphereCollider", "radius": 0.5}],
            position=[0, tall + 0.8, 0], scale=[2.6, 2.4, 2.6]),
    ], position=[x, y, z])


# Limbs of the player character: pivots at the joints so poses turn them there.
SKIN = [0.95, 0.75, 0.55, 1]
SHIRT = [0.15, 0.45, 0.85, 1]
TROUSERS = [0.95, 0.75, 0.15, 1]


def limb(name, at, length, width, color, id_=None, children=()):
    keys = {"position": list(at)}
    if id_:
        keys["id"] = id_
    return obj(name, [], [obj("Shape", [mesh("capsule", color)], position=[0, -length / 2, 0],
                               scale=[width, length / 2, width])] + list(children), **keys)


def swing(limbs):
    """Tracks that swing each (path, sign) limb forward and back about x."""
    return [{"path": path, "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.125, "value": [35 * sign, 0, 0]},
                                        {"time": 0.375, "value": [-35 * sign, 0, 0]}, {"time": 0.5, "value": [0, 0, 0]}]}
            for path, sign in limbs]


def run_clip():
    return {"name": "Run", "parameter": "Speed", "above": 0.5, "length": 0.5, "loop": True,
            "tracks": swing([("Left leg", 1), ("Right leg", -1), ("Left arm", -1), ("Right arm", 1)])}


def jump_clip():
    def pose(path, angle):
        return {"path": path, "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.2, "value": [angle, 0, 0]}]}
    return {"name": "Jump", "parameter": "Jump", "above": 0, "length": 0.2,
            "tracks": [pose("Left leg", -55), pose("Right leg", -35), pose("Left arm", -150), pose("Right arm", -150)]}


def player(start):
    x, z = start
    y = height(x, z) + 0.05
    hand = obj("Hand", [], position=[0, -0.62, 0.08], id="hand")
    return obj("Player", [
        {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "RigidBody", "mass": 1, "drag": 1, "freezeRotationX": True, "freezeRotationY": True,
         "freezeRotationZ": True},
        {"type": "Animator", "parameters": [
            {"name": "Speed", "type": "float"}, {"name": "Jump", "type": "int"},
            {"name": "Throw", "type": "int"}, {"name": "Shoot", "type": "trigger"},
            {"name": "GarudaPowerUp", "type": "bool"}],
         "states": ["Idle", "Run", "Jump", "Throw"],
         # Running swings legs and arms while "Speed" is up; jumping tucks the legs and
         # raises the arms while "Jump" is 1; the throw swings the right arm over the
         # shoulder (later clips win on the same limb). Standing still is the idle pose.
         "clips": [run_clip(), jump_clip(), {"name": "Throw", "parameter": "Shoot", "length": 0.6, "tracks": [
             {"path": "Right arm", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.15, "value": [-150, 0, 0]},
                                                {"time": 0.35, "value": [-60, 0, 0]},
                                                {"time": 0.6, "value": [0, 0, 0]}]}]}]},
        {"type": "PlayerMovement", "RunSpeed": 6, "anim": ref("player", "Animator"),
         "JumpButton": ref("jump", "FixedButton"), "jumpRange": [0, 1, 0], "jumpForce": 5.5,
         "LJoystick": ref("moveArea", "FloatingJoystick"), "GarudGravity": 3,
         "UpBtn": ref("up", "FixedButton"), "DownBtn": ref("down", "FixedButton"),
         "joy": ref("moveArea", "JoystickMan"),
         "Garuda": ref("player", "RigidBody"), "MoveSpeed": 14, "MaxHeight": 28, "MinHeight": 6,
         "RJoystick": ref("flightStick", "FixedJoystick"), "turnForce": 3, "ForwardForce": 9,
         "ForwardTiltForce": 12, "TurnTiltForce": 25, "TurnTiltForcePercent": 0.6,
         "GarudCam": ref("mainCamera")},
        {"type": "StoneThrow", "InstanceBall": {"template": "Stone"}, "Hand": ref("hand"), "throwForce": 2.2},
    ], [
        obj("Torso", [mesh("capsule", SHIRT)], position=[0, 1.15, 0], scale=[0.5, 0.38, 0.32]),
        obj("Head", [mesh("sphere", SKIN)], position=[0, 1.72, 0], scale=[0.38, 0.4, 0.38], children=[
            obj("Hair", [mesh("sphere", [0.2, 0.12, 0.06, 1])], position=[0, 0.2, -0.05], scale=[1.05, 0.7, 1.05])]),
        limb("Left arm", (-0.33, 1.45, 0), 0.62, 0.16, SKIN),
        limb("Right arm", (0.33, 1.45, 0), 0.62, 0.16, SKIN, children=[hand]),
        limb("Left leg", (-0.13, 0.78, 0), 0.74, 0.2, TROUSERS),
        limb("Right leg", (0.13, 0.78, 0), 0.74, 0.2, TROUSERS),
        obj("Look target", [], position=[0, 1.6, 0], id="lookTarget"),
        garuda_mount(),
        obj("Eyes", [{"type": "CamCollision", "Camera": ref("rig"), "maxDistanceCam": 6, "mask": CAMERA_MASK,
                      "radius": 0.25, "RayLength": 6}], position=[0, 1.6, 0]),
    ], id="player", tag="Player", layer=PLAYER_LAYER, position=[x, y, z])


GOLD = [0.98, 0.72, 0.12, 1]
FEATHER = [0.85, 0.22, 0.12, 1]


def wing(name, side):
    # The pivot sits at the shoulder, so the flap clip turns the wing there.
    return obj(name, [], [obj("Feathers", [mesh("cube", FEATHER)], position=[side * 1.3, 0, 0],
                              scale=[2.6, 0.12, 1.1]),
                          obj("Tip", [mesh("cube", GOLD)], position=[side * 2.75, 0, -0.1], scale=[0.6, 0.1, 0.8])],
               position=[side * 0.45, 0.35, 0])


def garuda_mount():
    flap = {"name": "Flap", "parameter": "resting", "when": False, "length": 0.8, "loop": True, "tracks": [
        {"path": side, "rotation": [{"time": t, "value": [0, 0, sign * a]} for t, a in
                                    ((0, 25), (0.4, -30), (0.8, 25))]}
        for side, sign in (("Left wing", -1), ("Right wing", 1))]}
    return obj("Garuda", [{"type": "Animator", "parameters": [{"name": "resting", "type": "bool"}],
                           "clips": [flap]}], [
        obj("Body", [mesh("sphere", GOLD)], position=[0, 0.2, 0], scale=[1.1, 0.7, 2.0]),
        obj("Neck", [mesh("capsule", GOLD)], position=[0, 0.6, 0.9], rotation=[40, 0, 0], scale=[0.35, 0.45, 0.35]),
        obj("Head", [mesh("sphere", FEATHER)], position=[0, 1.0, 1.25], scale=[0.5, 0.5, 0.55]),
        obj("Beak", [mesh("cube", [0.95, 0.55, 0.1, 1])], position=[0, 0.95, 1.6], rotation=[15, 0, 0],
            scale=[0.16, 0.14, 0.45]),
        obj("Tail", [mesh("cube", FEATHER)], position=[0, 0.25, -1.3], rotation=[-15, 0, 0], scale=[0.9, 0.1, 1.2]),
        wing("Left wing", -1),
        wing("Right wing", 1),
    ], id="garuda", position=[0, -0.55, 0], active=False)


def settings_panel():
    white = (1, 1, 1, 1)
    dark = (0.25, 0.15, 0.05, 1)
    # An opaque rounded card over a veil that dims the HUD and takes every pointer, so
    # nothing under the open panel can be used.
    veil = obj("Veil", [{"type": "Image", "color": [0.02, 0.05, 0.03, 0.55]}],
               rect=rect((0.5, 0.5), (0.5, 0.5), size=(12000, 12000)))
    card = obj("Card", [{"type": "Image", "color": [0.98, 0.92, 0.7, 1], "cornerRadius": 36, "shadowSize": 28}],
               rect=rect((0, 0), (1, 1), size=(0, 0)))
    return obj("Settings panel", [], [
        veil,
        card,
        label("Title", "Settings", 64, rect((0.5, 1), (0.5, 1), (0, -60), (600, 90)), color=dark),
        label("Look label", "Look speed", 40, rect((0, 1), (0, 1), (170, -170), (280, 60)), color=dark),
        obj("Look slider", [{"type": "Image", "color": [0.55, 0.45, 0.3, 1], "cornerRadius": 20},
                            {"type": "Slider", "minValue": 1, "maxValue": 10, "value": 5,
                             "fillRect": ref("senFill"), "handleRect": ref("senHandle"),
                             "onValueChanged": [{"target": "controller", "component": "UIManager",
                                                 "call": "CamSensitivity"}]}], [
            obj("Fill", [{"type": "Image", "color": [0.85, 0.35, 0.15, 1], "raycastTarget": False,
                          "cornerRadius": 20}],
                rect=rect((0, 0), (0.5, 1), size=(0, 0)), id="senFill"),
            obj("Handle", [{"type": "Image", "color": [0.3, 0.2, 0.1, 1], "raycastTarget": False,
                            "cornerRadius": 35, "shadowSize": 10}],
                rect=rect((0.5, 0.5), (0.5, 0.5), size=(70, 70)), id="senHandle"),
        ], rect=rect((0, 1), (0, 1), (560, -170), (440, 40)), id="senSlider"),
        label("Look value", "50", 44, rect((0, 1), (0, 1), (850, -170), (100, 60)), color=dark, id="senValue"),
        label("Steer label", "Fly with", 40, rect((0, 1), (0, 1), (170, -280), (280, 60)), color=dark),
        button("Joystick", "joystickButton", "Stick", rect((0, 1), (0, 1), (450, -280), (220, 90)),
               [1, 1, 1, 1], [{"type": "Button", "onClick": [
                   {"target": "controller", "component": "UIManager", "call": "JoystickControls"}]}]),
        button("Tilt", "tiltButton", "Tilt", rect((0, 1), (0, 1), (700, -280), (220, 90)),
               [1, 1, 1, 1], [{"type": "Button", "onClick": [
                   {"target": "controller", "component": "UIManager", "call": "TiltControls"}]}]),
        label("Sound label", "Sound", 40, rect((0, 1), (0, 1), (170, -390), (280, 60)), color=dark),
        button("Sound on", "soundOnButton", "On", rect((0, 1), (0, 1), (450, -390), (220, 90)),
               [0.2, 0.6, 0.3, 1], [{"type": "Button", "onClick": [
                   {"target": "controller", "component": "UIManager", "call": "SoundOn"}]}]),
        button("Sound off", "soundOffButton", "Off", rect((0, 1), (0, 1), (700, -390), (220, 90)),
               [0.6, 0.25, 0.2, 1], [{"type": "Button", "onClick": [
                   {"target": "controller", "component": "UIManager", "call": "SoundOff"}]}]),
        obj("Sound on icon", [{"type": "Image", "sprite": "icon:sound_on", "color": [0.15, 0.45, 0.22, 1],
                               "preserveAspect": True, "raycastTarget": False}],
            rect=rect((0, 1), (0, 1), (900, -390), (90, 80)), id="soundOnIcon"),
        obj("Sound off icon", [{"type": "Image", "sprite": "icon:sound_off", "color": [0.6, 0.2, 0.15, 1],
                                "preserveAspect": True, "raycastTarget": False}],
            rect=rect((0, 1), (0, 1), (900, -390), (90, 80)), id="soundOffIcon", active=False),
        button("Close", "closeSettings", "Close", rect((0.5, 0), (0.5, 0), (0, 70), (260, 90)),
               [0.85, 0.35, 0.15, 1], [{"type": "Button", "onClick": [
                   {"target": "controller", "component": "UIManager", "call": "CloseSettings"}]}]),
    ], rect=rect((0.5, 0.5), (0.5, 0.5), size=(1040, 620)), id="settingsPanel", active=False)


def hud():
    clear = [1, 1, 1, 0.01]
    move_hint = obj("Hint", [{"type": "Image", "color": [1, 1, 1, 0.18]}],
                    [label("Label", "Run", 40, rect((0, 0), (1, 1), size=(0, 0)), color=(1, 1, 1, 0.8))],
                    rect=rect((0, 0), (0, 0), (260, 260), (200, 200)))
    # The stick's base lives on a layer of its own in the area, whose group ignores the
    # area's fading (JoystickMan), so the base and handle stay in sight while the stick
    # is used; neither takes pointers. In flight the area is put away with both.
    base = obj("Base", [{"type": "Image", "color": [1, 1, 1, 0.35], "raycastTarget": False}],
               [obj("Handle", [{"type": "Image", "color": [1, 1, 1, 0.85], "raycastTarget": False}],
                    rect=rect((0.5, 0.5), (0.5, 0.5), size=(110, 110)), id="handle")],
               rect=rect((0, 0), (0, 0), (260, 260), (240, 240)), id="stickBase")
    stick_layer = obj("Stick layer", [{"type": "CanvasGroup", "ignoreParentGroups": True, "blocksRaycasts": False}],
                      [base], rect=rect((0, 0), (1, 1), size=(0, 0)))
    move_area = obj("Move area", [
        {"type": "Image", "color": clear},
        {"type": "CanvasGroup"},
        {"type": "FloatingJoystick", "background": ref("stickBase"), "handle": ref("handle"), "deadZone": 0.1},
        {"type": "JoystickMan"},
    ], [move_hint, stick_layer], rect=rect((0, 0), (0.45, 1), size=(0, 0)), id="moveArea")
    # The jump button stands on the camera's touch field, which a flight puts away:
    # there is no jumping in the air, so the button goes with it.
    jump = button("Jump", "jump", "Jump", rect((1, 0), (1, 0), (-420, 120), (180, 180)), [0.2, 0.6, 0.3, 0.9],
                  [{"type": "FixedButton"}])
    touch = obj("Touch field", [{"type": "Image", "color": clear}, {"type": "FixedTouchField"}], [jump],
                rect=rect((0.45, 0), (1, 1), size=(0, 0)), id="touchField")
    # The flight stick takes the camera field's place in flight; its base stays put.
    flight_stick = obj("Flight stick", [
        {"type": "Image", "color": clear},
        {"type": "FixedJoystick", "background": ref("flightBase"), "handle": ref("flightHandle"), "deadZone": 0.1},
    ], [obj("Base", [{"type": "Image", "color": [1, 1, 1, 0.35], "raycastTarget": False}],
            [obj("Handle", [{"type": "Image", "color": [1, 1, 1, 0.85], "raycastTarget": False}],
                 rect=rect((0.5, 0.5), (0.5, 0.5), size=(110, 110)), id="flightHandle"),
             label("Label", "Fly", 36, rect((0.5, 0), (0.5, 0), (0, -30), (200, 50)))],
            rect=rect((0, 0), (0, 0), (250, 440), (240, 240)), id="flightBase")],
        rect=rect((0.55, 0), (1, 0.75), size=(0, 0)), id="flightStick", active=False)
    counts = obj("Counts", [{"type": "Image", "color": list(PLATE), "raycastTarget": False, "cornerRadius": 40,
                             "shadowSize": 14}], [
        label("Pots label", "Pots", 40, rect((0, 0), (0, 1), (90, 0), (170, 0))),
        label("Collected", "0", 52, rect((0, 0), (0, 1), (210, 0), (90, 0)), color=BUTTER, id="collected"),
        label("Of", "of", 36, rect((0, 0), (0, 1), (280, 0), (60, 0))),
        label("Total", "0", 52, rect((0, 0), (0, 1), (350, 0), (90, 0)), id="total"),
        label("Score label", "Score", 40, rect((0, 0), (0, 1), (470, 0), (150, 0))),
        obj("Score", [{"type": "Text", "text": "0", "fontSize": 52, "color": BUTTER, "alignment": "MiddleLeft",
                       "fontStyle": "Bold"}, {"type": "ScoreText"}],
            rect=rect((0, 0), (0, 1), (630, 0), (120, 0)), id="score"),
    ], rect=rect((0.5, 1), (0.5, 1), (0, -60), (720, 90)))
    # The level is won before every pot is broken: the goal line says how many it takes.
    goal = obj("Goal", [{"type": "Image", "color": list(PLATE), "raycastTarget": False, "cornerRadius": 28,
                         "shadowSize": 10},
                        {"type": "Text", "text": f"Break {GOAL_POTS} pots to win!", "fontSize": 34,
                         "color": BUTTER, "alignment": "MiddleCenter", "fontStyle": "Bold"}],
               rect=rect((0.5, 1), (0.5, 1), (0, -140), (460, 60)), id="goal")
    return obj("HUD", [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}], [
        move_area,
        touch,
        flight_stick,
        counts,
        goal,
        obj("Cross", [{"type": "Image", "color": list(PLATE), "raycastTarget": False, "cornerRadius": 15}],
            [obj("Dot", [{"type": "Image", "color": [1, 1, 1, 0.95], "raycastTarget": False, "cornerRadius": 8}],
                 rect=rect((0.5, 0.5), (0.5, 0.5), size=(16, 16)))],
            rect=rect((0.5, 0.5), (0.5, 0.5), size=(30, 30)), id="cross"),
        label("Countdown", "", 60, rect((0.5, 1), (0.5, 1), (0, -215), (300, 80)), color=BUTTER,
              id="countdown", enabled_text=False),
        obj("PickUpText", [{"type": "Image", "color": list(PLATE), "raycastTarget": False, "cornerRadius": 40,
                             "shadowSize": 14},
                            {"type": "Text", "text": "A Garuda star! Walk into it to fly", "fontSize": 44,
                             "color": [1, 1, 1, 1], "alignment": "MiddleCenter", "fontStyle": "Bold"}],
            rect=rect((0.5, 1), (0.5, 1), (0, -250), (900, 90)), id="pickUpText", active=False),
        button("Back", "back", "Back", rect((0, 1), (0, 1), (140, -60), (240, 90)), [0.2, 0.2, 0.25, 0.8],
               [{"type": "Button"}], size=40),
        button("Throw", "throw", "Throw", rect((1, 0), (1, 0), (-170, 170), (220, 220)), [0.85, 0.35, 0.15, 0.9],
               [{"type": "Button", "onClick": [{"target": "player", "component": "StoneThrow",
                                                 "call": "CreateBall"}]}]),
        button("Settings", "settingsButton", "Settings", rect((0, 1), (0, 1), (430, -60), (300, 90)),
               [0.2, 0.2, 0.25, 0.8], [{"type": "Button", "onClick": [
                   {"target": "controller", "component": "UIManager", "call": "OpenSettingPanel"}]}], size=40),
        button("Restart", "restart", "Restart", rect((0, 1), (0, 1), (155, -170), (270, 90)),
               [0.2, 0.2, 0.25, 0.8], [{"type": "Button", "onClick": [
                   {"target": "controller", "component": "UIManager", "call": "RestartLevel"}]}], size=40),
        button("Respawn", "respawn", "Respawn", rect((0, 1), (0, 1), (440, -170), (260, 90)),
               [0.2, 0.2, 0.25, 0.8], [{"type": "Button", "onClick": [
                   {"target": "controller", "component": "UIManager", "call": "Respwan"}]}], size=40),
        button("Ride", "ride", f"Ride: {RIDE_PRICE} points", rect((1, 1), (1, 1), (-300, -60), (560, 90)),
               [0.75, 0.5, 0.05, 0.9], [{"type": "Button", "onClick": [
                   {"target": "controller", "component": "GarudVahana", "call": "GarudaPowerUp"}]}]),
        button("Up", "up", "Up", rect((1, 0), (1, 0), (-170, 560), (160, 140)), [0.3, 0.3, 0.7, 0.9],
               [{"type": "FixedButton"}], active=False),
        button("Down", "down", "Down", rect((1, 0), (1, 0), (-170, 400), (160, 140)), [0.3, 0.3, 0.7, 0.9],
               [{"type": "FixedButton"}], active=False),
        settings_panel(),
    ], rect={}, id="hud")


def win_canvas():
    return obj("Win canvas", [{"type": "Canvas", "sortingOrder": 5, "referenceResolution": [1920, 1080],
                               "matchWidthOrHeight": 1}], [
        obj("Shade", [{"type": "Image", "color": [0, 0, 0, 0.55]}], rect=rect((0, 0), (1, 1), size=(0, 0))),
        obj("Panel", [{"type": "Image", "color": [0.98, 0.9, 0.6, 1], "cornerRadius": 36, "shadowSize": 28}], [
            label("Title", "Well done!", 96, rect((0.5, 1), (0.5, 1), (0, -110), (800, 140)),
                  color=(0.45, 0.2, 0.05, 1)),
            label("Message", "You broke enough butter pots.", 48, rect((0.5, 0.5), (0.5, 0.5), (0, 10), (820, 90)),
                  color=(0.3, 0.15, 0.05, 1)),
            button("Home", "winHome", "Back to the games", rect((0.5, 0), (0.5, 0), (0, 100), (560, 120)),
                   [0.85, 0.35, 0.15, 1], [{"type": "Button", "onClick": [
                       {"target": "controller", "component": "LevelManager", "call": "HomeButton"}]}]),
        ], rect=rect((0.5, 0.5), (0.5, 0.5), size=(960, 560))),
    ], rect={}, id="win", active=False)


def edges():
    """Walls along the ground's edges, seen by nothing but bodies: the player stays over
    the village on foot, on the ride and in flight. Their layer is one the camera's
    obstruction test leaves out."""
    # From far under the ground to high over the flight band: a player who got under the
    # ground still meets them.
    bottom, top, thick = -60.0, 80.0, WALL_THICK
    tall = top - bottom
    reach = WALL_HALF + thick / 2
    length = 2 * WALL_HALF + 2 * thick
    sides = [("North edge", (0, reach), (length, thick)), ("South edge", (0, -reach), (length, thick)),
             ("East edge", (reach, 0), (thick, length)), ("West edge", (-reach, 0), (thick, length))]
    return obj("Edges", [], [obj(name, [{"type": "BoxCollider", "size": [w, tall, d]}],
                                 position=[x, (top + bottom) / 2, z], layer=IGNORE_RAYCAST_LAYER)
                             for name, (x, z), (w, d) in sides])


def scene():
    houses = [
        house(1, -9, 9, 20, (4.5, 2.6, 4), [0.95, 0.88, 0.75, 1], [0.7, 0.2, 0.15, 1]),
        house(2, 9, 10, -15, (4, 2.4, 4.5), [0.9, 0.85, 0.95, 1], [0.35, 0.25, 0.6, 1]),
        house(3, -14, -4, 80, (5, 2.8, 4), [0.95, 0.8, 0.7, 1], [0.55, 0.3, 0.1, 1]),
        house(4, 14, -5, -80, (4.5, 2.5, 4), [0.85, 0.95, 0.85, 1], [0.2, 0.45, 0.25, 1]),
        house(5, 0, 17, 0, (6, 3, 4.5), [0.98, 0.95, 0.85, 1], [0.75, 0.3, 0.1, 1]),
        house(6, -6, -17, 170, (4, 2.4, 4), [0.9, 0.9, 0.8, 1], [0.6, 0.15, 0.2, 1]),
        house(7, 8, -18, 190, (4.5, 2.6, 4), [0.95, 0.85, 0.8, 1], [0.3, 0.3, 0.5, 1]),
    ]
    trees = [tree(i + 1, x, z, t) for i, (x, z, t) in enumerate([
        (-4, 4, 2.4), (5, 5, 2.2), (-18, 12, 3), (19, 13, 2.8), (-22, -14, 3.2), (21, -16, 2.6),
        (-3, 26, 3), (12, 26, 2.5), (-28, 6, 3.4), (28, 2, 3), (0, -26, 2.8), (-15, 24, 2.7),
        (24, 24, 3.1), (-26, 28, 2.9)])]
    # The market in front of the start, then pots about the village and on the hills.
    market = [(-2.4, -4, 10), (0, -4.5, 10), (2.4, -4, 10), (-1.2, -2.2, 20), (1.2, -2.2, 20),
              (-3.2, -1.2, 10), (3.2, -1.2, 10), (0, -0.4, 30), (-2, 0.8, 10), (2, 0.8, 10)]
    scattered = [(-9, 5.5, 20), (9, 6.5, 20), (-11, -1, 10), (11, -1.5, 10), (0, 13, 30), (-6, -13, 20),
                 (8, -14, 20), (-17, 9, 30), (18, 9, 30), (26, 21, 50), (-24, 25, 50), (-20, -11, 20),
                 (20, -12, 20), (3, 22, 40)]
    pots = [pot(i + 1, x, z, s) for i, (x, z, s) in enumerate(market + scattered)]

    controller = obj("GameController", [
        {"type": "ScreenManager", "portrait": False},
        {"type": "ScoreCounter", "maxPots": ref("total", "Text"), "collectedPotsText": ref("collected", "Text"),
         "FinalScore": GOAL_POTS},
        {"type": "LevelManager", "WinCanvas": ref("win"), "BackButton": ref("back", "Button"),
         "GameAudio": ref("controller", "AudioSource")},
        {"type": "TPPAnalytics"},
        {"type": "GarudPowerUp", "GarudVahanaStar": {"template": "Star"}, "Player": ref("player"),
         "RequiredScore": 3, "CollectText": ref("pickUpText")},
        {"type": "PowerUp", "GarudaVahana": ref("garuda"), "Player": ref("player"),
         "InstanceBall": {"template": "Bullet"}, "Hand": ref("hand"), "MaxPowerUpTime": 20, "PowerUpTime": 20,
         "GarudaHeight": 8, "nextBallTime": 0.1, "Timer": 0.35, "burstSpeed": 4,
         "TppCam": ref("rig", "ThirdPersonCamera"), "Ljoystick": ref("moveArea"), "Rjoystick": ref("flightStick"),
         "TouchFiled": ref("touchField"), "CollectText": ref("pickUpText"), "StartTime": 21,
         "TimerUi": ref("countdown")},
        {"type": "GarudVahana", "GarudaVahan": ref("garuda"), "Player": ref("player"),
         "Ball": {"template": "Bullet"}, "Hand": ref("hand")},
        {"type": "PowerUpManager", "GarudPrice": RIDE_PRICE, "garudaTime": 10},
        {"type": "TPPScreenMan"},
        {"type": "UIManager", "Player": ref("player"), "senSlider": ref("senSlider", "Slider"),
         "sliderVal": ref("senValue", "Text"), "TppCam": ref("rig", "ThirdPersonCamera"),
         "panel": ref("settingsPanel"), "crossHair": ref("cross"), "SoundOffImg": ref("soundOffIcon"),
         "SoundOnImg": ref("soundOnIcon"),
         "ControlButtons": [ref("joystickButton", "Image"), ref("tiltButton", "Image")],
         "SelectedColors": [1, 0.8, 0.2, 1], "DEfaultColor": [1, 1, 1, 1]},
        {"type": "AudioSource", "clip": "sounds/garden_idle.wav", "playOnAwake": True, "loop": True},
    ], tag="GameController", id="controller")

    rig = obj("Camera rig", [
        {"type": "ThirdPersonCamera", "target": ref("lookTarget"), "dstFromTarget": 6, "pitch": 2,
         "currentRotation": [2, 0, 0], "smoothingFactor": 0.05, "TouchField": ref("touchField", "FixedTouchField"),
         "Garuda": ref("garuda"), "DstFromTargetForce": 0.1, "RotationForce": 0.1, "Garudcamera": ref("mainCamera")},
    ], [obj("Main Camera", [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 400,
                             "backgroundColor": [0.55, 0.75, 0.95, 1]}], tag="MainCamera", id="mainCamera")],
        id="rig", position=[0, 3, -20])

    templates = {
        "Stone": obj("Stone", [
            {"type": "MeshRenderer", "mesh": "sphere", "color": [0.5, 0.5, 0.52, 1]},
            {"type": "SphereCollider", "radius": 0.5},
            {"type": "RigidBody", "mass": 0.1},
            {"type": "CollisionDetect"},
        ], tag="Stone", layer=PLAYER_LAYER, scale=[0.24, 0.24, 0.24]),
        # Bullets wait in the hand as kinematic bodies until they are fired. They are
        # triggers: they leave from inside the rider without shoving it, and break and
        # knock the pots they pass through.
        "Bullet": obj("Bullet", [
            {"type": "MeshRenderer", "mesh": "sphere", "color": [1, 0.85, 0.2, 1]},
            {"type": "SphereCollider", "radius": 0.5, "isTrigger": True},
            {"type": "RigidBody", "mass": 0.1, "isKinematic": True, "useGravity": False},
            {"type": "CollisionDetect"},
        ], tag="Stone", layer=PLAYER_LAYER, scale=[0.5, 0.5, 0.5]),
        # High enough to be seen from afar; its reach meets a player on the ground below it.
        "Star": obj("Star", [
            {"type": "RigidBody", "isKinematic": True, "useGravity": False},
            {"type": "SphereCollider", "isTrigger": True, "radius": 6},
            {"type": "PowerUpActivator", "PickUpTime": 25},
        ], [obj("Glow", [mesh("sphere", [1, 0.95, 0.4, 1])], scale=[1.6, 1.6, 1.6]),
            obj("Ray 1", [mesh("cube", GOLD)], scale=[3.2, 0.35, 0.35]),
            obj("Ray 2", [mesh("cube", GOLD)], scale=[0.35, 3.2, 0.35]),
            obj("Ray 3", [mesh("cube", GOLD)], rotation=[0, 0, 45], scale=[2.6, 0.3, 0.3]),
            obj("Ray 4", [mesh("cube", GOLD)], rotation=[0, 0, -45], scale=[2.6, 0.3, 0.3])]),
        "Splash": obj("Splash", [{"type": "ParticleBurst", "duration": 1.2, "removeWhenDone": True, "count": 30,
                                  "speed": 2.5, "size": 0.12, "color": BUTTER}]),
    }
    return {
        "name": "Adventure",
        "templates": templates,
        "objects": [
            controller,
            obj("Sun", [{"type": "Light", "color": [1, 0.96, 0.88, 1], "intensity": 1.0}], rotation=[50, 30, 0]),
            obj("Ground", [mesh("meshes/village_ground.gltf", [0.45, 0.68, 0.3, 1]), {"type": "MeshCollider"}]),
            obj("Houses", [], houses),
            obj("Trees", [], trees),
            obj("Pots", [], pots),
            edges(),
            player((0, -10)),
            rig,
            hud(),
            win_canvas(),
        ],
    }


def main():
    write_ground()
    out = CONTENT / "scenes" / "Adventure.scene.json"
    out.write_text(json.dumps(scene_look.apply(scene()), indent=1) + "\n")


if __name__ == "__main__":
    main()
