import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { StudentListRecord } from '../../types/students';
import { StudentBulkActionBar } from './StudentBulkActionBar';

const pupil: StudentListRecord = {
  id: 's1',
  studentCode: 'EL-1',
  firstName: 'Émilie',
  lastName: 'MBUYI',
  gender: 'F',
  parentLinks: [],
  status: 'ACTIF',
  enrollmentHistory: [],
};

describe('StudentBulkActionBar', () => {
  it('runs a confirmed action once for a double press, and holds its dialog while it runs', async () => {
    let finish: () => void = () => {};
    const onAction = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    render(
      <StudentBulkActionBar
        selectedIds={new Set(['s1'])}
        students={[pupil]}
        classes={[{ id: 'c2', name: '6ème B', cycle: 'PRIMAIRE', niveau: '6EME_PRIMAIRE', division: 'B' }]}
        onClear={() => {}}
        onAction={onAction}
      />,
    );
    fireEvent.click(screen.getByTitle(/Exporter/));
    const dialog = screen.getByRole('dialog', { name: 'Exporter' });
    const confirm = within(dialog).getByRole('button', { name: 'Confirmer' });
    // Both presses land before the dialog draws again.
    act(() => {
      confirm.click();
      confirm.click();
    });
    expect(onAction).toHaveBeenCalledTimes(1);

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.getByRole('dialog', { name: 'Exporter' })).toBeInTheDocument();
    finish();
    expect(await within(dialog).findByRole('status')).toBeInTheDocument();
  });
});
