// Modal dialogs on the platform's <dialog>: it traps the focus and closes on
// Escape. Focus goes back to where it was when the dialog opened.
import { el, symbol } from './dom.js';
import { ueberlagernAuf, ueberlagernZu } from './ebene.js';

let zaehler = 0;

// knoepfe: [{text, wert, art ('vorschlag' | 'gefahr' | ''), standard}]; the
// promise resolves with the chosen button's wert, or null on Escape.
// `ausloeser` is the control that opened the dialog: a mouse click does not
// focus a button in WebKit, so the active element alone would not say where
// the focus belongs afterwards.
export function dialogZeigen({ titel, inhalt = [], knoepfe, icon = null, art = '', ausloeser = null }) {
  const nummer = ++zaehler;
  const titelId = `dialog-titel-${nummer}`;
  const textId = `dialog-text-${nummer}`;
  const vorher = ausloeser ?? document.activeElement;
  return new Promise((erfuellen) => {
    let ergebnis = null;
    const leiste = el('div', { class: 'dialog-knoepfe' });
    let standard = null;
    for (const k of knoepfe) {
      const b = el('button', {
        type: 'button',
        class: ['knopf', k.art].filter(Boolean).join(' '),
        text: k.text,
        dataset: k.id ? { wert: k.id } : {},
      });
      b.addEventListener('click', () => {
        ergebnis = k.wert;
        dialog.close();
      });
      if (k.standard) standard = b;
      leiste.append(b);
    }
    const dialog = el(
      'dialog',
      { class: ['dialog', art].filter(Boolean).join(' '), 'aria-labelledby': titelId, 'aria-describedby': textId },
      icon ? el('div', { class: 'dialog-symbol' }, symbol(icon, 'symbol gross')) : null,
      el('h2', { id: titelId, text: titel }),
      el('div', { id: textId, class: 'dialog-inhalt' }, inhalt),
      leiste,
    );
    // A modal dialog keeps the focus to itself, but Tab past its last
    // control would leave the web view for the next widget of the window
    // (the cloud view): cycle within the dialog instead.
    dialog.addEventListener('keydown', (e) => {
      if (e.key !== 'Tab') return;
      const ziele = [...dialog.querySelectorAll('button:not(:disabled), input:not(:disabled), select, textarea, a[href]')];
      if (ziele.length === 0) return;
      const erstes = ziele[0];
      const letztes = ziele[ziele.length - 1];
      if (e.shiftKey && document.activeElement === erstes) {
        e.preventDefault();
        letztes.focus();
      } else if (!e.shiftKey && document.activeElement === letztes) {
        e.preventDefault();
        erstes.focus();
      }
    });
    dialog.addEventListener('close', () => {
      dialog.remove();
      ueberlagernZu();
      if (vorher && document.contains(vorher)) vorher.focus();
      erfuellen(ergebnis);
    });
    document.body.append(dialog);
    ueberlagernAuf();
    dialog.showModal();
    (standard ?? leiste.firstElementChild)?.focus();
  });
}
