#!/usr/bin/env python3
"""Writes content/scenes/VizTemple.scene.json, the temple: edit this script and run it
rather than the scene file.

    python3 tools/make_temple.py

The manager object, its canvases and the first-person body come from
content/scenes/VizGarden.scene.json (the visualisation scenes share their controls and
canvases), renamed for the temple and its Lamps game; everything else is built here from
primitives. The narration's length (content/sounds/temple_narration.wav, written by
tools/make_narration.sh) sets how long the narration phase lasts.
"""
import copy
import json
import os
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_look  # noqa: E402  the game's one look, applied last

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")
G = json.load(open(os.path.join(SCENES, "VizGarden.scene.json")))
with wave.open(os.path.join(ROOT, "content", "sounds", "temple_narration.wav"), "rb") as w:
    ENTRY_TIME = round(w.getnframes() / w.getframerate() + 0.3, 1)

def find(o, name):
    if o['name'] == name: return o
    for c in o.get('children', []):
        r = find(c, name)
        if r: return r

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, **kw):
    o = {"name": name}
    if 'id' in kw: o['id'] = kw.pop('id')
    o.update(kw)
    if pos is not None: o['position'] = pos
    if rot is not None: o['rotation'] = rot
    if scale is not None: o['scale'] = scale
    if comps: o['components'] = comps
    if children: o['children'] = children
    return o

def mesh(shape, color): return {"type": "MeshRenderer", "mesh": shape, "color": color}
def part(name, shape, pos, scale, color, rot=None, collider=None, **kw):
    comps = [mesh(shape, color)]
    if collider == 'box': comps.append({"type": "BoxCollider"})
    return obj(name, pos, rot, scale, comps, **kw)

STONE = [0.86, 0.78, 0.62, 1]
STONE_DARK = [0.72, 0.62, 0.48, 1]
RED = [0.72, 0.26, 0.18, 1]
ROOF = [0.78, 0.36, 0.2, 1]
GOLD = [0.98, 0.78, 0.22, 1]
WOOD = [0.48, 0.28, 0.14, 1]
CLAY = [0.66, 0.36, 0.2, 1]
DARK = [0.2, 0.16, 0.14, 1]
FLAME = [1.0, 0.62, 0.12, 1]
BRONZE = [0.8, 0.58, 0.24, 1]

# ---- the temple ----
steps = obj("Steps", children=[
    part("Step 1", "cube", [0, 0.15, 0], [8, 0.3, 7], STONE_DARK, collider='box'),
    part("Step 2", "cube", [0, 0.45, 0.2], [7.2, 0.3, 6.4], STONE, collider='box'),
    part("Step 3", "cube", [0, 0.75, 0.4], [6.4, 0.3, 5.8], STONE_DARK, collider='box'),
])
pillars = []
for i, (x, z) in enumerate([(-2.8, -2.1), (2.8, -2.1), (-2.8, 0.4), (2.8, 0.4), (-2.8, 2.8), (2.8, 2.8)]):
    pillars.append(obj(f"Pillar {i+1}", [x, 0.9, z], children=[
        part("Base", "cube", [0, 0.1, 0], [0.8, 0.2, 0.8], STONE_DARK),
        part("Shaft", "cylinder", [0, 1.6, 0], [0.5, 1.4, 0.5], RED),
        part("Capital", "cube", [0, 3.1, 0], [0.8, 0.2, 0.8], STONE_DARK),
    ], comps=[{"type": "BoxCollider", "center": [0, 1.6, 0], "size": [0.6, 3.2, 0.6]}]))
