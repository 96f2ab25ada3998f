// The web page played in a real browser: Debian's Chromium, driven through puppeteer-core.
// It loads the page from a server of its own on 127.0.0.1, taps start, the poem mode, the
// first grade and its first poem, solves the board by reading it through the page's driver
// entry (window.poemgrid.drive, the headless driver's own commands and answers), reloads the
// page and checks that the progress is still there. Any console error fails it.
//
//   node browser_test.js SITE_DIR ASSETS_DIR [SCREENSHOT.png]
//
// ASSETS_DIR is the content the site was built from: the test knows the poem as a player
// would, from the first grade's poem table. Chromium is taken from POEMGRID_CHROMIUM, else
// "chromium" on PATH. Prints the figures it measured (first frame, frame times on the board).
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../platform/web/serve.js');

const [siteDir, assetsDir, screenshotPath] = process.argv.slice(2);
if (!siteDir || !assetsDir) {
  console.error('usage: node browser_test.js SITE_DIR ASSETS_DIR [SCREENSHOT.png]');
  process.exit(2);
}

function say(line) {
  console.log('browser-test: ' + line);
}

// --- the browser --------------------------------------------------------------------------

function chromiumPath() {
  if (process.env.POEMGRID_CHROMIUM) return process.env.POEMGRID_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH (scripts/install-deps installs it; or set POEMGRID_CHROMIUM)');
}

