"""Writes the die faces: the white set (dice/die_1 .. die_6) and the red set of the bonus
theme (boardgamePack_v2/PNG/Dice/dieRed1 .. dieRed6). Standard pip layout, 128 x 128."""
import os
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
P = {'tl': (34, 34), 'tr': (94, 34), 'ml': (34, 64), 'mr': (94, 64), 'bl': (34, 94), 'br': (94, 94), 'c': (64, 64)}
F = {1: ['c'], 2: ['tr', 'bl'], 3: ['tr', 'c', 'bl'], 4: ['tl', 'tr', 'bl', 'br'],
     5: ['tl', 'tr', 'c', 'bl', 'br'], 6: ['tl', 'tr', 'ml', 'mr', 'bl', 'br']}


def die(n, body0, body1, edge, pip, shade, shade_op, path):
    r = 15 if n == 1 else 11
    pips = "\n".join(f'    <circle cx="{P[k][0]}" cy="{P[k][1]}" r="{r}"/>' for k in F[n])
    drop = "\n".join(f'    <circle cx="{P[k][0]+1.5}" cy="{P[k][1]+2}" r="{r}"/>' for k in F[n])
    s = f'''<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <defs>
    <linearGradient id="body" x1="0%" y1="0%" x2="100%" y2="100%">
      <stop offset="0" stop-color="{body0}"/>
      <stop offset="1" stop-color="{body1}"/>
    </linearGradient>
  </defs>
  <rect x="3" y="3" width="122" height="122" rx="22" ry="22" fill="url(#body)" stroke="{edge}" stroke-width="4"/>
  <rect x="10" y="9" width="108" height="108" rx="17" ry="17" fill="none" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="2"/>
  <g fill="{shade}" fill-opacity="{shade_op}">
{drop}
  </g>
  <g fill="{pip}">
{pips}
  </g>
</svg>
'''
    with open(os.path.join(ROOT, path), 'w') as f:
        f.write(s)


for n in range(1, 7):
    die(n, '#FFFFFF', '#D9D4CC', '#3A3530', '#26222E', '#000000', '0.12', f'dice/die_{n}.svg')
    die(n, '#E2483A', '#8E1A14', '#3A0A08', '#FFF6EA', '#000000', '0.35', f'boardgamePack_v2/PNG/Dice/dieRed{n}.svg')
