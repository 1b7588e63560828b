// The scroll floor's page, shared by the minimal window and window_bench so that both
// scroll the same thing: 120 plain cards in a box, moved 40 px a frame for 300 frames
// (as bench/pages' scroll journeys move a list). `report(text)` is given
// "median p95 worst" frame intervals in ms.
#pragma once

#include <string>

namespace belvaren_bench {

inline constexpr const char* kScrollCardsCss =
    "body{margin:0;font-family:sans-serif}#box{height:100vh;overflow-y:auto}"
    ".card{height:300px;margin:8px;border:1px solid #ddd;border-radius:12px;background:#fff;padding:16px}";

// Defines `scrollFloor(report)`, which builds the box in the body and scrolls it.
inline constexpr const char* kScrollFloorScript = R"JS(
function scrollFloor(report) {
  const style = document.createElement('style');
  style.textContent = SCROLL_CARDS_CSS;
  document.head.appendChild(style);
  document.body.innerHTML = '<div id="box"></div>';
  const box = document.getElementById('box');
  for (let i = 0; i < 120; i += 1)
    box.insertAdjacentHTML('beforeend', `<div class="card"><h3>Carte ${i}</h3><p>Texte de la carte ${i}</p></div>`);
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  (async () => {
    for (let i = 0; i < 10; i += 1) await frame();
    const ms = [];
    let last = performance.now();
    for (let i = 0; i < 300; i += 1) {
      box.scrollTop += 40;
      await frame();
      const now = performance.now();
      ms.push(now - last);
      last = now;
    }
    ms.sort((a, b) => a - b);
    const at = (q) => ms[Math.min(ms.length - 1, Math.floor(ms.length * q))].toFixed(1);
    report(`${at(0.5)} ${at(0.95)} ${ms.at(-1).toFixed(1)}`);
  })();
}
)JS";

// The script with its stylesheet in front, as both pages embed it.
inline std::string scroll_floor_source() {
  return std::string("const SCROLL_CARDS_CSS = '") + kScrollCardsCss + "';" + kScrollFloorScript;
}

}  // namespace belvaren_bench
