// The band below the top bar that asks before an address leaves the
// program. The cloud page, or a frame embedded in it, wanted to open it in
// another program without the user's click; the native side holds the
// address and lets it out only on "Open". Only the question's id goes back,
// never the address shown here.
//
// The newest question shows; older ones wait behind it. The band takes no
// focus: the user may go on in the cloud and answer when they like.
import { bei, schicken } from './bruecke.js';
import { t } from './texte.js';

const $ = (id) => document.getElementById(id);
let fragen = [];
let gemeldet = 0;

// The list as the native side sends it, each member checked.
function lesen(d) {
  if (!Array.isArray(d)) return [];
  return d
    .filter((f) => f && Number.isSafeInteger(f.id) && typeof f.adresse === 'string')
    .map((f) => ({ id: f.id, adresse: f.adresse }));
}

function aktuelle() {
  return fragen[fragen.length - 1] ?? null;
}

function antworten(oeffnen) {
  const frage = aktuelle();
  if (!frage) return;
  // Gone at once; the native side's list, which follows, has the last word.
  fragen = fragen.filter((f) => f.id !== frage.id);
  frageZeichnen();
  schicken(oeffnen ? 'aussenFrage.oeffnen' : 'aussenFrage.ignorieren', { id: frage.id });
}

export function fragenUebernehmen(d) {
  fragen = lesen(d);
  frageZeichnen();
}

export function frageEinrichten() {
  $('frage-oeffnen').addEventListener('click', () => antworten(true));
  $('frage-ignorieren').addEventListener('click', () => antworten(false));
  $('frage').addEventListener('keydown', (e) => {
    if (e.key !== 'Escape') return;
    e.preventDefault();
    antworten(false);
  });
  bei('aussenFragen', fragenUebernehmen);
}

export function frageZeichnen() {
  const frage = aktuelle();
  const band = $('frage');
  const hatteFokus = band.contains(document.activeElement);
  band.hidden = !frage;
  document.body.classList.toggle('frage-offen', !!frage);
  if (!frage) {
    // The answer took away the button that had the focus; the first control
    // of the top bar is where keyboard users go on from.
    if (hatteFokus) $('cloud-knopf').focus();
    return;
  }
  $('frage-titel').textContent = t('frage.titel');
  const adresse = $('frage-adresse');
  adresse.textContent = frage.adresse;
  adresse.title = frage.adresse;
  const mehr = $('frage-mehr');
  mehr.hidden = fragen.length < 2;
  mehr.textContent = t('frage.mehr', { anzahl: fragen.length - 1 });
  $('frage-oeffnen').textContent = t('frage.oeffnen');
  $('frage-ignorieren').textContent = t('frage.ignorieren');
  // Screen readers hear each new question once; the band itself is not a
  // live region, so a redraw (another language) says nothing.
  if (frage.id !== gemeldet) {
    gemeldet = frage.id;
    $('frage-ansage').textContent = t('frage.ansage', { adresse: frage.adresse });
  }
}
