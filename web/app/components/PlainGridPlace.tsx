import { Component, createRef, useLayoutEffect, useRef, type ReactNode, type RefObject } from 'react';

/** The nearest ancestor that scrolls, or the document's scroller. */
function scrollerOf(el: Element): Element {
  for (let at = el.parentElement; at; at = at.parentElement) {
    const { overflowY } = getComputedStyle(at);
    if ((overflowY === 'auto' || overflowY === 'scroll') && at.scrollHeight > at.clientHeight) return at;
  }
  return document.scrollingElement ?? document.documentElement;
}

/** The index of the first card of `box` whose bottom shows in its scroller, 0 when none. */
export function firstCardInSight(box: Element | null, cards: string): number {
  const all = box ? [...box.querySelectorAll(cards)] : [];
  if (all.length === 0) return 0;
  const scroller = scrollerOf(all[0]);
  const top = scroller === document.scrollingElement ? 0 : scroller.getBoundingClientRect().top;
  const index = all.findIndex((card) => card.getBoundingClientRect().bottom > top);
  return Math.max(0, index);
}

interface Props {
  /** Whether the virtualised view stands in place of the plain one. */
  virtualised: boolean;
  /** What identifies a card or a row inside the plain view. */
  cards: string;
  /** The views, given how to read the card the user had reached when the plain grid went. */
  children: (reachedCard: () => number) => ReactNode;
}

/**
 * Past 50 items a plain grid or list, scrolled with the page, gives way to a virtualised one,
 * which scrolls in its own box from its top. The item the user had reached is read from the
 * plain view just before it goes (the one moment its items are still laid out), so that the
 * virtualised view opens where the user was instead of on the first items.
 */
export class PlainGridPlace extends Component<Props> {
  private box = createRef<HTMLDivElement>();
  private reached = 0;
  private readonly reachedCard = () => this.reached;

  getSnapshotBeforeUpdate(previous: Readonly<Props>): null {
    if (!previous.virtualised && this.props.virtualised)
      this.reached = firstCardInSight(this.box.current, this.props.cards);
    else if (!this.props.virtualised) this.reached = 0;
    return null;
  }

  // Required beside getSnapshotBeforeUpdate; the snapshot is kept on the instance.
  componentDidUpdate(): void {}

  render(): ReactNode {
    return <div ref={this.box}>{this.props.children(this.reachedCard)}</div>;
  }
}

/**
 * Opens a virtualised view, once, on the item the user had reached in the plain view it
 * replaces (`startAt`, see PlainGridPlace), and puts the view in sight: the page above it
 * shrank to the view's height.
 */
export function useOpenAt(
  startAt: (() => number) | undefined,
  container: RefObject<HTMLElement | null>,
  scrollTo: (index: number) => void,
): void {
  const first = useRef({ startAt, scrollTo });
  useLayoutEffect(() => {
    const index = first.current.startAt?.() ?? 0;
    if (index <= 0) return;
    first.current.scrollTo(index);
    container.current?.scrollIntoView({ block: 'nearest' });
  }, [container]);
}
