// Building blocks for the pages. Strings always become text nodes, so a
// name or message from a server can never turn into markup.

export function el(tag, eigenschaften = {}, ...kinder) {
  const e = document.createElement(tag);
  for (const [name, wert] of Object.entries(eigenschaften)) {
    if (wert === undefined || wert === null || wert === false) continue;
    if (name === 'class') e.className = wert;
    else if (name === 'text') e.textContent = wert;
    else if (name.startsWith('on')) e.addEventListener(name.slice(2), wert);
    else if (name === 'dataset') Object.assign(e.dataset, wert);
    else e.setAttribute(name, wert === true ? '' : String(wert));
  }
  anhaengen(e, kinder);
  return e;
}

function anhaengen(e, kinder) {
  for (const k of kinder.flat(Infinity)) {
    if (k === null || k === undefined || k === false) continue;
    e.append(k instanceof Node ? k : document.createTextNode(String(k)));
  }
}

export function ersetzen(e, ...kinder) {
  e.replaceChildren();
  anhaengen(e, kinder);
  return e;
}

// An icon of the sprite in index.html; icons are decoration, the control
// around them carries the name.
export function symbol(name, klasse = 'symbol') {
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('class', klasse);
  svg.setAttribute('aria-hidden', 'true');
  svg.setAttribute('focusable', 'false');
  const use = document.createElementNS(ns, 'use');
  use.setAttribute('href', '#i-' + name);
  svg.append(use);
  return svg;
}

export function knopf(text, eigenschaften = {}, icon = null) {
  const { art = '', ...rest } = eigenschaften;
  return el(
    'button',
    { type: 'button', class: ['knopf', art].filter(Boolean).join(' '), ...rest },
    icon ? symbol(icon) : null,
    text ? el('span', { text }) : null,
  );
}

// A switch row control: a real checkbox, so keyboard and screen readers
// know it without help.
export function schalter(id, an, beiAenderung, eigenschaften = {}) {
  const box = el('input', {
    type: 'checkbox',
    role: 'switch',
    id,
    class: 'schalter',
    ...eigenschaften,
  });
  box.checked = !!an;
  box.addEventListener('change', () => beiAenderung(box.checked, box));
  return box;
}
