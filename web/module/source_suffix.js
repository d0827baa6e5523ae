  return createCalkowanie;
};

// createCalkowanie(options) gives a promise of the module, which is ready
// when it comes; .source is the text of this same function, for a worker.
function calkowanieCreator(makeModule, source) {
  function create(options) {
    return new Promise(function (resolve) {
      resolve(makeModule(options));
    });
  }
  create.source = source;
  return create;
}
var createCalkowanie = calkowanieCreator(calkowanieModule(),
  '(' + calkowanieCreator.toString() + ')((' + calkowanieModule.toString() + ')())');
if (typeof module === 'object' && module.exports) {
  module.exports = createCalkowanie;
}
