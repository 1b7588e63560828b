import type { ReactNode } from 'react';

/**
 * A card a mouse presses anywhere on, pressed from the keyboard through its name: the name
 * drawn as a button that does what the card's press does (and not twice).
 */
export function CardPress({
  pressed,
  onPress,
  className = '',
  children,
}: {
  pressed: boolean;
  onPress: () => void;
  className?: string;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-pressed={pressed}
      onClick={(event) => {
        event.stopPropagation();
        onPress();
      }}
      className={`rounded text-left ${className}`}
    >
      {children}
    </button>
  );
}
