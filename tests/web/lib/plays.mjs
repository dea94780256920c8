// The plays the browser runs: the end-to-end scripts as they are, and ones made from them.
import fs from 'node:fs';
import path from 'node:path';
import { playsDir } from './paths.mjs';

export function readPlay(name) {
  return fs.readFileSync(path.join(playsDir, name), 'utf8').split('\n');
}

export const relaunchCount = (lines) => lines.filter((l) => l.trim() === 'relaunch').length;

// A folder for the server's /plays: every end-to-end script (and the files they name), and
// room for the plays a test writes.
export function playsFolder(dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(playsDir)) {
    const from = path.join(playsDir, f);
    if (fs.statSync(from).isFile()) fs.copyFileSync(from, path.join(dir, f));
  }
  return {
    dir,
    write(name, lines) {
      fs.writeFileSync(path.join(dir, name), lines.join('\n') + '\n');
      return `/plays/${name}`;
    },
  };
}

// walkthrough_relaunch.play cut at its "relaunch" lines: each part starts from a fresh launch,
// comes back to where the part before left off and does the next step.
export function relaunchParts() {
  const parts = [[]];
  for (const line of readPlay('walkthrough_relaunch.play')) {
    if (line.trim() === 'relaunch') parts.push([]);
    else parts[parts.length - 1].push(line);
  }
  return parts;
}

// Parts FROM..TO-1 as one play, a relaunch between two.
export function partsPlay(parts, from, to) {
  const lines = [];
  for (let p = from; p < to; p++) {
    if (p > from) lines.push('relaunch');
    lines.push(...parts[p]);
  }
  return lines;
}

// The walkthrough with the phone's screenshots taken on the way: the title, the first screen,
// the hint window (opened and closed again there), a code lock and the ending.
export function screenshotPlay() {
  const lines = readPlay('walkthrough.play');
  const after = [
    ['expect scene TitleScene', ['wait 1', 'screenshot phone_title']],
    ['expect inactive ChapterWindow', ['wait 1', 'screenshot phone_screen',
      'tap HintBtn', 'expect active HintWindow', 'wait 1', 'screenshot phone_hint',
      'tap b4', 'expect inactive HintWindow']],
    ['expect active UpWindow/Show/w_c_case_input_box', ['wait 1', 'screenshot phone_lock']],
    ['expect active ReviewBtnObj', ['screenshot phone_ending']],
  ];
  for (const [anchor, insert] of after) {
    const at = lines.findIndex((l) => l.trim() === anchor);
    if (at < 0) throw new Error(`walkthrough.play has no line "${anchor}" to take a screenshot after`);
    lines.splice(at + 1, 0, ...insert);
  }
  return lines;
}

export const screenshotNames = ['phone_title', 'phone_screen', 'phone_hint', 'phone_lock', 'phone_ending'];
