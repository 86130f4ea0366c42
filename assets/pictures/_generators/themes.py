"""Writes the per-theme pictures: pattern tiles (Customizers/Pattern_N), card backs
(CardBacks/CardBack_N), portraits (Portraits/Giant_Tree_BG_flat for theme 1, Portraits/Portrait_N
for the others), their thumbnails and the landscape filler strips. Run it from anywhere with
python3; it rewrites those files in place, the same bytes every time (seeded per theme).
Only plain SVG the game's rasteriser understands: paths, circles, rects, gradients in percent
or user units (unitless bounding-box fractions are misread), no clip, mask, filter or use."""
import math, random, os
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Motifs in unit space (about -1..1), drawn with fill/stroke colour c, d = darker detail colour.
def m_leaf(c,d): return (f'<path d="M0 -1 Q0.75 -0.45 0.5 0.35 Q0.3 0.85 0 1 Q-0.3 0.85 -0.5 0.35 Q-0.75 -0.45 0 -1 Z" fill="{c}"/>'
                        f'<path d="M0 -0.8 L0 1.15 M0 -0.2 L0.3 -0.45 M0 0.2 L-0.32 -0.05 M0 0.55 L0.28 0.32" fill="none" stroke="{d}" stroke-width="0.09" stroke-linecap="round"/>')
def m_star(c,d): return f'<path d="M0 -1 L0.24 -0.32 L0.95 -0.31 L0.38 0.12 L0.59 0.81 L0 0.4 L-0.59 0.81 L-0.38 0.12 L-0.95 -0.31 L-0.24 -0.32 Z" fill="{c}"/><circle cx="0" cy="0.02" r="0.16" fill="{d}"/>'
def m_spark(c,d): return f'<path d="M0 -1 L0.2 -0.2 L1 0 L0.2 0.2 L0 1 L-0.2 0.2 L-1 0 L-0.2 -0.2 Z" fill="{c}"/>'
def m_swirl(c,d): return f'<path d="M-0.9 0.3 Q-0.9 -0.7 0 -0.7 Q0.8 -0.7 0.8 0 Q0.8 0.5 0.2 0.5 Q-0.3 0.5 -0.3 0.05 Q-0.3 -0.25 0.05 -0.25 Q0.3 -0.25 0.3 0" fill="none" stroke="{c}" stroke-width="0.16" stroke-linecap="round"/>'
def m_sun(c,d):
    rays = ''.join(f'<path d="M-0.12 -0.62 L0 -1 L0.12 -0.62 Z" transform="rotate({a})"/>' for a in range(0,360,45))
    return f'<g fill="{c}">{rays}</g><circle cx="0" cy="0" r="0.5" fill="{c}"/><circle cx="0" cy="0" r="0.32" fill="{d}"/>'
def m_flame(c,d): return (f'<path d="M0 -1 Q0.25 -0.45 0.55 -0.15 Q0.8 0.2 0.6 0.6 Q0.4 1 0 1 Q-0.4 1 -0.6 0.6 Q-0.75 0.25 -0.45 -0.05 Q-0.42 0.25 -0.22 0.3 Q-0.35 -0.4 0 -1 Z" fill="{c}"/>'
                         f'<path d="M0.02 0.05 Q0.1 0.35 0.28 0.5 Q0.35 0.8 0 0.85 Q-0.3 0.82 -0.25 0.55 Q-0.1 0.4 0.02 0.05 Z" fill="{d}"/>')
def m_maple(c,d): return (f'<path d="M0 -1 L0.18 -0.55 L0.5 -0.7 L0.4 -0.25 L0.95 -0.3 L0.62 0.1 L0.8 0.3 L0.25 0.35 L0.08 0.7 L0.05 1 L-0.05 1 L-0.08 0.7 L-0.25 0.35 L-0.8 0.3 L-0.62 0.1 L-0.95 -0.3 L-0.4 -0.25 L-0.5 -0.7 L-0.18 -0.55 Z" fill="{c}"/>'
                         f'<path d="M0 -0.6 L0 0.9 M0 0.1 L0.55 -0.15 M0 0.1 L-0.55 -0.15" fill="none" stroke="{d}" stroke-width="0.07"/>')
