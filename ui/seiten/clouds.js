// The list of clouds: switch, rename in place, sign out, change the address,
// remove after a question that names the cloud.
import { senden } from '../bruecke.js';
import { dialogZeigen } from '../dialog.js';
import { el, ersetzen, knopf, symbol } from '../dom.js';
import { t } from '../texte.js';
import { toast } from '../toast.js';
import { cloudsUebernehmen, geaendert, z } from '../zustand.js';

export class CloudsSeite {
  constructor(wurzel, { wechseln, hinzufuegen, adresseAendern, abmelden }) {
    this.wurzel = wurzel;
    this.aktionen = { wechseln, hinzufuegen, adresseAendern, abmelden };
    this.umbenennt = null; // id of the cloud whose name is being edited
    this.fehler = new Map(); // id -> text of the last failed action
    wurzel.addEventListener('keydown', (e) => {
      const zeile = e.target.closest?.('.cloud-zeile');
      if (e.key === 'F2' && zeile && !this.umbenennt) {
        e.preventDefault();
        this.umbenennen(zeile.dataset.id);
      }
    });
  }

  zeichnen() {
    const hinzu = knopf(t('clouds.hinzufuegen'), { id: 'clouds-hinzufuegen', onclick: () => this.aktionen.hinzufuegen() }, 'plus');
    const inhalt = z.clouds.length
      ? el('ul', { class: 'liste', 'aria-label': t('clouds.liste') }, z.clouds.map((c) => this.zeile(c)))
      : el(
          'div',
          { class: 'status-seite klein' },
          el('span', { class: 'held-symbol' }, symbol('cloud', 'symbol riesig')),
          el('h2', { class: 'status-titel', text: t('clouds.leerTitel') }),
          el('p', { class: 'status-text', text: t('clouds.leerText') }),
        );
    ersetzen(
      this.wurzel,
      el(
        'div',
        { class: 'spalte' },
        el('div', { class: 'seiten-kopf' }, el('div', {}, el('h1', { class: 'seiten-titel', text: t('clouds.titel') }), el('p', { class: 'leise', text: t('clouds.text') })), hinzu),
        inhalt,
      ),
    );
    const feld = this.wurzel.querySelector('.umbenennen-feld');
    if (feld && !feld.dataset.gezeigt) {
      feld.dataset.gezeigt = 'ja';
      feld.focus();
      feld.select();
    } else if (feld && document.activeElement === document.body) feld.focus();
  }

  zeile(c) {
    const aktiv = c.id === z.aktiv;
    const benutzer =
      z.schluesselbund !== 'bereit'
        ? t('schluesselbund.' + z.schluesselbund)
        : c.gekoppelt && c.benutzer
          ? t('clouds.angemeldet', { benutzer: c.benutzer })
          : t('clouds.nichtAngemeldet');
    const kopf =
      this.umbenennt === c.id
        ? this.umbenennenFormular(c)
        : el(
            'div',
            { class: 'zeile-titel' },
            el('button', { type: 'button', class: 'name-knopf', text: c.name, 'aria-label': t('clouds.umbenennenName', { name: c.name }), title: t('clouds.umbenennen'), onclick: () => this.umbenennen(c.id) }),
            aktiv ? el('span', { class: 'abzeichen', text: t('clouds.aktiv') }) : null,
          );
    const knoepfe = el(
      'div',
      { class: 'zeile-knoepfe' },
      aktiv ? null : knopf(t('clouds.wechseln'), { art: 'vorschlag', 'aria-label': t('clouds.wechselnName', { name: c.name }), onclick: () => this.aktionen.wechseln(c.id) }, 'tausch'),
      aktiv && c.gekoppelt ? knopf(t('clouds.abmelden'), { 'aria-label': t('clouds.abmeldenName', { name: c.name }), onclick: () => this.abmelden(c) }, 'abmelden') : null,
      aktiv ? knopf(t('clouds.adresse'), { 'aria-label': t('clouds.adresseName', { name: c.name }), onclick: () => this.aktionen.adresseAendern() }, 'stift') : null,
      knopf(t('clouds.entfernen'), { art: 'gefahr-flach', 'aria-label': t('clouds.entfernenName', { name: c.name }), onclick: (e) => this.entfernen(c, e.currentTarget) }, 'muell'),
    );
    const fehler = this.fehler.get(c.id);
    return el(
      'li',
      { class: 'zeile cloud-zeile' + (aktiv ? ' aktiv' : ''), dataset: { id: c.id } },
      el('span', { class: 'cloud-marke' }, symbol('cloud')),
      el(
        'div',
        { class: 'zeile-text' },
        kopf,
        el('p', { class: 'leise cloud-adresse', text: c.adresse }),
        el('p', { class: 'leise cloud-benutzer' + (c.gekoppelt ? ' angemeldet' : '') }, el('span', { text: benutzer })),
        fehler ? el('p', { class: 'fehler-text', role: 'alert', text: fehler }) : null,
      ),
      knoepfe,
    );
  }

