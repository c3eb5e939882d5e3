// The one module that speaks to the native side. Requests carry an id and
// come back through window.kivAntwort; events through window.kivEreignis;
// the window state through window.kivFenster. Nothing else in the interface
// touches window.webkit.

let naechsteId = 1;
const offen = new Map();
const hoerer = new Map();
const fensterHoerer = new Set();
let fensterZustand = { vollbild: true, kopfweg: false, leiste: false };

window.kivAntwort = (antwort) => {
  if (!antwort || typeof antwort.id !== 'number') return;
  const wartend = offen.get(antwort.id);
  if (!wartend) return;
  offen.delete(antwort.id);
  if (antwort.ok) wartend.erfuellen(antwort.d ?? null);
  else wartend.ablehnen(new Error(typeof antwort.fehler === 'string' ? antwort.fehler : '?'));
};

window.kivEreignis = (name, daten) => {
  for (const f of hoerer.get(name) ?? []) {
    try {
      f(daten);
    } catch (e) {
      console.error(name, e);
    }
  }
};

window.kivFenster = (zustand) => {
  if (!zustand || typeof zustand !== 'object') return;
  fensterZustand = {
    vollbild: zustand.vollbild === true,
    kopfweg: zustand.kopfweg === true,
    leiste: zustand.leiste === true,
  };
  for (const f of fensterHoerer) f(fensterZustand);
};

// Sends a command; resolves with its result ("d") or rejects with an Error
// whose message is the native side's text, already in the user's language.
export function senden(befehl, daten = {}) {
  const id = naechsteId++;
  return new Promise((erfuellen, ablehnen) => {
    offen.set(id, { erfuellen, ablehnen });
    try {
      window.webkit.messageHandlers.kiv.postMessage(JSON.stringify({ id, m: befehl, p: daten }));
    } catch (e) {
      offen.delete(id);
      ablehnen(e);
    }
  });
}

// Fire and forget, for commands whose answer carries nothing (window buttons).
export function schicken(befehl, daten = {}) {
  senden(befehl, daten).catch((e) => console.error(befehl, e));
}

export function bei(ereignis, f) {
  if (!hoerer.has(ereignis)) hoerer.set(ereignis, new Set());
  hoerer.get(ereignis).add(f);
}

export function beiFenster(f) {
  fensterHoerer.add(f);
}

export function fenster() {
  return fensterZustand;
}
