// Checking a typed address and connecting the cloud behind it: the address
// field, the four stages of the check as a checklist, a plain reason for
// every failure, the certificate question, and "Connect" with what the check
// found. Used for the first run, for adding a cloud and for changing the
// active cloud's address.
import { senden } from '../bruecke.js';
import { zertifikatFragen } from '../dialoge/zertifikat.js';
import { el, ersetzen, symbol } from '../dom.js';
import { t } from '../texte.js';
import { cloudsUebernehmen, z } from '../zustand.js';

const stufeDesFehlers = { leer: 1, unlesbar: 1, dns: 2, verbindung: 3, zertifikat: 3, nextcloud: 4, keineRured: 4 };
let zaehler = 0;

export class Verbinden {
  // beiVerbunden(name) runs after a successful "rured.verbinden".
  constructor({ beiVerbunden, ersetzen: ersetzenAktiv = false }) {
    this.beiVerbunden = beiVerbunden;
    this.ersetzenAktiv = ersetzenAktiv;
    this.laeuft = false;
    this.verbindet = false;
    this.ergebnis = null;
    this.verbindenFehler = '';
    const n = ++zaehler;
    this.feld = el('input', {
      id: `adresse-${n}`,
      class: 'eingabe adresse',
      type: 'text',
      inputmode: 'url',
      autocomplete: 'url',
      spellcheck: 'false',
      autocapitalize: 'off',
      'aria-describedby': `adresse-hilfe-${n}`,
    });
    this.feld.addEventListener('input', () => {
      if (this.ergebnis && !this.laeuft) {
        this.ergebnis = null;
        this.zeichnen();
      }
    });
    this.beschriftung = el('label', { for: this.feld.id, class: 'feld-titel' });
    this.hilfe = el('p', { id: `adresse-hilfe-${n}`, class: 'leise feld-hilfe' });
    this.pruefKnopf = el('button', { type: 'submit', class: 'knopf vorschlag pruefen' });
    this.formular = el(
      'form',
      { class: 'adress-formular', novalidate: true },
      this.beschriftung,
      el('div', { class: 'feld-zeile' }, this.feld, this.pruefKnopf),
      this.hilfe,
    );
    this.formular.addEventListener('submit', (e) => {
      e.preventDefault();
      this.pruefen();
    });
    this.stand = el('div', { class: 'pruef-stand', role: 'status', 'aria-live': 'polite' });
    this.ergebnisBereich = el('div', { class: 'pruef-ergebnis' });
    this.element = el('div', { class: 'verbinden' }, this.formular, this.stand, this.ergebnisBereich);
    this.zeichnen();
  }

  adresseSetzen(text) {
    this.feld.value = text;
    this.ergebnis = null;
    this.verbindenFehler = '';
    this.zeichnen();
  }

  async pruefen() {
    if (this.laeuft) return;
    this.laeuft = true;
    this.ergebnis = null;
    this.verbindenFehler = '';
    this.zeichnen();
    try {
      this.ergebnis = await senden('adresse.pruefen', { adresse: this.feld.value });
    } catch (e) {
      this.ergebnis = { ok: false, stufe: 1, fehler: '', text: e.message };
    }
    this.laeuft = false;
    this.zeichnen();
    const fokus = this.ergebnisBereich.querySelector('.knopf.vorschlag');
    if (fokus) fokus.focus();
  }

  async zertifikatVertrauen(ausloeser) {
    const e = this.ergebnis;
    if (!(await zertifikatFragen({ host: e.zertHost, port: e.zertPort, fingerabdruck: e.fingerabdruck, ausloeser }))) return;
    try {
      await senden('zertifikat.vertrauen', { host: e.zertHost, port: e.zertPort, fingerabdruck: e.fingerabdruck });
    } catch (f) {
      this.verbindenFehler = f.message;
      this.zeichnen();
      return;
    }
    await this.pruefen();
  }

  async verbinden() {
    const e = this.ergebnis;
    if (!e?.ok || this.verbindet) return;
    this.verbindet = true;
    this.verbindenFehler = '';
    this.zeichnen();
    const daten = {
      basis: e.basis,
      instanz: e.instanz,
      name: e.name,
      login: e.login,
      loginFlow: e.loginFlow,
      apiBasis: e.apiBasis,
      start: e.start,
    };
    if (this.ersetzenAktiv) daten.ersetzen = true;
    try {
      const antwort = await senden('rured.verbinden', daten);
      cloudsUebernehmen(antwort);
      this.verbindet = false;
      this.ergebnis = null;
      this.feld.value = '';
      this.zeichnen();
      this.beiVerbunden(e.name);
    } catch (f) {
      this.verbindet = false;
      this.verbindenFehler = f.message;
      this.zeichnen();
    }
  }

  zeichnen() {
    this.beschriftung.textContent = t('hinzu.adresse');
    this.hilfe.textContent = t('hinzu.text');
    this.feld.placeholder = t('hinzu.beispiel');
    this.feld.disabled = this.verbindet;
    this.pruefKnopf.disabled = this.laeuft || this.verbindet;
    ersetzen(
      this.pruefKnopf,
      this.laeuft ? el('span', { class: 'kreisel', 'aria-hidden': 'true' }) : null,
      el('span', { text: t('hinzu.pruefen') }),
    );
    this.formular.setAttribute('aria-busy', this.laeuft ? 'true' : 'false');
    ersetzen(this.stand, this.laeuft ? el('p', { class: 'leise', text: t('hinzu.prueft') }) : null);
    ersetzen(this.ergebnisBereich, this.laeuft ? this.schritte(null) : this.ergebnisTeile());
  }