  // The field lives as long as the renaming, so that a redraw (a backup
  // event, say) keeps what the user has typed so far.
  umbenennenFormular(c) {
    if (!this.feld || this.feld.dataset.id !== c.id) {
      this.feld = el('input', { type: 'text', class: 'eingabe umbenennen-feld', id: `name-${c.id}`, maxlength: '200', dataset: { id: c.id } });
      this.feld.value = c.name;
    }
    const feld = this.feld;
    feld.setAttribute('aria-label', t('clouds.neuerName', { name: c.name }));
    const formular = el('form', { class: 'umbenennen' }, feld, el('button', { type: 'submit', class: 'knopf vorschlag', text: t('clouds.speichern') }));
    formular.addEventListener('submit', (e) => {
      e.preventDefault();
      this.nameSichern(c, feld.value);
    });
    feld.onkeydown = (e) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        this.umbenennenEnde(c.id);
      }
    };
    return formular;
  }

  umbenennen(id) {
    this.umbenennt = id;
    this.feld = null;
    this.fehler.delete(id);
    this.zeichnen();
  }

  umbenennenEnde(id) {
    this.umbenennt = null;
    this.zeichnen();
    this.wurzel.querySelector(`.cloud-zeile[data-id="${CSS.escape(id)}"] .name-knopf`)?.focus();
  }

  async nameSichern(c, name) {
    try {
      cloudsUebernehmen(await senden('rured.umbenennen', { id: c.id, name }));
      this.fehler.delete(c.id);
      this.umbenennt = null;
      // The native side trims and shortens: say what it stored.
      const neu = z.clouds.find((x) => x.id === c.id);
      if (neu) toast(t('toast.umbenannt', { name: neu.name }));
      geaendert();
      this.wurzel.querySelector(`.cloud-zeile[data-id="${CSS.escape(c.id)}"] .name-knopf`)?.focus();
    } catch (f) {
      this.fehler.set(c.id, f.message);
      this.zeichnen();
    }
  }

  async abmelden(c) {
    await this.aktionen.abmelden(c);
  }

  async entfernen(c, ausloeser) {
    const ja = await dialogZeigen({
      ausloeser,
      titel: t('entfernen.titel', { name: c.name }),
      icon: 'muell',
      inhalt: [el('p', { text: t('entfernen.text') })],
      knoepfe: [
        { text: t('entfernen.nein'), wert: false, standard: true, id: 'nein' },
        { text: t('entfernen.ja'), wert: true, art: 'gefahr', id: 'ja' },
      ],
    });
    if (!ja) return;
    try {
      const antwort = await senden('rured.trennen', { id: c.id });
      const warAktiv = c.id === z.aktiv;
      cloudsUebernehmen(antwort);
      if (warAktiv) {
        z.fehler = '';
        z.ruredGeladen = false;
        z.anmeldung = null;
      }
      toast(t('toast.entfernt', { name: c.name }));
      geaendert();
      (this.wurzel.querySelector('.cloud-zeile .name-knopf') ?? this.wurzel.querySelector('#clouds-hinzufuegen'))?.focus();
    } catch (f) {
      this.fehler.set(c.id, f.message);
      this.zeichnen();
    }
  }
}