def m_peak(c,d): return f'<path d="M-1 0.7 L-0.3 -0.6 L0 -0.1 L0.35 -0.8 L1 0.7 Z" fill="{c}"/><path d="M0.35 -0.8 L0.52 -0.42 L0.4 -0.5 L0.3 -0.38 L0.2 -0.5 Z M-0.3 -0.6 L-0.17 -0.36 L-0.3 -0.42 L-0.42 -0.38 Z" fill="{d}"/>'
def m_bubble(c,d): return f'<circle cx="0" cy="0" r="0.85" fill="none" stroke="{c}" stroke-width="0.14"/><path d="M-0.5 -0.2 Q-0.45 -0.5 -0.15 -0.55" fill="none" stroke="{c}" stroke-width="0.14" stroke-linecap="round"/>'
def m_mushroom(c,d): return (f'<path d="M-0.95 0 Q-0.9 -0.85 0 -0.85 Q0.9 -0.85 0.95 0 Z" fill="{c}"/>'
                            f'<path d="M-0.28 0 L0.28 0 L0.34 0.9 L-0.34 0.9 Z" fill="{c}"/>'
                            f'<circle cx="-0.4" cy="-0.35" r="0.13" fill="{d}"/><circle cx="0.2" cy="-0.55" r="0.11" fill="{d}"/><circle cx="0.5" cy="-0.2" r="0.09" fill="{d}"/>')
def m_lantern(c,d): return (f'<path d="M-0.15 -1 L0.15 -1 L0.15 -0.85 L-0.15 -0.85 Z M-0.45 -0.8 L0.45 -0.8 L0.3 -0.6 L-0.3 -0.6 Z M-0.45 0.7 L0.45 0.7 L0.3 0.9 L-0.3 0.9 Z" fill="{c}"/>'
                           f'<path d="M-0.32 -0.6 L0.32 -0.6 L0.42 0.1 L0.32 0.7 L-0.32 0.7 L-0.42 0.1 Z" fill="none" stroke="{c}" stroke-width="0.12"/>'
                           f'<path d="M0 -0.35 Q0.2 -0.05 0.12 0.25 Q0 0.45 -0.12 0.25 Q-0.2 -0.05 0 -0.35 Z" fill="{d}"/>')
def m_eye(c,d): return f'<path fill-rule="evenodd" d="M-1 0 Q0 -0.85 1 0 Q0 0.85 -1 0 Z M0 -0.38 A0.38 0.38 0 1 0 0 0.38 A0.38 0.38 0 1 0 0 -0.38 Z" fill="{c}"/><circle cx="0" cy="0" r="0.2" fill="{c}"/><circle cx="0" cy="0" r="0.09" fill="{d}"/>'
def m_crescent(c,d): return f'<path d="M0.3 -0.95 A1 1 0 1 0 0.3 0.95 A1.1 1.1 0 0 1 0.3 -0.95 Z" fill="{c}"/>'
def m_fish(c,d): return f'<path d="M-0.7 0 Q-0.1 -0.6 0.55 0 Q-0.1 0.6 -0.7 0 Z M0.45 0 L1 -0.45 L0.9 0 L1 0.45 Z" fill="{c}"/><circle cx="-0.4" cy="-0.05" r="0.08" fill="{d}"/><path d="M-0.05 -0.3 Q0.1 0 -0.05 0.3" fill="none" stroke="{d}" stroke-width="0.07"/>'
def m_wave(c,d): return f'<path d="M-1 0.2 Q-0.75 -0.3 -0.5 0.2 Q-0.25 0.7 0 0.2 Q0.25 -0.3 0.5 0.2 Q0.75 0.7 1 0.2" fill="none" stroke="{c}" stroke-width="0.16" stroke-linecap="round"/><path d="M-0.75 -0.3 Q-0.6 -0.55 -0.45 -0.4" fill="none" stroke="{c}" stroke-width="0.1" stroke-linecap="round"/>'
def m_rune(c,d): return f'<circle cx="0" cy="0" r="0.85" fill="none" stroke="{c}" stroke-width="0.1"/><path d="M0 -0.65 L0.56 0.33 L-0.56 0.33 Z M0 -0.65 L0 0.65 M-0.56 -0.33 L0.56 -0.33" fill="none" stroke="{c}" stroke-width="0.09" stroke-linejoin="round"/>'
def m_shell(c,d): return (f'<path d="M0 0.9 L-0.95 -0.1 Q-0.7 -0.95 0 -0.95 Q0.7 -0.95 0.95 -0.1 Z" fill="{c}"/>'
                         f'<path d="M0 0.9 L-0.55 -0.8 M0 0.9 L0 -0.95 M0 0.9 L0.55 -0.8 M0 0.9 L-0.88 -0.4 M0 0.9 L0.88 -0.4" fill="none" stroke="{d}" stroke-width="0.07"/>')
