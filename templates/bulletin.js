// Shared helpers of the official report-card templates: data loading,
// colours, arithmetic, small DOM builders and the page layout. The templates
// compute every total, percentage and rank text they show from data.json.
(function () {
  'use strict';

  // Defaults of the design colours (bands, rules, titles). The flag and the
  // emblem are images with colours of their own.
  const DEFAULTS = { primary: '#007fff', accent: '#ce1021' };

  // The environment of the desktop program offers `belvaren`; opened in a
  // plain browser (for design work) the template still renders.
  const env = window.belvaren || { ready: (work) => Promise.resolve(work), error: (m) => console.error(m) };

  function colour(value, fallback) {
    if (typeof value !== 'string') return fallback;
    const v = value.trim();
    if (!/^#([0-9a-f]{3}|[0-9a-f]{6})$/i.test(v)) return fallback;
    return v;
  }

  const MINISTRY = "Ministère de l'Éducation Nationale et Nouvelle Citoyenneté";

  // The ministry the data names (the designer sends the one it shows), in capitals.
  function ministryLine(data) {
    const given = data && typeof data.ministry === 'string' && data.ministry.trim();
    return (given || MINISTRY).toLocaleUpperCase('fr-FR');
  }

  function applyColours(data) {
    const root = document.documentElement.style;
    root.setProperty('--primary', colour(data && data.primaryColor, DEFAULTS.primary));
    root.setProperty('--accent', colour(data && data.accentColor, DEFAULTS.accent));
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

  // The figure as given, else the computed one.
  function given(value, computed) {
    const n = num(value);
    return n !== null ? n : computed;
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

  // "DEGRÉ TERMINAL" under the label "DEGRÉ" reads "TERMINAL".
  function withoutLabel(value, label) {
    const v = text(value).trim();
    const prefix = label.toLocaleUpperCase('fr') + ' ';
    return v.toLocaleUpperCase('fr').startsWith(prefix) && v.length > prefix.length ? v.slice(prefix.length).trim() : v;
  }

  function header(data) {
    return el('header', { class: 'head' },
      el('img', { class: 'flag', src: 'flag.svg', alt: '' }),
      el('div', { class: 'titles' },
        el('div', { class: 'country' }, 'RÉPUBLIQUE DÉMOCRATIQUE DU CONGO'),
        el('div', { class: 'ministry' }, ministryLine(data)),
        el('div', { class: 'idline' }, el('span', { class: 'label' }, 'N° ID.'),
          boxes(data && data.student && data.student.nationalId, 16))),
      el('div', { class: 'emblem' }, el('img', { src: 'emblem.svg', alt: '' }),
        el('div', { class: 'motto' }, 'JUSTICE – PAIX – TRAVAIL')));
  }

  function pupilName(st) {
    return [st.lastName, st.postName, st.firstName].filter(Boolean).join(' ');
  }

  // School and pupil identity under the header; the two sheets differ only in
  // the length of the school code and the label of the section line.
  function identity(data, options) {
    const school = (data && data.school) || {};
    const st = (data && data.student) || {};
    return el('section', { class: 'identity' },
      el('div', null,
        field('PROVINCE', school.province),
        field('VILLE', school.ville),
        field('COMMUNE / TERRITOIRE', school.communeTerritoire),
        field('ÉCOLE', school.schoolName),
        field('CODE', boxes(school.schoolCode, options.codeBoxes))),
      el('div', null,
        el('div', { class: 'pair' }, field('ÉLÈVE', pupilName(st)), field('SEXE', st.sexe)),
        el('div', { class: 'pair' }, field('NÉ(E) À', st.neA), field('LE', st.dateNaissance)),
        el('div', { class: 'pair' }, field('CLASSE', st.classe),
          field(options.sectionLabel, withoutLabel(st.section, options.sectionLabel))),
        field('N° PERM.', boxes(st.numeroPermanent, 8))));
  }

  // The identity line at the top of every further page.
  function runningHead(data, classLabel) {
    const st = (data && data.student) || {};
    return el('div', { class: 'runhead' },
      field('ÉLÈVE', pupilName(st)), field('CLASSE', classLabel), field('N° PERM.', st.numeroPermanent),
      el('span', { class: 'year' }, 'ANNÉE SCOLAIRE ' + text(data && data.anneeScolaire)));
  }

  // A marks table: its column widths and header, repeated on every sheet.
  function marksTable(colgroup, thead) {
    const tbody = el('tbody');
    return { table: el('table', { class: 'marks' }, colgroup, thead, tbody), tbody };
  }

  // What surrounds the marks table on the sheets of either card.
  function sheetParts(d, o) {
    return {
      first: () => [header(d), identity(d, o),
        el('div', { class: 'doc-title' },
          el('span', null, 'BULLETIN DE LA ' + o.title),
          el('span', { class: 'year' }, 'ANNÉE SCOLAIRE ' + text(d.anneeScolaire)))],
      further: () => [runningHead(d, o.classLabel)],
      tail: () => [decisionBlock(d.decision, d.lieuSignature, d.dateSignature, d.chefEtablissement)],
    };
  }

  // The decision's marker differs from the subjects' footnote calls "(1)", "(2)"…
  const STRIKE_NOTE = '(*)';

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
          el('span', { class: 'tick' }), ' ', label, el('sup', null, STRIKE_NOTE)))),
      el('div', { class: 'signed' },
        el('div', { class: 'place' }, 'Fait à ', el('strong', null, text(lieu)), ', le ', el('strong', null, text(date)))),
      el('div', { class: 'signatures' },
        el('div', { class: 'sig' }, el('div', { class: 'sig-title' }, "Signature de l'élève")),
        el('div', { class: 'sig' }, el('div', { class: 'sig-title' }, "Sceau de l'école")),
        el('div', { class: 'sig' }, el('div', { class: 'sig-title' }, "Le Chef d'Établissement"),
          el('div', { class: 'sig-name' }, text(chef)))),
      el('div', { class: 'notes' },
        el('div', null, STRIKE_NOTE + ' Biffer la mention inutile.'),
        el('div', null, 'Note importante : le bulletin est sans valeur s\u2019il est raturé ou surchargé.')));
  }

  class LayoutError extends Error {}

  const PX_PER_MM = 96 / 25.4;

  // Lays the card out on one A4 sheet, with the rows' padding reduced down to
  // a floor of legibility if need be, else on as many sheets as it needs at
  // full size; nothing is ever cut.
  //   kind         sheet class ("secondaire", "primaire")
  //   rowPad       {nominal, floor}: vertical padding of a table row, in mm
  //   first()      nodes above the table on the first sheet
  //   further()    nodes above the table on every further sheet
  //   table()      a new marks table {table, tbody} (colgroup and header repeated)
  //   rows         row specs {tr, keep (stays with the next row), group {key, label}, resume()}
  //   tailRows     summary rows that end the table
  //   tail()       nodes after the table (decision, signatures, notes)
  // The summary rows, the decision and the signatures stay on the sheet of
  // the last subject rows. A row or a tail that cannot fit on a sheet is an error.
  function paginate(o) {
    const root = document.getElementById('sheets');
    root.textContent = '';
    const sheets = [];
    for (const spec of o.rows) {
      if (spec.cell) spec.cell.remove();
      spec.cell = null;
      spec.run = null;
    }

    function newSheet(first) {
      const node = el('section', { class: 'sheet ' + o.kind });
      node.style.setProperty('--row-pad', o.rowPad.nominal + 'mm');
      node.append(...(first ? o.first() : o.further()));
      const t = o.table();
      node.append(t.table);
      root.append(node);
      const sheet = { node, table: t.table, tbody: t.tbody, specs: [], tail: null, first };
      sheets.push(sheet);
      return sheet;
    }

    // How far the content runs past the sheet's bottom padding, in pixels.
    function overflow(sheet) {
      const box = sheet.node.getBoundingClientRect();
      const limit = box.bottom - parseFloat(getComputedStyle(sheet.node).paddingBottom);
      return sheet.node.lastElementChild.getBoundingClientRect().bottom - limit;
    }

    const fits = (sheet) => overflow(sheet) <= 0.5;

    // A sub-group's label cell spans its run of rows on each sheet.
    function push(sheet, spec) {
      const prev = sheet.specs[sheet.specs.length - 1];
      spec.cell = null;
      if (spec.group) {
        if (prev && prev.group && prev.group.key === spec.group.key) {
          spec.run = prev.run;
          spec.run.rowSpan += 1;
        } else {
          spec.cell = el('td', { class: 'group' }, spec.group.label);
          spec.run = spec.cell;
          spec.tr.prepend(spec.cell);
        }
      }
      sheet.tbody.append(spec.tr);
      sheet.specs.push(spec);
    }

    function pop(sheet) {
      const spec = sheet.specs.pop();
      spec.tr.remove();
      if (spec.cell) spec.cell.remove();
      else if (spec.run) spec.run.rowSpan -= 1;
      spec.cell = null;
      spec.run = null;
      return spec;
    }

    // Rows of the card on a sheet, the repeated headings of a further sheet apart.
    const placed = (sheet) => sheet.specs.filter((spec) => !spec.lead).length;

    // Rows that head what follows (a category, a MAXIMA line) move with it,
    // unless they are all a further sheet holds; answers how many went.
    function carryFrom(sheet) {
      let count = 0;
      for (let i = sheet.specs.length - 1; i >= 0 && sheet.specs[i].keep && !sheet.specs[i].lead; --i) ++count;
      if (count === placed(sheet) && !sheet.first) return 0;
      for (let i = 0; i < count; ++i) pop(sheet);
      return count;
    }

    // A further sheet that starts inside a category repeats its heading rows.
    function openAt(index) {
      const sheet = newSheet(false);
      const spec = o.rows[index];
      const lead = spec && !spec.keep && spec.resume ? spec.resume() : [];
      for (const s of lead) push(sheet, Object.assign(s, { lead: true }));
      return sheet;
    }

    // The sheet takes as many of the rows from `from` on as fit, found by
    // halving (one layout per try); answers the index of the first row left.
    function fill(sheet, from) {
      const base = sheet.specs.length;
      const count = () => sheet.specs.length - base;
      const setCount = (k) => {
        while (count() > k) pop(sheet);
        while (count() < k) push(sheet, o.rows[from + count()]);
      };
      let lo = 0;
      let hi = o.rows.length - from;
      setCount(hi);
      if (fits(sheet)) return o.rows.length;
      hi -= 1;
      while (lo < hi) {
        const mid = Math.ceil((lo + hi) / 2);
        setCount(mid);
        if (fits(sheet)) lo = mid;
        else hi = mid - 1;
      }
      setCount(lo);
      return from + lo;
    }

    function attachTail(sheet) {
      for (const tr of o.tailRows) sheet.tbody.append(tr);
      sheet.tail = o.tail();
      sheet.node.append(...sheet.tail);
    }

    function detachTail(sheet) {
      for (const tr of o.tailRows) tr.remove();
      for (const n of sheet.tail || []) n.remove();
      sheet.tail = null;
    }

    function setPad(sheet, mm) {
      sheet.node.style.setProperty('--row-pad', mm.toFixed(3) + 'mm');
    }

    // One sheet: shrink every row's padding by the share of the overflow.
    let sheet = newSheet(true);
    for (const spec of o.rows) push(sheet, spec);
    attachTail(sheet);
    const lines = sheet.tbody.rows.length;
    for (let pad = o.rowPad.nominal, tries = 0; tries < 4; ++tries) {
      const over = overflow(sheet);
      if (over <= 0.5) return 1;
      pad -= over / PX_PER_MM / (2 * lines) + 0.01;
      if (pad < o.rowPad.floor) break;
      setPad(sheet, pad);
    }

    // Several sheets at full size.
    root.textContent = '';
    sheets.length = 0;
    detachTail(sheet);
    while (sheet.specs.length) pop(sheet);
    const tooTall = () => new LayoutError('a row of the marks table does not fit on a page');
    sheet = newSheet(true);
    let next = fill(sheet, 0);
    while (next < o.rows.length) {
      next -= carryFrom(sheet);
      sheet = openAt(next);
      const after = fill(sheet, next);
      if (after === next) throw tooTall();
      next = after;
    }

    attachTail(sheet);
    if (!fits(sheet)) {
      detachTail(sheet);
      // The last rows go over with the summary and the signatures.
      let moved = 0;
      while (moved < 2 && placed(sheet)) {
        pop(sheet);
        ++moved;
      }
      moved += carryFrom(sheet);
      if (!placed(sheet) && !sheet.first) {
        sheet.node.remove();
        sheets.pop();
      }
      const from = o.rows.length - moved;
      sheet = openAt(from);
      if (fill(sheet, from) < o.rows.length) throw tooTall();
      attachTail(sheet);
      if (!fits(sheet)) throw new LayoutError('the summary, the decision and the signatures do not fit on a page');
    }

    if (sheets.length > 1) {
      sheets.forEach((s, i) => s.node.append(el('div', { class: 'folio' }, 'Page ' + (i + 1) + ' / ' + sheets.length)));
    }
    return sheets.length;
  }

  // The faces the stylesheet uses, asked for before anything is laid out: a
  // layout made while they load would measure other fonts.
  const FACES = ['400 10px "Libertinus Serif"', '600 10px "Libertinus Serif"', '700 10px "Libertinus Serif"',
    'italic 400 10px "Libertinus Serif"', 'italic 700 10px "Libertinus Serif"'];

  function layOut(layout) {
    try {
      return paginate(layout);
    } catch (e) {
      if (e instanceof LayoutError) throw new Error('the report card cannot be laid out: ' + e.message);
      throw e;
    }
  }

  // Fetches data.json, renders, and tells the environment when the page is complete.
  function load(render) {
    const faces = Promise.all(FACES.map((face) => document.fonts.load(face)));
    return env.ready(fetch('data.json')
      .then((response) => {
        if (!response.ok) throw new Error('data.json could not be read (status ' + response.status + ')');
        return response.json();
      })
      .then(async (data) => {
        if (!data || typeof data !== 'object') throw new Error('data.json does not hold an object');
        applyColours(data);
        // Sample data: every sheet is marked so the page is never taken for a real one.
        document.documentElement.classList.toggle('specimen', data.specimen === true);
        const layout = render(data);
        await faces;
        layOut(layout);
        // Letters outside the preloaded range bring further faces: lay out again with them.
        if (document.fonts.status === 'loading') {
          await document.fonts.ready;
          layOut(layout);
        }
      }));
  }

  window.Bulletin = Object.freeze({ DEFAULTS, colour, num, sum, given, text, percent, ordinal, rank, el, boxes, field,
    header, identity, runningHead, decisionBlock, marksTable, sheetParts, paginate, load });
})();
