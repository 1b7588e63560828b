// The grades area's root fields: each finds its records through the rules and answers or stores.
import { badInput } from '../../resolvers.mjs';
import { createQueryMemo, withinQueries } from '../queryMemo.mjs';
import {
  BULLETIN_STATUS,
  MAX_COMMENT,
  MENTIONS,
  RISK_DROP_POINTS,
  STATUS,
  TREND_POINTS,
  dayNumber,
  dayOf,
  fr,
  mean,
  plural,
  scoreKey,
  share,
  todayDay,
} from './records.mjs';
import { createGradeRules } from './rules.mjs';

export function createResolvers(service) {
  const memo = createQueryMemo();
  const {
    db,
    area,
    nowIso,
    requireUser,
    findPeriod,
    findClass,
    schoolClasses,
    pupilsOf,
    studentName,
    subjectName,
    classSubjectsOf,
    teacherName,
    entryOf,
    validMarks,
    pctOf,
    rulesOf,
    pupilResults,
    previousPeriod,
    summaryOf,
    anomaliesOf,
    dashboardPeriod,
    limitOf,
    ranked,
    findRecord,
    blockerOf,
    validateRecord,
    text,
    readReference,
    sameReference,
    classValidated,
    bulletinOut,
  } = createGradeRules(service, memo);
  const resolvers = {
    Query: {
      gradeDashboardStats: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const periodId = found.sub.id;
        let expected = 0;
        let entered = 0;
        for (const klass of schoolClasses(user)) {
          for (const cs of classSubjectsOf(klass.id)) {
            const entry = entryOf(cs, periodId);
            expected += entry.pupils.length;
            entered += entry.marks.length;
          }
        }
        const results = pupilResults(user, periodId);
        const withMarks = results.filter((r) => r.percentage != null);
        const { grade } = rulesOf(user);
        return {
          completionRate: share(entered, expected),
          totalStudents: results.length,
          gradedStudents: results.filter((r) => r.subjects > 0 && r.missing === 0).length,
          averageGrade: grade(mean(withMarks.map((r) => r.percentage))),
          passRate: share(withMarks.filter((r) => r.percentage >= r.passMark).length, withMarks.length),
          anomaliesCount: anomaliesOf(user, found).length,
          daysUntilDeadline: dayNumber(dayOf(found.sub.endDate)) - dayNumber(todayDay()),
        };
      },
      gradeSubjectPerformance: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const { passMarkOf, grade } = rulesOf(user);
        const bySubject = new Map();
        for (const klass of schoolClasses(user)) {
          for (const cs of classSubjectsOf(klass.id)) {
            const marks = validMarks(entryOf(cs, found.sub.id));
            if (marks.length === 0) continue;
            const row = bySubject.get(cs.subjectId) ?? {
              subjectId: cs.subjectId,
              name: subjectName(cs),
              marks: [],
              passed: 0,
              classes: [],
            };
            const passMark = passMarkOf(klass);
            const passed = marks.filter((m) => pctOf(m) >= passMark).length;
            row.marks.push(...marks);
            row.passed += passed;
            row.classes.push({ classId: klass.id, className: klass.name, marks, passed });
            bySubject.set(cs.subjectId, row);
          }
        }
        const figures = (marks, passed) => ({
          passRate: share(passed, marks.length),
          average: grade(mean(marks.map(pctOf))),
        });
        return [...bySubject.values()].map((row) => ({
          subjectId: row.subjectId,
          name: row.name,
          ...figures(row.marks, row.passed),
          classBreakdown: row.classes.map((c) => ({
            classId: c.classId,
            className: c.className,
            ...figures(c.marks, c.passed),
          })),
        }));
      },
      gradeClassPerformance: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const results = pupilResults(user, found.sub.id).filter((r) => r.percentage != null);
        const { passMarkOf, grade } = rulesOf(user);
        return schoolClasses(user)
          .map((klass) => {
            const own = results.filter((r) => r.klass.id === klass.id);
            if (own.length === 0) return null;
            const passMark = passMarkOf(klass);
            const subjectBreakdown = classSubjectsOf(klass.id)
              .map((cs) => ({ cs, marks: validMarks(entryOf(cs, found.sub.id)) }))
              .filter((x) => x.marks.length > 0)
              .map(({ cs, marks }) => ({
                subjectId: cs.subjectId,
                subjectName: subjectName(cs),
                passRate: share(marks.filter((m) => pctOf(m) >= passMark).length, marks.length),
                average: grade(mean(marks.map(pctOf))),
              }));
            return {
              classId: klass.id,
              name: klass.name,
              passRate: share(own.filter((r) => r.percentage >= passMark).length, own.length),
              average: grade(mean(own.map((r) => r.percentage))),
              subjectBreakdown,
            };
          })
          .filter(Boolean);
      },
      gradeTopStudents: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const limit = limitOf(input.limit);
        const list = ranked(pupilResults(user, found.sub.id));
        const { grade, mentionOf, mentionsOn } = rulesOf(user);
        // Equal percentages share a rank; the next rank skips the tied places.
        return list.slice(0, limit).map((r) => {
          const pct = grade(r.percentage);
          const rank = list.findIndex((x) => grade(x.percentage) === pct) + 1;
          const mention = mentionsOn ? mentionOf(pct, r.klass) : { code: null, label: null };
          return {
            studentId: r.pupil.id,
            name: studentName(r.pupil),
            className: r.klass.name,
            percentage: pct,
            rank,
            mentionCode: mention.code,
            mentionLabel: mention.label,
          };
        });
      },
      gradeAtRiskStudents: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const limit = limitOf(input.limit);
        const { grade } = rulesOf(user);
        const previous = previousPeriod(found);
        const before = previous
          ? new Map(pupilResults(user, previous.id).map((r) => [r.pupil.id, r.percentage]))
          : new Map();
        const atRisk = [];
        for (const r of pupilResults(user, found.sub.id)) {
          if (r.percentage == null) continue;
          const was = before.get(r.pupil.id);
          const diff = was == null ? null : r.percentage - was;
          if (r.percentage >= r.passMark && !(diff != null && diff <= -RISK_DROP_POINTS)) continue;
          const alerts = [];
          if (r.percentage < r.passMark) alerts.push(`Moyenne sous ${fr(r.passMark)} %`);
          if (r.failed > 0) alerts.push(plural(r.failed, 'matière en échec', 'matières en échec'));
          if (diff != null && diff < -TREND_POINTS) alerts.push(`En baisse de ${fr(-diff)} points`);
          if (r.missing > 0) alerts.push(plural(r.missing, 'note manquante', 'notes manquantes'));
          atRisk.push({
            studentId: r.pupil.id,
            name: studentName(r.pupil),
            className: r.klass.name,
            percentage: grade(r.percentage),
            trend:
              diff == null ? null : diff < -TREND_POINTS ? 'DOWN' : diff > TREND_POINTS ? 'UP' : 'STABLE',
            alerts,
          });
        }
        return atRisk.sort((a, b) => a.percentage - b.percentage).slice(0, limit);
      },
      gradeAnomalies: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        return anomaliesOf(user, found);
      },
      gradeSchoolValidationSummary: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        return summaryOf(user, found.sub.id);
      },
      gradeMentionDistribution: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const { grade, mentionOf, mentionsOn } = rulesOf(user);
        // Mentions switched off: none is given, so there is no distribution of them.
        if (!mentionsOn) return [];
        const codes = ranked(pupilResults(user, found.sub.id)).map(
          (r) => mentionOf(grade(r.percentage), r.klass).code,
        );
        return MENTIONS.map((m) => {
          const count = codes.filter((code) => code === m.code).length;
          return { label: m.label, code: m.code, count, percentage: share(count, codes.length) };
        });
      },
      gradeValidationGrid: (_s, { classId, periodId }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, classId);
        const found = findPeriod(user, periodId);
        return classSubjectsOf(klass.id).map((cs) => {
          const entry = entryOf(cs, found.sub.id);
          return {
            classSubjectId: cs.id,
            subjectName: subjectName(cs),
            teacherName: teacherName(cs),
            status: entry.status,
            validationStatusId: entry.record?.id ?? null,
            totalStudents: entry.pupils.length,
            studentsWithScores: entry.marks.length,
            comment: entry.record?.comment ?? null,
          };
        });
      },
      gradeClassBulletins: (_s, { classId, level }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, classId);
        return area()
          .bulletins.filter((b) => b.classId === klass.id && (level == null || b.level === level))
          .map(bulletinOut);
      },
    },
    Mutation: {
      gradeValidate: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const { record, entry } = findRecord(user, input.validationStatusId);
        if (entry.status !== STATUS.PRE_VALIDATED) {
          throw badInput('Seule une matière pré-validée par le titulaire peut être validée');
        }
        const blocker = blockerOf(entry);
        if (blocker) throw badInput(blocker);
        return validateRecord(record, user, nowIso());
      },
      gradeValidateAll: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, input.classId);
        const found = findPeriod(user, input.periodId);
        const entries = classSubjectsOf(klass.id).map((cs) => entryOf(cs, found.sub.id));
        const waiting = entries.filter((e) => e.status === STATUS.PRE_VALIDATED);
        if (waiting.length === 0) throw badInput('Aucune matière pré-validée à valider dans cette classe');
        const notReady = entries.filter(
          (e) => e.status !== STATUS.PRE_VALIDATED && e.status !== STATUS.VALIDATED,
        );
        if (notReady.length > 0) {
          throw badInput(
            `Toutes les matières doivent être pré-validées par le titulaire (${notReady
              .map((e) => subjectName(e.cs))
              .join(', ')})`,
          );
        }
        // All or nothing: one blocked subject keeps the whole class as it is.
        for (const e of waiting) {
          const blocker = blockerOf(e);
          if (blocker) throw badInput(blocker);
        }
        const at = nowIso();
        return waiting.map((e) => validateRecord(e.record, user, at));
      },
      gradeReject: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const { record, entry } = findRecord(user, input.validationStatusId);
        const reason = text(input.comment);
        if (!reason) throw badInput('Le motif du renvoi est requis');
        if (reason.length > MAX_COMMENT) {
          throw badInput(`Le motif du renvoi ne doit pas dépasser ${MAX_COMMENT} caractères`);
        }
        if (entry.status !== STATUS.PENDING && entry.status !== STATUS.PRE_VALIDATED) {
          throw badInput('Seule une matière en attente ou pré-validée peut être renvoyée pour correction');
        }
        const at = nowIso();
        Object.assign(record, {
          status: STATUS.RETURNED,
          comment: reason,
          preValidatedBy: null,
          preValidatedAt: null,
          returnedBy: user.id,
          returnedAt: at,
          updatedAt: at,
        });
        return record;
      },
      gradeGenerateBulletins: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, input.classId);
        const { level, ref, periods } = readReference(user, input, input.level);
        const pupils = pupilsOf(klass.id);
        if (pupils.length === 0) {
          return { success: false, generated: 0, skipped: 0, error: 'Aucun élève dans cette classe' };
        }
        if (!classValidated(klass, periods)) {
          return {
            success: false,
            generated: 0,
            skipped: pupils.length,
            error: 'Toutes les matières doivent être validées avant la génération des bulletins',
          };
        }
        const at = nowIso();
        let generated = 0;
        let skipped = 0;
        for (const pupil of pupils) {
          // A pupil without a mark in the periods covered has nothing to report.
          const marked = periods.some((p) =>
            classSubjectsOf(klass.id).some((cs) => area().scores.has(scoreKey(pupil.id, cs.id, p.id))),
          );
          const existing = area().bulletins.find(
            (b) => b.studentId === pupil.id && sameReference(b, level, ref),
          );
          if (!marked || existing?.status === BULLETIN_STATUS.PUBLISHED) {
            skipped += 1;
            continue;
          }
          if (existing) existing.updatedAt = at;
          else {
            area().bulletins.push({
              id: `bul-${area().sequence++}`,
              studentId: pupil.id,
              classId: klass.id,
              level,
              ...ref,
              status: BULLETIN_STATUS.GENERATED,
              pdfUrl: null,
              publishedAt: null,
              publishedBy: null,
              createdAt: at,
              updatedAt: at,
            });
          }
          generated += 1;
        }
        return { success: true, generated, skipped, error: null };
      },
      gradePublishClassBulletins: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, input.classId);
        const { level, ref, periods } = readReference(user, input, null);
        const own = area().bulletins.filter((b) => b.classId === klass.id && sameReference(b, level, ref));
        if (own.length === 0) throw badInput('Aucun bulletin généré à publier pour cette classe');
        // Marks reopened since the generation would publish report cards that no longer hold.
        if (!classValidated(klass, periods)) {
          throw badInput('Les notes de la classe ne sont plus toutes validées : régénérez les bulletins');
        }
        const at = nowIso();
        for (const b of own.filter((x) => x.status !== BULLETIN_STATUS.PUBLISHED)) {
          Object.assign(b, {
            status: BULLETIN_STATUS.PUBLISHED,
            publishedAt: at,
            publishedBy: user.id,
            updatedAt: at,
          });
          const student = db().students.find((s) => s.id === b.studentId);
          for (const [, , parentId] of student?.links ?? []) {
            area().notifications.push({
              parentId,
              studentId: b.studentId,
              bulletinId: b.id,
              message: `Le bulletin de ${studentName(student)} est disponible`,
              sentAt: at,
            });
          }
        }
        return own.map(bulletinOut);
      },
    },
  };
  return withinQueries(memo, resolvers, ['Query']);
}
