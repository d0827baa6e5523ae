// The page's spread of a run over workers, through the module's own API:
// blocks counted in pieces (as workers count them, in any order), their
// records added up, must give calkowanie's bits, the loop's, on every run;
// wrong guesses of a block's binade (forced by an offset), records mangled
// on the way and blocks made again from the sum change nothing but the time.
// The page's answer from sums made this way is the answer made whole.
//
//     node block_api_test.js CALKOWANIE_JS [SEED]
'use strict';

const createCalkowanie = require(require('path').resolve(process.argv[2]));

let failures = 0;
function check(condition, what) {
  if (!condition) {
    ++failures;
    if (failures <= 20) {
      console.log('FAIL: ' + what);
    }
  }
  return condition;
}

function bitsOf(x) {
  return new BigUint64Array(new Float64Array([x]).buffer)[0].toString(16).padStart(16, '0');
}

// A small generator of its own, so that a seed gives the same runs anywhere.
function randomFrom(seed) {
  let state = BigInt(seed) | 1n;
  return function () {
    state ^= state << 13n; state &= (1n << 64n) - 1n;
    state ^= state >> 7n;
    state ^= state << 17n; state &= (1n << 64n) - 1n;
    return Number(state >> 11n) / 2 ** 53;
  };
}

// Runs that break the count's rules: sums crossing many binades in the
// first blocks, sums that stay subnormal or start at zero terms, a range far
// out where the guess's integral is rounding noise, fractional counts, a
// single sample, a block edge at every count; and random ones of every
// scale.
function runsToCheck(random) {
  const runs = [
    [0, 1000, 100000], [0, Math.PI, 12345], [0, 1e-300, 50000], [0, 4e-320, 3000],
    [0, 1e-310, 77777], [-5, 5, 99999.5], [1e6, 1e6 + 300, 65536], [0, 100 * Math.PI, 2e5],
    [0, 1, 1], [3, 2, 10], [0, 2 * Math.PI, 64], [1e15, 1e15 + 1e3, 1e4], [-1e-3, 0, 1e5 + 0.25],
  ];
  for (let i = 0; i < 40; ++i) {
    const scale = Math.pow(10, Math.floor(random() * 40) - 30);
    const a = (random() - 0.5) * scale * (random() < 0.2 ? 1e12 : 1);
    const b = a + random() * scale * 100;
    const n = Math.floor(random() * 150000) + (random() < 0.3 ? random() : 0);
    runs.push([a, b, n]);
  }
  return runs;
}

// The run's blocks counted in pieces of random lengths, each with its own
// guess offset, taken in a random order, then put back in order and added.
function spreadSum(module, run, block, blocks, offsetOf, random) {
  const pieces = [];
  for (let first = 0; first < blocks;) {
    const last = Math.min(blocks, first + 1 + Math.floor(random() * 5));
    pieces.push([first, last]);
    first = last;
  }
  const order = pieces.map((_, i) => i).sort(() => random() - 0.5);
  const parts = [];
  for (const i of order) {
    const [first, last] = pieces[i];
    parts[i] = module.countBlocks(...run, block, first, last, offsetOf(i));
  }
  const records = new Float64Array(2 * blocks);
  let at = 0;
  for (const part of parts) {
    records.set(part, at);
    at += part.length;
  }
  return { records: records, added: module.addBlocks(...run, block, 0, records, 0) };
}

