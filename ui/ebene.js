// Which web view lies on top. The cloud view covers the page below the top
// bar whenever it is shown, so a menu or dialog of ours must ask to be laid
// over it ("ueberlagern") for as long as it is open.
import { schicken } from './bruecke.js';

let ansichtAn = false;
let offen = 0;

export function ansichtSetzen(an) {
  if (an === ansichtAn) return;
  ansichtAn = an;
  document.body.classList.toggle('ansicht', an);
  schicken('ansicht', { rured: an });
  if (an && offen > 0) schicken('ueberlagern', { an: true });
}

// Only while the cloud view is shown: otherwise our page is on top anyway,
// and closing the layer would hand the keyboard to a hidden view.
export function ueberlagernAuf() {
  offen += 1;
  document.body.classList.add('ueberlagert');
  if (offen === 1 && ansichtAn) schicken('ueberlagern', { an: true });
}

export function ueberlagernZu() {
  offen = Math.max(0, offen - 1);
  if (offen === 0) document.body.classList.remove('ueberlagert');
  if (offen === 0 && ansichtAn) schicken('ueberlagern', { an: false });
}
