// Shared helpers of the official report-card templates: data loading,
// colours, arithmetic and small DOM builders. The templates compute every
// total, percentage and rank text they show from data.json.
(function () {
  'use strict';

  // Official colours of the Democratic Republic of the Congo.
  const OFFICIAL = { primary: '#007fff', accent: '#ce1021', yellow: '#f7d618' };

  // The environment of the desktop program offers `belvaren`; opened in a
  // plain browser (for design work) the template still renders.
  const env = window.belvaren || { ready: (work) => Promise.resolve(work), error: (m) => console.error(m) };

  function colour(value, fallback) {
    if (typeof value !== 'string') return fallback;
    const v = value.trim();
    if (!/^#([0-9a-f]{3}|[0-9a-f]{6})$/i.test(v)) return fallback;
    return v;
  }

  function applyColours(data) {
    const root = document.documentElement.style;
    root.setProperty('--primary', colour(data && data.primaryColor, OFFICIAL.primary));
    root.setProperty('--accent', colour(data && data.accentColor, OFFICIAL.accent));
    root.setProperty('--yellow', OFFICIAL.yellow);
  }

  // A mark as a number; anything else counts as absent.
  function num(value) {
    return typeof value === 'number' && Number.isFinite(value) ? value : null;
  }

  function sum(values) {
    let total = 0;
    let any = false;
    for (const v of values) {
      const n = num(v);
      if (n !== null) {
        total += n;
        any = true;
      }
    }
    return any ? total : null;
  }

  function text(value) {
    if (value === null || value === undefined) return '';
    return String(value);
  }

  // 74.816… → "74,8"
  function percent(obtained, maximum) {
    if (num(obtained) === null || !num(maximum)) return '';
    return (Math.round((obtained * 1000) / maximum) / 10).toFixed(1).replace('.', ',');
  }

  // French ordinal of a rank: 1er / 1re, then 2e, 3e…
  function ordinal(place, sexe) {
    const n = num(place);
    if (n === null || n < 1) return '';
    if (n === 1) return sexe === 'F' ? '1re' : '1er';
    return n + 'e';
  }

  function rank(place, total, sexe) {
    const o = ordinal(place, sexe);
    if (!o) return '';
    return num(total) ? o + '/' + total : o;
  }

  // el('td', { class: 'x', colspan: 2 }, 'text', child…)
  function el(tag, attrs, ...children) {
    const node = document.createElement(tag);
    if (attrs) {
      for (const [k, v] of Object.entries(attrs)) {
        if (v === null || v === undefined || v === false) continue;
        node.setAttribute(k, v === true ? '' : String(v));
      }
    }
    for (const child of children.flat()) {
      if (child === null || child === undefined || child === '') continue;
      node.append(child instanceof Node ? child : document.createTextNode(String(child)));
    }
    return node;
  }

  // One box per character, as on the printed forms (identifiers, codes).
  function boxes(value, count) {
    const chars = Array.from(text(value));
    const n = Math.max(count || 0, chars.length);
    const row = el('span', { class: 'boxes' });
    for (let i = 0; i < n; ++i) row.append(el('span', { class: 'box' }, chars[i] || ''));
    return row;
  }

  function field(label, value, extra) {
    return el('div', { class: 'field' + (extra ? ' ' + extra : '') }, el('span', { class: 'label' }, label + ' :'), ' ',
      value instanceof Node ? value : el('span', { class: 'value' }, text(value)));
  }

  function header(data) {
    return el('header', { class: 'head' },
      el('div', { class: 'flag', 'aria-hidden': 'true' }, el('span', { class: 'star' }), el('span', { class: 'band' })),
      el('div', { class: 'titles' },
        el('div', { class: 'country' }, 'RÉPUBLIQUE DÉMOCRATIQUE DU CONGO'),
        el('div', { class: 'ministry' }, "MINISTÈRE DE L'ÉDUCATION NATIONALE ET NOUVELLE CITOYENNETÉ")),
      el('div', { class: 'idline' }, el('span', { class: 'label' }, 'N° ID.'), boxes(data && data.student && data.student.nationalId, 16)));
  }

  // School and pupil identity under the header; the two sheets differ only in
  // the length of the school code and the label of the section line.
  function identity(data, options) {
    const school = (data && data.school) || {};
    const st = (data && data.student) || {};
    const fullName = [st.lastName, st.postName, st.firstName].filter(Boolean).join(' ');
    return el('section', { class: 'identity' },
      el('div', null,
        field('PROVINCE', school.province),
        field('VILLE', school.ville),
        field('COMMUNE / TERRITOIRE', school.communeTerritoire),
        field('ÉCOLE', school.schoolName),
        field('CODE', boxes(school.schoolCode, options.codeBoxes))),
      el('div', null,
        el('div', { class: 'pair' }, field('ÉLÈVE', fullName), field('SEXE', st.sexe)),
        el('div', { class: 'pair' }, field('NÉ(E) À', st.neA), field('LE', st.dateNaissance)),
        el('div', { class: 'pair' }, field('CLASSE', st.classe), field(options.sectionLabel, st.section)),
        field('N° PERM.', boxes(st.numeroPermanent, 8))));
  }

  function decisionBlock(decision, lieu, date, chef) {
    const type = text(decision && decision.type).toUpperCase();
    const choices = [
      ['PASS', "L'élève passe dans la classe supérieure"],
      ['REPEAT', "L'élève double sa classe"],
      ['FAIL', "L'élève a échoué"],
    ];
    const aliases = { PASSE: 'PASS', ADMIS: 'PASS', DOUBLE: 'REPEAT', REDOUBLE: 'REPEAT', ECHEC: 'FAIL', 'ÉCHEC': 'FAIL' };
    const chosen = aliases[type] || type;
    return el('section', { class: 'decision' },
      el('div', { class: 'choices' }, choices.map(([k, label]) =>
        el('div', { class: 'choice' + (k === chosen ? ' chosen' : ' struck') },
          el('span', { class: 'tick' }, k === chosen ? '✓' : ''), ' ', label, el('sup', null, '(1)')))),
      el('div', { class: 'signed' },
        el('div', { class: 'place' }, 'Fait à ', el('strong', null, text(lieu)), ', le ', el('strong', null, text(date)))),
      el('div', { class: 'signatures' },
        el('div', { class: 'sig' }, el('div', { class: 'sig-title' }, "Signature de l'élève")),
        el('div', { class: 'sig' }, el('div', { class: 'sig-title' }, "Sceau de l'école")),
        el('div', { class: 'sig' }, el('div', { class: 'sig-title' }, "Le Chef d'Établissement"),
          el('div', { class: 'sig-name' }, text(chef)))),
      el('div', { class: 'notes' },
        el('div', null, '(1) Biffer la mention inutile.'),
        el('div', null, 'Note importante : le bulletin est sans valeur s\u2019il est raturé ou surchargé.')));
  }

  // Fetches data.json, renders, and tells the environment when the page is complete.
  function load(render) {
    return env.ready(fetch('data.json')
      .then((response) => {
        if (!response.ok) throw new Error('data.json could not be read (status ' + response.status + ')');
        return response.json();
      })
      .then((data) => {
        if (!data || typeof data !== 'object') throw new Error('data.json does not hold an object');
        applyColours(data);
        render(data);
      }));
  }

  window.Bulletin = Object.freeze({ OFFICIAL, colour, num, sum, text, percent, ordinal, rank, el, boxes, field,
    header, identity, decisionBlock, load });
})();
