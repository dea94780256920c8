// The game's sound in the browser's own audio graph (a --pre-js of the game; its other side is
// platform/web/audio_web.cpp): one AudioContext, the clips the browser decoded (off the page's
// main thread), and a gain on each of the game's channels, music (-1) first. Making the context
// costs the page a moment (its audio device opens), so it is made once the title is on screen
// (page.js), or at the first tap if that comes sooner; clips registered before then are
// decoded once it is there. Browsers start a context suspended until a gesture: page.js's
// first tap resumes it. While the page is hidden the context is suspended, so every channel
// holds its place.
//   window.villa.sound  for tests and benchmarks: state, channels(), level(channel, ms), suspend()
(function () {
  'use strict';
  const villa = (window.villa = window.villa || {});
  let Context = null;  // the browser's AudioContext, once the game opened its sound
  let ctx = null;
  let refused = '';  // why the browser would not make a context
  let hidden = false;
  let runningWhenHidden = false;
  // clip number -> its AudioBuffer, or the token of its decoding while that runs
  const clips = new Map();
  const waiting = [];  // decodings asked for before the context was there
  const channels = [];
  const channelOf = (n) => channels[n + 1];

  function reportEnd(n, c) {
    Module['_villa_audio_ended'](n, c.play);
  }

  function silence(c) {
    const s = c.source;
    if (!s) return;
    c.source = null;
    s.onended = null;
    try {
      s.stop();
    } catch (e) {}
    s.disconnect();
  }

  // Plays the channel's clip from c.offset seconds in.
  function sound(n, c) {
    const buffer = clips.get(c.clip);
    if (!(buffer instanceof AudioBuffer)) return reportEnd(n, c);
    const s = ctx.createBufferSource();
    s.buffer = buffer;
    s.loop = c.loop;
    s.connect(c.gain);
    s.onended = () => {
      if (c.source !== s) return;
      c.source = null;
      reportEnd(n, c);
    };
    s.start(0, c.offset);
    c.startedAt = ctx.currentTime - c.offset;
    c.source = s;
  }

  // The game hears of a failed decoding after the call that asked for it has returned.
  function failed(clip, token, why) {
    Promise.resolve().then(() => {
      if (clips.get(clip) !== token) return;
      clips.delete(clip);
      const size = lengthBytesUTF8(why) + 1;
      const text = _malloc(size);
      stringToUTF8(why, text, size);
      Module['_villa_audio_failed'](clip, text);
    });
  }

  function decode(clip, bytes, token) {
    if (refused) return failed(clip, token, refused);
    const done = (buffer) => {
      if (clips.get(clip) !== token) return;
      clips.set(clip, buffer);
      Module['_villa_audio_decoded'](clip);
    };
    const fault = (e) => failed(clip, token, String((e && (e.message || e.name)) || 'the browser gave no reason'));
    // The callbacks, for browsers whose decodeAudioData gives no promise; where it does, its
    // rejection is the failure callback's too.
    const promise = ctx.decodeAudioData(bytes.buffer, done, fault);
    if (promise && promise.catch) promise.catch(() => {});
  }

  function makeContext() {
    if (ctx || refused || !Context) return;
    try {
      // Larger buffers than a game's default: the audio thread wakes about half as often (the
      // renderer's CPU while music plays), and a tap's effect is still heard within a few tens
      // of milliseconds.
      ctx = new Context({ latencyHint: 'playback' });
    } catch (e) {
      refused = 'the browser refused an audio context: ' + (e.message || e);
      console.warn('sound: ' + refused);
    }
    if (ctx) {
      for (const c of channels) {
        c.gain = ctx.createGain();
        c.gain.gain.value = c.level;
        c.gain.connect(ctx.destination);
      }
      if (hidden) {
        runningWhenHidden = true;
        ctx.suspend();
      }
    }
    for (const w of waiting.splice(0)) if (clips.get(w.clip) === w.token) decode(w.clip, w.bytes, w.token);
  }

  Module['villaAudio'] = {
    // '' when the browser can make sound, else why it cannot.
    open(count) {
      if (Context) return '';
      Context = window.AudioContext || window.webkitAudioContext || null;
      if (!Context) return 'this browser has no Web Audio';
      for (let i = 0; i < count; i++)
        channels.push({ gain: null, level: 1, source: null, clip: 0, loop: false, play: 0, offset: 0, startedAt: 0, paused: false });
      return '';
    },
    // The title is on screen: the context is made in the page's next turn.
    titleShown() {
      setTimeout(makeContext, 0);
    },
    decode(clip, bytes) {
      const token = {};
      clips.set(clip, token);
      if (ctx || refused) decode(clip, bytes, token);
      else waiting.push({ clip, bytes, token });
    },
    forget(clip) {
      clips.delete(clip);
      const w = waiting.findIndex((x) => x.clip === clip);
      if (w >= 0) waiting.splice(w, 1);
    },
    start(n, clip, loop, play) {
      const c = channelOf(n);
      silence(c);
      Object.assign(c, { clip, loop, play, offset: 0, paused: false });
      sound(n, c);
    },
    stop(n) {
      const c = channelOf(n);
      silence(c);
      c.paused = false;
    },
    pause(n) {
      const c = channelOf(n);
      if (!c.source) return;
      const length = c.source.buffer.duration;
      c.offset = ctx.currentTime - c.startedAt;
      if (c.loop && length > 0) c.offset %= length;
      silence(c);
      c.paused = true;
    },
    resume(n) {
      const c = channelOf(n);
      if (!c.paused) return;
      c.paused = false;
      const buffer = clips.get(c.clip);
      if (!c.loop && buffer instanceof AudioBuffer && c.offset >= buffer.duration) reportEnd(n, c);
      else sound(n, c);
    },
    gain(n, value) {
      const c = channelOf(n);
      c.level = value;
      if (c.gain) c.gain.gain.value = value;
    },
    // The first gesture, and every one after it while the context is still held back.
    unlock() {
      makeContext();
      if (ctx && !hidden && ctx.state === 'suspended') ctx.resume();
    },
    pageHidden() {
      hidden = true;
      runningWhenHidden = !!ctx && ctx.state === 'running';
      if (runningWhenHidden) ctx.suspend();
    },
    pageShown() {
      hidden = false;
      if (runningWhenHidden) ctx.resume();
    },
  };

  // What the sound is, heard rather than told: a channel's level is measured on its output.
  villa.sound = {
    // The context's state; before it is made "pending", "refused" when it cannot be, "none"
    // without Web Audio.
    get state() {
      return ctx ? ctx.state : refused ? 'refused' : Context ? 'pending' : 'none';
    },
    // Each channel as the graph plays it, and whether the game sees a clip in progress on it.
    channels() {
      return channels.map((c, i) => ({
        channel: i - 1,
        sounding: !!c.source,
        paused: c.paused,
        gain: c.level,
        playing: Module['_villa_audio_playing'](i - 1) === 1,
      }));
    },
    // The loudest RMS level of the channel's output over the next `ms` milliseconds, each look
    // over the last 0.7 s or so: a short effect is caught even while the page is busy.
    level(n, ms) {
      const c = channelOf(n);
      if (!ctx || !c) return Promise.resolve(0);
      if (!c.analyser) {
        c.analyser = ctx.createAnalyser();
        c.analyser.fftSize = 32768;
        c.gain.connect(c.analyser);
      }
      const samples = new Float32Array(c.analyser.fftSize);
      let loudest = 0;
      const until = performance.now() + ms;
      return new Promise((resolve) => {
        (function listen() {
          c.analyser.getFloatTimeDomainData(samples);
          let sum = 0;
          for (const v of samples) sum += v * v;
          loudest = Math.max(loudest, Math.sqrt(sum / samples.length));
          if (performance.now() >= until) resolve(loudest);
          else setTimeout(listen, 20);
        })();
      });
    },
    suspend() {
      return ctx ? ctx.suspend() : Promise.resolve();
    },
  };
})();
