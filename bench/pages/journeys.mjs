// The measured journeys, written against a small driver so that the same ones
// run in Chromium (Playwright) and in the real window (WebDriver). Every figure
// is taken inside the page with performance.now() and requestAnimationFrame, so
// no driver round trip is counted.
//
// A driver offers:
//   exec(source, ...args)    runs `(${source})(...args)` in the page; resolves with its (awaited) value
//   type(css, text)          real keystrokes into the element
//   memoryKb()               resident memory of the web process(es), or null
//   name                     engine label for the table

// Installed once per document: the helpers the measuring scripts use.
export const PAGE_LIB = String.raw`() => {
  if (window.__bench) return;
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  // Requests in flight, so that a measure starts only once the last one's
  // requests are answered (the development service answers one at a time).
  let inflight = 0;
  const fetchNow = window.fetch.bind(window);
  window.fetch = (...args) => {
    inflight += 1;
    return fetchNow(...args).finally(() => {
      inflight -= 1;
    });
  };
  const text = (el) => (el ? el.textContent.replace(/\s+/g, '') : '');
  window.__bench = {
    frame,
    text,
    // Polls every frame until test() holds, then waits for the frame that shows it.
    async until(test, timeoutMs = 60000) {
      const start = performance.now();
      for (;;) {
        let ok = false;
        try { ok = test(); } catch { ok = false; }
        if (ok) { await frame(); return performance.now(); }
        if (performance.now() - start > timeoutMs)
          throw new Error('timed out on ' + location.pathname + ': ' + test.toString().slice(0, 200) + ' — page: ' + document.body.innerText.replace(/\s+/g, ' ').slice(0, 300));
        await frame();
      }
    },
    async idle(timeoutMs = 60000) {
      const start = performance.now();
      let quiet = 0;
      while (quiet < 10 && performance.now() - start < timeoutMs) {
        quiet = inflight === 0 ? quiet + 1 : 0;
        await frame();
      }
    },
    all: (css) => [...document.querySelectorAll(css)],
    one: (css) => document.querySelector(css),
    byText(css, wanted) {
      return [...document.querySelectorAll(css)].find((el) => el.textContent.replace(/\s+/g, ' ').trim() === wanted);
    },
    tab: (name) => [...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim().startsWith(name)),
    has: (css, wanted) => text(document.querySelector(css)).includes(wanted),
    // A button by its accessible name (label, title or text).
    button: (root, name) =>
      [...root.querySelectorAll('button')].find((b) => (b.getAttribute('aria-label') ?? b.title ?? '').trim() === name || b.textContent.trim() === name),
    navigate(path) {
      history.pushState({}, '', path);
      dispatchEvent(new PopStateEvent('popstate'));
    },
    select(el, value) {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(el, value);
      el.dispatchEvent(new Event('change', { bubbles: true }));
    },
    // Scrolls the list whose cards match css 40 px a frame, from its top to its end:
    // each frame counted ({ from, to, top }), and when each frame's callback ran.
    async scrollList(css) {
      const scroller = () => {
        let box = document.querySelector(css)?.parentElement;
        while (box && !(box.scrollHeight > box.clientHeight + 10 && /(auto|scroll)/.test(getComputedStyle(box).overflowY))) box = box.parentElement;
        return box ?? document.scrollingElement;
      };
      let box = scroller();
      box.scrollTop = 0;
      await frame();
      const frames = [];
      const starts = [];
      let last = performance.now();
      // At the end of the list a further page may still be on its way: wait there up
      // to half a second for it (the frames of that wait are not counted).
      let waited = 0;
      for (let i = 0; i < 300 && waited < 30; i += 1) {
        // A long list may go on in a virtualised view with a scroll box of its own.
        if (document.querySelector(css)) box = scroller();
        const atEnd = box.scrollTop + box.clientHeight >= box.scrollHeight - 1;
        const height = box.scrollHeight;
        box.scrollTop += 40;
        await new Promise((r) => requestAnimationFrame(() => { starts.push(performance.now()); r(); }));
        const now = performance.now();
        if (!atEnd || box.scrollHeight !== height || now - last > 32) {
          frames.push({ from: last, to: now, top: box.scrollTop });
          waited = 0;
        } else waited += 1;
        last = now;
      }
      return { frames, starts };
    },
  };
}`;

