import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { moveAmongTabs } from './tabList';

function Tabs({ onOpen }: { onOpen: (name: string) => void }) {
  return (
    <div role="tablist" onKeyDown={moveAmongTabs}>
      {['Appel', 'Justifications', 'Discipline', 'Calendrier'].map((name) => (
        <button
          key={name}
          type="button"
          role="tab"
          disabled={name === 'Discipline'}
          onClick={() => onOpen(name)}
        >
          {name}
        </button>
      ))}
    </div>
  );
}

describe('moveAmongTabs', () => {
  const moves: [string, string, string][] = [
    ['Appel', '{ArrowRight}', 'Justifications'],
    ['Justifications', '{ArrowRight}', 'Calendrier'], // a disabled tab is passed over
    ['Calendrier', '{ArrowRight}', 'Appel'],
    ['Appel', '{ArrowLeft}', 'Calendrier'],
    ['Justifications', '{End}', 'Calendrier'],
    ['Calendrier', '{Home}', 'Appel'],
  ];
  it.each(moves)('from %s, %s reaches %s and opens nothing', async (from, keys, to) => {
    const user = userEvent.setup();
    const onOpen = vi.fn();
    render(<Tabs onOpen={onOpen} />);
    screen.getByRole('tab', { name: from }).focus();
    await user.keyboard(keys);
    expect(screen.getByRole('tab', { name: to })).toHaveFocus();
    expect(onOpen).not.toHaveBeenCalled();
  });

  it('opens the tab reached with Enter', async () => {
    const user = userEvent.setup();
    const onOpen = vi.fn();
    render(<Tabs onOpen={onOpen} />);
    screen.getByRole('tab', { name: 'Appel' }).focus();
    await user.keyboard('{ArrowRight}{Enter}');
    expect(onOpen).toHaveBeenCalledWith('Justifications');
  });
});
