// Where the game's 640 x 1136 design screen lies on the page (a --pre-js of the game): fitted
// into the canvas and centred, with bars wherever the canvas's shape differs, in CSS pixels.
(function () {
  'use strict';
  const designWidth = 640, designHeight = 1136;

  Module['villaDesignToPage'] = function () {
    const canvas = Module['canvas'] || document.querySelector('canvas');
    if (!canvas) return null;
    const box = canvas.getBoundingClientRect();
    const scale = Math.min(box.width / designWidth, box.height / designHeight);
    return {
      scale: scale,
      left: box.left + (box.width - designWidth * scale) / 2,
      top: box.top + (box.height - designHeight * scale) / 2,
    };
  };

  // A rectangle of design pixels ({x, y, width, height} from the top-left) on the page.
  Module['villaDesignRectOnPage'] = function (r) {
    const map = Module['villaDesignToPage']();
    if (!map) return null;
    return {
      x: map.left + r.x * map.scale,
      y: map.top + r.y * map.scale,
      width: r.width * map.scale,
      height: r.height * map.scale,
    };
  };
})();