def m_crown(c,d): return f'<path d="M-0.9 0.55 L-0.9 -0.45 L-0.45 0 L0 -0.75 L0.45 0 L0.9 -0.45 L0.9 0.55 Z" fill="{c}"/><rect x="-0.9" y="0.62" width="1.8" height="0.25" fill="{c}"/><circle cx="0" cy="0.2" r="0.15" fill="{d}"/>'
def m_pip(c,d): return f'<rect x="-0.8" y="-0.8" width="1.6" height="1.6" rx="0.3" ry="0.3" fill="none" stroke="{c}" stroke-width="0.12"/><circle cx="-0.38" cy="-0.38" r="0.16" fill="{c}"/><circle cx="0" cy="0" r="0.16" fill="{c}"/><circle cx="0.38" cy="0.38" r="0.16" fill="{c}"/>'

# id: (name, base, base2, motif colour, detail colour, accent, main motif, second motif, sky top, sky horizon, celestial, centrepiece)
THEMES = {
 1:  ('Giant Tree',      '#143238','#0E2228','#285A4C','#1A3E36','#7FD8B0', m_leaf,     m_spark,   '#0E2A34','#5A9A8A','moon','tree'),
 2:  ('Starfall',        '#141A3A','#0C1028','#34427E','#1E2858','#A8B8FF', m_star,     m_spark,   '#080C24','#3A4A8A','stars','stones'),
 3:  ('Misty Moor',      '#24323A','#18242A','#3C4E56','#2C3C44','#B8CCD4', m_swirl,    m_spark,   '#1A262E','#8AA0A8','moon','stones'),
 4:  ('Dawn Ember Sky',  '#3A2818','#281A10','#6A4A22','#4A3216','#FFC870', m_sun,      m_spark,   '#3A2A4A','#FFB060','sun','mountains'),
 5:  ('Ember Forge',     '#2A1210','#1C0A08','#5A2218','#3E1610','#FF7A3A', m_flame,    m_spark,   '#1C0A0C','#C8401A','embers','forge'),
 6:  ('Autumn Glade',    '#2E1E16','#20140E','#6A3A1E','#4A2812','#F09A3A', m_maple,    m_leaf,    '#2A1E2A','#E08A40','sun','tree'),
 7:  ('Highland Morning','#22323E','#16222C','#3A5062','#2A3C4C','#9AD0F0', m_peak,     m_spark,   '#2A4A6A','#C8E0F0','sun','mountains'),
 8:  ('Toxic Marsh',     '#132816','#0C1C0E','#2C5A2A','#1C3E1C','#9AF05A', m_bubble,   m_bubble,  '#0C1A10','#4A8A3A','moon','mushrooms'),
 9:  ('Poison Fen',      '#1E2814','#141C0C','#3E4A22','#2C3618','#C8E05A', m_mushroom, m_bubble,  '#141A10','#7A8A4A','moon','mushrooms'),
 10: ('Lantern Road',    '#241A12','#18100A','#4A3420','#342416','#FFB84A', m_lantern,  m_spark,   '#140E14','#6A4A3A','moon','lanterns'),
 11: ('Destiny',         '#221436','#160C24','#42285E','#2E1A44','#D08AFF', m_eye,      m_star,    '#140A24','#7A4AAA','moon','tower'),
 12: ('Night Veil',      '#121C34','#0A1222','#30457A','#1A2642','#8AB0FF', m_crescent, m_star,    '#060A18','#2A3A6A','stars','castle'),
 13: ('Deep Reef',       '#0E2A3E','#081C2C','#1E4A62','#143A4E','#5AD0F0', m_fish,     m_bubble,  '#061A2C','#2A7A9A','glow','coral'),
 14: ('Sunlit Lagoon',   '#0E3838','#082626','#1E5E5A','#144A46','#6AF0D8', m_wave,     m_bubble,  '#1A5A7A','#A8F0E0','sun','coral'),
 15: ('Arcane Library',  '#2A1230','#1C0A22','#4E2456','#3A1A40','#FF7AD8', m_rune,     m_spark,   '#1A0A24','#8A3A8A','stars','tower'),
 16: ('Golden Coast',    '#2E2A14','#201C0C','#5A4E22','#403818','#FFE07A', m_shell,    m_wave,    '#3A4A6A','#FFD890','sun','lighthouse'),
 17: ('Crimson Court',   '#2A0A0E','#1C0608','#5A1A22','#3E1016','#FF4A4A', m_crown,    m_pip,     '#1C060A','#8A2A2A','moon','castle'),
}