# the inner room with a doorway in its front wall (z = -1.5)
cella = obj("Sanctum", [0, 0.9, 0], children=[
    part("Back wall", "cube", [0, 1.6, 2.2], [3.8, 3.2, 0.2], STONE, collider='box'),
    part("Left wall", "cube", [-1.8, 1.6, 0.35], [0.2, 3.2, 3.7], STONE, collider='box'),
    part("Right wall", "cube", [1.8, 1.6, 0.35], [0.2, 3.2, 3.7], STONE, collider='box'),
    part("Front left", "cube", [-1.25, 1.6, -1.5], [1.1, 3.2, 0.2], STONE, collider='box'),
    part("Front right", "cube", [1.25, 1.6, -1.5], [1.1, 3.2, 0.2], STONE, collider='box'),
    part("Lintel", "cube", [0, 2.8, -1.5], [1.4, 0.8, 0.2], STONE),
    part("Shrine light", "sphere", [0, 1.2, 1.6], [0.5, 0.5, 0.5], GOLD),
])
door = obj("Door", [0, 0.9, -1.5], id="door", layer=2, comps=[
    {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.2, -3.6], "size": [4, 2.4, 4]},
    {"type": "AnimPlay", "proximityAnim": "open"},
    {"type": "Animator", "states": ["Start"], "parameters": [{"name": "open", "type": "bool"}],
     "clips": [{"name": "Open", "parameter": "open", "length": 1.5, "release": "reverse",
                "tracks": [{"path": "Hinge", "rotation": [{"time": 0, "value": [0, 0, 0]},
                                                          {"time": 1.5, "value": [0, -100, 0]}]}]}]},
], children=[
    obj("Hinge", [-0.7, 0, 0], children=[
        part("Panel", "cube", [0.7, 1.1, 0], [1.4, 2.2, 0.12], WOOD),
        part("Knob", "sphere", [1.2, 1.1, -0.1], [0.14, 0.14, 0.14], GOLD),
    ]),
])
roof = obj("Roof", [0, 0, 0.35], children=[
    part("Slab", "cube", [0, 4.25, 0], [7.0, 0.3, 6.6], STONE_DARK),
    part("Tier 1", "cube", [0, 4.8, 0], [5.2, 0.8, 4.8], ROOF),
    part("Tier 2", "cube", [0, 5.6, 0], [4.0, 0.8, 3.6], STONE),
    part("Tier 3", "cube", [0, 6.4, 0], [2.8, 0.8, 2.4], ROOF),
    part("Tier 4", "cube", [0, 7.2, 0], [1.6, 0.8, 1.4], STONE),
    part("Kalash", "sphere", [0, 7.95, 0], [0.8, 0.8, 0.8], GOLD),
    part("Pole", "cylinder", [0, 8.6, 0], [0.08, 0.4, 0.08], GOLD),
])
rays = [part(f"Ray {i+1}", "cube", [0, 0, 0], [0.16, 1.5, 0.08], GOLD, rot=[0, 0, a]) for i, a in enumerate([0, 60, 120])]
star = obj("Star", [0, 9.75, 0.35], id="star", comps=[{"type": "StarRotation"}],
           children=rays + [part("Heart", "sphere", [0, 0, -0.02], [0.4, 0.4, 0.12], [1, 0.92, 0.5, 1])])
bell = obj("Bell", [1.9, 4.1, -2.2], id="bell", comps=[
    {"type": "BoxCollider", "center": [0, -0.6, 0], "size": [0.8, 1.4, 0.8]},
    {"type": "Interact", "onClick": [
        {"target": "bell", "component": "Animator", "call": "SetTrigger", "arg": "ring"},
        {"target": "bell", "component": "AudioSource", "call": "Play"}]},
    {"type": "Animator", "states": ["Start"], "parameters": [{"name": "ring", "type": "trigger"}],
     "clips": [{"name": "Swing", "parameter": "ring", "length": 1.6,
                "tracks": [{"path": "Swing", "rotation": [
                    {"time": 0, "value": [0, 0, 0]}, {"time": 0.35, "value": [0, 0, 28]},
                    {"time": 0.8, "value": [0, 0, -20]}, {"time": 1.2, "value": [0, 0, 10]},
                    {"time": 1.6, "value": [0, 0, 0]}]}]}]},
    {"type": "AudioSource", "clip": "sounds/temple_bell.wav", "playOnAwake": False},
], children=[
    obj("Swing", children=[
        part("Rope", "cylinder", [0, -0.25, 0], [0.05, 0.25, 0.05], WOOD),
        part("Cup", "sphere", [0, -0.85, 0], [0.6, 0.7, 0.6], BRONZE),
        part("Rim", "cylinder", [0, -1.15, 0], [0.66, 0.05, 0.66], BRONZE),
        part("Clapper", "sphere", [0, -1.3, 0], [0.16, 0.16, 0.16], DARK),
    ]),
])

