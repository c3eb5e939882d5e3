// Settings in boxed lists: general, backups with their live status,
// notifications, and the data folder.
import { senden, schicken } from '../bruecke.js';
import { el, ersetzen, knopf, schalter, symbol } from '../dom.js';
import * as farbe from '../farbe.js';
import { fortschritt, zahl, zeit } from '../format.js';
import { t } from '../texte.js';
import { toast } from '../toast.js';
import { geaendert, schalterWert, z } from '../zustand.js';

const farben = [
  ['nacht', '#070d16'],
  ['graphit', '#1d1f23'],
  ['tanne', '#0c1f1a'],
  ['sand', '#efe9dd'],
  ['hell', '#fafafa'],
];

// Stores settings and keeps the copy in the state in step.
async function setzen(werte) {
  Object.assign(z.einstellungen, werte);
  await senden('einstellungen.setzen', werte);
}

// A row of a boxed list; `fehler` is the text of an action of this row that
// failed, shown under its title.
function zeile(titel, untertitel, steuerung, eigenschaften = {}, fehler = null) {
  return el(
    'li',
    { class: 'zeile', ...eigenschaften },
    el(
      'div',
      { class: 'zeile-text' },
      titel,
      untertitel ? el('p', { class: 'leise', ...untertitel }) : null,
      fehler ? el('p', { class: 'zeile-fehler', role: 'alert', ...fehler }) : null,
    ),
    steuerung ? el('div', { class: 'zeile-knoepfe' }, steuerung) : null,
  );
}

function gruppe(id, titel, ...zeilen) {
  return el(
    'section',
    { class: 'gruppe', 'aria-labelledby': id },
    el('h2', { class: 'gruppen-titel', id, text: titel }),
    el('ul', { class: 'liste' }, zeilen),
  );
}

function schalterZeile(id, titelText, untertitel, an, beiAenderung, extra = {}, fehler = null) {
  return zeile(
    el('label', { for: id, class: 'zeile-titel', text: titelText }),
    untertitel ? { id: `${id}-text`, text: untertitel } : null,
    schalter(id, an, beiAenderung, untertitel ? { 'aria-describedby': `${id}-text`, ...extra } : extra),
    {},
    fehler,
  );
}

export class EinstellungenSeite {
  constructor(wurzel, { spracheGeaendert }) {
    this.wurzel = wurzel;
    this.spracheGeaendert = spracheGeaendert;
  }

  zeichnen() {
    ersetzen(
      this.wurzel,
      el(
        'div',
        { class: 'spalte' },
        el('div', { class: 'seiten-kopf' }, el('h1', { class: 'seiten-titel', text: t('einst.titel') })),
        this.allgemein(),
        this.backups(),
        this.mitteilungen(),
        this.daten(),
      ),
    );
  }

  allgemein() {
    const sprache = el('select', { id: 'wahl-sprache', class: 'auswahl' });
    const gewaehlt = z.einstellungen.sprache === 'de' || z.einstellungen.sprache === 'en' ? z.einstellungen.sprache : 'system';
    for (const wert of ['system', 'de', 'en']) {
      const o = el('option', { value: wert, text: t(`sprache.${wert}`) });
      if (wert !== 'system') o.lang = wert;
      o.selected = wert === gewaehlt;
      sprache.append(o);
    }
    sprache.addEventListener('change', async () => {
      await setzen({ sprache: sprache.value });
      this.spracheGeaendert();
    });

    const leisteAn = schalterWert('menueleiste', true);
    const leisteText = this.leisteText();
    const auto = z.autostart;
    const autoText = auto.moeglich ? t('einst.autostartText') : t('einst.autostartNicht');

    return gruppe(
      'gruppe-allgemein',
      t('gruppe.allgemein'),
      zeile(el('label', { for: 'wahl-sprache', class: 'zeile-titel', text: t('einst.sprache') }), null, sprache),
      this.farbZeile(),
      schalterZeile('schalter-menueleiste', t('einst.leiste'), leisteText, leisteAn, (an) => this.schalterSetzen({ menueleiste: an })),
      schalterZeile('schalter-fenster-anmelden', t('einst.fensterBeimAnmelden'), t('einst.fensterBeimAnmeldenText'), schalterWert('fensterBeimAnmelden', false), (an) =>
        this.schalterSetzen({ fensterBeimAnmelden: an }),
      ),
      schalterZeile(
        'schalter-autostart',
        t('einst.autostart'),
        autoText,
        auto.an,
        (an) => this.autostart(an),
        { disabled: !auto.moeglich },
        z.autostartFehler ? { id: 'autostart-fehler', text: z.autostartFehler } : null,
      ),
    );
  }