createCalkowanie().then((module) => {
  const random = randomFrom(process.argv[3] || 20270104);
  let madeAgainByWrongGuesses = 0;
  let checkedRuns = 0;
  for (const run of runsToCheck(random)) {
    const expected = module.calkowanie(...run);
    if (Number.isNaN(expected)) {
      continue;
    }
    ++checkedRuns;
    const name = run.join(' ');
    for (const block of [1, 64, 1000, 65536]) {
      const blocks = module.blockCount(...run, block);
      for (const [label, offsetOf] of [
        ['the guesses', () => 0],
        ['every guess one binade high', () => 1],
        ['every guess one binade low', () => -1],
        ['guesses wrong at random', () => Math.floor(random() * 5) - 2]]) {
        if (block === 1 && label !== 'the guesses') {
          continue;
        }
        const { records, added } = spreadSum(module, run, block, blocks, offsetOf, random);
        check(bitsOf(added.sum) === bitsOf(expected),
          `${name}, blocks of ${block}, ${label}: ${added.sum}, calkowanie gives ${expected}`);
        if (label !== 'the guesses') {
          madeAgainByWrongGuesses += added.madeAgain;
        }
        if (label === 'every guess one binade low' && block === 1000) {
          // Stitched a piece at a time from the sum so far: the same bits.
          let s = 0;
          for (let first = 0; first < blocks; first += 3) {
            const last = Math.min(blocks, first + 3);
            s = module.addBlocks(...run, block, first, records.subarray(2 * first, 2 * last), s).sum;
          }
          check(bitsOf(s) === bitsOf(expected), `${name}: stitched in pieces ${s}, not ${expected}`);
        }
      }
    }
    // Every block the plain way, and records mangled on the way (NaN,
    // negative, fractional, beyond any binade): each block is made again,
    // and the sum is the same.
    const block = 4096;
    const blocks = module.blockCount(...run, block);
    let plain = 0;
    for (let k = 0; k < blocks; ++k) {
      plain = module.addBlockAgain(...run, block, k, plain);
    }
    check(bitsOf(plain) === bitsOf(expected), `${name}: block by block ${plain}, not ${expected}`);
    const mangled = new Float64Array(2 * blocks);
    const junk = [NaN, -2, 0.5, 2 ** 53, Infinity, 1e300];
    for (let i = 0; i < mangled.length; ++i) {
      mangled[i] = junk[i % junk.length];
    }
    const fromJunk = module.addBlocks(...run, block, 0, mangled, 0);
    check(bitsOf(fromJunk.sum) === bitsOf(expected), `${name}: from mangled records ${fromJunk.sum}`);
  }
  check(checkedRuns > 40, `only ${checkedRuns} runs had a sum`);
  check(madeAgainByWrongGuesses > 1000,
    `the wrong guesses made only ${madeAgainByWrongGuesses} blocks again`);

  // The page's answer from the long runs' sums counted in blocks (as its
  // workers count them) is the answer the module makes alone.
  for (const texts of [['0', '1000', '3e6'], ['0', 'pi', '2500000.5'], ['-1e-300', '1e-300', '4e6']]) {
    const plan = module.pagePlan(...texts);
    check(plan.spread.length > 0, `${texts}: nothing to spread`);
    const sums = [];
    for (const run of plan.spread) {
      const numbers = [Number(run.a), Number(run.b), Number(run.n)];
      const records = module.countBlocks(...numbers, run.block, 0, run.blocks, 0);
      while (sums.length <= run.row) {
        sums.push(NaN);
      }
      sums[run.row] = module.addBlocks(...numbers, run.block, 0, records, 0).sum;
      check(bitsOf(sums[run.row]) === bitsOf(module.calkowanie(...numbers)),
        `${texts}: row ${run.row}'s sum from its blocks`);
    }
    const whole = JSON.stringify(module.pageRun(...texts, () => {}));
    const spread = JSON.stringify(module.pageRun(...texts, () => {}, 0, sums));
    check(spread === whole, `${texts}: the page's answer differs with the workers' sums`);
  }
  // Nothing to spread where the request is refused or every run is short.
  for (const texts of [['0', 'pi', '1000'], ['1', '0', '1e7'], ['0', 'pi', 'abc']]) {
    check(module.pagePlan(...texts).spread.length === 0, `${texts}: spread`);
  }
  if (failures) {
    console.log(`${failures} checks failed`);
    process.exitCode = 1;
  } else {
    console.log(`${checkedRuns} runs: the blocks' records add up to calkowanie's bits`);
  }
});
