// The page's test API, the parts the game answers (a --pre-js of the game, after screen.js):
//   window.villa.rect(NAME)  {x, y, width, height} in CSS pixels of the page, or null
//   window.villa.save()      a Promise of {items, scene, stats}, the save as stored
//   window.villa.synced      true when every committed step is in IndexedDB
(function () {
  'use strict';
  const villa = (window.villa = window.villa || {});

  const exported = (name) => Module['_' + name];
  const ready = () => !!Module['calledRun'];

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
    return r && Module['villaDesignRectOnPage'](r);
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
