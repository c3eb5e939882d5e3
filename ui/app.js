// The interface's entry: asks the native side for its state ("start"),
// keeps that state current from the events, and tells the pages to draw.
import { bei, senden, schicken } from './bruecke.js';
import { dialogZeigen } from './dialog.js';
import { el } from './dom.js';
import { ansichtSetzen } from './ebene.js';
import * as farbe from './farbe.js';
import { frageEinrichten, frageZeichnen, fragenUebernehmen } from './frage.js';
import { kopfEinrichten, kopfZeichnen, menueSchliessen } from './kopf.js';
import { CloudsSeite } from './seiten/clouds.js';
import { EinstellungenSeite } from './seiten/einstellungen.js';
import { HilfeSeite } from './seiten/hilfe.js';
import { HinzufuegenSeite } from './seiten/hinzufuegen.js';
import { InfoSeite } from './seiten/info.js';
import { RuredSeite } from './seiten/rured.js';
import { spracheWaehlen, t, uebersetzen } from './texte.js';
import { toast } from './toast.js';
import { aktiveCloud, beiAenderung, cloudsUebernehmen, geaendert, schalterWert, schluesselbundStand, startUebernehmen, z } from './zustand.js';

const $ = (id) => document.getElementById(id);
let vorige = 'rured';
let gezeichnet = '';

const seiten = {
  rured: new RuredSeite($('seite-rured'), {
    beiVerbunden: verbunden,
    nochmal: () => neuLaden(),
    startseite: () => {
      z.fehler = '';
      schicken('rured.startseite');
      geaendert();
    },
  }),
  hinzufuegen: new HinzufuegenSeite($('seite-hinzufuegen'), {
    beiVerbunden: verbunden,
    abbrechen: () => seiteZeigen(vorige === 'hinzufuegen' ? 'rured' : vorige),
  }),
  clouds: new CloudsSeite($('seite-clouds'), {
    wechseln,
    hinzufuegen: () => hinzufuegen(),
    adresseAendern: () => hinzufuegen({ ersetzen: true }),
    abmelden,
  }),
  einstellungen: new EinstellungenSeite($('seite-einstellungen'), { spracheGeaendert: sprachWechsel }),
  hilfe: new HilfeSeite($('seite-hilfe')),
  info: new InfoSeite($('seite-info')),
};

function zeichnen() {
  if (!z.gestartet) return;
  // Redrawing replaces controls; the focus stays on the control with the
  // same id, so keyboard users do not lose their place.
  const fokusId = document.activeElement?.closest?.('main') ? document.activeElement.id : '';
  // Replacing a page's content would clamp the scroll position to the top
  // for a moment; a switch at the bottom of the settings must not jump away.
  const inhalt = $('inhalt');
  const scroll = inhalt.scrollTop;
  kopfZeichnen();
  frageZeichnen();
  for (const [name, seite] of Object.entries(seiten)) {
    const sichtbar = name === z.seite;
    seite.wurzel.hidden = !sichtbar;
    if (sichtbar) seite.zeichnen();
  }
  ansichtSetzen(z.seite === 'rured' && seiten.rured.zeigtAnsicht());
  if (z.seite === gezeichnet) inhalt.scrollTop = scroll;
  gezeichnet = z.seite;
  if (fokusId && document.activeElement === document.body) $(fokusId)?.focus();
}

function seiteZeigen(name) {
  if (!seiten[name]) return;
  menueSchliessen();
  if (name !== z.seite) vorige = z.seite;
  z.seite = name;
  zeichnen();
}

function hinzufuegen(optionen = {}) {
  seiten.hinzufuegen.oeffnen(optionen);
  seiteZeigen('hinzufuegen');
  seiten.hinzufuegen.fokus();
}

function verbunden() {
  z.fehler = '';
  z.ruredGeladen = false;
  z.anmeldung = null;
  seiteZeigen('rured');
}

function neuLaden() {
  z.fehler = '';
  z.fehlerCode = null;
  schicken('rured.neuLaden');
  geaendert();
}

async function wechseln(id) {
  if (id === z.aktiv) return seiteZeigen('rured');
  try {
    cloudsUebernehmen(await senden('rured.wechseln', { id }));
    z.fehler = '';
    z.ruredGeladen = false;
    z.anmeldung = null;
    toast(t('toast.gewechselt', { name: aktiveCloud()?.name ?? '' }));
    seiteZeigen('rured');
  } catch (f) {
    toast(t('fehler.allgemein', { text: f.message }), 'fehler');
  }
}

