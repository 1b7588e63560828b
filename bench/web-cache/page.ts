// Runs inside Chromium: times CacheManager.get for one large answer, served
// from the memory tier and from IndexedDB.
import { CacheManager } from '../../web/app/cache/CacheManager';

const KEY = 'students:bench-school';

/** A students-list answer whose JSON text is about `bytes` long. */
function makeAnswer(bytes: number) {
  const students = [];
  let size = 16;
  for (let i = 0; size < bytes; i += 1) {
    const student = {
      __typename: 'Student',
      id: `stu-${i.toString(36).padStart(6, '0')}`,
      studentCode: `EL-2025-${String(i).padStart(5, '0')}`,
      firstName: ['Amani', 'Béatrice', 'Chadrack', 'Dorcas', 'Élie'][i % 5],
      lastName: ['Kabila', 'Mukendi', 'Ngoy', 'Ilunga', 'Tshisekedi'][i % 5],
      postName: 'Mwamba',
      gender: i % 2 ? 'F' : 'M',
      birthDate: '2012-04-17T00:00:00.000Z',
      birthPlace: 'Lubumbashi',
      status: 'ACTIF',
      entryMotif: 'NOUVEAU',
      academicYear: '2024-2025',
      schoolId: 'bench-school',
      classId: `cls-${i % 40}`,
      fullName: 'Kabila Mwamba Amani',
      age: 12,
      class: { __typename: 'Class', id: `cls-${i % 40}`, name: '7e A', niveau: '7EB', section: null },
      parentLinks: [
        {
          __typename: 'ParentLink',
          id: `pl-${i}`,
          relationship: 'PERE',
          parent: {
            __typename: 'Parent',
            id: `par-${i}`,
            firstName: 'Jean',
            lastName: 'Kabila',
            phone: '+243810000000',
          },
        },
      ],
      enrollmentHistory: [{ __typename: 'Enrollment', id: `en-${i}`, status: 'VALIDATED' }],
      createdAt: '2024-09-02T07:30:00.000Z',
    };
    size += JSON.stringify(student).length + 1;
    students.push(student);
  }
  return { students };
}

function stats(samples: number[]) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = samples.reduce((s, x) => s + x, 0) / samples.length;
  return {
    n: samples.length,
    mean,
    median: at(0.5),
    p95: at(0.95),
    min: sorted[0],
    max: sorted[sorted.length - 1],
  };
}

async function run(iterations: number) {
  const manager = new CacheManager();
  manager.stopPeriodicCleanup();
  await manager.init();
  await manager.clear();

  const answer = makeAnswer(1024 * 1024);
  const bytes = new TextEncoder().encode(JSON.stringify(answer)).length;
  await manager.set(KEY, answer, { ttl: 3_600_000, tags: ['tag:students:bench-school'] });

  const check = (value: unknown) => {
    if (!value || (value as typeof answer).students.length !== answer.students.length)
      throw new Error('bad hit');
  };

  // Memory: the clock is coarse, so time batches and divide.
  const batch = 1000;
  for (let i = 0; i < batch; i += 1) check(await manager.get(KEY));
  const memory: number[] = [];
  for (let r = 0; r < iterations; r += 1) {
    const start = performance.now();
    for (let i = 0; i < batch; i += 1) await manager.get(KEY);
    memory.push((performance.now() - start) / batch);
  }

  // IndexedDB: drop the memory copy before each read; the read includes the
  // structured-clone decode and the 5-minute copy back into memory.
  const persistent: number[] = [];
  for (let r = 0; r < iterations + 3; r += 1) {
    manager.memory.delete(KEY);
    const start = performance.now();
    const value = await manager.get(KEY);
    const elapsed = performance.now() - start;
    check(value);
    if (r >= 3) persistent.push(elapsed);
  }

  // Breakdown of an IndexedDB hit: the read itself and the size estimate of the memory copy.
  const read: number[] = [];
  const estimate: number[] = [];
  for (let r = 0; r < iterations; r += 1) {
    let start = performance.now();
    const value = await manager.persistent.get(KEY);
    read.push(performance.now() - start);
    start = performance.now();
    JSON.stringify(value);
    estimate.push(performance.now() - start);
  }

  // A later visit storing the same answer again over its record: both tiers.
  const write: number[] = [];
  for (let r = 0; r < iterations + 3; r += 1) {
    const start = performance.now();
    await manager.set(KEY, answer, { ttl: 3_600_000, tags: ['tag:students:bench-school'] });
    const elapsed = performance.now() - start;
    if (r >= 3) write.push(elapsed);
  }
  // A presence check on the stored record (not in memory).
  const presence: number[] = [];
  for (let r = 0; r < iterations; r += 1) {
    manager.memory.delete(KEY);
    const start = performance.now();
    if (!(await manager.has(KEY))) throw new Error('bad presence');
    presence.push(performance.now() - start);
  }

  await manager.clear();
  return {
    write: stats(write),
    presence: stats(presence),
    bytes,
    students: answer.students.length,
    memory: stats(memory),
    persistent: stats(persistent),
    persistentRead: stats(read),
    memoryCopyEstimate: stats(estimate),
  };
}

declare global {
  interface Window {
    runCacheBench: typeof run;
  }
}
window.runCacheBench = run;
