#!/usr/bin/env python3
"""Writes content/scenes/VizMarket.scene.json: the village market with its stalls, the
pair of scales and the loose weights, the vegetables hidden about the stalls, the two
games and the key sequence of four keys with its clock and closing panel.

The first-person body, the sticks, the settings panel and the loading and level panels
are taken from content/scenes/VizGarden.scene.json, so both scenes handle the same.
Run from anywhere after changing the tables below; the same input gives the same file.
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_look  # noqa: E402  the game's one look, applied last

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None, pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}

def stretch():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))

def node(name, r=None, comps=None, children=None, id=None, active=True, **kw):
    o = {}
    if id: o["id"] = id
    o["name"] = name
    if r is not None: o["rect"] = r
    if comps: o["components"] = comps
    if children: o["children"] = children
    if not active: o["active"] = False
    o.update(kw)
    return o

def text(s, size=40, color=(1, 1, 1, 1), align="MiddleCenter", **kw):
    c = {"type": "Text", "text": s, "fontSize": size, "color": list(color), "alignment": align}
    c.update(kw)
    return c

def image(color=(1, 1, 1, 1), sprite=None, raycast=True):
    c = {"type": "Image"}
    if sprite: c["sprite"] = sprite
    c["color"] = list(color)
    if not raycast: c["raycastTarget"] = False
    return c

def call(target, comp, op, arg=None):
    a = {"target": target}
    if comp: a["component"] = comp
    a["call"] = op
    if arg is not None: a["arg"] = arg
    return a

def button(*actions):
    return {"type": "Button", "onClick": list(actions)}

def label_button(name, r, label, color, actions, size=36, id=None, text_color=(1, 1, 1, 1)):
    return node(name, r, [image(color), button(*actions)],
                [node("Label", stretch(), [text(label, size, text_color)])], id=id)

def mesh(kind, color, **kw):
    c = {"type": "MeshRenderer", "mesh": kind, "color": list(color)}
    c.update(kw)
    return c

def part(name, kind, color, pos, scale, rot=None, **kw):
    o = {"name": name, "position": list(pos)}
    if rot: o["rotation"] = list(rot)
    o["scale"] = list(scale)
    o["components"] = [mesh(kind, color, **kw)]
    return o

def find(objs, pred):
    for o in objs:
        if pred(o): return o
        r = find(o.get("children", []), pred)
        if r: return r
    return None

def by_id(d, i):
    return find(d["objects"], lambda o: o.get("id") == i)

def dump(d, path):
    open(path, "w").write(json.dumps(d, indent=2) + "\n")


garden = json.load(open(os.path.join(ROOT, 'content', 'scenes', 'VizGarden.scene.json')))
out_path = os.path.join(ROOT, 'content', 'scenes', 'VizMarket.scene.json')

GOLD = (0.95, 0.72, 0.2, 1)
CREAM = (0.98, 0.96, 0.88, 1)
DARK = (0.1, 0.2, 0.15, 0.85)
GREY = (0.35, 0.45, 0.4, 1)

def g(i):
    return copy.deepcopy(by_id(garden, i))

def gname(parent, name):
    return copy.deepcopy(next(c for c in parent['children'] if c['name'] == name))

gcanvas = by_id(garden, 'canvas')
gviz = by_id(garden, 'vizCanvas')

# ---------------------------------------------------------------- canvases
loading = g('loading')
loading['children'][0]['components'][0]['text'] = 'Loading the market...'

replay = gname(gviz, 'Replay')
replay['rect']['anchoredPosition'] = [170, -290]
# The garden's button back to the carousel, made the market's way home.
home = gname(gviz, 'Back')
home['name'] = 'Home'
# Its label alone: the scene look gives it the icon of its new word.
home['children'] = [c for c in home['children'] if c['name'] == 'Label']
home['children'][0]['rect'] = stretch()
home['children'][0]['components'][0]['text'] = 'Home'
for c in home['components']:
    for a in c.get('onClick', []):
        if a.get('call') == 'StartLevel':
            a['arg'] = 'HomeScreen'

def game_home():
    # The way home from a game of the key hunt, under its clock. A Back to the first
    # screen would strand the hunt (a key starts only once), so the games go home.
    h = copy.deepcopy(home)
    h['rect']['anchoredPosition'] = [170, -240]
    return h

viz_canvas = node('Viz Canvas', stretch(), None, [
    replay, home,
    node('Show', stretch(), None, None, id='vizShow'),
    g('gameSelect'), g('levelSelect'),
    node('Start Panel', rect(pos=(0, -40), size=(1000, 420)), [image(DARK)], [
        node('Title', rect(pos=(0, 120), size=(900, 120)), [text('The Market', 88, GOLD)]),
        node('Text', rect(pos=(0, 20), size=(900, 90)),
             [text('Collect three keys and a hidden fourth as fast as you can. The clock starts with the first key.', 36, CREAM)]),
        label_button('Start', rect(pos=(0, -120), size=(560, 120)), 'Start the key hunt', GOLD,
                     [call('manager', 'ScreenManager', 'ButtonSound'), call('vizCanvas', None, 'SetActive', False),
                      call('manager', 'KeyManager', 'StartKey', 1)], 44, id='startButton'),
    ]),
], id='vizCanvas')

def clock(id):
    return node('Clock', rect((0, 1), (190, -150), (320, 70)), [text('', 44, GOLD)], id=id)

VEG = [('Carrot', 'treasure_carrot'), ('Tomato', 'treasure_tomato'), ('Brinjal', 'treasure_brinjal'),
       ('Cabbage', 'treasure_cabbage'), ('Potato', 'treasure_potato'), ('Pumpkin', 'treasure_pumpkin')]

def slot(i, kind, picture):
    return node('Slot ' + kind, rect(pos=(-400 + 160 * i, 12), size=(130, 130)),
                [image(sprite='images/%s.png' % picture),
                 button(call('manager', 'ScreenManager', 'ButtonSound'),
                        call('vegGame', 'TreasureManager', 'ShowHint')),
                 {"type": "Inventory", "fruit": kind}],
                [node('Count', rect(pos=(0, -52), size=(150, 130)), [text('', 40, CREAM)])])

treasure_canvas = node('Vegetables Canvas', stretch(), None, [
    clock('vegClock'), game_home(),
    node('Inventory', rect((0.5, 1), (0, -210), (1020, 200)), [image((0.1, 0.2, 0.15, 0.7))],
         [slot(i, k, p) for i, (k, p) in enumerate(VEG)], id='vegInventory'),
    node('Hints', rect((0.5, 1), (640, -180), (220, 70)), [text('Hint', 44, GOLD)], id='vegHints'),
    label_button('Help', rect((0.5, 1), (640, -260), (90, 80)), '?', GREY,
                 [call('manager', 'ScreenManager', 'ButtonSound'),
                  call('vegGame', 'TreasureManager', 'SetHintHelp', True)], 48),
    node('Hint', rect(size=(150, 150)), [image(sprite='images/hint.png', raycast=False)], id='vegHint', active=False),
    node('Hint Help', rect(size=(1000, 380)), [image((0.1, 0.2, 0.15, 0.92))], [
        node('Text', rect(pos=(0, 50), size=(900, 220)),
             [text('Tap a picture in the row at the top and a red ring shows where one of those vegetables hides. '
                   'After a hint, the next one comes when the clock beside the row says Hint.', 40, CREAM)]),
        label_button('Close', rect(pos=(0, -120), size=(320, 100)), 'Got it', GOLD,
                     [call('manager', 'ScreenManager', 'ButtonSound'),
                      call('vegGame', 'TreasureManager', 'SetHintHelp', False)], 40)], id='vegHelp', active=False),
], id='vegCanvas', active=False)

def win_canvas(name, id, text_id, game_id, game_type, title, line):
    return node(name, rect(size=(1200, 560)), [{"type": "AudioSource", "clip": "sounds/win.wav", "playOnAwake": False}], [
        node('Background', stretch(), [image(DARK)]),
        node('Title', rect(pos=(0, 160), size=(1000, 140)), [text(title, 88, GOLD)]),
        node('Proceed', rect(pos=(0, 40), size=(1000, 90)), [text(line, 48, CREAM)], id=text_id),
        label_button('Next', rect(pos=(0, -120), size=(560, 120)), 'On to the next key', GOLD,
                     [call('manager', 'ScreenManager', 'ButtonSound'), call(game_id, game_type, 'StartNextKey')], 44),
    ], id=id, active=False)

veg_win = win_canvas('Vegetables Win', 'vegWin', 'vegWinText', 'vegGame', 'TreasureManager', 'Well done!',
                     'Every vegetable found.')

weight_canvas = node('Scales Canvas', stretch(), None, [
    clock('scalesClock'), game_home(),
    node('Help', rect((0.5, 1), (0, -150), (1300, 80)),
         [text('Tap a weight to put it on the empty pan. Tap it again to take it back.', 36, CREAM)]),
], id='scalesCanvas', active=False)

scales_win = win_canvas('Scales Win', 'scalesWin', 'scalesWinText', 'scalesGame', 'WeightManager',
                        'A hidden key!', 'Both pans hold the same weight.')

closing = node('Closing Panel', rect(size=(1200, 600)), None, [
    node('Background', stretch(), [image(DARK)]),
    node('Title', rect(pos=(0, 180), size=(1100, 140)), [text('You collected every key!', 80, GOLD)]),
    node('Time', rect(pos=(0, 60), size=(1000, 90)), [text('', 56, CREAM)], id='closingTime'),
    label_button('Again', rect(pos=(-220, -130), size=(400, 120)), 'Play again', GOLD,
                 [call('manager', 'ScreenManager', 'ButtonSound'), call('manager', 'ScreenManager', 'Reset')], 44),
    label_button('Home', rect(pos=(220, -130), size=(400, 120)), 'Home', GREY,
                 [call('manager', 'ScreenManager', 'ButtonSound'),
                  call('manager', 'ScreenManager', 'StartLevel', 'HomeScreen')], 44),
], id='closingPanel', active=False)

key_row = node('Key Row', rect((0, 1), (190, -70), (340, 100)), [image((0.1, 0.2, 0.15, 0.6), raycast=False)], [
    node('Keys', rect(pos=(-100, 0), size=(0, 0)), None, None, id='keysContainer')])

objective = g('objectiveText')
objective['rect']['sizeDelta'] = [1100, 90]

canvas_children = []
for c in gcanvas['children']:
    cid = c.get('id')
    if cid in ('moveStick', 'lookStick', 'jumpButton', 'crossHair', 'placing'):
        canvas_children.append(copy.deepcopy(c))
    elif c['name'] == 'Settings':
        canvas_children.append(copy.deepcopy(c))
canvas_children.insert(5, objective)
canvas_children += [key_row, loading, viz_canvas, treasure_canvas, veg_win, weight_canvas, scales_win, closing,
                    g('settingsPanel')]

manager = g('manager')
manager['children'] = [node('Canvas', None, [{"type": "Canvas", "referenceResolution": [1920, 1080],
                                             "matchWidthOrHeight": 0.5}], canvas_children, id='canvas')]
for c in manager['components']:
    if c['type'] == 'CanvasManager':
        c['defaultObjective'] = 'Walk around the market and listen'
        c['keyed'] = True
    if c['type'] == 'BackKey':
        # The market's own ways back, innermost first: an open panel's close, then home
        # (from the first screen, a game of the hunt or the closing panel).
        c['controls'] = [{"ref": "Manager/Canvas/" + path, "component": "Button"}
                         for path in ("Settings Panel/Close", "Vegetables Canvas/Hint Help/Close",
                                      "Closing Panel/Home", "Viz Canvas/Home", "Vegetables Canvas/Home",
                                      "Scales Canvas/Home")]
manager['components'].append({
    "type": "KeyManager", "keyIconTemplate": {"template": "Key Icon"},
    "collectParticleTemplate": {"template": "TapBurst"}, "keysContainer": {"ref": "keysContainer"},
    "timeTexts": [{"ref": "vegClock", "component": "Text"}, {"ref": "scalesClock", "component": "Text"},
                  {"ref": "closingTime", "component": "Text"}],
    "timeDisplayString": "Time: {time}", "distance": 100,
    "normalColor": [0.3, 0.3, 0.3, 0.7], "collectedColor": [1, 1, 1, 1],
    "onCollectedAll": [call('closingPanel', None, 'SetActive', True),
                       call('objectiveText', None, 'SetActive', False)]})

# ---------------------------------------------------------------- the market model
WOOD = (0.55, 0.38, 0.22, 1)
DARKWOOD = (0.4, 0.26, 0.15, 1)
WICKER = (0.76, 0.6, 0.35, 1)

def stall(name, pos, yaw, cloth, stripe):
    parts = [part('Counter', 'cube', WOOD, (0, 0.45, 0), (2.4, 0.9, 0.9)),
             part('Counter top', 'cube', DARKWOOD, (0, 0.92, 0), (2.5, 0.06, 1.0))]
    for i, (x, z) in enumerate(((-1.15, -0.4), (1.15, -0.4), (-1.15, 0.4), (1.15, 0.4))):
        parts.append(part('Post %d' % (i + 1), 'cylinder', DARKWOOD, (x, 1.2, z), (0.08, 1.2, 0.08)))
    parts.append(part('Roof', 'cube', cloth, (0, 2.45, 0), (2.7, 0.06, 1.3), (8, 0, 0)))
    parts.append(part('Roof stripe', 'cube', stripe, (0, 2.49, 0), (0.5, 0.06, 1.31), (8, 0, 0)))
    o = node(name, None, [{"type": "BoxCollider", "center": [0, 0.45, 0], "size": [2.4, 0.9, 0.9]}], parts,
             position=list(pos), rotation=[0, yaw, 0])
    return o

def basket(name, pos, fill, scale=1.0):
    return node(name, None, None, [
        part('Weave', 'cylinder', WICKER, (0, 0.16 * scale, 0), (0.6 * scale, 0.16 * scale, 0.6 * scale)),
        part('Rim', 'cylinder', (0.6, 0.45, 0.25, 1), (0, 0.32 * scale, 0), (0.64 * scale, 0.02, 0.64 * scale)),
        part('Heap', 'sphere', fill, (0, 0.33 * scale, 0), (0.5 * scale, 0.18 * scale, 0.5 * scale))],
        position=list(pos))

def sack(name, pos, colour):
    return node(name, None, None, [
        part('Sack', 'cylinder', (0.7, 0.6, 0.42, 1), (0, 0.35, 0), (0.6, 0.35, 0.6)),
        part('Grain', 'sphere', colour, (0, 0.7, 0), (0.52, 0.14, 0.52))], position=list(pos))

market_parts = [
    node('Narration', None, [{"type": "AudioSource", "clip": "sounds/market_narration.wav", "playOnAwake": False}],
         id='narration'),
    node('Idle', None, [{"type": "AudioSource", "clip": "sounds/market_idle.wav", "playOnAwake": False,
                         "loop": True, "volume": 0.5}], id='idle'),
    stall('Vegetable stall', (-4.2, 0, 1.0), 70, (0.85, 0.25, 0.2, 1), (0.98, 0.9, 0.6, 1)),
    stall('Fruit stall', (4.2, 0, 1.0), -70, (0.2, 0.45, 0.8, 1), (0.98, 0.9, 0.6, 1)),
    stall('Spice stall', (0, 0, 3.4), 0, (0.95, 0.65, 0.15, 1), (0.7, 0.2, 0.5, 1)),
    basket('Onion basket', (-2.6, 0, -1.6), (0.7, 0.35, 0.45, 1)),
    basket('Lemon basket', (2.7, 0, -1.4), (0.95, 0.9, 0.3, 1)),
    basket('Chilli basket', (-1.9, 0, 4.4), (0.8, 0.1, 0.1, 1), 0.8),
    sack('Rice sack', (1.9, 0, 4.6), (0.95, 0.95, 0.9, 1)),
    sack('Lentil sack', (-3.4, 0, 3.6), (0.9, 0.6, 0.2, 1)),
    node('Well', None, None, [
        part('Wall', 'cylinder', (0.6, 0.6, 0.62, 1), (0, 0.4, 0), (1.2, 0.4, 1.2)),
        part('Water', 'cylinder', (0.25, 0.45, 0.75, 1), (0, 0.79, 0), (1.0, 0.01, 1.0))], position=[5.5, 0, 5.5]),
]

# The pair of scales in front of the viewer, and the table of loose weights.
BRASS = (0.85, 0.68, 0.3, 1)
# A weight lands within the pan's own scale of its middle (in pan units): at 0.68 the
# weights spread over the dish up to its rim, so that several stand side by side. The
# parts are drawn in units of a pan of scale 0.5 and shrunk to match.
PAN_SCALE = 0.68
def pan(name, id, x):
    k = 0.5 / PAN_SCALE
    def scaled(name, kind, color, pos, scale, rot=None):
        return part(name, kind, color, [k * v for v in pos], [k * v for v in scale], rot)
    return node(name, None, None, [
        scaled('Dish', 'cylinder', BRASS, (0, -0.04, 0), (2.6, 0.08, 2.6)),
        # From the dish's rim up to the end of the beam, 1.4 above the dish (in units of
        # a pan of scale 0.5).
        scaled('String left', 'cylinder', (0.3, 0.25, 0.2, 1), (-0.5, 0.7, 0), (0.03, 0.86, 0.03), (0, 0, -35.5)),
        scaled('String right', 'cylinder', (0.3, 0.25, 0.2, 1), (0.5, 0.7, 0), (0.03, 0.86, 0.03), (0, 0, 35.5))],
        id=id, position=[x, -0.7, 0], scale=[PAN_SCALE] * 3)

scales = node('Scales', None, None, [
    part('Base', 'cube', DARKWOOD, (0, 0.05, 0), (1.0, 0.1, 0.6)),
    part('Pillar', 'cylinder', BRASS, (0, 0.85, 0), (0.1, 0.8, 0.1)),
    part('Top', 'sphere', BRASS, (0, 1.7, 0), (0.16, 0.16, 0.16)),
    node('Beam', None, None, [
        part('Bar', 'cube', BRASS, (0, 0, 0), (3.0, 0.08, 0.1)),
        part('Pointer', 'cube', (0.3, 0.25, 0.2, 1), (0, 0.25, 0), (0.04, 0.5, 0.04)),
        pan('Full Pan', 'fullPan', -1.4),
        pan('Empty Pan', 'emptyPan', 1.4)], id='beam', position=[0, 1.7, 0]),
], position=[0, 0, -2.2], scale=[1.25, 1.25, 1.25])

table = node('Weights Table', None, [{"type": "BoxCollider", "center": [0, 0.3, 0], "size": [3.2, 0.6, 1.0]}], [
    part('Top', 'cube', WOOD, (0, 0.57, 0), (3.2, 0.06, 1.0)),
    part('Leg 1', 'cube', DARKWOOD, (-1.5, 0.27, -0.4), (0.08, 0.54, 0.08)),
    part('Leg 2', 'cube', DARKWOOD, (1.5, 0.27, -0.4), (0.08, 0.54, 0.08)),
    part('Leg 3', 'cube', DARKWOOD, (-1.5, 0.27, 0.4), (0.08, 0.54, 0.08)),
    part('Leg 4', 'cube', DARKWOOD, (1.5, 0.27, 0.4), (0.08, 0.54, 0.08))], position=[0, 0, -3.4])

# The two levels share the scales: the first level's weights stand ready from the start,
# the second's are hidden until its play shows them (the game shows only the level's
# objects), or both would stand on the pans and the table together.
def weight(name, id, value, clickable, pos, active=True):
    side = 0.26 + 0.035 * value
    return node(name, None, [
        {"type": "Weight", "weight": value, "clickable": clickable},
        {"type": "BoxCollider", "center": [0, side / 2, 0], "size": [side, side, side]}],
        [part('Block', 'cube', (0.55, 0.45, 0.35, 1), (0, side / 2, 0), (side, side, side)),
         part('Number', 'quad', (1, 1, 1, 1), (0, side / 2, -side / 2 - 0.003), (side * 0.8, side * 0.8, 1),
              texture='images/weight_%d.png' % value)],
        id=id, position=list(pos), active=active)

# Level 1: 2 and 3 stand on the full pan; 1, 2, 4 and 5 lie on the table (front row).
# Level 2: 6 stands on the full pan; 1, 2, 3 and 4 lie on the table (back row).
present1 = [weight('Level 1 weight 2', 'w1p2', 2, False, (-1.4, 1.0, -1.2)),
            weight('Level 1 weight 3', 'w1p3', 3, False, (-1.4, 1.0, -1.2))]
loose1 = [weight('Level 1 weight %d' % v, 'w1l%d' % v, v, True, (-1.2 + 0.8 * i, 0.6, -3.65))
          for i, v in enumerate((1, 2, 4, 5))]
present2 = [weight('Level 2 weight 6', 'w2p6', 6, False, (-1.4, 1.0, -1.2), active=False)]
loose2 = [weight('Level 2 weight %d' % v, 'w2l%d' % v, v, True, (-1.2 + 0.8 * i, 0.6, -3.2), active=False)
          for i, v in enumerate((1, 2, 3, 4))]

scales_game = node('Scales Game', None, [
    {"type": "WeightManager", "gameIcon": {"ref": "scalesIcon", "component": "Image"}, "number": 2,
     "gameName": "Scales", "gameCanvas": {"ref": "scalesCanvas"}, "winCanvas": {"ref": "scalesWin"},
     "winText": {"ref": "scalesWinText", "component": "Text"}, "vizCanvas": {"ref": "vizCanvas"},
     "moveSpeed": 4, "rotateSpeed": 4, "balanceRotateAmount": 0.06},
    # Each level tilts the beam for its own pan when the scene starts, in the order listed
    # (the game orders its levels by number): the shown first level comes last, so the
    # beam starts at its tilt.
    {"type": "WeightLevel", "number": 2, "objective": "Balance the scales again: the pan holds 6 now",
     "objects": [{"ref": o['id']} for o in present2 + loose2],
     "presentWeights": [{"ref": o['id']} for o in present2], "balanceRotater": {"ref": "beam"},
     "fullPan": {"ref": "fullPan"}, "emptyPan": {"ref": "emptyPan"}},
    {"type": "WeightLevel", "number": 1, "objective": "Balance the scales: put weights from the table on the empty pan",
     "objects": [{"ref": o['id']} for o in present1 + loose1],
     "presentWeights": [{"ref": o['id']} for o in present1], "balanceRotater": {"ref": "beam"},
     "fullPan": {"ref": "fullPan"}, "emptyPan": {"ref": "emptyPan"}},
], present1 + loose1 + present2 + loose2, id='scalesGame')

# The vegetables hidden about the stalls; each object stands at the middle of its collider.
def veg(name, id, kind, pos, parts, size):
    return node(name, None, [{"type": "Treasure", "fruit": kind}, {"type": "BoxCollider", "size": list(size)}],
                parts, id=id, position=list(pos), scale=[1.5, 1.5, 1.5])

def carrot(name, id, pos, yaw=0):
    o = veg(name, id, 'Carrot', pos, [
        part('Root', 'capsule', (0.95, 0.5, 0.1, 1), (0, 0, 0), (0.1, 0.2, 0.1), (0, 0, 90)),
        part('Leaves', 'sphere', (0.2, 0.6, 0.2, 1), (0.24, 0.02, 0), (0.12, 0.1, 0.1))], (0.55, 0.2, 0.2))
    o['rotation'] = [0, yaw, 0]
    return o

def tomato(name, id, pos):
    return veg(name, id, 'Tomato', pos, [
        part('Fruit', 'sphere', (0.9, 0.15, 0.12, 1), (0, 0, 0), (0.24, 0.22, 0.24)),
        part('Leaf', 'sphere', (0.2, 0.6, 0.2, 1), (0, 0.11, 0), (0.1, 0.03, 0.1))], (0.28, 0.28, 0.28))

def brinjal(name, id, pos):
    return veg(name, id, 'Brinjal', pos, [
        part('Fruit', 'capsule', (0.45, 0.15, 0.55, 1), (0, 0, 0), (0.16, 0.18, 0.16), (0, 0, 70)),
        part('Cap', 'sphere', (0.2, 0.55, 0.2, 1), (-0.18, 0.07, 0), (0.1, 0.08, 0.1))], (0.5, 0.25, 0.22))

def cabbage(name, id, pos):
    return veg(name, id, 'Cabbage', pos, [
        part('Head', 'sphere', (0.5, 0.8, 0.4, 1), (0, 0, 0), (0.4, 0.36, 0.4)),
        part('Leaf', 'sphere', (0.35, 0.65, 0.3, 1), (0, -0.05, 0.05), (0.46, 0.24, 0.42))], (0.46, 0.4, 0.46))

def potato(name, id, pos):
    return veg(name, id, 'Potato', pos, [
        part('Tuber', 'sphere', (0.7, 0.55, 0.33, 1), (0, 0, 0), (0.28, 0.18, 0.2))], (0.3, 0.22, 0.24))

def pumpkin(name, id, pos):
    return veg(name, id, 'Pumpkin', pos, [
        part('Body', 'sphere', (0.95, 0.5, 0.1, 1), (0, 0, 0), (0.55, 0.4, 0.55)),
        part('Stem', 'cylinder', (0.35, 0.45, 0.15, 1), (0, 0.24, 0), (0.06, 0.06, 0.06))], (0.56, 0.46, 0.56))

level1 = [carrot('Level 1 carrot 1', 'v1a', (-3.1, 1.05, 0.1), 20),
          carrot('Level 1 carrot 2', 'v1b', (-2.8, 0.15, -1.1), -30),
          carrot('Level 1 carrot 3', 'v1c', (-0.8, 1.12, 3.2), 10),
          tomato('Level 1 tomato', 'v1d', (0.8, 1.14, 3.2)),
          brinjal('Level 1 brinjal', 'v1e', (3.4, 1.14, 0.4))]
level2 = [potato('Level 2 potato 1', 'v2a', (-0.2, 1.12, 3.1)),
          potato('Level 2 potato 2', 'v2b', (3.0, 0.17, -1.9)),
          pumpkin('Level 2 pumpkin', 'v2c', (-3.4, 0.35, -0.9)),
          cabbage('Level 2 cabbage', 'v2d', (3.6, 1.25, 1.5)),
          tomato('Level 2 tomato', 'v2e', (-2.2, 0.21, 2.2))]

veg_game = node('Vegetables', None, [
    {"type": "TreasureManager", "gameIcon": {"ref": "vegIcon", "component": "Image"}, "number": 1,
     "gameName": "Vegetables", "gameCanvas": {"ref": "vegCanvas"}, "winCanvas": {"ref": "vegWin"},
     "winText": {"ref": "vegWinText", "component": "Text"}, "vizCanvas": {"ref": "vizCanvas"},
     "icon": {"template": "Flying Picture"}, "inventory": {"ref": "vegInventory"},
     "hint": {"ref": "vegHint"}, "hintHelp": {"ref": "vegHelp"}, "hintDisplayTime": 4,
     "hintGapTime": 15, "hintOffsetSize": 0.3, "hintsText": {"ref": "vegHints", "component": "Text"},
     "particles": {"template": "Find Burst"}},
    {"type": "AudioSource", "clip": "sounds/click.wav", "playOnAwake": False},
    {"type": "Level", "number": 1, "objective": "Find the vegetables: three carrots, a tomato and a brinjal",
     "objects": [{"ref": o['id']} for o in level1]},
    {"type": "Level", "number": 2, "objective": "Find two potatoes, a pumpkin, a cabbage and a tomato",
     "objects": [{"ref": o['id']} for o in level2]},
], level1 + level2, id='vegGame')

# Game pictures (the key sequence has no game row, but every game names one).
viz_canvas['children'] += [
    node('Vegetables Icon', rect(size=(200, 200)), [image()], id='vegIcon', active=False),
    node('Scales Icon', rect(size=(200, 200)), [image()], id='scalesIcon', active=False)]

keys = node('Keys', None, [
    {"type": "Key", "number": 1, "game": {"ref": "vegGame", "component": "TreasureManager"}, "level": 1,
     "objective": "Key 1: find the vegetables in the row above", "display": True},
    {"type": "Key", "number": 2, "game": {"ref": "scalesGame", "component": "WeightManager"}, "level": 1,
     "objective": "Key 2: balance the scales", "display": True},
    {"type": "Key", "number": 3, "game": {"ref": "scalesGame", "component": "WeightManager"}, "level": 2,
     "objective": "Key 3: balance the scales again", "display": False},
    {"type": "Key", "number": 4, "game": {"ref": "vegGame", "component": "TreasureManager"}, "level": 2,
     "objective": "Key 4: find the vegetables in the row above", "display": True},
])

ground = copy.deepcopy(next(o for o in garden['objects'] if o['name'] == 'Ground'))
ground['components'][0]['color'] = [0.78, 0.66, 0.45, 1]
sun = copy.deepcopy(next(o for o in garden['objects'] if o['name'] == 'Sun'))
sun['rotation'] = [45, 20, 0]
connectivity = copy.deepcopy(next(o for o in garden['objects'] if o['name'] == 'Connectivity'))

market = node('Market', None, [{"type": "Viz", "vizAudio": {"ref": "narration", "component": "AudioSource"},
                                "idleAudio": {"ref": "idle", "component": "AudioSource"}, "scale": 1,
                                "scanArea": 10, "entryTime": 23}],
              market_parts + [scales, table], id='market')

scene = {
    "name": "VizMarket",
    "templates": {
        "TapBurst": copy.deepcopy(garden['templates']['TapBurst']),
        "Icon": copy.deepcopy(garden['templates']['Icon']),
        "Key Icon": node('Key Icon', rect(size=(90, 90)), [image(sprite='images/key.png', raycast=False)]),
        "Flying Picture": copy.deepcopy(garden['templates']['Flying Picture']),
        "Find Burst": copy.deepcopy(garden['templates']['Find Burst']),
    },
    "objects": [manager, sun, ground, market, g('player'), g('controls'), g('settings'), connectivity,
                veg_game, scales_game, keys],
}
dump(scene_look.apply(scene), out_path)
