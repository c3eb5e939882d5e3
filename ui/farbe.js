// Colours of the interface, derived from the window colour so that the page
// and the window around it agree. Every text colour is checked against the
// surfaces it sits on and pushed further from them until it reaches WCAG AA
// (4.5:1), so a colour the user picks can never make text unreadable.

export const vorgabe = '#070d16';

export function lesen(text) {
  const m = /^\s*#?([0-9a-fA-F]{6})\s*$/.exec(typeof text === 'string' ? text : '');
  if (!m) return null;
  const n = parseInt(m[1], 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export function alsText([r, g, b]) {
  return '#' + [r, g, b].map((k) => Math.round(k).toString(16).padStart(2, '0')).join('');
}

function linear(k) {
  const c = k / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

export function leuchtdichte([r, g, b]) {
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

export function kontrast(a, b) {
  const [h, d] = [leuchtdichte(a), leuchtdichte(b)].sort((x, y) => y - x);
  return (h + 0.05) / (d + 0.05);
}

export function mischen(a, b, anteil) {
  return a.map((k, i) => k + (b[i] - k) * anteil);
}

// `farbe`, moved towards `pol` just far enough to reach `ziel` against
// every surface.
function lesbar(farbe, pol, flaechen, ziel = 4.5) {
  for (let a = 0; a < 1; a += 0.02) {
    const f = mischen(farbe, pol, a);
    if (flaechen.every((g) => kontrast(f, g) >= ziel)) return f;
  }
  return pol;
}

const weiss = [255, 255, 255];
const schwarz = [0, 0, 0];

// All design tokens for one window colour, as CSS custom properties.
export function tokens(text) {
  const grund = lesen(text) ?? lesen(vorgabe);
  // Dark text where it reads better than light text on this colour.
  const hell = kontrast(grund, schwarz) > kontrast(grund, weiss);
  const pol = hell ? schwarz : weiss;
  const flaeche = mischen(grund, pol, 0.06);
  const erhoben = mischen(grund, pol, 0.1);
  const schwebend = mischen(grund, pol, 0.14);
  const flaechen = [grund, flaeche, erhoben, schwebend];
  const akzentGrund = hell ? [26, 95, 180] : [28, 113, 216];
  return {
    '--hg': alsText(grund),
    '--flaeche': alsText(flaeche),
    '--erhoben': alsText(erhoben),
    '--schwebend': alsText(schwebend),
    '--linie': alsText(mischen(grund, pol, 0.16)),
    '--linie-stark': alsText(mischen(grund, pol, 0.3)),
    '--text': alsText(lesbar(mischen(grund, pol, 0.92), pol, flaechen, 7)),
    '--text2': alsText(lesbar(mischen(grund, pol, 0.64), pol, flaechen)),
    // Disabled controls need no contrast (WCAG exempts them); keep them faint.
    '--text3': alsText(mischen(grund, pol, 0.38)),
    '--akzent': alsText(akzentGrund),
    '--akzent-text': alsText(lesbar(hell ? [26, 95, 180] : [120, 174, 237], pol, flaechen)),
    '--fokus': hell ? '#1a5fb4' : '#78aeed',
    '--erfolg': alsText(lesbar(hell ? [38, 118, 77] : [143, 240, 164], pol, flaechen)),
    '--warnung': alsText(lesbar(hell ? [138, 84, 0] : [248, 228, 92], pol, flaechen)),
    '--fehler': alsText(lesbar(hell ? [192, 28, 40] : [255, 123, 99], pol, flaechen)),
    '--gefahr': '#c01c28',
    '--schema': hell ? 'light' : 'dark',
  };
}

export function anwenden(text, ziel = document.documentElement) {
  const t = tokens(text);
  for (const [name, wert] of Object.entries(t)) {
    if (name === '--schema') continue;
    ziel.style.setProperty(name, wert);
  }
  ziel.style.colorScheme = t['--schema'];
  ziel.dataset.schema = t['--schema'];
}
