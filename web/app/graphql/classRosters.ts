import { defaultDataIdFromObject, type InMemoryCache, type TypePolicy } from '@apollo/client';
import type { SelectionSetNode } from 'graphql';

// The pupils of the classes' answer (every pupil of the school, 2,400 on a large
// one) are kept inside their class in the client's cache rather than as shared
// records: writing them as records on every visit of the pages that read the
// classes, and reading them back, took most of those pages' first visit. A
// pupil that a change sends back is copied into the rosters instead (below).

/** The fragment through which the classes' answer selects each roster pupil. */
export const ROSTER_PUPIL_FRAGMENT = 'ClassRosterPupil';

function spreadsRosterPupil(selectionSet: SelectionSetNode | undefined): boolean {
  return !!selectionSet?.selections.some(
    (node) => node.kind === 'FragmentSpread' && node.name.value === ROSTER_PUPIL_FRAGMENT,
  );
}

/** A pupil selected as a roster pupil has no record of its own; any other is `Student:<id>`. */
export const pupilKeyFields: NonNullable<TypePolicy['keyFields']> = (pupil, context) =>
  spreadsRosterPupil(context.selectionSet) ? false : defaultDataIdFromObject(pupil, context);

type Plain = Record<string, unknown>;

const isPlain = (value: unknown): value is Plain =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function pupilsIn(value: unknown, found: Map<string, Plain>): Map<string, Plain> {
  if (Array.isArray(value)) {
    for (const item of value) pupilsIn(item, found);
  } else if (isPlain(value)) {
    if (value.__typename === 'Student' && typeof value.id === 'string') found.set(value.id, value);
    for (const field of Object.values(value)) pupilsIn(field, found);
  }
  return found;
}

/** `entry` with the scalar fields it shares with `pupil` taken from `pupil`; itself when none differs. */
function refreshed(entry: Plain, pupil: Plain): Plain {
  let copy: Plain | null = null;
  for (const key of Object.keys(entry)) {
    if (key === '__typename' || key === 'id' || !(key in pupil)) continue;
    const value = pupil[key];
    if (typeof value === 'object' && value !== null) continue;
    if (entry[key] === value) continue;
    copy ??= { ...entry };
    copy[key] = value;
  }
  return copy ?? entry;
}

/**
 * Copies the pupils that a change's answer carries into every class roster that
 * lists them, as a shared record would have shown them. A roster's members stay
 * as the classes' last answer gave them.
 */
export function refreshRosters(cache: InMemoryCache, answer: unknown): void {
  const pupils = pupilsIn(answer, new Map());
  if (pupils.size === 0) return;
  for (const id of Object.keys(cache.extract())) {
    if (!id.startsWith('Class:')) continue;
    cache.modify({
      id,
      fields: {
        students(roster: unknown) {
          if (!Array.isArray(roster)) return roster;
          let changed = false;
          const next = roster.map((entry: unknown) => {
            if (!isPlain(entry) || typeof entry.id !== 'string') return entry;
            const pupil = pupils.get(entry.id);
            const out = pupil ? refreshed(entry, pupil) : entry;
            if (out !== entry) changed = true;
            return out;
          });
          return changed ? next : roster;
        },
      },
    });
  }
}
