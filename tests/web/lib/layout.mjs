// Where an element is once the page's layout has settled. A change that
// shows or hides a part of the page (the key bar a first touch brings) moves
// the canvas only when the page's resize observer has run, a frame or two
// later, so a box read at once can be the old one.
const SETTLED_BOX = (id) => `(async () => {
  const element = document.getElementById(${JSON.stringify(id)});
  const frames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  let last = null;
  for (let i = 0; i < 600; ++i) {
    await frames();
    const b = element.getBoundingClientRect();
    const box = { left: b.left, top: b.top, width: b.width, height: b.height };
    if (last && JSON.stringify(box) === JSON.stringify(last)) return box;
    last = box;
  }
  return last;  // never still: the caller's checks see where it was last
})()`;

// The box of the element with this id, the same over two looks a couple of
// frames apart.
export function settledBox(page, id) {
  return page.eval(SETTLED_BOX(id));
}