# per theme: mirror the centrepiece, its scale, a sideways shift, floating motifs in the sky, fog bands
VARIANT = {
 1: (False, 0.9, 0, None, True),
 2: (False, 1.0, 0, None, False),
 3: (True, 0.8, 150, None, True),
 4: (False, 1.0, 0, None, False),
 5: (False, 1.0, 0, (m_spark, 18), False),
 6: (True, 0.75, 220, (m_maple, 9), False),
 7: (True, 1.15, -60, None, True),
 8: (False, 1.0, 0, (m_bubble, 12), False),
 9: (True, 0.85, 140, (m_bubble, 7), True),
 10: (False, 1.0, 0, None, False),
 11: (False, 1.0, 0, (m_eye, 3), True),
 12: (False, 0.9, 120, (m_star, 6), True),
 13: (False, 1.0, 0, (m_fish, 6), False),
 14: (True, 0.8, 200, (m_wave, 5), False),
 15: (True, 0.9, 200, (m_rune, 6), False),
 16: (False, 1.0, 0, None, False),
 17: (True, 1.05, 40, (m_crown, 3), False),
}

def inst(fn, c, d, x, y, s, rot=0, op=None):
    # drawn in unit space, placed by translate/rotate/scale
    o = f' opacity="{op}"' if op is not None else ''
    return f'<g transform="translate({x:.1f} {y:.1f}) rotate({rot:.0f}) scale({s:.2f})"{o}>{fn(c,d)}</g>'

def wrapped(fn, c, d, x, y, s, rot, W, H, op=None):
    out = []
    for dx in (-W, 0, W):
        for dy in (-H, 0, H):
            X, Y = x+dx, y+dy
            if X+s*1.3 < 0 or X-s*1.3 > W or Y+s*1.3 < 0 or Y-s*1.3 > H: continue
            out.append(inst(fn, c, d, X, Y, s, rot, op))
    return out

def pattern(n, t):
    name, base, base2, mc, dc, acc, m1, m2 = t[:8]
    W = H = 256
    rnd = random.Random(n * 7919)
    parts = [f'<rect x="0" y="0" width="{W}" height="{H}" fill="{base}"/>']
    # half-drop lattice of the main motif, small second motif in the gaps
    for (gx, gy) in [(0,0),(1,0),(0,1),(1,1)]:
        x = 64 + gx*128; y = 64 + gy*128 + (0 if gx == 0 else 0)
        if gx == 1: y = (y + 64) % H
        rot = rnd.choice([-20,-10,0,10,20]) if m1 in (m_leaf, m_maple, m_fish, m_shell, m_swirl) else 0
        parts += wrapped(m1, mc, dc, x, y, 34, rot, W, H)
    for (gx, gy) in [(0,0),(1,0),(0,1),(1,1)]:
        x = gx*128 + 0; y = gy*128 + (64 if gx == 0 else 0)
        x = (x + 0) % W
        parts += wrapped(m2, mc, dc, x, y, 12, 0, W, H, op=0.7)
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n  ' + '\n  '.join(parts) + '\n</svg>\n'