/** Ready tests per page: its data is on screen. `n` holds the service's totals. */
export const PAGES = [
  [
    '/dashboard',
    `(n) => __bench.all('[data-testid=stat-card]').some((c) => __bench.text(c).includes(String(n.students)))`,
  ],
  [
    '/students',
    `(n) => __bench.one('[data-testid=student-card]') && __bench.has('[data-testid=student-count]', String(n.students))`,
  ],
  [
    '/parents',
    `(n) => __bench.one('[data-testid^=parent-card-]') && __bench.has('[data-testid=stat-total]', String(n.parents))`,
  ],
  [
    '/teachers',
    `(n) => __bench.one('[data-testid=teacher-card]') && __bench.has('[data-testid=teacher-stats]', String(n.teachers))`,
  ],
  [
    '/classes',
    `(n) => __bench.one('[data-testid=class-card]') && __bench.has('[data-testid=class-stats]', String(n.classes))`,
  ],
  [
    '/matieres',
    `(n) => __bench.one('[data-testid=subject-card]') && __bench.has('[data-testid=subject-stats]', String(n.subjects))`,
  ],
  [
    '/calendar',
    `(n) => __bench.one('[data-testid=timeline-bar]') && document.body.textContent.includes(n.year)`,
  ],
  [
    '/schedule',
    `(n) => __bench.all('[data-testid^=slot-card-slot]').length > 0 && __bench.has('[data-testid=hero-stat-Créneaux]', String(n.slots))`,
  ],
  ['/attendance', `() => __bench.all('ul[aria-label="Présence par classe"] li').length > 0`],
  [
    '/grades',
    `() => !__bench.one('[data-testid=grades-skeleton]') && document.body.textContent.includes('Performance par matière')`,
  ],
  [
    '/reports',
    `(n) => __bench.one('[data-testid=document-card]') && __bench.has('[data-testid=document-count]', String(n.documents))`,
  ],
];

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};
const p = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * q))] : NaN;
};

async function lib(driver) {
  await driver.exec(PAGE_LIB);
}

// The tests are put into the script's own text: the application's page allows
// no eval, while the drivers' scripts run whatever its policy.

/** Navigates in the page and resolves with ms until `ready` shows. */
async function timedNavigation(driver, path, ready, totals) {
  await lib(driver);
  return driver.exec(
    `async (path, totals) => {
      const test = ${ready};
      const t0 = performance.now();
      __bench.navigate(path);
      const t1 = await __bench.until(() => location.pathname === path && test(totals));
      await __bench.idle();
      return t1 - t0;
    }`,
    path,
    totals,
  );
}

/** Runs `action` (page code) and resolves with ms until `ready` shows. */
async function timedAction(driver, action, ready, ...args) {
  await lib(driver);
  return driver.exec(
    `async (args) => {
      const act = ${action};
      const test = ${ready};
      const t0 = performance.now();
      await act(...args);
      const t1 = await __bench.until(() => test(...args));
      await __bench.idle();
      return t1 - t0;
    }`,
    args,
  );
}

const HOME_READY = `() => document.body.textContent.includes('Accédez rapidement')`;

/**
 * Every journey of the table; `rows` collects { name, median, detail, goal }.
 * `runs`: warm visits per page after the first (cold) one.
 */
