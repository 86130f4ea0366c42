"""Writes the locked-door portrait (Portraits/Locked_Door_BG_2) and its collection thumbnail
(Portraits/Thumbnails/Locked_Door_Thumb): one drawing, shared by both."""
import os
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
def door_body():
    bricks = []
    for row in range(16):
        y = row * 64
        bricks.append(f'<path d="M0 {y} L1024 {y}" stroke="#0C1018" stroke-width="4"/>')
        off = 0 if row % 2 else 64
        for x in range(off, 1024, 128):
            bricks.append(f'<path d="M{x} {y} L{x} {y+64}" stroke="#0C1018" stroke-width="4"/>')
    planks = ''.join(f'<path d="M{x} {y} L{x} 900" stroke="#2A160A" stroke-width="6"/>' for x, y in ((372, 312), (442, 258), (512, 240), (582, 258), (652, 312)))
    studs = ''.join(f'<circle cx="{x}" cy="{y}" r="9" fill="#8A8E96" stroke="#1A1C20" stroke-width="3"/>' for y in (452, 702) for x in range(338, 700, 58))
    def torch(x):
        return (f'<circle cx="{x}" cy="330" r="130" fill="url(#torchglow)"/>'
                f'<path d="M{x-16} 380 L{x+16} 380 L{x+8} 470 L{x-8} 470 Z" fill="#3A2414" stroke="#120A04" stroke-width="4"/>'
                f'<path d="M{x-26} 372 L{x+26} 372 L{x+20} 388 L{x-20} 388 Z" fill="#6A6E76" stroke="#120A04" stroke-width="3"/>'
                f'<path d="M{x} 270 Q{x+12} 310 {x+26} 330 Q{x+34} 360 {x} 372 Q{x-34} 360 {x-26} 330 Q{x-16} 318 {x-14} 300 Q{x-4} 316 {x} 308 Q{x-8} 290 {x} 270 Z" fill="#FF9A2A"/>'
                f'<path d="M{x} 318 Q{x+14} 344 {x+8} 360 Q{x} 368 {x-8} 360 Q{x-12} 344 {x} 318 Z" fill="#FFE27A"/>')
    return f'''<defs>
    <linearGradient id="wall" x1="0%" y1="0%" x2="0%" y2="100%">
      <stop offset="0" stop-color="#1A2232"/>
      <stop offset="1" stop-color="#2C3446"/>
    </linearGradient>
    <linearGradient id="wood" x1="0%" y1="0%" x2="100%" y2="0%">
      <stop offset="0" stop-color="#4A2A14"/>
      <stop offset="0.5" stop-color="#6E4222"/>
      <stop offset="1" stop-color="#42240E"/>
    </linearGradient>
    <linearGradient id="iron" x1="0%" y1="0%" x2="0%" y2="100%">
      <stop offset="0" stop-color="#7A7E88"/>
      <stop offset="1" stop-color="#3A3E46"/>
    </linearGradient>
    <linearGradient id="gold" x1="0%" y1="0%" x2="0%" y2="100%">
      <stop offset="0" stop-color="#FFE08A"/>
      <stop offset="1" stop-color="#A8741E"/>
    </linearGradient>
    <radialGradient id="torchglow" cx="50%" cy="50%" r="50%">
      <stop offset="0" stop-color="#FFB84A" stop-opacity="0.55"/>
      <stop offset="1" stop-color="#FFB84A" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="shade" cx="50%" cy="45%" r="70%">
      <stop offset="0.5" stop-color="#000000" stop-opacity="0"/>
      <stop offset="1" stop-color="#000000" stop-opacity="0.6"/>
    </radialGradient>
  </defs>
  <rect x="0" y="0" width="1024" height="1024" fill="url(#wall)"/>
  <g fill="none">{''.join(bricks)}</g>
  <rect x="0" y="900" width="1024" height="124" fill="#10141C"/>
  <path d="M250 910 L250 420 Q250 170 512 170 Q774 170 774 420 L774 910 Z" fill="#3A4050" stroke="#0C1018" stroke-width="8"/>
  <path d="M300 900 L300 430 Q300 230 512 230 Q724 230 724 430 L724 900 Z" fill="url(#wood)" stroke="#1A0E06" stroke-width="8"/>
  {planks}
  <path d="M300 440 L724 440 L724 470 L300 470 Z M300 690 L724 690 L724 720 L300 720 Z" fill="url(#iron)" stroke="#1A1C20" stroke-width="4"/>
  {studs}
  <g transform="translate(512 590)">
    <path d="M-40 -20 L-40 -60 Q-40 -104 0 -104 Q40 -104 40 -60 L40 -20" fill="none" stroke="url(#iron)" stroke-width="20"/>
    <rect x="-64" y="-30" width="128" height="110" rx="16" ry="16" fill="url(#gold)" stroke="#3A2208" stroke-width="6"/>
    <path d="M0 0 A16 16 0 0 1 10 28 L16 56 L-16 56 L-10 28 A16 16 0 0 1 0 0 Z" fill="#2A1A08"/>
  </g>
  {torch(150)}{torch(874)}
  <rect x="0" y="0" width="1024" height="1024" fill="url(#shade)"/>'''
full = f'<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">\n  {door_body()}\n</svg>\n'
open(f'{ROOT}/Portraits/Locked_Door_BG_2.svg', 'w').write(full)
thumb = f'''<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <g transform="translate(8 8) scale(0.234375)">
  {door_body()}
  </g>
  <rect x="5" y="5" width="246" height="246" rx="18" ry="18" fill="none" stroke="#6A6E76" stroke-width="8"/>
  <rect x="1.5" y="1.5" width="253" height="253" rx="21" ry="21" fill="none" stroke="#1A1C20" stroke-width="3"/>
</svg>
'''
open(f'{ROOT}/Portraits/Thumbnails/Locked_Door_Thumb.svg', 'w').write(thumb)
