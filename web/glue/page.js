// The page's side of the game, run inside villa.js before the game starts (a --pre-js):
// the command line from the page's address, the content bundles and a scripted run's script
// fetched into the game's file system, `window.villa` for tests and benchmarks, relaunches as
// page reloads, sound unlocked by the first tap, and an idle frame loop woken by input.
(function () {
  'use strict';
  const villa = (window.villa = window.villa || {});
  const params = new URLSearchParams(location.search);
  const scriptUrl = params.get('script');
  const resumeKey = 'villa.autoplay';
  const assets = '/villa-assets';
  const scriptFile = '/villa-script.play';
  const adsFile = '/villa-ads.json';

  // Where a start-up's time goes, for benchmarks and DevTools: the marks "villa-script" (this
  // script runs), "villa-program" (the program compiled and instantiated), "villa-files" (the
  // bundles in the game's file system), "villa-main", "villa-first-frame" and "villa-title".
  const mark = (name) => performance.mark && performance.mark('villa-' + name);
  mark('script');
  let programMarked = false;
  Module['monitorRunDependencies'] = () => {
    if (!programMarked && Module['asm']) {
      programMarked = true;
      mark('program');
    }
  };
  Module['onRuntimeInitialized'] = () => mark('main');

  villa.status = 'loading';
  villa.failure = '';
  villa.framesDrawn = 0;
  villa.frameTimes = [];
  villa.firstFrameAt = null;
  villa.startTappableAt = null;
  if (typeof villa.onScreenshot !== 'function') villa.onScreenshot = () => Promise.resolve();

  // Where a scripted run that reloaded the page for a relaunch goes on.
  let linesDone = 0;
  try {
    const kept = JSON.parse(sessionStorage.getItem(resumeKey) || 'null');
    if (kept && scriptUrl && kept.script === scriptUrl) linesDone = kept.line | 0;
  } catch (e) {
    linesDone = 0;
  }

  function finish(status, failure) {
    villa.status = status;
    villa.failure = failure || '';
    try {
      sessionStorage.removeItem(resumeKey);
    } catch (e) {}
    console.log(status === 'passed' ? 'autoplay: passed' : 'autoplay: failed: ' + failure);
  }

  function waitFor(condition, ms) {
    return new Promise((resolve) => {
      const until = performance.now() + ms;
      (function look() {
        if (condition() || performance.now() > until) resolve();
        else setTimeout(look, 10);
      })();
    });
  }

  // Start answers a tap once its rectangle is there to tap.
  function watchStart() {
    if (villa.startTappableAt !== null || typeof villa.rect !== 'function') return;
    (function look() {
      if (villa.rect('StartBtn')) villa.startTappableAt = performance.now();
      else requestAnimationFrame(look);
    })();
  }

  let shot = 'taken';
  Module['villaPage'] = {
    setStatus(status) {
      if (status === 'passed') finish('passed');
      // A finished run keeps its verdict while the player takes over.
      else if (villa.status !== 'passed' && villa.status !== 'failed') villa.status = status;
    },
    fail(why) {
      finish('failed', why);
    },
    frame(workMs, title) {
      villa.framesDrawn++;
      villa.frameTimes.push(workMs);
      if (villa.frameTimes.length > 600) villa.frameTimes.shift();
      // Whatever comes first (the title, or the save's error screen) replaces the loading note.
      document.body.classList.add('running');
      if (villa.framesDrawn === 1) mark('first-frame');
      if (title && villa.firstFrameAt === null) {
        villa.firstFrameAt = performance.now();
        mark('title');
        Module['villaAudio'].titleShown();
        watchStart();
      }
    },
    linesDone() {
      return linesDone;
    },
    async relaunch(lineNumber) {
      sessionStorage.setItem(resumeKey, JSON.stringify({ script: scriptUrl, line: lineNumber }));
      await waitFor(() => villa.synced !== false, 10000);
      location.reload();
    },
    // The run waits for the page's copy of its screenshot, asking after it every turn.
    startScreenshot(name) {
      shot = 'pending';
      Promise.resolve()
        .then(() => villa.onScreenshot(name))
        .then(
          () => (shot = 'taken'),
          (e) => {
            console.error('screenshot ' + name + ': ' + e);
            shot = 'failed';
          }
        );
    },
    screenshotState() {
      return shot === 'pending' ? 0 : shot === 'taken' ? 1 : 2;
    },
  };

  // The page began compiling the program as it was read; it is instantiated here with the
  // imports villa.js offers. Where that compile failed (a server that sends the program under
  // another type), the bytes are compiled whole instead.
  function loadFailed(why) {
    if (scriptUrl) finish('failed', why);
    else villa.status = 'failed';
    document.getElementById('note').textContent = 'The game could not be loaded. Check the connection and reload.';
    console.error(why);
  }
  if (Module['villaProgram']) {
    const early = Module['villaProgram'];
    Module['instantiateWasm'] = (imports, receive) => {
      early
        .catch((e) => {
          console.warn('the program is compiled again from its bytes: ' + e);
          return fetch('villa.wasm', { credentials: 'same-origin' })
            .then((answer) => {
              if (!answer.ok) throw new Error('villa.wasm: ' + answer.status + ' ' + answer.statusText);
              return answer.arrayBuffer();
            })
            .then((bytes) => WebAssembly.compile(bytes));
        })
        .then((program) => WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program)))
        .catch((e) => loadFailed('the game could not be loaded: ' + e.message));
      return {};  // the exports arrive through `receive`
    };
  }

  // What the desktop takes on its command line, from the page's address.
  const args = ['--assets', assets];
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('server')) args.push('--server', params.get('server'));
  if (params.has('ads')) args.push('--ads', adsFile);
  // After its last line a scripted run hands the game to the page, which tests go on reading.
  if (scriptUrl) args.push('--script', scriptFile, '--play-after-script');
  Module['arguments'] = args;

  // Each file is asked for as soon as this script runs, while the browser compiles the
  // program, and written into the game's file system once that is there.
  function download(url, file) {
    const bytes = fetch(url).then((answer) => {
      if (!answer.ok) throw new Error(url + ': ' + answer.status + ' ' + answer.statusText);
      return answer.arrayBuffer();
    });
    bytes.catch(() => {});  // answered in preRun, with every other file's
    return { file: file, bytes: bytes };
  }
  const downloads = ['myresources', 'bgm', 'se', 'icon.png'].map((name) => download('assets/' + name, assets + '/' + name));
  if (scriptUrl) downloads.push(download(scriptUrl, scriptFile));
  if (params.has('ads')) downloads.push(download(params.get('ads'), adsFile));

  // The service worker keeps the game for visits with no network. It is installed once the
  // page has every file: its cache is then filled from the browser's own copies, each checked
  // with the server (a bare 304 for an unchanged file), so a first visit downloads each once.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('the game cannot be kept for offline play: ' + e));
  }

  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    addRunDependency('villa-files');
    FS.mkdir(assets);
    const files = downloads.map((d) => d.bytes.then((bytes) => FS.writeFile(d.file, new Uint8Array(bytes))));
    Promise.all(files).then(
      () => {
        if (scriptUrl) villa.status = 'running';
        mark('files');
        removeRunDependency('villa-files');
        keepForOffline();
      },
      (e) => loadFailed('the game could not be loaded: ' + e.message)
    );
  });

  // Browsers let a page make sound only after a gesture: the first tap starts it.
  function unlockSound() {
    if (Module['villaAudio']) Module['villaAudio'].unlock();
  }
  function wake() {
    if (Module['calledRun'] && Module['_villa_wake']) Module['_villa_wake']();
  }
  // Every press and its release: a loop asleep must take the release in its turn too.
  for (const type of ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'mousedown', 'mouseup', 'keydown', 'keyup']) {
    window.addEventListener(type, () => {
      unlockSound();
      wake();
    }, { capture: true, passive: true });
  }
  for (const type of ['resize', 'focus', 'pageshow']) window.addEventListener(type, wake);
  document.addEventListener('visibilitychange', wake);
  // No menu on a long press, no zoom on a double tap or a pinch.
  for (const type of ['contextmenu', 'dblclick', 'gesturestart']) document.addEventListener(type, (e) => e.preventDefault());
})();