export async function runJourneys(driver, totals, { runs = 5, log = () => {}, only = null } = {}) {
  const want = (section) => !only || only.includes(section);
  const rows = [];
  const row = (name, value, detail, goal) => {
    rows.push({ name, value, detail, goal });
    log(`${name}: ${typeof value === 'number' ? value.toFixed(0) : value} ${detail ?? ''}`);
  };

  // Navigation to each main page: the first visit loads the page's code; later
  // ones come back from /home, as a user moving through the menu does.
  for (const [path, ready] of want('pages') ? PAGES : []) {
    const cold = await timedNavigation(driver, path, ready, totals);
    const warm = [];
    for (let i = 0; i < runs; i += 1) {
      await timedNavigation(driver, '/home', HOME_READY, totals);
      warm.push(await timedNavigation(driver, path, ready, totals));
    }
    row(path, median(warm), `first ${cold.toFixed(0)}, max ${Math.max(...warm).toFixed(0)}`, 'nav');
  }

  // Timetable: one class, then the master view of every class.
  if (want('schedule')) {
    await timedNavigation(driver, '/schedule', PAGES.find(([p]) => p === '/schedule')[1], totals);
    const classView = [];
    for (let i = 0; i < runs; i += 1) {
      const target = i % 2 === 0 ? totals.rollCallClassId : totals.otherClassId;
      classView.push(
        await timedAction(
          driver,
          `(id) => __bench.select(document.querySelector('select[aria-label=Classe]') ?? [...document.querySelectorAll('select')].find((s) => [...s.options].some((o) => o.value === id)), id)`,
          `(id, name) => [...document.querySelectorAll('h2')].some((h) => h.textContent.trim() === name) && __bench.all('[data-testid^=slot-card-slot]').length > 0`,
          target,
          i % 2 === 0 ? totals.rollCallClassName : totals.otherClassName,
        ),
      );
    }
    row('/schedule class view', median(classView), `max ${Math.max(...classView).toFixed(0)}`, 'nav');
    const master = await timedAction(
      driver,
      `() => __bench.button(document, 'Master').click()`,
      `() => __bench.all('[data-testid=master-cell]').length > 0`,
    );
    row('/schedule master view', master, '', 'nav');
  }

  // Attendance: the roll call of the 60-pupil class, then the heat map.
  if (want('attendance')) {
    await timedNavigation(driver, '/attendance', PAGES.find(([p]) => p === '/attendance')[1], totals);
    const rollCall = await timedAction(
      driver,
      `async (id) => {
      __bench.tab("Faire l'appel").click();
      await __bench.until(() => document.querySelector('select[aria-label="Classe de l\\'appel"]'));
      __bench.select(document.querySelector('select[aria-label="Classe de l\\'appel"]'), id);
    }`,
      `(id, size) => __bench.all('[data-testid^=roll-row-]').filter((li) => __bench.button(li, 'Absent')).length === size`,
      totals.rollCallClassId,
      totals.rollCallSize,
    );
    row(
      `/attendance roll call (${totals.rollCallSize} pupils)`,
      rollCall,
      'tab + class choice to list',
      'nav',
    );

    // Marking every pupil absent, one click each, then saving.
    const marking = await driver.exec(`async () => {
    const rows = __bench.all('[data-testid^=roll-row-]');
    const perClick = [];
    const t0 = performance.now();
    for (const li of rows) {
      const button = __bench.button(li, 'Absent');
      const c0 = performance.now();
      button.click();
      await __bench.until(() => button.getAttribute('aria-pressed') === 'true');
      perClick.push(performance.now() - c0);
    }
    const marked = performance.now() - t0;
    const s0 = performance.now();
    __bench.button(document, 'Sauvegarder').click();
    await __bench.until(() => !document.body.textContent.includes('non sauvegardée'), 30000);
    return { marked, perClick, save: performance.now() - s0, count: rows.length };
  }`);
    row(
      `mark ${marking.count} pupils + save`,
      marking.marked + marking.save,
      `marking ${marking.marked.toFixed(0)} (median ${median(marking.perClick).toFixed(0)}/click, max ${Math.max(...marking.perClick).toFixed(0)}), save ${marking.save.toFixed(0)}`,
      'info',
    );

    const heatMap = await timedAction(
      driver,
      `() => __bench.tab('Calendrier').click()`,
      `() => __bench.all('[role=grid] button[data-has-data=true]').length > 0`,
    );
    row('/attendance heat map', heatMap, 'tab to coloured days', 'nav');
  }

  // Grades: dashboard (above), validation and report cards tabs.
  if (want('grades')) {
    await timedNavigation(driver, '/grades', PAGES.find(([p]) => p === '/grades')[1], totals);
    const validation = await timedAction(
      driver,
      `() => __bench.tab('Validation').click()`,
      `() => document.body.textContent.includes('Validation par classe')`,
    );
    row('/grades validation', validation, '', 'nav');
    const bulletins = await timedAction(
      driver,
      `() => __bench.tab('Bulletins').click()`,
      `() => document.body.textContent.includes('Génération —')`,
    );
    row('/grades report cards', bulletins, '', 'nav');
  }

  // A search keystroke on the students list, typed through the driver.
  if (want('search')) {
    await timedNavigation(driver, '/students', PAGES.find(([p]) => p === '/students')[1], totals);
    // The search field sits in the filter panel, closed at first.
    await driver.exec(`async () => {
    if (!document.querySelector('input[aria-label=Rechercher]'))
      [...document.querySelectorAll('[aria-expanded=false]')].find((e) => e.textContent.includes('Filtres'))?.click();
    await __bench.until(() => document.querySelector('input[aria-label=Rechercher]'));
  }`);
    const keystrokes = [];
    for (const [i, letter] of ['z', 'y', 'w', 'h', 'v', 'j'].entries()) {
      await driver.exec(`() => {
      const input = document.querySelector('input[aria-label=Rechercher]');
      window.__keystroke = new Promise((resolve, reject) => {
        setTimeout(() => reject(new Error('the keystroke did not change the list')), 20000);
        const before = __bench.text(document.querySelector('[data-testid=student-count]'));
        input.addEventListener('keydown', async (event) => {
          const t0 = performance.now();
          const t1 = await __bench.until(() => __bench.text(document.querySelector('[data-testid=student-count]')) !== before);
          resolve(t1 - Math.min(t0, event.timeStamp));
        }, { once: true });
      });
    }`);
      await driver.type('input[aria-label=Rechercher]', letter);
      keystrokes.push(await driver.exec(`() => window.__keystroke`));
      // Back to the whole list before the next letter.
      await driver.exec(`async () => {
      const input = document.querySelector('input[aria-label=Rechercher]');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await __bench.until(() => __bench.text(document.querySelector('[data-testid=student-count]')).startsWith(String(${totals.students})));
    }`);
      if (i === 0) keystrokes.shift(); // the first one warms the handlers
    }
    row(
      'search keystroke (students)',
      median(keystrokes),
      `max ${Math.max(...keystrokes).toFixed(0)}`,
      'key',
    );
  }

  // Scrolling long lists: frame intervals while the list moves 40 px a frame.
  for (const [path, css] of want('scroll')
    ? [
        ['/parents', '[data-testid^=parent-card-]'],
        ['/teachers', '[data-testid=teacher-card]'],
      ]
    : []) {
    await timedNavigation(driver, path, PAGES.find(([p]) => p === path)[1], totals);
    const frames = await driver.exec(
      `async (css) => (await __bench.scrollList(css)).frames.map((f) => f.to - f.from)`,
      css,
    );
    row(
      `scroll ${path} (frame ms)`,
      Math.max(...frames),
      `${frames.length} frames, p95 ${p(frames, 0.95).toFixed(1)}, median ${median(frames).toFixed(1)}`,
      'frame',
    );
  }

  const kb = await driver.memoryKb();
  row(
    'web process memory after every page',
    kb == null ? 'n/a' : `${(kb / 1024).toFixed(0)} MB`,
    'resident',
    'info',
  );
  return rows;
}

