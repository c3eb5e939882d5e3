// Adding another cloud, or giving the active one a new address.
import { el, ersetzen } from '../dom.js';
import { t } from '../texte.js';
import { aktiveCloud } from '../zustand.js';
import { Verbinden } from './verbinden.js';

export class HinzufuegenSeite {
  constructor(wurzel, { beiVerbunden, abbrechen }) {
    this.wurzel = wurzel;
    this.abbrechen = abbrechen;
    this.neu = new Verbinden({ beiVerbunden });
    this.ersetzen = new Verbinden({ beiVerbunden, ersetzen: true });
    this.modus = this.neu;
  }

  // ersetzen: the active cloud gets the address that is checked here.
  oeffnen({ ersetzen: ersetzenAktiv = false } = {}) {
    this.modus = ersetzenAktiv ? this.ersetzen : this.neu;
    this.modus.adresseSetzen(ersetzenAktiv ? aktiveCloud()?.adresse ?? '' : '');
  }

  fokus() {
    this.modus.feld.focus();
  }

  zeichnen() {
    const zurueck = el('button', { type: 'button', class: 'knopf', id: 'hinzu-abbrechen', text: t('hinzu.abbrechen') });
    zurueck.addEventListener('click', () => this.abbrechen());
    const titel =
      this.modus === this.ersetzen ? t('hinzu.titelErsetzen', { name: aktiveCloud()?.name ?? '' }) : t('hinzu.titel');
    if (!this.wurzel.contains(this.modus.element)) {
      ersetzen(
        this.wurzel,
        el(
          'div',
          { class: 'spalte' },
          el('div', { class: 'seiten-kopf' }, el('h1', { class: 'seiten-titel', id: 'hinzu-titel' }), el('div', { class: 'hinzu-zurueck' })),
          el('div', { class: 'karte breit' }, this.modus.element),
        ),
      );
    }
    this.wurzel.querySelector('#hinzu-titel').textContent = titel;
    ersetzen(this.wurzel.querySelector('.hinzu-zurueck'), zurueck);
    this.modus.zeichnen();
  }
}
