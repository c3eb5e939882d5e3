// Short messages for results, in the corner of the page; the region is a
// live region, so screen readers hear them too.
import { el, symbol } from './dom.js';
import { t } from './texte.js';

const dauer = 4500;

export function toast(text, art = 'info') {
  const bereich = document.getElementById('toasts');
  const knopf = el(
    'button',
    { type: 'button', class: 'knopf icon flach', 'aria-label': t('toast.schliessen') },
    symbol('cross'),
  );
  const eintrag = el('div', { class: 'toast ' + art }, el('span', { text }), knopf);
  const weg = () => {
    eintrag.classList.add('geht');
    setTimeout(() => eintrag.remove(), 200);
  };
  knopf.addEventListener('click', weg);
  bereich.append(eintrag);
  while (bereich.children.length > 3) bereich.firstElementChild.remove();
  setTimeout(weg, dauer);
}
