// The sums' blocks for the page's workers (block_api.cpp), added after
// api.js (--post-js): records cross as Float64Arrays, which JavaScript only
// carries; what they hold is the sums' own business.

function calkowanieDoubles(count) {
  return _malloc(8 * Math.max(count, 1));
}

// The run (a, b, n)'s blocks of `block` samples, the last one shorter.
Module['blockCount'] = function (a, b, n, block) {
  return _web_blocks_of(a, b, n, block);
};

// Blocks [first, last) of the run (a, b, n) counted, in blocks of `block`
// samples: a Float64Array of their records (guessOffset moves every guess of
// a binade, for tests).
Module['countBlocks'] = function (a, b, n, block, first, last, guessOffset) {
  var size = 2 * (last - first);
  var at = calkowanieDoubles(size);
  try {
    _web_count_blocks(a, b, n, block, first, last, guessOffset || 0, at);
    return HEAPF64.slice(at >> 3, (at >> 3) + size);
  } finally {
    _free(at);
  }
};

// s plus the blocks from `first` on whose records are given, in order:
// { sum, madeAgain }, madeAgain the blocks made again where a record did not
// apply.
Module['addBlocks'] = function (a, b, n, block, first, records, s) {
  var at = calkowanieDoubles(records.length + 1);
  try {
    HEAPF64.set(records, at >> 3);
    var again = at + 8 * records.length;
    var sum = _web_add_blocks(a, b, n, block, first, at, records.length, s, again);
    return { sum: sum, madeAgain: HEAPF64[again >> 3] };
  } finally {
    _free(at);
  }
};

// s plus block k's terms, made afresh: a record's block the plain way.
Module['addBlockAgain'] = function (a, b, n, block, k, s) {
  return _web_add_block_again(a, b, n, block, k, s);
};

// The long runs of the page's request that workers may share:
// { spread: [{ row, a, b, n, block, blocks }], samples }.
Module['pagePlan'] = function (a, b, n) {
  var texts = [a, b, n].map(calkowanieCString);
  try {
    _web_page_plan(texts[0], texts[1], texts[2]);
    return JSON.parse(calkowanieOutput(3));
  } finally {
    texts.forEach(function (pointer) { _free(pointer); });
  }
};