def card_back(n, t):
    name, base, base2, mc, dc, acc, m1, m2 = t[:8]
    grid = []
    for row in range(5):
        for col in range(4):
            x = 25 + col*30 + (15 if row % 2 else 0)
            y = 24 + row*28
            if x > 118: continue
            if abs(x-70) < 36 and abs(y-80) < 36: continue
            grid.append(inst(m1, mc, dc, x, y, 9.5))
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="140" height="160" viewBox="0 0 140 160">
  <defs>
    <radialGradient id="field" cx="50%" cy="50%" r="70%">
      <stop offset="0" stop-color="{base}"/>
      <stop offset="1" stop-color="{base2}"/>
    </radialGradient>
    <linearGradient id="gold" x1="0%" y1="0%" x2="0%" y2="100%">
      <stop offset="0" stop-color="#FFE08A"/>
      <stop offset="0.5" stop-color="#E0AE45"/>
      <stop offset="1" stop-color="#9C6A1C"/>
    </linearGradient>
  </defs>
  <rect x="1" y="1" width="138" height="158" rx="12" ry="12" fill="#F0DFBA" stroke="#3A2814" stroke-width="2"/>
  <rect x="7" y="7" width="126" height="146" rx="7" ry="7" fill="url(#field)" stroke="url(#gold)" stroke-width="2"/>
  {"".join(grid)}
  <rect x="12" y="12" width="116" height="136" rx="4" ry="4" fill="none" stroke="#E0AE45" stroke-opacity="0.6" stroke-width="0.8"/>
  <circle cx="70" cy="80" r="27" fill="{base2}" stroke="url(#gold)" stroke-width="2.5"/>
  <circle cx="70" cy="80" r="21" fill="none" stroke="{acc}" stroke-opacity="0.5" stroke-width="1"/>
  {inst(m1, acc, base2, 70, 80, 15)}
  <path d="M70 10 L74 14 L70 18 L66 14 Z M70 142 L74 146 L70 150 L66 146 Z" fill="url(#gold)"/>
