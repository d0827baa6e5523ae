// The page: three fields and a slider; each change runs the module in a Web
// Worker made from the module's own text (a page opened from disk may fetch
// nothing, not even a worker's script), with a progress bar and a stop
// button; the results and pictures come back as text and SVG and are shown
// as text and images, never as markup.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const names = ['a', 'b', 'n'];
  const fields = { a: byId('a'), b: byId('b'), n: byId('n') };
  const slider = byId('suwak');
  const progressPanel = byId('postep');
  const progressBar = byId('pasek');
  const state = byId('stan');
  const stopButton = byId('zatrzymaj');
  const results = byId('wyniki');
  const pictures = byId('obrazy');
  const description = byId('opis');
  const shownValues = ['estimate', 'area', 'error', 'method_error', 'method_error_bound',
    'rounding', 'rounding_bound'];
  const images = {
    rectangles: { img: byId('obraz-prostokaty'), link: byId('pobierz-prostokaty') },
    errors: { img: byId('obraz-bledy'), link: byId('pobierz-bledy') },
  };

  // A module of one function using 128-bit vectors: it validates only where
  // WebAssembly has them, as the module needs.
  const vectorProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3,
    2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);

  function whatIsMissing() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.validate !== 'function') {
      return 'Ta przeglądarka nie obsługuje WebAssembly, a bez niego strona nie może liczyć: '
        + 'otwórz ją w nowszej przeglądarce.';
    }
    if (!WebAssembly.validate(vectorProbe)) {
      return 'Ta przeglądarka obsługuje WebAssembly bez wektorów SIMD, których strona używa '
        + 'do liczenia: otwórz ją w nowszej przeglądarce.';
    }
    if (typeof Worker !== 'function' || typeof createCalkowanie !== 'function') {
      return 'Ta przeglądarka nie uruchamia obliczeń w tle (Web Worker), a bez nich strona '
        + 'nie może liczyć: otwórz ją w nowszej przeglądarce.';
    }
    return null;
  }

  const missing = whatIsMissing();
  if (missing) {
    const sentence = document.createElement('p');
    sentence.className = 'brak';
    sentence.textContent = missing;
    for (const part of [byId('dane'), progressPanel, results, pictures]) {
      part.hidden = true;
    }
    byId('strona').insertBefore(sentence, byId('dane'));
    return;
  }

  // Runs inside the worker, from its text: the module's answer to each job,
  // and its progress at most ten times a second.
  function workerMain() {
    const ready = createCalkowanie();
    self.onmessage = function (event) {
      const job = event.data;
      ready.then(function (module) {
        let last = 0;
        const answer = module.pageRun(job.a, job.b, job.n, function (done, all) {
          const now = performance.now();
          if (now - last >= 100) {
            last = now;
            self.postMessage({ id: job.id, done: done, all: all });
          }
        });
        self.postMessage({ id: job.id, answer: answer });
      }).catch(function (failure) {
        self.postMessage({ id: job.id, answer: { failed: String(failure) } });
      });
    };
  }

  const workerUrl = URL.createObjectURL(new Blob(
    ['var createCalkowanie = ' + createCalkowanie.source + ';\n(' + workerMain.toString() + ')();\n'],
    { type: 'text/javascript' }));

  // The worker that runs the jobs, and a spare one, ready, so that a run
  // stopped (its worker ended at once) is replaced without a wait.
  let worker = null;
  let spare = null;
  let busy = false;
  let jobId = 0;
  let jobStart = 0;
  let pendingTimer = 0;
  let lastJob = null;
  let shownOnce = false;

  function newWorker() {
    const made = new Worker(workerUrl);
    made.onmessage = onWorkerMessage;
    made.onerror = function (event) {
      event.preventDefault();
      if (made === worker && busy) {
        finishRun();
        clearResults();
        state.textContent = 'Obliczenie się nie powiodło: ' + (event.message || 'błąd w tle') + '.';
        progressPanel.hidden = false;
        stopButton.hidden = true;
      }
    };
    return made;
  }

  function endWorker() {
    worker.terminate();
    worker = spare || newWorker();
    spare = null;
    prepareSpare();
  }

  // The spare is made once the page has its first results, so that it does
  // not slow down the first worker while the page opens.
  function prepareSpare() {
    if (!spare && shownOnce) {
      spare = newWorker();
    }
  }

  function finishRun() {
    busy = false;
    clearTimeout(pendingTimer);
    results.classList.remove('nieaktualne');
    pictures.classList.remove('nieaktualne');
  }

  function clearResults() {
    description.textContent = '';
    for (const id of shownValues) {
      byId(id).textContent = '';
      byId(id).dataset.value = '';
    }
    for (const key of Object.keys(images)) {
      const { img, link } = images[key];
      if (img.dataset.url) {
        URL.revokeObjectURL(img.dataset.url);
        delete img.dataset.url;
      }
      img.removeAttribute('src');
      link.hidden = true;
      link.removeAttribute('href');
    }
  }

  function showFieldMessages(refused) {
    for (const name of names) {
      const message = refused ? refused[name] : undefined;
      byId(name + '-komunikat').textContent = message || '';
      if (message) {
        fields[name].setAttribute('aria-invalid', 'true');
      } else {
        fields[name].removeAttribute('aria-invalid');
      }
    }
  }

  // "pi/2 (1.5707963267948966)": the typed text, π for pi, beside the value.
  function limitText(typed, value) {
    const shown = typed.trim();
    return shown === value ? value : shown.replace(/pi/gi, 'π') + ' (' + value + ')';
  }

  function showPicture(key, svg) {
    const { img, link } = images[key];
    if (img.dataset.url) {
      URL.revokeObjectURL(img.dataset.url);
    }
    const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    img.dataset.url = url;
    img.src = url;
    link.href = url;
    link.hidden = false;
  }

  function showAnswer(job, answer) {
    finishRun();
    shownOnce = true;
    prepareSpare();
    progressPanel.hidden = true;
    if (answer.failed) {
      showFieldMessages(null);
      clearResults();
      progressPanel.hidden = false;
      stopButton.hidden = true;
      state.textContent = 'Obliczenie się nie powiodło: ' + answer.failed;
      return;
    }
    if (answer.refused) {
      showFieldMessages(answer.refused);
      clearResults();
      return;
    }
    showFieldMessages(null);
    description.textContent = 'Od ' + limitText(job.a, answer.a) + ' do '
      + limitText(job.b, answer.b) + ', n = ' + answer.n + '.';
    for (const id of shownValues) {
      byId(id).textContent = answer.results[id].text;
      byId(id).dataset.value = answer.results[id].value;
    }
    showPicture('rectangles', answer.rectangles);
    showPicture('errors', answer.errors);
    const count = Number(answer.n);
    if (Number.isFinite(count) && count > 0 && document.activeElement !== slider) {
      setSlider(count);
    }
  }

  // "około 3 min 20 s": the time left, as a person says it.
  function timeText(seconds) {
    if (!Number.isFinite(seconds)) {
      return '';
    }
    if (seconds < 60) {
      return 'około ' + Math.max(1, Math.round(seconds)) + ' s';
    }
    if (seconds < 3600) {
      const minutes = Math.floor(seconds / 60);
      return 'około ' + minutes + ' min ' + Math.round(seconds - 60 * minutes) + ' s';
    }
    if (seconds < 86400) {
      const hours = Math.floor(seconds / 3600);
      return 'około ' + hours + ' h ' + Math.round((seconds - 3600 * hours) / 60) + ' min';
    }
    return 'ponad dobę';
  }

  function showProgress(done, all) {
    const part = all > 0 ? Math.min(done / all, 1) : 0;
    progressBar.value = part;
    const elapsed = (performance.now() - jobStart) / 1000;
    const left = part > 0 ? elapsed * (1 - part) / part : Infinity;
    state.textContent = 'Policzono ' + (100 * part).toFixed(part < 0.1 ? 1 : 0) + '%'
      + (part > 0 && elapsed > 0.5 ? ', zostało ' + timeText(left) : '') + '.';
    progressPanel.hidden = false;
    stopButton.hidden = false;
  }

  function onWorkerMessage(event) {
    const message = event.data;
    if (message.id !== jobId || !busy) {
      return;
    }
    if (message.answer) {
      showAnswer(lastJob, message.answer);
    } else {
      showProgress(message.done, message.all);
    }
  }

  // A new run stops the one going, if any, at once.
  function startRun() {
    if (busy) {
      endWorker();
    }
    lastJob = { id: ++jobId, a: fields.a.value, b: fields.b.value, n: fields.n.value };
    busy = true;
    jobStart = performance.now();
    clearTimeout(pendingTimer);
    // Results of other answers are greyed out only if the new ones take a
    // while, so that quick runs (a slider dragged) redraw without a flicker.
    pendingTimer = setTimeout(function () {
      if (busy) {
        results.classList.add('nieaktualne');
        pictures.classList.add('nieaktualne');
        showProgress(0, 1);
      }
    }, 150);
    worker.postMessage(lastJob);
    rememberInAddress();
  }

  function stopRun() {
    if (!busy) {
      return;
    }
    endWorker();
    finishRun();
    clearResults();
    progressPanel.hidden = false;
    stopButton.hidden = true;
    progressBar.value = 0;
    state.textContent = 'Obliczenie zatrzymane. Zmień dane, aby policzyć znowu.';
  }

  // The answers in the page's address, so that a link brings them back.
  function rememberInAddress() {
    const query = new URLSearchParams();
    for (const name of names) {
      query.set(name, fields[name].value);
    }
    try {
      history.replaceState(null, '', '?' + query.toString());
    } catch (ignored) {
      // Some browsers refuse to change the address of a page opened from disk.
    }
  }

  function setSlider(count) {
    slider.value = String(Math.min(9, Math.max(0, Math.log10(count))));
    slider.setAttribute('aria-valuetext', 'n = ' + count);
  }

  let typingTimer = 0;
  for (const name of names) {
    fields[name].addEventListener('input', function () {
      clearTimeout(typingTimer);
      typingTimer = setTimeout(startRun, 120);
    });
  }
  slider.addEventListener('input', function () {
    const count = Math.round(Math.pow(10, Number(slider.value)));
    fields.n.value = String(count);
    slider.setAttribute('aria-valuetext', 'n = ' + count);
    clearTimeout(typingTimer);
    startRun();
  });
  stopButton.addEventListener('click', stopRun);
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Escape' && busy) {
      stopRun();
    }
  });
  byId('dane').addEventListener('submit', function (event) {
    event.preventDefault();
    startRun();
  });

  const query = new URLSearchParams(location.search);
  for (const name of names) {
    if (query.has(name)) {
      fields[name].value = query.get(name);
    }
  }
  const typedCount = Number(fields.n.value);
  if (Number.isFinite(typedCount) && typedCount > 0) {
    setSlider(typedCount);
  }
  worker = newWorker();
  clearResults();
  startRun();
}());
