// The top bar: the active cloud with its menu, the pages, the cloud page's
// tools and the window buttons. It is also the window's title bar, so an
// empty spot of it drags the window and a double click switches the mode.
import { beiFenster, fenster, schicken } from './bruecke.js';
import { el, ersetzen, symbol } from './dom.js';
import { ueberlagernAuf, ueberlagernZu } from './ebene.js';
import { t } from './texte.js';
import { aktiveCloud, z } from './zustand.js';

let aktionen = {};
const $ = (id) => document.getElementById(id);

export function kopfEinrichten(a) {
  aktionen = a;
  const kopf = $('kopf');

  for (const reiter of kopf.querySelectorAll('.reiter'))
    reiter.addEventListener('click', () => aktionen.seite(reiter.dataset.seite));
  $('knopf-zurueck').addEventListener('click', () => schicken('rured.zurueck'));
  $('knopf-startseite').addEventListener('click', () => schicken('rured.startseite'));
  $('knopf-neu-laden').addEventListener('click', () => aktionen.neuLaden());
  $('knopf-min').addEventListener('click', () => schicken('fenster.min'));
  $('knopf-modus').addEventListener('click', () =>
    schicken(fenster().vollbild ? 'fenster.normal' : 'fenster.vollbild'),
  );
  $('knopf-zu').addEventListener('click', () => aktionen.schliessen());

  // Only the bar's own surface moves the window; controls keep their clicks.
  const leer = (e) => !e.target.closest('button, a, input, select, [role="menu"], .pille');
  kopf.addEventListener('mousedown', (e) => {
    if (e.button === 0 && e.detail < 2 && leer(e) && !fenster().vollbild) schicken('fenster.ziehen');
  });
  kopf.addEventListener('dblclick', (e) => {
    if (leer(e)) schicken('fenster.max');
  });

  $('cloud-knopf').addEventListener('click', () => (menueOffen() ? menueZu() : menueAuf()));
  $('cloud-knopf').addEventListener('keydown', (e) => {
    if (e.key === 'ArrowDown' && !menueOffen()) {
      e.preventDefault();
      menueAuf();
    }
  });
  $('cloud-menue').addEventListener('keydown', menueTaste);
  document.addEventListener('mousedown', (e) => {
    if (menueOffen() && !e.target.closest('#cloud-menue, #cloud-knopf')) menueZu(false);
  });
  beiFenster(() => kopfZeichnen());
}

export function kopfZeichnen() {
  const cloud = aktiveCloud();
  const name = cloud ? cloud.name : t('kopf.keineCloud');
  $('cloud-name').textContent = name;
  $('cloud-knopf').setAttribute('aria-label', t('kopf.cloudMenue', { name }));

  for (const reiter of document.querySelectorAll('#kopf .reiter')) {
    const aktiv = reiter.dataset.seite === z.seite || (reiter.dataset.seite === 'rured' && z.seite === 'hinzufuegen' && !cloud);
    if (aktiv) reiter.setAttribute('aria-current', 'page');
    else reiter.removeAttribute('aria-current');
  }
  $('cloud-werkzeuge').hidden = !(z.seite === 'rured' && cloud && !z.fehler);

  const hinweis = $('anmelde-hinweis');
  const schluesselbund = z.schluesselbund !== 'bereit' && cloud;
  const hinweisText = schluesselbund ? t('schluesselbund.' + z.schluesselbund) : z.anmeldung?.art === 'warten' ? z.anmeldung.text : '';
  hinweis.hidden = !hinweisText;
  if (hinweisText) ersetzen(hinweis, symbol('schloss'), el('span', { text: hinweisText }));

  const f = fenster();
  const modus = $('knopf-modus');
  const text = t(f.vollbild ? 'kopf.normal' : 'kopf.vollbild');
  modus.setAttribute('aria-label', text);
  modus.setAttribute('title', text);
  $('modus-symbol').setAttribute('href', f.vollbild ? '#i-normal' : '#i-voll');
  document.body.classList.toggle('vollbild', f.vollbild);
  document.body.classList.toggle('kopfweg', f.kopfweg && !f.leiste);
  document.body.classList.toggle('leiste', f.kopfweg && f.leiste);
}

function menueOffen() {
  return !$('cloud-menue').hidden;
}

function eintrag(text, rolle, beiWahl, extra = {}) {
  const e = el('button', { type: 'button', role: rolle, class: 'menue-eintrag', tabindex: '-1', ...extra }, text);
  e.addEventListener('click', () => {
    menueZu();
    beiWahl();
  });
  return e;
}

function menueAuf() {
  const menue = $('cloud-menue');
  const eintraege = z.clouds.map((c) =>
    eintrag(
      [
        symbol(c.id === z.aktiv ? 'check' : 'cloud', 'symbol'),
        el('span', { class: 'menue-text' }, el('span', { text: c.name }), el('span', { class: 'leise', text: c.adresse })),
      ],
      'menuitemradio',
      () => aktionen.wechseln(c.id),
      { 'aria-checked': c.id === z.aktiv ? 'true' : 'false' },
    ),
  );
  ersetzen(
    menue,
    eintraege,
    eintraege.length ? el('div', { role: 'separator', class: 'trenner' }) : null,
    eintrag([symbol('list'), el('span', { text: t('kopf.verwalten') })], 'menuitem', () => aktionen.seite('clouds')),
    eintrag([symbol('plus'), el('span', { text: t('kopf.hinzufuegen') })], 'menuitem', () => aktionen.hinzufuegen()),
  );
  const knopf = $('cloud-knopf').getBoundingClientRect();
  menue.style.left = `${Math.max(4, knopf.left)}px`;
  menue.hidden = false;
  $('cloud-knopf').setAttribute('aria-expanded', 'true');
  ueberlagernAuf();
  (menue.querySelector('[aria-checked="true"]') ?? menue.querySelector('.menue-eintrag'))?.focus();
}

function menueZu(fokusZurueck = true) {
  if (!menueOffen()) return;
  $('cloud-menue').hidden = true;
  $('cloud-knopf').setAttribute('aria-expanded', 'false');
  ueberlagernZu();
  if (fokusZurueck) $('cloud-knopf').focus();
}

export function menueSchliessen() {
  menueZu(false);
}

function menueTaste(e) {
  const punkte = [...$('cloud-menue').querySelectorAll('.menue-eintrag')];
  const i = punkte.indexOf(document.activeElement);
  const gehe = (n) => {
    e.preventDefault();
    punkte[(n + punkte.length) % punkte.length]?.focus();
  };
  if (e.key === 'ArrowDown') gehe(i + 1);
  else if (e.key === 'ArrowUp') gehe(i - 1);
  else if (e.key === 'Home') gehe(0);
  else if (e.key === 'End') gehe(punkte.length - 1);
  else if (e.key === 'Escape') {
    e.preventDefault();
    menueZu();
  } else if (e.key === 'Tab') menueZu(false);
}
