// The game's sound in the browser's own audio graph (a --pre-js of the game; its other side is
// platform/web/audio_web.cpp): one AudioContext, the clips the browser decoded (off the page's
// main thread), and a gain on each of the game's channels, music (-1) first. Browsers start a
// context suspended until a gesture: page.js's first tap resumes it. While the page is hidden
// the context is suspended, so every channel holds its place.
//   window.villa.sound  for tests and benchmarks: state, channels(), level(channel, ms), suspend()
(function () {
  'use strict';
  const villa = (window.villa = window.villa || {});
  let ctx = null;
  let hidden = false;
  let runningWhenHidden = false;
  // clip number -> its AudioBuffer, or the token of its decoding while that runs
  const clips = new Map();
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

  Module['villaAudio'] = {
    // '' once the context is there, else why there is none.
    open(count) {
      if (ctx) return '';
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return 'this browser has no Web Audio';
      try {
        // Larger buffers than a game's default: the audio thread wakes about half as often
        // (the renderer's CPU while music plays), and a tap's effect is still heard within a
        // few tens of milliseconds.
        ctx = new Context({ latencyHint: 'playback' });
      } catch (e) {
        return 'the browser refused an audio context: ' + (e.message || e);
      }
      for (let i = 0; i < count; i++) {
        const gain = ctx.createGain();
        gain.connect(ctx.destination);
        channels.push({ gain, source: null, clip: 0, loop: false, play: 0, offset: 0, startedAt: 0, paused: false });
      }
      return '';
    },
    decode(clip, bytes) {
      const token = {};
      clips.set(clip, token);
      const done = (buffer) => {
        if (clips.get(clip) !== token) return;
        clips.set(clip, buffer);
        Module['_villa_audio_decoded'](clip);
      };
      const failed = (e) => {
        if (clips.get(clip) !== token) return;
        clips.delete(clip);
        const why = String((e && (e.message || e.name)) || 'the browser gave no reason');
        const size = lengthBytesUTF8(why) + 1;
        const text = _malloc(size);
        stringToUTF8(why, text, size);
        Module['_villa_audio_failed'](clip, text);
      };
      // The callbacks, for browsers whose decodeAudioData gives no promise; where it does, its
      // rejection is the failure callback's too.
      const promise = ctx.decodeAudioData(bytes.buffer, done, failed);
      if (promise && promise.catch) promise.catch(() => {});
    },
    forget(clip) {
      clips.delete(clip);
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
      channelOf(n).gain.gain.value = value;
    },
    // The first gesture, and every one after it while the context is still held back.
    unlock() {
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
    get state() {
      return ctx ? ctx.state : 'none';
    },
    // Each channel as the graph plays it, and whether the game sees a clip in progress on it.
    channels() {
      return channels.map((c, i) => ({
        channel: i - 1,
        sounding: !!c.source,
        paused: c.paused,
        gain: c.gain.gain.value,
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