  farbZeile() {
    const jetzt = (farbe.lesen(z.einstellungen.hgFarbe) ? farbe.alsText(farbe.lesen(z.einstellungen.hgFarbe)) : farbe.vorgabe).toLowerCase();
    const feld = el('fieldset', { class: 'farben' }, el('legend', { class: 'unsichtbar', text: t('einst.farbe') }));
    for (const [name, wert] of farben) {
      const id = `farbe-${name}`;
      const knopf = el('input', { type: 'radio', name: 'hg-farbe', id, value: wert, class: 'farbe-wahl', 'aria-label': t(`farbe.${name}`) });
      knopf.checked = wert === jetzt;
      knopf.addEventListener('change', () => this.farbeSetzen(wert));
      const probe = el('label', { for: id, class: 'farbprobe', title: t(`farbe.${name}`) });
      probe.style.setProperty('--probe', wert);
      feld.append(knopf, probe);
    }
    const eigene = el('input', { type: 'color', id: 'farbe-eigen', class: 'farbe-eigen', 'aria-label': t('farbe.eigene'), title: t('farbe.eigene') });
    eigene.value = jetzt;
    eigene.addEventListener('change', () => this.farbeSetzen(eigene.value));
    feld.append(eigene);
    return zeile(el('span', { class: 'zeile-titel', id: 'farbe-titel', text: t('einst.farbe') }), { text: t('einst.farbeText') }, feld);
  }

  async farbeSetzen(wert) {
    farbe.anwenden(wert);
    await setzen({ hgFarbe: wert });
    this.zeichnen();
    document.querySelector(`input[name="hg-farbe"][value="${wert}"]`)?.focus();
  }

  // A switch shows its new state itself. Redrawing the page here could
  // replace a control between the press and the release of a quick next
  // click, and that click would be lost.
  async schalterSetzen(werte) {
    await setzen(werte);
    if ('menueleiste' in werte) {
      const text = document.getElementById('schalter-menueleiste-text');
      if (text) text.textContent = this.leisteText();
    }
  }

  leisteText() {
    const an = schalterWert('menueleiste', true);
    return t('einst.leisteText') + (an && !z.menueleisteDa ? ' ' + t('einst.leisteFehlt') : '');
  }

  async autostart(an) {
    try {
      const zustand = await senden('autostart', { an });
      if (zustand && typeof zustand === 'object')
        z.autostart = { moeglich: zustand.moeglich === true, an: zustand.an === true, freigabe: zustand.freigabe === true };
      z.autostartFehler = '';
    } catch (f) {
      z.autostartFehler = f.message;
    }
    geaendert();
  }

  backups() {
    const ordner = typeof z.einstellungen.backupZiel === 'string' ? z.einstellungen.backupZiel : '';
    const waehlen = knopf(t('einst.waehlen'), { id: 'backup-waehlen', 'aria-label': t('einst.waehlenName'), onclick: () => this.ordnerWaehlen() }, 'ordner');
    const oeffnen = knopf(t('einst.oeffnen'), { id: 'backup-oeffnen', 'aria-label': t('einst.oeffnenName'), disabled: !ordner, onclick: () => schicken('backup.zeigen') });
    // Stays enabled during a run: disabling it would throw the keyboard focus
    // out of the page, and a second request while one runs does no harm.
    const jetzt = knopf(t('einst.jetzt'), { id: 'backup-holen', art: 'vorschlag', 'aria-label': t('einst.jetztName'), onclick: () => this.holen() }, 'laden');
    return gruppe(
      'gruppe-backups',
      t('gruppe.backups'),
      schalterZeile('schalter-backups', t('einst.backupsAuto'), t('einst.backupsAutoText'), schalterWert('backupsHolen', false), (an) => this.schalterSetzen({ backupsHolen: an })),
      zeile(
        el('span', { class: 'zeile-titel', text: t('einst.ordner') }),
        { id: 'backup-ordner', class: ordner ? 'pfad' : 'leise', text: ordner || t('einst.keinOrdner') },
        [waehlen, oeffnen],
      ),
      zeile(el('span', { class: 'zeile-titel', text: t('einst.status') }), null, jetzt, { class: 'zeile status-zeile' }),
      el('li', { class: 'zeile backup-status-zeile' }, this.backupStatus()),
    );
  }

  // A backup run reports often; only its row is redrawn, so an open list or
  // a half-made choice elsewhere on the page is left alone.
  backupAktualisieren() {
    const alt = this.wurzel.querySelector('#backup-status');
    if (!alt) return this.zeichnen();
    // The live region itself stays, so screen readers announce the change.
    const neu = this.backupStatus();
    alt.className = neu.className;
    alt.dataset.art = neu.dataset.art;
    alt.replaceChildren(...neu.childNodes);
  }

