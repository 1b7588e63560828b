// Prints the sign-in page's floating-dot keyframes (web/app/styles/index.css).
//
// Each dot goes from its place to its offset in half its cycle, then back (the animation
// alternates), easing in and out. Smoothly animated, the six dots had the window redraw
// sixty times a second for as long as the sign-in page showed (a core and a half of a
// processor without a GPU). So the way is sampled every half second on the easing curve,
// and the animation steps twice between samples: every dot moves on the same quarter
// seconds, and the window redraws four times a second.
//
//   node tools/particle-keyframes.mjs
const DOTS = [
  // offset x, offset y (px), scale at the offset, whole cycle (s)
  [30, -20, 1.2, 12],
  [-25, 35, 0.8, 15],
  [40, -30, 1.3, 18],
  [-35, -25, 0.9, 14],
  [20, 40, 1.1, 16],
  [-30, 20, 1.4, 20],
];
const SAMPLE_S = 0.5;

// CSS's ease-in-out, cubic-bezier(0.42, 0, 0.58, 1): the progress at time fraction x.
function easeInOut(x) {
  const bezier = (t, p1, p2) => 3 * (1 - t) ** 2 * t * p1 + 3 * (1 - t) * t ** 2 * p2 + t ** 3;
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 60; i += 1) {
    const mid = (lo + hi) / 2;
    if (bezier(mid, 0.42, 0.58) < x) lo = mid;
    else hi = mid;
  }
  return bezier((lo + hi) / 2, 0, 1);
}

const num = (v) => String(Number(v.toFixed(3)));
const out = [];
DOTS.forEach(([dx, dy, scale, cycle], i) => {
  const samples = Math.round(cycle / 2 / SAMPLE_S);
  out.push(`@keyframes particle-float-${i + 1} {`);
  for (let k = 0; k <= samples; k += 1) {
    const e = easeInOut(k / samples);
    const at = num((k / samples) * 100);
    out.push(
      `  ${at}% { transform: translate(${num(dx * e)}px, ${num(dy * e)}px) scale(${num(1 + (scale - 1) * e)}); }`,
    );
  }
  out.push('}');
});
console.log(out.join('\n'));