  ergebnisTeile() {
    const e = this.ergebnis;
    if (!e) return [this.verbindenFehler ? this.fehlerBox(this.verbindenFehler) : null];
    const teile = [this.schritte(e)];
    if (!e.ok) teile.push(this.fehlerTeil(e));
    else teile.push(this.gefunden(e));
    if (this.verbindenFehler) teile.push(this.fehlerBox(this.verbindenFehler));
    return teile;
  }

  // Stage 1 to 4; with no result yet (check running) all are pending.
  schritte(e) {
    const erreicht = e ? (e.ok ? 5 : stufeDesFehlers[e.fehler] ?? (Number.isInteger(e.stufe) ? e.stufe : 1)) : 0;
    const liste = el('ol', { class: 'schritte', 'aria-label': t('hinzu.schritte') });
    for (let s = 1; s <= 4; s++) {
      let art = 'offen';
      if (!e) art = s === 1 ? 'laeuft' : 'offen';
      else if (s < erreicht) art = 'ok';
      else if (s === erreicht) art = 'fehler';
      const zeichen = { ok: 'check', fehler: 'cross', offen: 'dot', laeuft: 'dot' }[art];
      liste.append(
        el(
          'li',
          { class: `schritt ${art}` },
          el('span', { class: 'schritt-zeichen' }, symbol(zeichen)),
          el('span', { text: t(`stufe.${s}`) }),
          el('span', { class: 'unsichtbar', text: ` (${t(`stufe.${art}`)})` }),
        ),
      );
    }
    return liste;
  }

  fehlerTeil(e) {
    const host = typeof e.host === 'string' && e.host ? e.host : this.feld.value.trim();
    const schluessel =
      e.fehler === 'zertifikat' && !e.fingerabdruck ? 'pruef.zertifikatOhne' : `pruef.${e.fehler}`;
    const text = stufeDesFehlers[e.fehler] ? t(schluessel, { host, http: e.http ?? '' }) : t('pruef.unbekannt');
    const box = el(
      'div',
      { class: 'hinweis fehler', role: 'alert' },
      symbol('fehler'),
      el('div', {}, el('p', { class: 'pruef-meldung', text }), this.technisch(e.text)),
    );
    if (e.fehler === 'zertifikat' && e.fingerabdruck && typeof e.zertHost === 'string') {
      const knopf = el('button', { type: 'button', class: 'knopf vorschlag', text: t('hinzu.zertAnsehen') });
      knopf.addEventListener('click', () => this.zertifikatVertrauen(knopf));
      box.lastElementChild.append(el('div', { class: 'knopf-zeile' }, knopf));
    }
    return box;
  }

  technisch(text) {
    if (typeof text !== 'string' || !text) return null;
    return el(
      'p',
      { class: 'leise technisch' },
      el('span', { text: t('pruef.technisch') + ': ' }),
      el('span', { class: 'server-text', text }),
    );
  }

  fehlerBox(text) {
    return el('div', { class: 'hinweis fehler', role: 'alert' }, symbol('fehler'), el('p', { text }));
  }

  gefunden(e) {
    const schonDa = z.clouds.some(
      (c) => !this.ersetzenAktiv && c.adresse.toLowerCase() === String(e.basis).toLowerCase(),
    );
    const knopf = el(
      'button',
      { type: 'button', class: 'knopf vorschlag verbinden-knopf', disabled: this.verbindet },
      this.verbindet ? el('span', { class: 'kreisel', 'aria-hidden': 'true' }) : null,
      el('span', { text: t(this.verbindet ? 'hinzu.verbindet' : 'hinzu.verbinden') }),
    );
    knopf.addEventListener('click', () => this.verbinden());
    return el(
      'div',
      { class: 'karte gefunden' },
      el(
        'div',
        { class: 'gefunden-kopf' },
        el('span', { class: 'cloud-marke' }, symbol(e.unverschluesselt ? 'offen' : 'cloud')),
        el(
          'div',
          {},
          el('p', { class: 'leise klein', text: t('hinzu.gefunden') }),
          el('h3', { class: 'cloud-titel', text: typeof e.name === 'string' ? e.name : 'KIV Rured' }),
          el(
            'p',
            { class: 'leise' },
            el('span', { class: 'cloud-adresse', text: e.basis }),
            e.version ? el('span', { text: ' · ' + t('hinzu.version', { version: e.version }) }) : null,
          ),
        ),
      ),
      e.unverschluesselt
        ? el(
            'div',
            { class: 'hinweis warnung' },
            symbol('warnung'),
            el('div', {}, el('strong', { text: t('hinzu.unverschluesseltTitel') }), el('p', { text: t('hinzu.unverschluesselt') })),
          )
        : null,
      e.eingerichtet === false
        ? el(
            'div',
            { class: 'hinweis info' },
            symbol('fehler'),
            el('div', {}, el('strong', { text: t('hinzu.nichtEingerichtetTitel') }), el('p', { text: t('hinzu.nichtEingerichtet') })),
          )
        : null,
      schonDa ? el('p', { class: 'leise', text: t('hinzu.schonDa') }) : null,
      el('div', { class: 'knopf-zeile' }, knopf),
    );
  }
}
