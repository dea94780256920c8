// The page's test API, the parts the game answers (a --pre-js of the game):
//   window.villa.rect(NAME)  {x, y, width, height} in CSS pixels of the page, or null
//   window.villa.save()      a Promise of {items, scene, stats}, the save as stored
//   window.villa.synced      true when every committed step is in IndexedDB
(function () {
  'use strict';
  const villa = (window.villa = window.villa || {});
  const designWidth = 640, designHeight = 1136;

  const exported = (name) => Module['_' + name];
  const ready = () => typeof exported('villa_test_rect') === 'function' && typeof HEAPU8 !== 'undefined';

  function canvas() {
    return Module['canvas'] || document.querySelector('canvas');
  }

  // Where the game's design space lies on the page: the 640 x 1136 screen, fitted into the
  // canvas and centred, with bars wherever the canvas's shape differs.
  function designToPage() {
    const c = canvas();
    if (!c) return null;
    const box = c.getBoundingClientRect();
    const scale = Math.min(box.width / designWidth, box.height / designHeight);
    return {
      scale: scale,
      left: box.left + (box.width - designWidth * scale) / 2,
      top: box.top + (box.height - designHeight * scale) / 2,
    };
  }
  villa.designToPage = designToPage;

  function ask(fn, question) {
    if (question !== undefined) {
      const size = lengthBytesUTF8(question) + 1;
      stringToUTF8(question, exported('villa_test_question')(size), size);
    }
    return JSON.parse(UTF8ToString(exported(fn)()));
  }

  villa.rect = function (name) {
    if (!ready()) return null;
    const r = ask('villa_test_rect', String(name));
    const map = r && designToPage();
    if (!map) return null;
    return {
      x: map.left + r.x * map.scale,
      y: map.top + r.y * map.scale,
      width: r.width * map.scale,
      height: r.height * map.scale,
    };
  };

  villa.save = function () {
    return Promise.resolve(ready() ? ask('villa_test_save') : null);
  };

  Object.defineProperty(villa, 'synced', {
    configurable: true,
    enumerable: true,
    get: () => ready() && exported('villa_test_synced')() === 1,
  });
})();
