/**
 * The resting shadow of the list's cards, rows and panels: a one-pixel edge without blur. A
 * blurred shadow is repainted with every card a keystroke or a page brings in, and the web
 * view paints blurs slowly without a graphics card (about 5 ms a card).
 */
export const RESTING_SHADOW = 'shadow-[0_1px_0_0_rgb(0_0_0/0.06)]';
