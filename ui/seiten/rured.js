// The cloud page. The cloud view itself lies over this page whenever it is
// shown; what is drawn here is what the user sees when it is not: the first
// run, a load failure, or the moment before the view has drawn.
import { el, ersetzen, symbol } from '../dom.js';
import { t } from '../texte.js';
import { aktiveCloud, z } from '../zustand.js';
import { Verbinden } from './verbinden.js';

export class RuredSeite {
  constructor(wurzel, { beiVerbunden, nochmal, startseite }) {
    this.wurzel = wurzel;
    this.nochmal = nochmal;
    this.startseite = startseite;
    this.verbinden = new Verbinden({ beiVerbunden });
  }

  // Whether the cloud view should cover the page now.
  zeigtAnsicht() {
    return !!aktiveCloud() && !z.fehler && z.schluesselbund === 'bereit';
  }

  zeichnen() {
    const cloud = aktiveCloud();
    if (!cloud) return this.willkommen();
    if (z.fehler) return this.fehler(cloud);
    if (z.schluesselbund !== 'bereit') return this.schluesselbund(cloud);
    ersetzen(
      this.wurzel,
      el('div', { class: 'status-seite' }, el('span', { class: 'kreisel gross', 'aria-hidden': 'true' }), el('h1', { class: 'status-titel', text: t('rured.laedt', { name: cloud.name }) })),
    );
  }

  // Until the keyring can be read nobody knows whether the cloud is signed
  // in; the program signs in by itself once it can.
  schluesselbund(cloud) {
    const gesperrt = z.schluesselbund === 'gesperrt';
    ersetzen(
      this.wurzel,
      el(
        'div',
        { class: 'status-seite', id: 'schluesselbund-seite' },
        el('span', { class: 'held-symbol' }, symbol('schloss', 'symbol riesig')),
        el('h1', { class: 'status-titel', text: t(gesperrt ? 'schluesselbund.titelGesperrt' : 'schluesselbund.titelWarten') }),
        el('p', { class: 'status-text' }, el('strong', { text: cloud.name }), ' · ', el('span', { text: cloud.adresse })),
        el('p', { class: 'status-text', text: t(gesperrt ? 'schluesselbund.textGesperrt' : 'schluesselbund.textWarten') }),
      ),
    );
  }

  willkommen() {
    if (!this.wurzel.contains(this.verbinden.element)) {
      ersetzen(
        this.wurzel,
        el(
          'div',
          { class: 'status-seite willkommen' },
          el('span', { class: 'held-symbol' }, symbol('cloud', 'symbol riesig')),
          el('h1', { class: 'status-titel', id: 'willkommen-titel' }),
          el('p', { class: 'status-text', id: 'willkommen-text' }),
          this.verbinden.element,
        ),
      );
    }
    this.wurzel.querySelector('#willkommen-titel').textContent = t('start.titel');
    this.wurzel.querySelector('#willkommen-text').textContent = t('start.text');
    this.verbinden.zeichnen();
  }

  fehler(cloud) {
    const nochmal = el('button', { type: 'button', class: 'knopf vorschlag', id: 'rured-nochmal', text: t('rured.nochmal') });
    nochmal.addEventListener('click', () => this.nochmal());
    const start = el('button', { type: 'button', class: 'knopf', id: 'rured-startseite', text: t('rured.startseite') });
    start.addEventListener('click', () => this.startseite());
    ersetzen(
      this.wurzel,
      el(
        'div',
        { class: 'status-seite' },
        el('span', { class: 'held-symbol fehler' }, symbol('fehler', 'symbol riesig')),
        el('h1', { class: 'status-titel', text: t('rured.fehlerTitel') }),
        el('p', { class: 'status-text' }, el('strong', { text: cloud.name }), ' · ', el('span', { text: cloud.adresse })),
        el('p', { class: 'status-text fehler-text', id: 'rured-fehler-text', text: z.fehler }),
        z.fehlerCode !== null ? el('p', { class: 'leise klein', text: t('rured.fehlerCode', { code: z.fehlerCode }) }) : null,
        el('div', { class: 'knopf-zeile mitte' }, nochmal, start),
      ),
    );
  }
}
