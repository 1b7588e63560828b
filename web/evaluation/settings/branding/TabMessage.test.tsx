import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TabMessage, useTabMessage } from './TabMessage';

let show: (kind: 'success' | 'error', text: string) => void = () => {};

function Probe() {
  const { message, showMessage } = useTabMessage();
  show = showMessage;
  return <TabMessage message={message} />;
}

afterEach(() => vi.useRealTimers());

describe('tab messages', () => {
  it('shows one message at a time, each for 4 seconds from when it was shown', () => {
    vi.useFakeTimers();
    render(<Probe />);
    act(() => show('success', 'Premier'));
    expect(screen.getByRole('status')).toHaveTextContent('Premier');
    act(() => vi.advanceTimersByTime(3000));
    act(() => show('error', 'Second'));
    expect(screen.queryByText('Premier')).not.toBeInTheDocument();
    expect(screen.getByRole('alert')).toHaveTextContent('Second');
    // the first message's timer no longer applies
    act(() => vi.advanceTimersByTime(3000));
    expect(screen.getByText('Second')).toBeInTheDocument();
    // the same text again gets its own 4 seconds
    act(() => show('error', 'Second'));
    act(() => vi.advanceTimersByTime(3999));
    expect(screen.getByText('Second')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    act(() => vi.runAllTimers());
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });
});
