import { describe, expect, it } from 'vitest';
import {
  chooseClass,
  generationInput,
  INITIAL_GENERATION_FORM,
  toggleSelectAll,
  toggleStudent,
  type GenerationForm,
} from './generationForm';

const roster = [{ id: 'a' }, { id: 'b' }, { id: 'c' }];
const base: GenerationForm = { ...INITIAL_GENERATION_FORM, classId: 'k1', termId: 't1' };

describe('generation form', () => {
  it('names ticked pupils in ticking order, and the whole roster in roster order otherwise', () => {
    let form = toggleSelectAll(base);
    for (const id of ['c', 'a', 'b', 'a', 'a']) form = toggleStudent(form, id);
    expect(generationInput(form, roster).studentIds).toEqual(['c', 'b', 'a']);
    expect(generationInput(base, roster).studentIds).toEqual(['a', 'b', 'c']);
  });

  it('leaves templateId out for the default template', () => {
    expect(generationInput(base, roster)).not.toHaveProperty('templateId');
    expect(generationInput({ ...base, templateId: 'tpl-1' }, roster)).toMatchObject({ templateId: 'tpl-1' });
  });

  it.each([
    ['choosing another class', (f: GenerationForm) => chooseClass(f, 'k2'), true],
    ['switching the selection mode', toggleSelectAll, true],
  ])('%s drops the ticked pupils', (_label, change, fromCustom) => {
    const ticked = toggleStudent(toggleSelectAll(base), 'b');
    const after = change(ticked);
    expect(after.selectedStudentIds).toEqual([]);
    expect(after.selectAll).toBe(fromCustom);
  });
});