def figure(name, x, ident):
    return obj(name, [x, 0, -4.7], id=ident, comps=[
        {"type": "BoxCollider", "center": [0, 1.0, 0], "size": [1.0, 2.0, 1.0]},
        {"type": "Stand"},
        {"type": "Animator", "states": ["Start"], "parameters": [{"name": "stand", "type": "bool"}],
         "clips": [{"name": "Stand up", "parameter": "stand", "length": 0.8, "release": "reverse",
                    "tracks": [
                        {"path": "Body", "position": [{"time": 0, "value": [0, 0.45, 0]}, {"time": 0.8, "value": [0, 0.8, 0]}],
                         "scale": [{"time": 0, "value": [0.7, 0.45, 0.6]}, {"time": 0.8, "value": [0.6, 0.8, 0.5]}]},
                        {"path": "Head", "position": [{"time": 0, "value": [0, 1.15, 0]}, {"time": 0.8, "value": [0, 1.9, 0]}]}]}]},
    ], children=[
        part("Seat", "cube", [0, 0.1, 0.1], [1.0, 0.2, 1.0], STONE_DARK),
        part("Body", "capsule", [0, 0.45, 0], [0.7, 0.45, 0.6], [0.95, 0.55, 0.15, 1]),
        part("Head", "sphere", [0, 1.15, 0], [0.45, 0.45, 0.45], [0.85, 0.62, 0.45, 1]),
    ])

LAMPS = {1: [(-1.9, 0.3, -3.25), (0, 0.3, -3.25), (1.9, 0.3, -3.25)],
         2: [(-4.6, 0, -3.0), (4.6, 0, -3.0), (-4.6, 0, 1.0), (4.6, 0, 1.0), (0, 0.9, -2.6)]}
lamps = []
level_refs = {1: [], 2: []}
n = 0
for level, spots in LAMPS.items():
    for (x, y, z) in spots:
        n += 1
        flame = f"flame{n}"
        wick = f"wick{n}"
        level_refs[level].append({"ref": wick})
        lamps.append(obj(f"Lamp {n}", [x, y, z], children=[
            part("Stand", "cylinder", [0, 0.25, 0], [0.18, 0.25, 0.18], CLAY),
            part("Bowl", "sphere", [0, 0.55, 0], [0.5, 0.2, 0.5], CLAY),
            part("Flame", "sphere", [0, 0.75, 0], [0.2, 0.32, 0.2], FLAME, id=flame, active=False),
            obj("Wick", [0, 0.72, 0], None, [0.28, 0.28, 0.28], id=wick, comps=[
                mesh("sphere", DARK),
                {"type": "Interact", "onClick": [{"target": flame, "call": "SetActive", "arg": True}]},
                {"type": "Coin", "clickable": True},
                {"type": "SphereCollider", "radius": 1.2}]),
        ]))

temple = obj("Temple", id="temple", comps=[
    {"type": "Viz", "vizAudio": {"ref": "narration", "component": "AudioSource"},
     "idleAudio": {"ref": "idle", "component": "AudioSource"}, "scale": 1, "scanArea": 10, "entryTime": ENTRY_TIME},
    {"type": "Visualizer", "rotateSensitivty": [0.3, 0], "zoomThreshold": 2, "scaleSensitivity": 0.004,
     "minScale": 0.5, "maxScale": 2},
], children=[
    obj("Narration", id="narration", comps=[{"type": "AudioSource", "clip": "sounds/temple_narration.wav", "playOnAwake": False}]),
    obj("Idle", id="idle", comps=[{"type": "AudioSource", "clip": "sounds/temple_idle.wav", "playOnAwake": False, "loop": True}]),
    steps, obj("Pillars", children=pillars), cella, door, roof, star, bell,
    figure("Figure Left", -3.3, "figureLeft"), figure("Figure Right", 3.3, "figureRight"),
    obj("Lamps", children=lamps),
])

