// Asks whether to trust a certificate the system rejected. The user compares
// the fingerprint with one they know; "Cancel" is the default, since a wrong
// yes lets a stranger read everything.
import { dialogZeigen } from '../dialog.js';
import { el } from '../dom.js';
import { fingerabdruckGruppen } from '../format.js';
import { t } from '../texte.js';

export function zertifikatFragen({ host, port, fingerabdruck, ausloeser = null }) {
  const endpunkt = `${host}:${port}`;
  const gruppen = fingerabdruckGruppen(fingerabdruck);
  return dialogZeigen({
    ausloeser,
    titel: t('zert.titel'),
    icon: 'zertifikat',
    art: 'warnend',
    inhalt: [
      el('p', { text: t('zert.text', { endpunkt }) }),
      el(
        'dl',
        { class: 'zert-angaben' },
        el('dt', { text: t('zert.server') }),
        el('dd', { class: 'zert-endpunkt', text: endpunkt }),
        el('dt', { text: t('zert.fingerabdruck') }),
        el(
          'dd',
          { class: 'fingerabdruck', 'aria-label': gruppen.join(' ') },
          gruppen.map((g) => el('span', { class: 'gruppe', text: g })),
        ),
      ),
      el('p', { class: 'warnhinweis', text: t('zert.warnung') }),
    ],
    knoepfe: [
      { text: t('zert.abbrechen'), wert: false, standard: true, id: 'abbrechen' },
      { text: t('zert.vertrauen'), wert: true, art: 'gefahr', id: 'vertrauen' },
    ],
  });
}
