// The web view's page in an iframe laid over the game (a --pre-js of the game, after
// screen.js; the game's side is src/platform/web/web_view_frame.cpp).
//
// The page the game loaded (and judged finished) is shown as it came, in a sandbox: it runs
// in an origin of its own, so it cannot reach the game's page, its save or its storage. Its
// links open in new tabs when the game wants them outside, otherwise in the frame itself. The
// frame follows the canvas when the page is resized or turned.
(function () {
  'use strict';
  const frames = {};

  function escapeAttribute(text) {
    return String(text).replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
  }

  // The page with a <base> that resolves its addresses against where it came from.
  function withBase(html, url, linksOutside) {
    const base = '<base href="' + escapeAttribute(url) + '" target="' + (linksOutside ? '_blank' : '_self') + '">';
    const head = /<head(\s[^>]*)?>/i.exec(html);
    if (head) return html.slice(0, head.index + head[0].length) + base + html.slice(head.index + head[0].length);
    return base + html;
  }

  function place(entry) {
    const r = Module['villaDesignRectOnPage'](entry.screen);
    if (!r) return;
    const s = entry.element.style;
    s.left = r.x + 'px';
    s.top = r.y + 'px';
    s.width = r.width + 'px';
    s.height = r.height + 'px';
  }

  function placeAll() {
    Object.keys(frames).forEach((id) => place(frames[id]));
  }
  window.addEventListener('resize', placeAll);
  window.addEventListener('orientationchange', placeAll);

  Module['villaFrames'] = {
    show: function (id, html, url, linksOutside, screen) {
      let entry = frames[id];
      if (!entry) {
        const element = document.createElement('iframe');
        element.setAttribute('sandbox', 'allow-scripts allow-popups allow-popups-to-escape-sandbox allow-forms');
        element.setAttribute('referrerpolicy', 'no-referrer');
        element.setAttribute('title', 'web page');
        element.style.cssText = 'position: fixed; border: 0; margin: 0; padding: 0; background: #fff; z-index: 1;';
        document.body.appendChild(element);
        entry = frames[id] = { element: element, source: null };
      }
      const source = withBase(html, url, linksOutside);
      if (entry.source !== source) {
        entry.source = source;
        entry.element.srcdoc = source;
      }
      entry.screen = screen;
      entry.element.style.display = 'block';
      place(entry);
    },
    hide: function (id) {
      const entry = frames[id];
      if (entry) entry.element.style.display = 'none';
    },
    remove: function (id) {
      const entry = frames[id];
      if (!entry) return;
      entry.element.remove();
      delete frames[id];
    },
  };
})();
