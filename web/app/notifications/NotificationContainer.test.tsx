import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useUIStore } from '../stores/useUIStore';
import { NotificationContainer } from './NotificationContainer';

const add = (n: Parameters<ReturnType<typeof useUIStore.getState>['addNotification']>[0]) =>
  act(() => useUIStore.getState().addNotification(n));

describe('NotificationContainer', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    useUIStore.getState().clearNotifications();
  });
  afterEach(() => vi.useRealTimers());

  it('shows a notification without type as info and removes it after 5000 ms', () => {
    render(<NotificationContainer />);
    add({ message: 'Bonjour' });
    expect(screen.getByText('Bonjour').closest('[data-type]')).toHaveAttribute('data-type', 'info');
    act(() => vi.advanceTimersByTime(4999));
    expect(useUIStore.getState().notifications).toHaveLength(1);
    act(() => vi.advanceTimersByTime(1));
    expect(useUIStore.getState().notifications).toHaveLength(0);
  });

  it('keeps a notification of duration 0 until it is closed, and closes one without moving the others', () => {
    render(<NotificationContainer />);
    add({ message: 'un', duration: 0 });
    add({ message: 'deux', duration: 0, type: 'error' });
    add({ message: 'trois', duration: 0, title: 'Attention', type: 'warning' });
    act(() => vi.advanceTimersByTime(60_000));
    expect(useUIStore.getState().notifications.map((n) => n.message)).toEqual(['un', 'deux', 'trois']);
    expect(screen.getByText('Attention')).toBeInTheDocument();

    const closes = screen.getAllByRole('button', { name: 'Close notification' });
    fireEvent.click(closes[1]);
    expect(useUIStore.getState().notifications.map((n) => n.message)).toEqual(['un', 'trois']);
  });

  it('restarts the full duration when a new frame draws the list again', () => {
    const first = render(<NotificationContainer />);
    add({ message: 'Classe créée avec succès', type: 'success', duration: 3000 });
    act(() => vi.advanceTimersByTime(2500));
    first.unmount();
    render(<NotificationContainer />);
    act(() => vi.advanceTimersByTime(2500));
    expect(useUIStore.getState().notifications).toHaveLength(1);
    act(() => vi.advanceTimersByTime(500));
    expect(useUIStore.getState().notifications).toHaveLength(0);
  });
});
