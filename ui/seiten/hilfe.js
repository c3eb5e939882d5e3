// What the program does and how to use it.
import { el, ersetzen, symbol } from '../dom.js';
import { t } from '../texte.js';

const abschnitte = ['verbinden', 'zertifikat', 'mehrere', 'backups', 'mitteilungen', 'fenster', 'aussen'];

const tasten = [
  ['Strg+R', 'Ctrl+R', 'taste.neuLaden'],
  ['Strg+[', 'Ctrl+[', 'taste.zurueck'],
  ['Strg+]', 'Ctrl+]', 'taste.vor'],
  ['Strg+Plus · Strg+Minus · Strg+0', 'Ctrl+Plus · Ctrl+Minus · Ctrl+0', 'taste.zoom'],
  ['F11', 'F11', 'taste.vollbild'],
  ['Strg+,', 'Ctrl+,', 'taste.einstellungen'],
  ['Strg+M', 'Ctrl+M', 'taste.min'],
  ['Strg+Q', 'Ctrl+Q', 'taste.beenden'],
  ['Esc', 'Esc', 'taste.escape'],
  ['F2', 'F2', 'taste.f2'],
];

export class HilfeSeite {
  constructor(wurzel) {
    this.wurzel = wurzel;
  }

  zeichnen() {
    const en = document.documentElement.lang === 'en';
    const tabelle = el(
      'table',
      { class: 'tasten' },
      el('thead', {}, el('tr', {}, el('th', { scope: 'col', text: t('hilfe.taste') }), el('th', { scope: 'col', text: t('hilfe.wirkung') }))),
      el(
        'tbody',
        {},
        tasten.map(([de, enTaste, text]) => el('tr', {}, el('td', {}, el('kbd', { text: en ? enTaste : de })), el('td', { text: t(text) }))),
      ),
    );
    ersetzen(
      this.wurzel,
      el(
        'div',
        { class: 'spalte text-spalte' },
        el('div', { class: 'seiten-kopf' }, el('h1', { class: 'seiten-titel', text: t('hilfe.titel') })),
        abschnitte.map((a) =>
          el('section', { class: 'karte hilfe-abschnitt', 'aria-labelledby': `hilfe-${a}` }, el('h2', { id: `hilfe-${a}`, text: t(`hilfe.${a}Titel`) }), el('p', { text: t(`hilfe.${a}`) })),
        ),
        el('section', { class: 'karte hilfe-abschnitt', 'aria-labelledby': 'hilfe-tasten' }, el('h2', { id: 'hilfe-tasten', text: t('hilfe.tastenTitel') }), tabelle),
        el(
          'section',
          { class: 'karte hilfe-abschnitt', 'aria-labelledby': 'hilfe-mehr' },
          el('h2', { id: 'hilfe-mehr', text: t('hilfe.mehrTitel') }),
          el(
            'p',
            {},
            el(
              'a',
              { href: en ? 'https://docs.nextcloud.com/server/latest/user_manual/en/' : 'https://docs.nextcloud.com/server/latest/user_manual/de/', class: 'link extern' },
              el('span', { text: t('hilfe.nextcloud') }),
              symbol('extern', 'symbol klein'),
            ),
          ),
        ),
      ),
    );
  }
}
