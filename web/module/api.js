// The module's JavaScript face, added after Emscripten's own code (--post-js):
// funkcja, calkowanie and run for scripts and tests, and pageRun for the
// page's worker.  Texts cross as UTF-8, the program's only encoding.

function calkowanieBytes(word) {
  return typeof word === 'string' ? new TextEncoder().encode(word) : Uint8Array.from(word);
}

// A NUL-terminated copy of `word` (a string, or bytes) in the module's memory.
function calkowanieCString(word) {
  var bytes = calkowanieBytes(word);
  var at = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, at);
  HEAPU8[at + bytes.length] = 0;
  return at;
}

// 1: the last command's standard output, 2: its errors, 3: the page's answer.
function calkowanieOutput(which) {
  var at = _web_output(which);
  var size = _web_output_size(which);
  return new TextDecoder().decode(HEAPU8.slice(at, at + size));
}

Module['funkcja'] = function (x) {
  return _web_funkcja(x);
};

Module['calkowanie'] = function (a, b, n) {
  return _web_calkowanie(a, b, n);
};

// run(['--error', '0', 'pi', '1000']): the console's command line, as the
// program would run with these words after its name, with no terminal and
// one processor.  --plot writes into the module's own files (readFile).
Module['run'] = function (args) {
  // Each word with its length: a NUL in one is part of it, as the program
  // reads it, not its end.
  var words = ['calkowanie'].concat(Array.from(args)).map(calkowanieBytes);
  var pointers = words.map(calkowanieCString);
  var argv = _malloc(4 * (pointers.length + 1));
  var sizes = _malloc(4 * pointers.length);
  pointers.forEach(function (pointer, i) {
    HEAPU32[(argv >> 2) + i] = pointer;
    HEAPU32[(sizes >> 2) + i] = words[i].length;
  });
  HEAPU32[(argv >> 2) + pointers.length] = 0;
  try {
    var status = _web_run(pointers.length, argv, sizes);
    return { status: status, stdout: calkowanieOutput(1), stderr: calkowanieOutput(2) };
  } finally {
    pointers.forEach(function (pointer) { _free(pointer); });
    _free(argv);
    _free(sizes);
  }
};

// A file the commands wrote (--plot), as text; the module's files are its
// own, in its memory, and go with it.
Module['readFile'] = function (path) {
  return FS.readFile(path, { encoding: 'utf8' });
};
Module['FS'] = FS;

// The page's run of its three fields' texts: an object with `refused`
// (a message for each field at fault) or `results`, the rules side by side,
// a short run's steps, both pictures and each rule's.
// onProgress(samplesDone, samplesInAll) is called as the sums go on.  The
// pictures are drawn for pictureWidth pixels, or as --plot draws them
// without it.  sums[i], if given and not NaN, is the sum of the table's run
// i made already (by the page's workers: addBlocks).
Module['pageRun'] = function (a, b, n, onProgress, pictureWidth, sums) {
  var texts = [a, b, n].map(calkowanieCString);
  var known = Float64Array.from(sums || []);
  var at = _malloc(8 * Math.max(known.length, 1));
  HEAPF64.set(known, at >> 3);
  Module['onPageProgress'] = onProgress;
  try {
    _web_page_run(texts[0], texts[1], texts[2], Math.round(pictureWidth || 0), at, known.length);
    return JSON.parse(calkowanieOutput(3));
  } finally {
    Module['onPageProgress'] = null;
    _free(at);
    texts.forEach(function (pointer) { _free(pointer); });
  }
};
