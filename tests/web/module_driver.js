// Answers requests about the module, one JSON object a line on standard
// input, one JSON answer a line on standard output, so that a test can ask
// thousands of questions of one module:
//   {"funkcja": [x, ...]}            -> {"bits": ["3fe...", ...]}
//   {"calkowanie": [[a, b, n], ...]} -> {"bits": [...]}
//   {"run": [word, ...], "files": [path, ...]}
//                                    -> {"status", "stdout", "stderr", "files": {path: text}}
//   {"page": [a, b, n]}              -> the page's answer to its three fields (pageRun)
// Numbers come as decimal texts that read back exactly; results go back as
// the 64 bits of the double, in hexadecimal.
'use strict';

const readline = require('readline');
const createCalkowanie = require(require('path').resolve(process.argv[2]));

function bitsOf(x) {
  return new BigUint64Array(new Float64Array([x]).buffer)[0].toString(16).padStart(16, '0');
}

createCalkowanie().then((module) => {
  const lines = readline.createInterface({ input: process.stdin });
  lines.on('line', (line) => {
    const request = JSON.parse(line);
    let answer;
    if (request.funkcja) {
      answer = { bits: request.funkcja.map((x) => bitsOf(module.funkcja(Number(x)))) };
    } else if (request.calkowanie) {
      answer = {
        bits: request.calkowanie.map(([a, b, n]) =>
          bitsOf(module.calkowanie(Number(a), Number(b), Number(n)))),
      };
    } else if (request.page) {
      answer = module.pageRun(...request.page, () => {});
    } else {
      const done = module.run(request.run);
      answer = { status: done.status, stdout: done.stdout, stderr: done.stderr, files: {} };
      for (const path of request.files || []) {
        try {
          answer.files[path] = module.readFile(path);
          module.FS.unlink(path);
        } catch (missing) {
          answer.files[path] = null;
        }
      }
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  });
});