# ---- the manager and its canvas, from the garden ----
gm = copy.deepcopy(G['objects'][0])
comps = gm['components']
for c in comps:
    if c['type'] == 'VizManager':
        c['scaleSensitivity'] = 0  # the temple's Visualizer resizes it
    if c['type'] == 'CanvasManager':
        c['defaultObjective'] = "Ring the bell, wake the guardians, open the door"
    if c['type'] == 'BackKey':  # the treasure hunt's ways back stay in the garden
        c['controls'] = [b for b in c['controls'] if 'Treasure' not in b['ref']]
canvas = gm['children'][0]
# The garden's treasure hunt is not the temple's: its canvases, icon and templates stay out.
TREASURE = ("Treasure Canvas", "Treasure Win", "Treasure Icon")
def drop_treasure(o):
    if 'children' not in o: return
    o['children'] = [c for c in o['children'] if c['name'] not in TREASURE]
    for c in o['children']: drop_treasure(c)
drop_treasure(canvas)
controls_names = ["Move Stick", "Look Stick", "Jump", "Cross Hair", "Settings"]
controls = [c for c in canvas['children'] if c['name'] in controls_names]
rest = [c for c in canvas['children'] if c['name'] not in controls_names]
full = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
canvas['children'] = [obj("Controls", id="phoneControls", rect=full, children=controls)] + rest

text_changes = {"Loading the garden...": "Loading the temple...", "The Garden": "The Temple",
                "Looking for a surface...": "Point at the floor and tap to place the temple",
                "Back to the garden": "Back to the temple"}
def retext(o):
    for c in o.get('components', []):
        if c['type'] == 'Text' and c.get('text') in text_changes: c['text'] = text_changes[c['text']]
    for ch in o.get('children', []): retext(ch)
retext(canvas)
loading = find(canvas, "Loading")
loading['components'][0]['color'] = [0.45, 0.22, 0.12, 1]
placing = find(canvas, "Placing")
placing['rect'] = {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0.5], "anchoredPosition": [0, 130], "sizeDelta": [1500, 150]}
placing['components'][0]['color'] = [0.3, 0.15, 0.08, 0.75]
for lab in placing['children']:
    for c in lab['components']:
        if c['type'] == 'Text': c['fontSize'] = 54

# rename the coin game's canvases to the lamps
def rename(o, old, new):
    o['name'] = o['name'].replace(old, new)
    if 'id' in o: o['id'] = o['id'].replace('coins', 'lamps').replace('coin', 'lamp')
    for ch in o.get('children', []): rename(ch, old, new)
for c in canvas['children']:
    if c['name'] in ("Coins Canvas", "Coins Win"): rename(c, "Coins", "Lamps")
vizc = find(canvas, "Viz Canvas")
show = find(vizc, "Show")  # low on the screen, so the temple stays in view
show['rect']['anchoredPosition'] = [0, -340]  # its button clear of the caption plate
find(show, "Title")['components'][0]['fontSize'] = 80
find(show, "Title")['components'][0]['color'] = [0.36, 0.14, 0.06, 1]
# What a right click in augmented reality shows while the temple is paused.
objective = find(canvas, "Objective")
paused = copy.deepcopy(objective)
paused.update({"id": "pausedText", "name": "Paused", "active": False})
paused['rect']['anchoredPosition'] = [0, -170]
paused['components'][0].update({"text": "Paused: right-click to go on", "fontSize": 56})
canvas['children'].insert(canvas['children'].index(objective) + 1, paused)
for c in comps:
    if c['type'] == 'VizManager': c['displayText'] = {"ref": "pausedText", "component": "Text"}
icon = find(vizc, "Coins Icon"); icon['name'] = "Lamps Icon"; icon['id'] = "lampsIcon"
icon['components'][0].update({"sprite": "images/game_lamps.png", "color": [1, 1, 1, 1], "preserveAspect": True})
s = json.dumps(gm)
s = s.replace('Manager/Canvas/Coins ', 'Manager/Canvas/Lamps ')  # paths through the renamed canvases
s = s.replace('"coinsCanvas"', '"lampsCanvas"').replace('"coinsWin"', '"lampsWin"').replace('"coinsText"', '"lampsText"').replace('"coinGame"', '"lampGame"')
gm = json.loads(s)