/** The totals the ready tests compare with: the large school as the service seeds it. */
export async function largeTotals() {
  const previous = process.env.DEV_SERVICE_SEED;
  process.env.DEV_SERVICE_SEED = 'large';
  try {
    const { createDevService } = await import('../../tools/dev-service/service.mjs');
    const { data } = createDevService({ secret: 'bench-secret-that-is-long-enough-0123456789' }).service
      .state;
    const active = data.classes.filter((c) => c.isActive);
    const size = (id) => data.students.filter((s) => s.classId === id).length;
    const largest = [...active].sort((a, b) => size(b.id) - size(a.id))[0];
    const other = active.find((c) => c.id !== largest.id && size(c.id) > 0);
    return {
      students: data.students.length,
      parents: data.parents.length,
      teachers: data.teachers.length,
      classes: active.length,
      subjects: data.subjects.length,
      slots: data.timetable.slots.length,
      documents: data.generatedDocuments.length,
      year: data.academicYears.find((y) => y.isCurrent).name,
      rollCallClassId: largest.id,
      rollCallClassName: largest.name,
      rollCallSize: size(largest.id),
      otherClassId: other.id,
      otherClassName: other.name,
    };
  } finally {
    if (previous === undefined) delete process.env.DEV_SERVICE_SEED;
    else process.env.DEV_SERVICE_SEED = previous;
  }
}

/** The table, as printed and as kept in bench/README.md. */
export function formatTable(results, goals) {
  const engines = Object.keys(results);
  const names = [...new Set(engines.flatMap((e) => results[e].map((r) => r.name)))];
  const cell = (r) => (r == null ? '—' : typeof r.value === 'number' ? `${r.value.toFixed(0)}` : r.value);
  const lines = [
    `| Journey | ${engines.map((e) => `${e} (ms)`).join(' | ')} | Goal | Detail |`,
    `| --- | ${engines.map(() => '---:').join(' | ')} | --- | --- |`,
  ];
  for (const name of names) {
    const found = engines.map((e) => results[e].find((r) => r.name === name));
    const any = found.find(Boolean);
    lines.push(
      `| ${name} | ${found.map(cell).join(' | ')} | ${goals(any.goal, engines)} | ${found
        .map((r, i) => (r?.detail ? (engines.length > 1 ? `${engines[i]}: ${r.detail}` : r.detail) : ''))
        .filter(Boolean)
        .join('; ')} |`,
    );
  }
  return lines.join('\n');
}