function launchArgs() {
  const args = [
    '--headless=new',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // No graphics card here: WebGL through the software rasterizer, for our own local page.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--autoplay-policy=user-gesture-required',
  ];
  // Chromium refuses to start as root with its sandbox; a user's run keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// --- reading the game through its driver --------------------------------------------------

function walk(node, visit) {
  if (!node) return;
  visit(node);
  for (const child of node.children || []) walk(child, visit);
}

function findAll(scene, predicate) {
  const found = [];
  walk(scene, (node) => {
    if (predicate(node)) found.push(node);
  });
  return found;
}

class Game {
  constructor(page) {
    this.page = page;
  }

  async drive(line) {
    const text = await this.page.evaluate((l) => window.poemgrid.drive(l), line);
    const answer = JSON.parse(text);
    assert.equal(answer.ok, true, `"${line}" answered ${text}`);
    return answer;
  }

  async scene() {
    return (await this.drive('dump')).scene;
  }

  async settings() {
    return (await this.drive('settings')).settings;
  }

  async tapNode(node) {
    await this.drive(`tap ${node.wx} ${node.wy}`);
  }

  // The visible node the predicate picks, waiting up to `seconds` of game time for it.
  async waitFor(what, predicate, seconds = 5) {
    for (let waited = 0; waited <= seconds; waited += 0.25) {
      const found = findAll(await this.scene(), (n) => n.visible && predicate(n));
      if (found.length > 0) return found[0];
      await this.drive('wait 0.25');
    }
    throw new Error(`no ${what} on the screen`);
  }

  async tapImage(image) {
    await this.tapNode(await this.waitFor(`button "${image}"`, (n) => n.image === image));
    await this.drive('wait 1');
  }
}

// A tile: its character (the label inside it) and where it stands.
function tilesOf(scene) {
  return findAll(scene, (n) => n.class === 'Box' && n.visible).map((box) => {
    const labels = findAll(box, (n) => n.type === 'Label' && typeof n.text === 'string');
    return { x: box.wx, y: box.wy, text: labels.length ? labels[0].text : '', actions: box.actions };
  });
}

// The board as rows from the top, each a list of tiles by column.
function boardOf(tiles) {
  const near = (list, v) => list.find((u) => Math.abs(u - v) < 4);
  const rows = [];
  const cols = [];
  for (const t of tiles) {
    if (near(rows, t.y) === undefined) rows.push(t.y);
    if (near(cols, t.x) === undefined) cols.push(t.x);
  }
  rows.sort((a, b) => b - a);
  cols.sort((a, b) => a - b);
  return tiles.map((t) => ({
    ...t,
    row: rows.indexOf(near(rows, t.y)),
    col: cols.indexOf(near(cols, t.x)),
  }));
}

// The first grade's first poem, one board line a row (its closing mark included).
function firstPoemLines() {
  const db = path.join(assetsDir, 'mesk');
  const content = execFileSync('sqlite3', [db, 'select content from poem_tb where t_no=1 limit 1'], {
    encoding: 'utf8',
  }).trim();
  const lines = content.split('|').filter((l) => l.length > 0);
  assert.ok(lines.length > 0, 'the first poem has lines');
  return lines.map((l) => Array.from(l));
}

async function waitForLanding(game) {
  let before = '';
  for (let i = 0; i < 60; i += 1) {
    const tiles = tilesOf(await game.scene());
    const where = JSON.stringify(tiles.map((t) => [t.x, t.y]));
    if (tiles.length > 0 && tiles.every((t) => t.actions === 0) && where === before) return;
    before = where;
    await game.drive('wait 0.25');
  }
  throw new Error('the tiles never settled on the board');
}

// Swaps one misplaced tile home at a time, as a player who knows the poem would.
async function solve(game, lines) {
  for (let swaps = 0; swaps < 80; swaps += 1) {
    const board = boardOf(tilesOf(await game.scene()));
    const expected = (t) => (lines[t.row] || [])[t.col];
    const wrong = board.filter((t) => t.text !== expected(t));
    if (wrong.length === 0) return swaps;
    const here = wrong[0];
    const movers = wrong.filter((t) => t !== here && t.text === expected(here));
    assert.ok(movers.length > 0, `no tile on the board carries "${expected(here)}"`);
    const mover = movers.find((t) => expected(t) === here.text) || movers[0];
    await game.drive(`tap ${here.x} ${here.y}`);
    await game.drive(`tap ${mover.x} ${mover.y}`);
    await game.drive('wait 0.7');
  }
  throw new Error('the board was not solved in 80 swaps');
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// --- the test -----------------------------------------------------------------------------

async function main() {
  const server = await serve(siteDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'poemgrid-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    args: launchArgs(),
    userDataDir: profile,
    headless: true,
    defaultViewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  });
  const problems = [];
  try {
    const page = await browser.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push('console error: ' + m.text());
    });
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    page.on('requestfailed', (r) => problems.push('request failed: ' + r.url()));
    const game = new Game(page);

    const started = Date.now();
    await page.goto(url);
    await page.evaluate(() => window.poemgrid.ready);
    const firstFrame = await page.evaluate(() => window.poemgrid.firstFrameMs);
    say(`first frame ${Math.round(firstFrame)} ms after the page was asked for (${Date.now() - started} ms here)`);

    // Start, the poem mode, the first grade, its first poem, past the help pages.
    await game.drive('wait 3');
    await game.tapImage('gamestart1.png');
    await game.tapImage('gameicon_ppl.png');
    await game.tapImage('grade0_btn1.png');
    const firstRow = await game.waitFor('first poem of the list', (n) => n.type === 'Label' && n.text === '1. ');
    await game.drive(`tap 360 ${firstRow.wy}`);
    await game.drive('wait 0.5');
    for (let page = 0; page < 8; page += 1) {
      if (findAll(await game.scene(), (n) => n.class === 'TipDlgLayer').length === 0) break;
      await game.drive('tap 360 640');
    }
    await waitForLanding(game);

    // The board in the browser's own frames, then solved.
    await page.evaluate(() => window.poemgrid.frameStats(true));
    await sleep(2000);
    const frames = await page.evaluate(() => window.poemgrid.frameStats(false));
    say(`poem board: ${frames.frames} frames in 2 s, ${frames.meanMs.toFixed(2)} ms each on average, ${frames.maxMs.toFixed(2)} ms at most`);

    const lines = firstPoemLines();
    const swaps = await solve(game, lines);
    say(`board solved in ${swaps} swaps`);
    await game.waitFor('finish dialog', (n) => n.class === 'FinishDlgLayer', 6);
    await game.drive('wait 3');
    if (screenshotPath) await page.screenshot({ path: screenshotPath });

    // The deal is random, so the moves left (and with them the stars, 0 included) differ from
    // run to run: the saved stars must be the ones the dialog shows.
    const dialog = findAll(await game.scene(), (n) => n.class === 'FinishDlgLayer')[0];
    const shown = findAll(dialog, (n) => n.image === 'starr1.png').length;
    const saved = await game.settings();
    assert.equal(saved['1_1_StarNum'], shown, `stars of the first poem saved: ${JSON.stringify(saved)}`);
    assert.equal(saved['1_StarNum'], shown, 'the grade counts the poem\'s stars');
    assert.equal(saved['1_EnableQuestionNum'], 2, 'the second poem is open');

    // The progress survives a reload: it is read back from the browser's storage.
    await page.evaluate(() => window.poemgrid.whenSaved());
    await page.reload();
    await page.evaluate(() => window.poemgrid.ready);
    const reloaded = await game.settings();
    for (const key of ['1_1_StarNum', '1_EnableQuestionNum', '1_StarNum']) {
      assert.equal(reloaded[key], saved[key], `${key} after the reload`);
    }
    await game.drive('wait 3');
    await game.tapImage('gamestart1.png');
    await game.tapImage('gameicon_ppl.png');
    await game.waitFor('first grade progress', (n) => n.type === 'Label' && n.text === '进度：1/80');
    say('progress kept across a reload');

    // A hidden page is the game leaving: its clock stands still until the page is shown again.
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', {
          configurable: true,
          get: () => (h ? 'hidden' : 'visible'),
        });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    await setHidden(true);
    const hiddenAt = (await game.drive('wait 1')).time;
    assert.equal((await game.drive('wait 1')).time, hiddenAt, 'the game stands still while hidden');
    await page.evaluate(() => window.poemgrid.whenSaved());
    await setHidden(false);
    assert.ok((await game.drive('wait 1')).time >= hiddenAt + 0.99, 'the game goes on when shown');
    say('a hidden page stops the game and a shown one starts it again');
    // The page follows the browser's language: a browser in traditional Chinese gets the
    // traditional set (its pictures under "tr/").
    const taiwan = await browser.newPage();
    taiwan.on('console', (m) => {
      if (m.type() === 'error') problems.push('console error: ' + m.text());
    });
    taiwan.on('pageerror', (e) => problems.push('page error: ' + e.message));
    await taiwan.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'languages', { get: () => ['zh-TW', 'zh'] });
      Object.defineProperty(navigator, 'language', { get: () => 'zh-TW' });
    });
    await taiwan.goto(url);
    await taiwan.evaluate(() => window.poemgrid.ready);
    const traditional = new Game(taiwan);
    await traditional.drive('wait 3');
    await traditional.waitFor('traditional start button', (n) => n.image === 'tr/gamestart1.png');
    await taiwan.close();
    say('a browser in traditional Chinese plays the traditional set');

  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  assert.deepEqual(problems, [], 'the page reported no errors');
  say('passed');
}

main().catch((error) => {
  console.error('browser-test: FAILED: ' + (error && error.stack ? error.stack : error));
  process.exit(1);
});