  // The live status of the backup run, from the last status record.
  backupStatus() {
    const s = z.backupStatus;
    const text = typeof s.text === 'string' ? s.text : '';
    const anzahl = Number.isInteger(s.anzahl) ? s.anzahl : 0;
    let art = 'leer';
    let icon = 'dot';
    let haupt = t('backup.leer');
    let detail = null;
    let balken = null;
    switch (s.art) {
      case 'laeuft': {
        art = 'laeuft';
        const f = fortschritt(text);
        haupt = f ? t('backup.laeuft', { n: zahl(f[0]), m: zahl(f[1]) }) : t('backup.sucht');
        balken = el('progress', { class: 'fortschritt', 'aria-label': t('backup.fortschritt'), max: f ? String(f[1]) : null, value: f ? String(f[0]) : null });
        break;
      }
      case 'ok': {
        art = 'ok';
        icon = 'check';
        const n = Number.parseInt(text, 10) || 0;
        haupt = n === 0 ? t('backup.okKeine') : n === 1 ? t('backup.okEins') : t('backup.okViele', { n: zahl(n) });
        break;
      }
      case 'fehler':
        art = 'fehler';
        icon = 'fehler';
        haupt = t('backup.fehler');
        detail = el('p', { class: 'server-text', id: 'backup-fehler-text', text });
        break;
      case 'anmeldung':
        art = 'warnung';
        icon = 'schloss';
        haupt = t('backup.anmeldung');
        break;
      case 'ziel':
        art = 'warnung';
        icon = 'ordner';
        haupt = t('backup.ziel');
        break;
      case 'zielFehlt':
        art = 'fehler';
        icon = 'ordner';
        haupt = t('backup.zielFehlt', { pfad: text });
        break;
    }
    const wann = zeit(s.zeit);
    const unten = [];
    if (s.art && s.art !== 'laeuft' && anzahl > 0) unten.push(anzahl === 1 ? t('backup.insgesamtEins') : t('backup.insgesamt', { n: zahl(anzahl) }));
    if (wann && s.art !== 'laeuft') unten.push(wann);
    return el(
      'div',
      { class: `backup-status ${art}`, id: 'backup-status', role: 'status', 'aria-live': 'polite', dataset: { art: s.art ?? '' } },
      el('span', { class: 'status-zeichen' }, art === 'laeuft' ? el('span', { class: 'kreisel', 'aria-hidden': 'true' }) : symbol(icon)),
      el('div', { class: 'zeile-text' }, el('p', { class: 'status-haupt', text: haupt }), detail, balken, unten.length ? el('p', { class: 'leise klein', text: unten.join(' · ') }) : null),
    );
  }

  async ordnerWaehlen() {
    try {
      const pfad = await senden('backup.ziel');
      if (typeof pfad === 'string' && pfad) {
        z.einstellungen.backupZiel = pfad;
        toast(t('toast.ordner', { pfad }));
        geaendert();
        document.getElementById('backup-waehlen')?.focus();
      }
    } catch (f) {
      toast(t('fehler.allgemein', { text: f.message }), 'fehler');
    }
  }

  async holen() {
    try {
      await senden('backup.holen');
    } catch (f) {
      toast(t('fehler.allgemein', { text: f.message }), 'fehler');
    }
  }

  mitteilungen() {
    const test = knopf(t('einst.test'), { id: 'mitteilung-test', 'aria-label': t('einst.testName'), onclick: () => this.testen() }, 'glocke');
    return gruppe(
      'gruppe-mitteilungen',
      t('gruppe.mitteilungen'),
      schalterZeile('schalter-mitteilungen', t('einst.mitteilungen'), t('einst.mitteilungenText'), schalterWert('mitteilungen', true), (an) => this.schalterSetzen({ mitteilungen: an })),
      zeile(
        el('span', { class: 'zeile-titel', text: t('einst.testName') }),
        null,
        test,
        {},
        z.mitteilungFehler ? { id: 'mitteilung-fehler', text: z.mitteilungFehler } : null,
      ),
    );
  }

  async testen() {
    try {
      await senden('mitteilungen.test');
      z.mitteilungFehler = '';
      toast(t('toast.testGesendet'));
    } catch (f) {
      z.mitteilungFehler = f.message;
    }
    geaendert();
  }

  daten() {
    return gruppe(
      'gruppe-daten',
      t('gruppe.daten'),
      zeile(
        el('span', { class: 'zeile-titel', text: t('einst.datenOrdner') }),
        { class: 'pfad', id: 'daten-ordner', text: z.ordner },
        knopf(t('einst.zeigen'), { id: 'daten-zeigen', 'aria-label': t('einst.zeigenName'), onclick: () => schicken('ordner.zeigen') }, 'ordner'),
      ),
    );
  }
}
