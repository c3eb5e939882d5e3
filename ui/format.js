// How numbers, times and fingerprints look, in one place.
import { aktuelleSprache } from './texte.js';

// "AB:CD:..." in groups of four pairs, as people read them aloud to compare.
export function fingerabdruckGruppen(text) {
  const paare = String(text ?? '')
    .toUpperCase()
    .split(':')
    .filter((p) => p !== '');
  const gruppen = [];
  for (let i = 0; i < paare.length; i += 4) gruppen.push(paare.slice(i, i + 4).join(':'));
  return gruppen;
}

// An ISO time of the native side ("2024-05-01T09:30:00Z") in the user's
// language and time zone; "" when it is no time.
export function zeit(iso) {
  if (typeof iso !== 'string' || iso === '') return '';
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return '';
  const heute = new Date();
  const gleicherTag = d.toDateString() === heute.toDateString();
  const form = gleicherTag
    ? { hour: '2-digit', minute: '2-digit' }
    : { day: 'numeric', month: 'short', year: 'numeric', hour: '2-digit', minute: '2-digit' };
  return new Intl.DateTimeFormat(aktuelleSprache() === 'en' ? 'en-GB' : 'de-DE', form).format(d);
}

export function zahl(n) {
  return new Intl.NumberFormat(aktuelleSprache() === 'en' ? 'en-GB' : 'de-DE').format(n);
}

// "3/7" from a running backup run: [3, 7], or null while it has no count yet.
export function fortschritt(text) {
  const m = /^(\d+)\/(\d+)$/.exec(typeof text === 'string' ? text : '');
  if (!m) return null;
  const n = Number(m[1]);
  const von = Number(m[2]);
  return von > 0 ? [n, von] : null;
}
