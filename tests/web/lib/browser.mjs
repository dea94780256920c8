// Debian's chromium driven by puppeteer-core, headless, with a profile directory of its own
// (a fresh profile is a fresh install of the page; the same one again is a reopened phone).
import puppeteer from 'puppeteer-core';

export const chromium = process.env.VILLA_CHROMIUM || '/usr/bin/chromium';

// A mid-size phone held upright: CSS pixels, three device pixels to each, touch only.
export const phone = {
  width: 390,
  height: 844,
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  isLandscape: false,
};
const phoneAgent =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36';

export async function launchBrowser(profile) {
  const args = ['--no-first-run', '--no-default-browser-check', '--mute-audio', '--disable-dev-shm-usage'];
  // Chromium's sandbox cannot start as root; the pages are our own.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: null,
    protocolTimeout: 120000,
  });
  return browser;
}

// The whole browser (every process it started) at once, as a phone's system kills an app:
// puppeteer starts chromium as the leader of its own process group.
export function killBrowser(browser) {
  const pid = browser.process()?.pid;
  if (!pid) throw new Error('the browser has no process to kill');
  try {
    process.kill(-pid, 'SIGKILL');
  } catch (err) {
    if (err.code !== 'ESRCH') throw err;
  }
  browser.disconnect().catch(() => {});
  return new Promise((resolve) => {
    const proc = browser.process();
    if (proc.exitCode !== null || proc.signalCode !== null) resolve();
    else proc.once('exit', resolve);
  });
}

// A page of the browser as a phone shows it, its console and errors kept for the report.
export async function phonePage(browser) {
  const [first] = await browser.pages();
  const page = first ?? (await browser.newPage());
  await page.setUserAgent(phoneAgent);
  await page.setViewport(phone);
  page.villaLog = [];
  page.on('console', (m) => page.villaLog.push(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.villaLog.push(`pageerror: ${e.message}`));
  page.on('requestfailed', (r) => page.villaLog.push(`requestfailed: ${r.url()} ${r.failure()?.errorText}`));
  return page;
}

export function tail(lines, n = 25) {
  return lines.slice(-n).join('\n');
}
