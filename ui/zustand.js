// What the interface knows: filled from the start payload, kept current by
// the events and the answers of commands. Pages read it; only app.js and the
// pages' own actions write it, then ask for a redraw.

export const z = {
  gestartet: false,
  einstellungen: {},
  version: '',
  englischSystem: false,
  autostart: { moeglich: false, an: false, freigabe: false },
  autostartFehler: '',
  angemeldet: '',
  backupStatus: {},
  clouds: [],
  aktiv: '',
  ordner: '',
  ruredGeladen: false,
  fehler: '',
  fehlerCode: null,
  menueleisteDa: false,
  // {art: "warten", text} while the login page waits for the user.
  anmeldung: null,
  // "bereit", or "warten"/"gesperrt" while the keyring has not been read:
  // the clouds' sign-ins are then unknown, not missing.
  schluesselbund: 'bereit',
  mitteilungFehler: '',
  seite: 'rured',
};

const beobachter = new Set();

export function beiAenderung(f) {
  beobachter.add(f);
}

export function geaendert() {
  for (const f of beobachter) f();
}

export function aktiveCloud() {
  return z.clouds.find((c) => c.id === z.aktiv) ?? null;
}

// A public cloud entry as the native side sends it, each member checked.
function cloudLesen(c) {
  if (!c || typeof c !== 'object') return null;
  return {
    id: typeof c.id === 'string' ? c.id : '',
    name: typeof c.name === 'string' ? c.name : 'KIV Rured',
    adresse: typeof c.adresse === 'string' ? c.adresse : '',
    benutzer: typeof c.benutzer === 'string' ? c.benutzer : '',
    gekoppelt: c.gekoppelt === true,
  };
}

// Takes a list answer, a full list answer or the payload of "clouds".
export function cloudsUebernehmen(d) {
  if (!d || typeof d !== 'object') return;
  if (Array.isArray(d.clouds)) z.clouds = d.clouds.map(cloudLesen).filter(Boolean);
  if (typeof d.aktiv === 'string') z.aktiv = d.aktiv;
  if (d.einstellungen && typeof d.einstellungen === 'object') z.einstellungen = d.einstellungen;
  if (typeof d.angemeldet === 'string') z.angemeldet = d.angemeldet;
  else z.angemeldet = aktiveCloud()?.benutzer ?? '';
}

export function startUebernehmen(d) {
  const objekt = (v, vorgabe) => (v && typeof v === 'object' && !Array.isArray(v) ? v : vorgabe);
  const text = (v) => (typeof v === 'string' ? v : '');
  z.einstellungen = objekt(d.einstellungen, {});
  z.version = text(d.version);
  z.englischSystem = d.englischSystem === true;
  const a = objekt(d.autostart, {});
  z.autostart = { moeglich: a.moeglich === true, an: a.an === true, freigabe: a.freigabe === true };
  z.backupStatus = objekt(d.backupStatus, {});
  z.ordner = text(d.ordner);
  z.ruredGeladen = d.ruredGeladen === true;
  z.fehler = text(d.fehler);
  z.menueleisteDa = d.menueleisteDa === true;
  z.schluesselbund = schluesselbundStand(d.schluesselbund);
  cloudsUebernehmen({ clouds: Array.isArray(d.clouds) ? d.clouds : [], aktiv: text(d.aktiv) });
  z.angemeldet = text(d.angemeldet);
  z.gestartet = true;
}

export function schluesselbundStand(v) {
  return v === 'warten' || v === 'gesperrt' ? v : 'bereit';
}

// A boolean setting with the default the native side assumes.
export function schalterWert(schluessel, vorgabe) {
  const v = z.einstellungen[schluessel];
  return typeof v === 'boolean' ? v : vorgabe;
}
