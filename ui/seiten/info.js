// Name, version, data folder, and the details a support request needs.
import { senden, schicken } from '../bruecke.js';
import { el, ersetzen, knopf, symbol } from '../dom.js';
import { t, aktuelleSprache } from '../texte.js';
import { toast } from '../toast.js';
import { z } from '../zustand.js';

export class InfoSeite {
  constructor(wurzel) {
    this.wurzel = wurzel;
  }

  details() {
    return [
      `KIV Rured ${z.version}`,
      `${t('info.ordner')}: ${z.ordner}`,
      `${t('info.sprache')}: ${aktuelleSprache()}${z.englischSystem ? ' (system: en)' : ' (system: de)'}`,
      `${t('info.clouds')}: ${z.clouds.length}`,
      navigator.userAgent,
    ].join('\n');
  }

  zeichnen() {
    const kopieren = knopf(t('info.kopieren'), { id: 'info-kopieren', onclick: () => this.kopieren() }, 'kopieren');
    const zeigen = knopf(t('info.zeigen'), { id: 'info-zeigen', 'aria-label': t('info.zeigenName'), onclick: () => schicken('ordner.zeigen') }, 'ordner');
    const zeile = (titel, wert, ...rest) =>
      el('li', { class: 'zeile' }, el('div', { class: 'zeile-text' }, el('span', { class: 'zeile-titel', text: titel }), wert), rest.length ? el('div', { class: 'zeile-knoepfe' }, rest) : null);
    ersetzen(
      this.wurzel,
      el(
        'div',
        { class: 'spalte schmal' },
        el(
          'div',
          { class: 'status-seite klein' },
          el('span', { class: 'held-symbol programm' }, symbol('cloud', 'symbol riesig')),
          el('h1', { class: 'status-titel', text: 'KIV Rured' }),
          el('p', { class: 'status-text', text: t('info.untertitel') }),
        ),
        el(
          'ul',
          { class: 'liste' },
          zeile(t('info.version'), el('p', { class: 'leise zahlen', id: 'info-version', text: z.version })),
          zeile(t('info.ordner'), el('p', { class: 'leise pfad', id: 'info-ordner', text: z.ordner }), zeigen),
        ),
        el('div', { class: 'knopf-zeile mitte' }, kopieren),
      ),
    );
  }

  async kopieren() {
    try {
      await senden('kopieren', { text: this.details() });
      toast(t('toast.kopiert'));
    } catch (f) {
      toast(t('fehler.allgemein', { text: f.message }), 'fehler');
    }
  }
}
