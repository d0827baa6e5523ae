// The module as a command: node module_cli.js CALKOWANIE_JS [WORDS...] runs
// the console's command line in WebAssembly on the words and writes what it
// wrote, ending with its status, so that the console's own fixtures and
// scripts can run it as they run the program.
'use strict';

const createCalkowanie = require(require('path').resolve(process.argv[2]));

createCalkowanie().then((module) => {
  const done = module.run(process.argv.slice(3));
  process.stdout.write(done.stdout);
  process.stderr.write(done.stderr);
  process.exitCode = done.status;
});