async function abmelden(cloud) {
  try {
    await senden('rured.abmelden');
    const c = z.clouds.find((x) => x.id === cloud.id);
    if (c) Object.assign(c, { benutzer: '', gekoppelt: false });
    z.angemeldet = '';
    toast(t('toast.abgemeldet', { name: cloud.name }));
    geaendert();
  } catch (f) {
    toast(t('fehler.allgemein', { text: f.message }), 'fehler');
  }
}

function sprachWechsel() {
  spracheWaehlen(z.einstellungen, z.englischSystem);
  uebersetzen();
  geaendert();
}

// Closing with the tray item on hides the window in the tray. Where no tray
// holds the item, the native side minimises it instead; the first time we
// say why, and how to get the window back.
async function schliessen() {
  menueSchliessen();
  const versteckt = schalterWert('menueleiste', true);
  if (versteckt && !z.menueleisteDa && z.einstellungen.hinweisOhneLeiste !== true) {
    const ok = await dialogZeigen({
      ausloeser: $('knopf-zu'),
      titel: t('zu.titel'),
      icon: 'fehler',
      inhalt: [el('p', { text: t('zu.text') }), el('p', { class: 'leise', text: t('zu.beenden') })],
      knoepfe: [
        { text: t('zu.abbrechen'), wert: false, id: 'abbrechen' },
        { text: t('zu.ok'), wert: true, art: 'vorschlag', standard: true, id: 'ok' },
      ],
    });
    if (!ok) return;
    z.einstellungen.hinweisOhneLeiste = true;
    await senden('einstellungen.setzen', { hinweisOhneLeiste: true }).catch(() => {});
  }
  schicken('fenster.zu');
}

kopfEinrichten({ seite: seiteZeigen, wechseln, hinzufuegen, neuLaden, schliessen });
frageEinrichten();
beiAenderung(zeichnen);

bei('seite', (name) => {
  if (typeof name === 'string' && seiten[name]) seiteZeigen(name);
});
bei('clouds', (d) => {
  const vorher = z.aktiv;
  cloudsUebernehmen(d);
  if (d?.einstellungen) {
    spracheWaehlen(z.einstellungen, z.englischSystem);
    farbe.anwenden(z.einstellungen.hgFarbe);
    uebersetzen();
  }
  if (z.aktiv !== vorher) {
    z.fehler = '';
    z.ruredGeladen = false;
    z.anmeldung = null;
  }
  geaendert();
});
bei('schluesselbund', (d) => {
  z.schluesselbund = schluesselbundStand(d?.zustand);
  geaendert();
});
bei('anmeldung', (d) => {
  if (d?.art === 'fehler') toast(typeof d.text === 'string' ? d.text : '?', 'fehler');
  else if (d?.art === 'warten') z.anmeldung = { art: 'warten', text: typeof d.text === 'string' ? d.text : '' };
  else if (d?.art === 'fertig') {
    z.anmeldung = null;
    if (typeof d.benutzer === 'string') {
      z.angemeldet = d.benutzer;
      toast(t('toast.angemeldet', { benutzer: d.benutzer }), 'erfolg');
    }
  }
  geaendert();
});
bei('backups', (d) => {
  z.backupStatus = d && typeof d === 'object' ? d : {};
  if (z.seite === 'einstellungen') seiten.einstellungen.backupAktualisieren();
});
bei('ruredFehler', (d) => {
  z.fehler = typeof d?.text === 'string' && d.text ? d.text : '?';
  z.fehlerCode = Number.isInteger(d?.code) ? d.code : null;
  z.ruredGeladen = false;
  geaendert();
});
bei('ruredGeladen', () => {
  z.fehler = '';
  z.fehlerCode = null;
  z.ruredGeladen = true;
  geaendert();
});
bei('menueleisteDa', (da) => {
  z.menueleisteDa = da === true;
  geaendert();
});

document.addEventListener('click', (e) => {
  const link = e.target.closest?.('a[href]');
  if (!link) return;
  // Links leave the program: the native side opens them in the browser.
  e.preventDefault();
  schicken('extern', { url: link.href });
});

async function starten() {
  let d;
  try {
    d = await senden('start');
  } catch (f) {
    document.querySelector('.start-hinweis').textContent = f.message;
    return;
  }
  startUebernehmen(d ?? {});
  spracheWaehlen(z.einstellungen, z.englischSystem);
  fragenUebernehmen(d?.aussenFragen);
  farbe.anwenden(z.einstellungen.hgFarbe);
  uebersetzen();
  document.body.classList.remove('laedt');
  document.querySelector('.start-hinweis').remove();
  seiteZeigen('rured');
  document.body.dataset.bereit = 'true';
}

farbe.anwenden(farbe.vorgabe);
starten();