</svg>
'''

def ridge(W, base, amps, rnd, step=16):
    ks = [(rnd.randint(1,3)*k, a, rnd.uniform(0, 6.28)) for k, a in amps]
    pts = []
    for x in range(0, W+step, step):
        y = base + sum(a*math.sin(2*math.pi*k*x/W + p) for k, a, p in ks)
        pts.append((x, y))
    return pts

def ridge_path(pts, W, H, fill, op=None):
    d = f'M0 {H} ' + ' '.join(f'L{x} {y:.1f}' for x, y in pts) + f' L{W} {H} Z'
    o = f' fill-opacity="{op}"' if op is not None else ''
    return f'<path d="{d}" fill="{fill}"{o}/>'

def mix(a, b, t):
    A = [int(a[i:i+2],16) for i in (1,3,5)]; B = [int(b[i:i+2],16) for i in (1,3,5)]
    return '#' + ''.join(f'{round(A[i]+(B[i]-A[i])*t):02X}' for i in range(3))

def centrepiece(kind, col, acc, W, H, ground, col2=None):
    g = ground
    if kind == 'tree':
        back = col2
        lobes_back = [(330, 600, 130), (520, 710, 160), (705, 610, 135), (420, 760, 120), (625, 770, 125), (230, 520, 90), (805, 525, 95)]
        lobes_front = [(250, 500, 62), (330, 540, 70), (420, 575, 66), (600, 580, 68), (690, 545, 72), (780, 495, 60), (510, 620, 58)]
        out = [''.join(f'<circle cx="{x}" cy="{g-y}" r="{r}" fill="{back}"/>' for x, y, r in lobes_back)]
        out.append(f'<g fill="none" stroke="{col}" stroke-linecap="round">'
                   f'<path d="M500 {g-380} Q430 {g-470} 330 {g-520}" stroke-width="34"/>'
                   f'<path d="M524 {g-390} Q610 {g-480} 720 {g-520}" stroke-width="34"/>'
                   f'<path d="M508 {g-420} Q490 {g-540} 470 {g-640}" stroke-width="26"/>'
                   f'<path d="M520 {g-430} Q580 {g-560} 600 {g-660}" stroke-width="22"/>'
                   f'<path d="M400 {g-490} Q360 {g-560} 300 {g-580}" stroke-width="16"/>'
                   f'<path d="M640 {g-470} Q700 {g-560} 760 {g-580}" stroke-width="16"/></g>')
        out.append(f'<path d="M360 {g} Q440 {g-30} 452 {g-170} L468 {g-400} L556 {g-400} L572 {g-170} Q584 {g-30} 664 {g} Z" fill="{col}"/>')
        out.append(f'<path d="M452 {g-40} Q380 {g-10} 300 {g+8} L340 {g+8} Q420 {g-4} 470 {g-20} Z M572 {g-40} Q644 {g-10} 724 {g+8} L684 {g+8} Q604 {g-4} 554 {g-20} Z" fill="{col}"/>')
        out.append(''.join(f'<circle cx="{x}" cy="{g-y}" r="{r}" fill="{col}"/>' for x, y, r in lobes_front))
        glow = [(300, 470), (420, 520), (610, 540), (740, 460), (520, 690), (380, 700), (660, 720), (250, 560)]
        out.append(f'<g fill="{acc}">' + ''.join(f'<circle cx="{x}" cy="{g-y}" r="7" fill-opacity="0.8"/><circle cx="{x}" cy="{g-y}" r="16" fill-opacity="0.18"/>' for x, y in glow) + '</g>')
        return ''.join(out)
    if kind == 'stones':
        out = []
        for i, (x, w, h) in enumerate([(250, 70, 230), (390, 80, 300), (560, 90, 340), (720, 70, 250)]):
            out.append(f'<path d="M{x-w/2} {g} L{x-w/2+8} {g-h} Q{x} {g-h-22} {x+w/2-8} {g-h} L{x+w/2} {g} Z" fill="{col}"/>')
        out.append(f'<path d="M370 {g-300} L600 {g-340} L604 {g-300} L372 {g-268} Z" fill="{col}"/>')
        out.append(f'<circle cx="488" cy="{g-180}" r="16" fill="{acc}" fill-opacity="0.55"/>')
        return ''.join(out)
    if kind == 'mountains':
        return (f'<path d="M120 {g} L380 {g-420} L450 {g-330} L560 {g-520} L900 {g} Z" fill="{col}"/>'
                f'<path d="M560 {g-520} L610 {g-440} L580 {g-450} L555 {g-420} L525 {g-460} Z M380 {g-420} L410 {g-372} L380 {g-380} L360 {g-388} Z" fill="{acc}" fill-opacity="0.6"/>')
    if kind == 'forge':
        return (f'<path d="M300 {g} L300 {g-260} L420 {g-340} L540 {g-260} L540 {g} Z" fill="{col}"/>'
                f'<path d="M470 {g-300} L470 {g-470} L520 {g-470} L520 {g-250} Z" fill="{col}"/>'
                f'<path d="M370 {g} L370 {g-120} Q420 {g-180} 470 {g-120} L470 {g} Z" fill="{acc}" fill-opacity="0.8"/>'
                f'<path d="M600 {g} L620 {g-60} L580 {g-80} L580 {g-110} L760 {g-110} Q760 {g-80} 700 {g-70} L680 {g} Z" fill="{col}"/>')
    if kind == 'mushrooms':
        out = []
        for x, s in [(300, 1.0), (520, 1.6), (720, 0.8), (420, 0.6)]:
            out.append(f'<path d="M{x-22*s} {g} L{x-14*s} {g-160*s} L{x+14*s} {g-160*s} L{x+22*s} {g} Z" fill="{col}"/>')
            out.append(f'<path d="M{x-110*s} {g-150*s} Q{x-100*s} {g-260*s} {x} {g-262*s} Q{x+100*s} {g-260*s} {x+110*s} {g-150*s} Z" fill="{col}"/>')
            out.append(f'<circle cx="{x-40*s}" cy="{g-200*s}" r="{10*s}" fill="{acc}" fill-opacity="0.6"/><circle cx="{x+36*s}" cy="{g-222*s}" r="{8*s}" fill="{acc}" fill-opacity="0.6"/>')
        return ''.join(out)
    if kind == 'lanterns':
        out = [f'<path d="M0 {g} Q512 {g-60} 1024 {g}" fill="none" stroke="{col}" stroke-width="30"/>']
        for x, h in [(220, 300), (500, 380), (780, 320)]:
            out.append(f'<rect x="{x-8}" y="{g-h}" width="16" height="{h}" fill="{col}"/>')
            out.append(f'<path d="M{x} {g-h} L{x+60} {g-h} L{x+60} {g-h+20}" fill="none" stroke="{col}" stroke-width="10"/>')
            out.append(f'<circle cx="{x+60}" cy="{g-h+60}" r="60" fill="{acc}" fill-opacity="0.18"/>')
            out.append(f'<path d="M{x+42} {g-h+26} L{x+78} {g-h+26} L{x+84} {g-h+86} L{x+36} {g-h+86} Z" fill="{acc}" stroke="{col}" stroke-width="6"/>')
        return ''.join(out)
    if kind == 'tower':
        return (f'<path d="M440 {g} L452 {g-480} L572 {g-480} L584 {g} Z" fill="{col}"/>'
                f'<path d="M430 {g-480} L512 {g-620} L594 {g-480} Z" fill="{col}"/>'
                f'<rect x="496" y="{g-420}" width="32" height="60" rx="16" ry="16" fill="{acc}" fill-opacity="0.8"/>'
                f'<rect x="496" y="{g-260}" width="32" height="50" rx="16" ry="16" fill="{acc}" fill-opacity="0.6"/>'
                f'<circle cx="512" cy="{g-660}" r="14" fill="{acc}"/>')
    if kind == 'castle':
        out = [f'<path d="M260 {g} L260 {g-260} L300 {g-260} L300 {g-300} L340 {g-300} L340 {g-260} L380 {g-260} L380 {g-200} L440 {g-200} L440 {g-400} L470 {g-430} L500 {g-400} L500 {g-200} L540 {g-200} L540 {g-460} L580 {g-500} L620 {g-460} L620 {g-200} L680 {g-200} L680 {g-300} L720 {g-300} L720 {g-340} L760 {g-340} L760 {g} Z" fill="{col}"/>']
        for x, y in [(470, g-340), (580, g-400), (720, g-250), (320, g-200)]:
            out.append(f'<rect x="{x-7}" y="{y}" width="14" height="26" fill="{acc}" fill-opacity="0.85"/>')
        return ''.join(out)
    if kind == 'coral':
        out = []
        for x, h, w in [(260, 260, 18), (420, 380, 24), (620, 320, 22), (780, 220, 16)]:
            out.append(f'<path d="M{x} {g} L{x} {g-h} M{x} {g-h*0.5} Q{x-70} {g-h*0.6} {x-80} {g-h*0.95} M{x} {g-h*0.35} Q{x+70} {g-h*0.45} {x+86} {g-h*0.8} M{x} {g-h*0.75} Q{x+40} {g-h*0.85} {x+44} {g-h*1.05}" fill="none" stroke="{col}" stroke-width="{w}" stroke-linecap="round"/>')
        for i, (x, y) in enumerate([(340, g-500), (560, g-560), (700, g-440), (480, g-640)]):
            out.append(f'<circle cx="{x}" cy="{y}" r="{12+i*3}" fill="none" stroke="{acc}" stroke-opacity="0.5" stroke-width="4"/>')
        return ''.join(out)
    if kind == 'lighthouse':
        return (f'<path d="M200 {g} Q300 {g-120} 420 {g-130} L640 {g-120} Q760 {g-80} 820 {g} Z" fill="{col}"/>'
                f'<path d="M480 {g-120} L494 {g-460} L554 {g-460} L568 {g-120} Z" fill="{col}"/>'
                f'<rect x="486" y="{g-520}" width="76" height="60" fill="{acc}" fill-opacity="0.9"/>'
                f'<path d="M476 {g-520} L524 {g-580} L572 {g-520} Z" fill="{col}"/>'
                f'<path d="M562 {g-500} L1024 {g-620} L1024 {g-420} Z M486 {g-500} L0 {g-640} L0 {g-420} Z" fill="{acc}" fill-opacity="0.12"/>')
    return ''

def scene(n, t, W=1024, H=1024, wide=False):
    name, base, base2, mc, dc, acc, m1, m2, top, hor, cel, kind = t
    rnd = random.Random(n * 104729 + (7 if wide else 0))
    parts = [f'''<defs>
    <linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%">
      <stop offset="0" stop-color="{top}"/>
      <stop offset="0.7" stop-color="{hor}"/>
      <stop offset="1" stop-color="{mix(hor, '#FFFFFF', 0.25)}"/>
    </linearGradient>
    <radialGradient id="halo" cx="50%" cy="50%" r="50%">
      <stop offset="0" stop-color="{mix(acc,'#FFFFFF',0.6)}" stop-opacity="0.9"/>
      <stop offset="0.35" stop-color="{acc}" stop-opacity="0.35"/>
      <stop offset="1" stop-color="{acc}" stop-opacity="0"/>
    </radialGradient>
  </defs>''', f'<rect x="0" y="0" width="{W}" height="{H}" fill="url(#sky)"/>']
    cx, cy = (W*0.72, H*0.24) if n not in (1, 6) else (W*0.17, H*0.17)
    if cel in ('moon', 'sun', 'glow') and not wide:  # fillers tile sideways: no single moon or sun
        parts.append(f'<circle cx="{cx:.0f}" cy="{cy:.0f}" r="{H*0.22:.0f}" fill="url(#halo)"/>')
        if cel == 'moon':
            parts.append(f'<circle cx="{cx:.0f}" cy="{cy:.0f}" r="{H*0.07:.0f}" fill="{mix(acc,"#FFFFFF",0.75)}"/>')
        elif cel == 'sun':
            parts.append(f'<circle cx="{cx:.0f}" cy="{cy:.0f}" r="{H*0.085:.0f}" fill="{mix(acc,"#FFFFFF",0.5)}"/>')
    if cel in ('stars', 'moon', 'embers', 'glow'):
        dots = []
        for i in range(60 if cel == 'stars' else 28):
            x = rnd.uniform(0, W); y = rnd.uniform(0, H*(0.55 if cel != 'embers' else 0.9))
            r = rnd.uniform(1.2, 3.2) * (H/1024)
            colr = '#FFFFFF' if cel in ('stars','moon') else acc
            dots.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.1f}" fill="{colr}" fill-opacity="{rnd.uniform(0.4,0.9):.2f}"/>')
        parts.append('<g>' + ''.join(dots) + '</g>')
    # three ridges, far to near; periodic so fillers tile sideways
    far = mix(hor, base, 0.45); mid = mix(hor, base2, 0.7); near = mix(base2, '#000000', 0.35)
    s = H/1024
    parts.append(ridge_path(ridge(W, H*0.62, [(1, 40*s), (3, 18*s), (7, 8*s)], rnd), W, H, far))
    parts.append(ridge_path(ridge(W, H*0.72, [(1, 36*s), (4, 16*s), (9, 6*s)], rnd), W, H, mid))
    ground = H*0.86
    mirror, sc, dx, deco, fog = VARIANT.get(n, (False, 1.0, 0, None, False))
    if fog and not wide:
        for i in range(5):
            parts.append(f'<ellipse cx="{rnd.uniform(0, W):.0f}" cy="{H*rnd.uniform(0.66, 0.84):.0f}" rx="{W*rnd.uniform(0.25, 0.45):.0f}" ry="{H*0.035:.0f}" fill="#FFFFFF" fill-opacity="0.09"/>')
    if not wide:
        tf = f'translate({512+dx} {ground:.0f}) scale({-sc if mirror else sc} {sc}) translate(-512 {-ground:.0f})'
        parts.append(f'<g transform="{tf}">' + centrepiece(kind, near, acc, W, H, ground, mix(near, mid, 0.45)) + '</g>')
        if deco:
            fn, count = deco
            for i in range(count):
                x = rnd.uniform(60, W-60); y = rnd.uniform(H*0.08, H*0.5)
                parts.append(inst(fn, acc, mix(acc, '#000000', 0.5), x, y, rnd.uniform(10, 22)*s, rnd.uniform(-30, 30), op=f'{rnd.uniform(0.3, 0.6):.2f}'))
    parts.append(ridge_path(ridge(W, ground, [(1, 18*s), (5, 8*s), (11, 4*s)], rnd), W, H, near))
    if wide:
        parts.append(f'<rect x="0" y="0" width="{W}" height="{H}" fill="{base2}" fill-opacity="0.25"/>')
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n  ' + '\n  '.join(parts) + '\n</svg>\n'

def thumb(src_svg_body, frame):
    inner = src_svg_body.split('\n', 1)[1].rsplit('</svg>', 1)[0]
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <g transform="translate(8 8) scale(0.234375)">
{inner}  </g>
  <rect x="5" y="5" width="246" height="246" rx="18" ry="18" fill="none" stroke="{frame}" stroke-width="8"/>
  <rect x="1.5" y="1.5" width="253" height="253" rx="21" ry="21" fill="none" stroke="#3A2814" stroke-width="3"/>
</svg>
'''

for n, t in THEMES.items():
    open(f'{ROOT}/Customizers/Pattern_{n}.svg', 'w').write(pattern(n, t))
    open(f'{ROOT}/CardBacks/CardBack_{n}.svg', 'w').write(card_back(n, t))
    p = scene(n, t)
    open(f'{ROOT}/Portraits/' + ('Giant_Tree_BG_flat' if n == 1 else f'Portrait_{n}') + '.svg', 'w').write(p)
    open(f'{ROOT}/Portraits/Thumbnails/Portrait_{n}_Thumb.svg', 'w').write(thumb(p, '#C8922E'))
    open(f'{ROOT}/Portraits/Fillers/Landscape_Filler_{n}.svg', 'w').write(scene(n, t, 1024, 512, wide=True))
print('ok')
