// The start on a phone: the title comes up drawn into a WebGL canvas whose drawing buffer holds
// colour only. Depth, stencil and multisampled buffers go unused by the game's 2D renderer and
// would each be allocated at the screen's full pixel size before the first frame.
import { launchBrowser, phonePage } from '../lib/browser.mjs';
import { openGame, peek } from '../lib/villa.mjs';

export async function startTest(ctx) {
  const browser = await launchBrowser(ctx.newProfile());
  try {
    const page = await phonePage(browser);
    await openGame(page, ctx.url);
    // Asking a canvas for the kind of context it already has returns that one; another kind, none.
    const found = await peek(page, () => {
      const canvas = document.getElementById('canvas');
      const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
      return gl && { attributes: gl.getContextAttributes(), width: canvas.width, height: canvas.height };
    });
    if (!found) throw new Error('the game\'s canvas has no WebGL context');
    const extra = ['depth', 'stencil', 'antialias'].filter((k) => found.attributes[k]);
    if (extra.length) throw new Error(`the canvas's drawing buffer has ${extra.join(', ')}: ${JSON.stringify(found.attributes)}`);
    return [`drawing buffer ${found.width}x${found.height}, ${JSON.stringify(found.attributes)}`];
  } finally {
    await browser.close();
  }
}