# objects of the garden reused as they are, and the player with a second camera
player = copy.deepcopy(next(o for o in G['objects'] if o['name'] == 'Player'))
player['position'] = [0, 0, -20]
player['children'].append(obj("AR Camera", [0, 7, -6], [18, 0, 0], id="arCamera", tag="MainCamera", active=False,
                              comps=[{"type": "Camera", "backgroundColor": [0.2, 0.22, 0.26, 1]}]))
keep = {o['name']: copy.deepcopy(o) for o in G['objects']}
ground = keep['Ground']; ground['id'] = "ground"; ground['components'][0]['color'] = [0.5, 0.68, 0.36, 1]
floor = obj("Floor", [0, -0.5, 0], None, [60, 1, 60], id="floor", active=False,
            comps=[mesh("cube", [0.46, 0.44, 0.42, 1]), {"type": "BoxCollider"}])

lamp_game = obj("Lamps", id="lampGame", comps=[
    {"type": "CoinManager", "gameIcon": {"ref": "lampsIcon", "component": "Image"}, "number": 1, "gameName": "Lamps",
     "gameCanvas": {"ref": "lampsCanvas"}, "winCanvas": {"ref": "lampsWin"}, "levelText": {"ref": "levelText", "component": "Text"},
     "winText": {"ref": "winText", "component": "Text"}, "vizCanvas": {"ref": "vizCanvas"},
     "coinsText": {"ref": "lampsText", "component": "Text"}, "coinText": "Lamps lit: {collected} / {total}"},
    {"type": "Level", "number": 1, "objective": "Light the three lamps on the steps", "objects": level_refs[1]},
    {"type": "Level", "number": 2, "objective": "Light the five lamps around the temple", "objects": level_refs[2]},
])

placement = obj("Placement", id="placement", active=False, comps=[
    {"type": "ARPlacement", "findFloor": True, "detectionDelay": 0.5, "floorHeight": 0, "maxDistance": 200,
     "placementNode": {"ref": "anchor"}, "indicator": {"ref": "aim"},
     "onDetected": [{"target": "manager", "component": "CanvasManager", "call": "Detected"}],
     "onSpawn": [{"target": "manager", "component": "VizManager", "call": "Spawn", "arg": {"ref": "anchor"}}],
     "onPlaced": [{"target": "manager", "component": "CanvasManager", "call": "Placed"}]}],
    children=[obj("Anchor", id="anchor"),
              obj("Aim", id="aim", children=[
                  part("Ring", "cylinder", [0, 0.02, 0], [3, 0.02, 3], [1, 1, 1, 0.9]),
                  part("Dot", "cylinder", [0, 0.04, 0], [0.6, 0.02, 0.6], GOLD)])])

session = obj("Session", id="session", comps=[{"type": "ARSession",
    "phoneObjects": [{"ref": "phoneControls"}, {"ref": "view"}, {"ref": "settings"}, {"ref": "ground"}],
    "augmentedObjects": [{"ref": "arCamera"}, {"ref": "placement"}, {"ref": "floor"}],
    "onAugmented": [{"target": "manager", "component": "VizManager", "call": "SetAR", "arg": True}]}])

TEMPLATES = ("TapBurst", "Icon")  # the taps' burst and the game and level icons
scene = {"name": "VizTemple", "templates": {k: copy.deepcopy(v) for k, v in G['templates'].items() if k in TEMPLATES},
         "objects": [
    session, gm, keep['Sun'], ground, floor, temple, player, placement,
    keep['First Person Controls'], keep['Settings'], keep['Connectivity'], lamp_game]}
scene_look.apply(scene)
with open(os.path.join(SCENES, "VizTemple.scene.json"), "w") as f:
    json.dump(scene, f, indent=2)
    f.write("\n")
print("wrote content/scenes/VizTemple.scene.json")
