import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createRef } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { Badge } from './Badge';
import { Button } from './Button';
import { Card } from './Card';
import { Input } from './Input';
import { Modal } from './Modal';
import { ListPageSkeleton, HomeSkeleton, ModalSkeleton } from './Skeleton';

describe('Input', () => {
  it('shows only the error, with the alert icon in place of the right icon, and is described by it', () => {
    render(
      <Input
        label="Nom"
        error="Nom requis"
        helperText="Tel qu'il figure à l'état civil"
        rightIcon={<span data-testid="right" />}
      />,
    );
    const field = screen.getByLabelText('Nom');
    expect(field).toHaveAttribute('aria-invalid', 'true');
    expect(field).toHaveAccessibleDescription('Nom requis');
    expect(screen.getByRole('alert')).toHaveAttribute('id', `${field.id}-error`);
    expect(screen.queryByText("Tel qu'il figure à l'état civil")).toBeNull();
    expect(screen.queryByTestId('right')).toBeNull();
    expect(screen.getByTestId('input-error-icon')).toBeInTheDocument();
  });

  it('is described by its helper text without an error', () => {
    render(
      <Input id="code" label="Code" helperText="Six caractères" rightIcon={<span data-testid="right" />} />,
    );
    const field = screen.getByLabelText('Code');
    expect(field).not.toHaveAttribute('aria-invalid');
    expect(field).toHaveAccessibleDescription('Six caractères');
    expect(screen.getByText('Six caractères')).toHaveAttribute('id', 'code-helper');
    expect(screen.getByTestId('right')).toBeInTheDocument();
  });

  it('generates distinct ids so each label focuses its own field, and passes ref and native props on', async () => {
    const ref = createRef<HTMLInputElement>();
    const onChange = vi.fn();
    render(
      <>
        <Input label="Prénom" ref={ref} placeholder="Ruth" onChange={onChange} />
        <Input label="Nom" />
      </>,
    );
    const first = screen.getByLabelText('Prénom');
    const second = screen.getByLabelText('Nom');
    expect(first.id).toMatch(/^input-[0-9a-z]{9}$/);
    expect(second.id).toMatch(/^input-[0-9a-z]{9}$/);
    expect(first.id).not.toBe(second.id);
    const user = userEvent.setup();
    await user.click(screen.getByText('Nom'));
    expect(second).toHaveFocus();
    await user.click(screen.getByText('Prénom'));
    expect(first).toHaveFocus();
    expect(ref.current).toBe(first);
    await user.type(first, 'a');
    expect(onChange).toHaveBeenCalled();
    expect(first).toHaveAttribute('placeholder', 'Ruth');
  });
});

describe('Button', () => {
  it('while loading ignores clicks, shows the spinner and hides its icons', () => {
    const onClick = vi.fn();
    render(
      <Button
        loading
        onClick={onClick}
        leftIcon={<span data-testid="left" />}
        rightIcon={<span data-testid="right" />}
      >
        Enregistrer
      </Button>,
    );
    const button = screen.getByRole('button', { name: 'Enregistrer' });
    fireEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute('aria-busy', 'true');
    expect(button).toHaveAttribute('aria-disabled', 'true');
    expect(screen.getByTestId('button-spinner')).toBeInTheDocument();
    expect(screen.queryByTestId('left')).toBeNull();
    expect(screen.queryByTestId('right')).toBeNull();
  });

  it('sets no type, so it submits its form', () => {
    const onSubmit = vi.fn((event: Event) => event.preventDefault());
    render(
      <form onSubmit={(e) => onSubmit(e.nativeEvent)}>
        <Button>Envoyer</Button>
      </form>,
    );
    expect(screen.getByRole('button')).not.toHaveAttribute('type');
    fireEvent.click(screen.getByRole('button'));
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });
});

const classes = (element: Element) => new Set(element.className.split(/\s+/).filter(Boolean));

describe('Card and Badge', () => {
  it('a card passes block props, events and its ref on, and only a hoverable or clickable one answers the pointer', () => {
    const ref = createRef<HTMLDivElement>();
    const onClick = vi.fn();
    render(
      <>
        <Card data-testid="plain">contenu</Card>
        <Card data-testid="hoverable" hoverable>
          contenu
        </Card>
        <Card data-testid="clickable" clickable role="button" tabIndex={0} ref={ref} onClick={onClick}>
          contenu
        </Card>
        <Card data-testid="own" className="col-span-2">
          contenu
        </Card>
      </>,
    );
    const clickable = screen.getByRole('button', { name: 'contenu' });
    fireEvent.click(clickable);
    expect(onClick).toHaveBeenCalledTimes(1);
    expect(ref.current).toBe(clickable);
    expect(clickable).toHaveAttribute('tabindex', '0');

    const plain = classes(screen.getByTestId('plain'));
    const hoverable = classes(screen.getByTestId('hoverable'));
    expect(hoverable).toEqual(classes(clickable));
    // The pointer's answer is added to the plain look, which stays whole.
    expect([...plain].filter((c) => !hoverable.has(c))).toEqual([]);
    expect(hoverable.size).toBeGreaterThan(plain.size);
    expect(classes(screen.getByTestId('own'))).toEqual(new Set([...plain, 'col-span-2']));
  });

  it('a badge with a dot shows, before its text, a dot of its own variant\'s colour', () => {
    const variants = ['default', 'primary', 'success', 'warning', 'danger', 'info'] as const;
    render(
      <>
        {variants.map((variant) => (
          <Badge key={variant} variant={variant} dot>
            {variant}
          </Badge>
        ))}
        <Badge variant="danger">sans point</Badge>
      </>,
    );
    const dots = screen.getAllByTestId('badge-dot');
    expect(dots.map((dot) => dot.nextSibling?.textContent)).toEqual([...variants]);
    expect(new Set(dots.map((dot) => dot.className)).size).toBe(variants.length);
    expect(screen.getByText('sans point').querySelector('[data-testid="badge-dot"]')).toBeNull();
  });
});

describe('skeletons', () => {
  it.each([
    ['grid', 'skeleton-grid'],
    ['list', 'skeleton-list'],
    ['table', 'skeleton-table'],
    ['autre', 'skeleton-table'],
  ])('ListPageSkeleton "%s" shows %s', (viewMode, testId) => {
    render(<ListPageSkeleton viewMode={viewMode} />);
    expect(screen.getByTestId(testId)).toBeInTheDocument();
  });

  it('HomeSkeleton draws two tiles in the first and fourth sections and five in the others', () => {
    render(<HomeSkeleton sectionCount={5} />);
    const sections = screen.getAllByTestId('home-skeleton-section');
    // Each section: its title block, then its tiles.
    expect(sections.map((s) => s.querySelectorAll('[data-testid="skeleton"]').length - 1)).toEqual([
      2, 5, 5, 2, 5,
    ]);
  });

  it('ModalSkeleton, shown while a dialog loads, covers the window at the layer the dialog opens in', () => {
    const { unmount } = render(
      <Modal isOpen onClose={() => {}} title="Nouvelle classe">
        contenu
      </Modal>,
    );
    const layer = screen.getByRole('dialog').parentElement as HTMLElement;
    const placement = [...classes(layer)].filter((c) => /^(fixed|inset-|z-)/.test(c));
    expect(placement.length).toBeGreaterThanOrEqual(3);
    unmount();
    render(<ModalSkeleton />);
    const skeleton = screen.getByTestId('modal-skeleton');
    expect(placement.filter((c) => !classes(skeleton).has(c))).toEqual([]);
    expect(skeleton).toHaveAttribute('aria-busy', 'true');
  });
});
