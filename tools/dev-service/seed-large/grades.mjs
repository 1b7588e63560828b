// Marks, their validation and the report cards.
// Marks of every pupil in every class subject for the six periods; the first five
// are validated, the sixth is under way (some marks missing, some classes pre-validated
// or sent back). Report cards are out for the first four periods and two terms.
export function fillGrades(data, classes, pupilsOf, rnd) {
  const area = data.gradesArea;
  if (!area || area.records.length === 0) return;
  const [recordTemplate] = area.records;
  const periods = ['sp-1', 'sp-2', 'sp-3', 'sp-4', 'sp-5', 'sp-6'];
  const at = '2025-07-04T10:00:00.000Z';
  const recorded = new Set(area.records.map((r) => `${r.classSubjectId}|${r.periodId}`));
  const active = new Set(classes.map((c) => c.id));
  const level = new Map();
  for (const cs of data.classSubjects) {
    if (!active.has(cs.classId)) continue;
    const maxima = cs.maxima ?? 20;
    const titular = data.classes.find((c) => c.id === cs.classId)?.titulaireId ?? null;
    periods.forEach((periodId, p) => {
      for (const s of pupilsOf.get(cs.classId)) {
        const key = `${s.id}|${cs.id}|${periodId}`;
        if (area.scores.has(key)) continue;
        if (p === 5 && rnd() < 0.08) continue;
        if (!level.has(s.id)) level.set(s.id, 35 + rnd() * 55);
        const pct = Math.max(0, Math.min(100, level.get(s.id) + (rnd() - 0.5) * 30));
        area.scores.set(key, Math.round(((pct * maxima) / 100) * 2) / 2);
      }
      if (recorded.has(`${cs.id}|${periodId}`)) return;
      const r = rnd();
      const status =
        p < 5 ? 'VALIDE' : r < 0.25 ? 'PRE_VALIDE' : r < 0.32 ? 'RENVOYE' : r < 0.4 ? 'VALIDE' : null;
      const preValidated = status === 'PRE_VALIDE' || status === 'VALIDE';
      area.records.push({
        ...recordTemplate,
        id: `gvs-${area.sequence++}`,
        classSubjectId: cs.id,
        classId: cs.classId,
        periodId,
        status,
        comment: status === 'RENVOYE' ? 'Notes à vérifier avant validation.' : null,
        preValidatedBy: preValidated ? titular : null,
        preValidatedAt: preValidated ? at : null,
        validatedBy: status === 'VALIDE' ? 'usr-admin' : null,
        validatedAt: status === 'VALIDE' ? at : null,
        returnedBy: status === 'RENVOYE' ? 'usr-admin' : null,
        returnedAt: status === 'RENVOYE' ? at : null,
        updatedAt: at,
      });
    });
  }

  const [bulletinTemplate] = area.bulletins;
  const year = data.academicYears.find((y) => y.id === 'ay-2024');
  if (!bulletinTemplate || !year) return;
  const issued = new Set(area.bulletins.map((b) => b.studentId));
  const subPeriods = year.terms.flatMap((t) => t.subPeriods.map((sp) => ({ ...sp, termId: t.id })));
  for (const klass of classes) {
    for (const s of pupilsOf.get(klass.id)) {
      if (issued.has(s.id) || s.status === 'ARCHIVE') continue;
      const add = (level, ref) =>
        area.bulletins.push({
          ...bulletinTemplate,
          id: `bul-${area.sequence++}`,
          studentId: s.id,
          classId: klass.id,
          level,
          termId: null,
          semesterId: null,
          periodId: null,
          academicYearId: year.id,
          ...ref,
          status: 'PUBLIE',
          publishedAt: at,
          publishedBy: 'usr-admin',
          createdAt: at,
          updatedAt: at,
        });
      for (const sp of subPeriods.slice(0, 4)) add('PERIOD', { periodId: sp.id, termId: sp.termId });
      for (const term of year.terms.slice(0, 2)) add('TERM', { termId: term.id });
    }
  }
}
