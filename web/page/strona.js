// The page: three fields, a slider and a Licz button; each change runs the
// module in a Web Worker made from the module's own text (a page opened from
// disk may fetch nothing, not even a worker's script), with a progress bar
// and a stop button; the results and pictures come back as text and SVG and
// are shown as text and images, never as markup.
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
  const question = byId('pytanie');
  const questionText = byId('pytanie-tekst');
  const summary = byId('podsumowanie');
  const results = byId('wyniki');
  const pictures = byId('obrazy');
  const description = byId('opis');
  const notes = byId('uwagi');
  const shownValues = ['estimate', 'area', 'error', 'method_error', 'method_error_bound',
    'rounding', 'rounding_bound'];
  const images = {
    rectangles: { img: byId('obraz-prostokaty'), link: byId('pobierz-prostokaty') },
    errors: { img: byId('obraz-bledy'), link: byId('pobierz-bledy') },
    rule: { img: byId('obraz-reguly'), link: byId('pobierz-regule') },
  };

  // A run whose progress line foresees more than this many seconds is
  // stopped at once and waits for a word.
  const longestUnasked = 180;
  // The progress line's estimate is trusted after half a second of reports.
  const firstEstimateSeconds = 0.5;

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

  // ---- The worker: every job goes through `runner`, and nothing else
  // touches a Worker.

  // Runs inside the worker, from its text: the module's answer to each job,
  // and its progress at most ten times a second.
  function workerMain() {
    const ready = createCalkowanie();
    ready.then(function () {
      self.postMessage({ ready: true });
    });
    self.onmessage = function (event) {
      const job = event.data;
      ready.then(function (module) {
        let last = 0;
        // workers.js: the job done, spread over the pool or not.
        const answer = self.workerJob(module, job, function (done, all) {
          const now = performance.now();
          if (now - last >= 100) {
            last = now;
            self.postMessage({ id: job.id, done: done, all: all });
          }
        });
        if (answer) {
          self.postMessage({ id: job.id, answer: answer });
        }
      }).catch(function (failure) {
        self.postMessage({ id: job.id, answer: { failed: String(failure) } });
      });
    };
  }

  // One job at a time: start(job, handlers) ends the one going, if any;
  // handlers.progress(done, all) and handlers.answer(answer) are called for
  // the job started last only.  A job is stopped by ending its worker; a
  // spare one, made once a first answer came, takes over without a wait.
  const runner = (function () {
    const url = URL.createObjectURL(new Blob(
      ['var createCalkowanie = ' + createCalkowanie.source + ';\n(' + pageWorkers.workerSide.toString()
        + ')();\n(' + workerMain.toString() + ')();\n'],
      { type: 'text/javascript' }));
    let worker = null;
    let spare = null;
    let current = null;
    let answeredOnce = false;
    let lastId = 0;

    function made() {
      const w = new Worker(url);
      w.onmessage = function (event) {
        const message = event.data;
        if (w !== worker || !current || message.id !== current.id) {
          return;
        }
        if (message.plan) {
          spread(current, message.plan);
          return;
        }
        if (message.answer) {
          const handlers = current.handlers;
          current = null;
          answeredOnce = true;
          prepareSpare();
          handlers.answer(message.answer);
        } else {
          current.handlers.progress(message.done, message.all);
        }
      };
      w.onerror = function (event) {
        event.preventDefault();
        if (w === worker && current) {
          const handlers = current.handlers;
          current = null;
          handlers.answer({ failed: (event.message || 'błąd w tle') + '.' });
        }
      };
      return w;
    }

    // The job's long runs counted by the pool (workers.js), their records
    // then added up by this job's worker.
    function spread(job, plan) {
      pageWorkers.spread(plan, {
        progress: function (done, all) {
          job.handlers.progress(done, all);
        },
        done: function (runs) {
          if (current === job) {
            worker.postMessage(Object.assign({ id: job.id, counted: runs }, job.texts),
              runs.map((run) => run.records.buffer));
          }
        },
        failed: function (answer) {
          if (current === job) {
            current = null;
            job.handlers.answer(answer);
          }
        },
      });
    }

    function prepareSpare() {
      if (!spare && answeredOnce) {
        spare = made();
        pageWorkers.open(url);
      }
    }

    function endWorker() {
      pageWorkers.cancel();
      worker.terminate();
      worker = spare || made();
      spare = null;
      prepareSpare();
    }

    return {
      start(texts, handlers) {
        if (current) {
          endWorker();
        }
        current = { id: ++lastId, handlers: handlers,
          texts: { a: texts.a, b: texts.b, n: texts.n, width: texts.width } };
        worker.postMessage(Object.assign({ id: current.id, spread: pageWorkers.ready() },
          current.texts));
      },
      stop() {
        if (current) {
          current = null;
          endWorker();
        }
      },
      busy() {
        return current !== null;
      },
      open() {
        worker = made();
      },
    };
  }());

  // ---- What was typed, as the module reads it.

  // The page takes π and the decimal comma as a Polish student types them;
  // the module (the console's reading) takes pi and the dot.  A comma is a
  // decimal one where the text has no dot and no other comma; otherwise it
  // stays, and the module's message says what is wrong with it.
  function moduleText(typed) {
    let text = typed.replace(/π/g, 'pi');
    const commas = text.split(',').length - 1;
    if (commas === 1 && !text.includes('.') && /\d,|,\d/.test(text)) {
      text = text.replace(',', '.');
    }
    return text;
  }

  // The module's message quotes the text it read; the user sees their own.
  function messageAsTyped(message, typed, sent) {
    return sent === typed ? message : message.split('"' + sent + '"').join('"' + typed + '"');
  }

  // ---- The slider: 1, 2, ..., 20 one by one, then ten steps a decade of
  // round counts up to 10^7, whose run takes a moment; larger counts are
  // typed.
  const sliderCounts = (function () {
    const counts = [];
    for (let n = 1; n <= 20; ++n) {
      counts.push(n);
    }
    const mantissas = [1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8];
    for (let power = 1; power <= 6; ++power) {
      for (const m of mantissas) {
        const n = Math.round(m * Math.pow(10, power));
        if (n > 20) {
          counts.push(n);
        }
      }
    }
    counts.push(1e7);
    return counts;
  }());
  slider.max = String(sliderCounts.length - 1);

  // The position nearest `count` on the slider's logarithmic scale.
  function setSlider(count) {
    let best = 0;
    for (let i = 1; i < sliderCounts.length; ++i) {
      if (Math.abs(Math.log(sliderCounts[i] / count)) < Math.abs(Math.log(sliderCounts[best] / count))) {
        best = i;
      }
    }
    slider.value = String(best);
    slider.setAttribute('aria-valuetext', 'n = ' + sliderCounts[best]);
  }

  function sliderFollows(text) {
    const count = Number(moduleText(text.trim()));
    if (Number.isFinite(count) && count > 0) {
      setSlider(count);
    }
  }

  // ---- The messages beside the fields.

  function showFieldMessage(name, message) {
    byId(name + '-komunikat').textContent = message || '';
    if (message) {
      fields[name].setAttribute('aria-invalid', 'true');
    } else {
      fields[name].removeAttribute('aria-invalid');
    }
  }

  // ---- The results: the last finished ones stay, greyed and said to be
  // of earlier data, until new ones come.

  let shown = null;  // { job, answer } of the results on the page

  // Why the results are not the fields' goes to the summary line; the
  // description names the data they belong to.
  function markStale() {
    if (!shown) {
      results.hidden = true;
      pictures.hidden = true;
      return;
    }
    results.classList.add('nieaktualne');
    pictures.classList.add('nieaktualne');
    description.textContent = 'Wyniki wcześniejszych danych: ' + runText(shown.job, shown.answer)
      + '.';
  }

  function markCurrent() {
    results.classList.remove('nieaktualne');
    pictures.classList.remove('nieaktualne');
  }

  // "pi/2 (1.5707963267948966)": the typed text, π for pi, beside the value.
  function limitText(typed, value) {
    const shownText = typed.trim();
    return shownText === value ? value : shownText.replace(/pi/gi, 'π') + ' (' + value + ')';
  }

  function runText(job, answer) {
    return 'od ' + limitText(job.a, answer.a) + ' do ' + limitText(job.b, answer.b)
      + ', n = ' + answer.n;
  }

  // The pictures are drawn for the width of their box, in a scale that
  // shows their smallest letters (12 px in the picture at any width but the
  // console's) as large as the page's small print: the picture keeps its
  // letters and makes room for them, so a phone needs no sideways scroll.
  const pictureLetters = 12;

  function boxWidth() {
    const figure = pictures.querySelector('figure');
    if (!pictures.hidden && figure.clientWidth > 0) {
      return figure.clientWidth;
    }
    // Before the first pictures: the section's column, as the style lays
    // out the figures (two side by side on a wide screen).
    const section = pictures.parentElement;
    const style = getComputedStyle(section);
    const inner = section.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
    return matchMedia('(min-width: 90rem)').matches ? (inner - rem) / 2 : inner;
  }

  function pictureWidth() {
    const smallPrint = parseFloat(getComputedStyle(document.querySelector('footer')).fontSize);
    // Less the image's border, one pixel each side.
    return Math.floor((boxWidth() - 2) * pictureLetters / smallPrint);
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
  }

  // "2 prostokąty", "5 prostokątów", "22 prostokąty" (two or more).
  function rectanglesText(count) {
    const ones = count % 10;
    const tens = count % 100;
    return count + (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? ' prostokąty' : ' prostokątów');
  }

  // Where the numbers surprise, a sentence says why; from the run's report,
  // the console's own numbers.
  function surprises(report) {
    const said = [];
    if (report.area > 0 && report.estimate < report.area / 10) {
      said.push('Przybliżenie jest dużo mniejsze od pola: środki przedziałów wypadają tu blisko '
        + 'wielokrotności π, gdzie sin x = 0, więc prostokąty są prawie płaskie. Inna liczba '
        + 'przedziałów przesunie środki: spróbuj np. n o jeden większego.');
    }
    if (!Number.isInteger(report.n) && report.overhang !== undefined && report.overhang !== 0) {
      const count = report.samples;
      said.push(report.overhang < 0
        ? 'Liczba przedziałów jest ułamkowa: krok to (b − a)/n, a '
          + (count === 1 ? 'jedyny prostokąt kończy się przed b; pole od jego końca'
            : rectanglesText(count) + (/y$/.test(rectanglesText(count)) ? ' kończą' : ' kończy')
              + ' się przed b; pole od ich końca')
          + ' do b („pole za końcem”, ze znakiem minus) nie jest policzone i wchodzi w błąd metody.'
        : 'Liczba przedziałów jest ułamkowa: krok to (b − a)/n, a '
          + (count === 1 ? 'jedyny prostokąt' : 'ostatni z ' + count + ' prostokątów')
          + ' wystaje poza b; pole pod krzywą za b („pole za końcem”) jest policzone i wchodzi '
          + 'w błąd metody.');
    }
    if (Math.abs(report.rounding) > Math.abs(report.method_error)) {
      said.push('Błąd zaokrągleń pętli jest tu większy od błędu metody: więcej przedziałów '
        + 'to więcej zaokrąglonych dodawań, więc większe n już nie zmniejszy błędu.');
    }
    return said;
  }

  function showPictures(answer) {
    showPicture('rectangles', answer.rectangles);
    showPicture('errors', answer.errors);
    // The rules' table, the steps and the chosen rule's picture (reguly.js).
    pageRules.show(answer, function (svg) { showPicture('rule', svg); });
  }

  function showResults(job, answer) {
    shown = { job: job, answer: answer, seconds: (performance.now() - job.started) / 1000 };
    markCurrent();
    description.textContent = 'Od ' + runText(job, answer).slice(3) + '.';
    for (const id of shownValues) {
      byId(id).textContent = answer.results[id].text;
      byId(id).dataset.value = answer.results[id].value;
    }
    const overhang = answer.results.overhang;
    byId('za-koncem').hidden = !overhang;
    byId('overhang').textContent = overhang ? overhang.text : '';
    byId('overhang').dataset.value = overhang ? overhang.value : '';
    notes.replaceChildren(...surprises(answer.report).map(function (text) {
      const item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
    results.hidden = false;
    pictures.hidden = false;
    showPictures(answer);
    summary.textContent = 'Wynik: przybliżenie ' + answer.results.estimate.text + ', błąd '
      + answer.results.error.text + '.';
  }

  // ---- A run of the fields as they are.

  // "około 3 min 20 s": a time as a person says it.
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

  let job = null;          // the job going or asked about
  let pendingTimer = 0;
  let agreedKey = null;    // the data whose long run was agreed to

  function keyOf(texts) {
    return texts.a + '\n' + texts.b + '\n' + texts.n;
  }

  // The estimate is the pace since the run's first report, so that the
  // time a fresh worker takes to compile the module is not counted as the
  // run's.
  let firstReport = null;  // { time, part } of the job's first progress

  function showProgress(done, all) {
    const part = all > 0 ? Math.min(done / all, 1) : 0;
    const now = performance.now();
    if (!firstReport && part > 0) {
      firstReport = { time: now, part: part };
    }
    const measured = firstReport ? (now - firstReport.time) / 1000 : 0;
    const pace = measured > 0 ? (part - firstReport.part) / measured : 0;
    const known = measured >= firstEstimateSeconds && pace > 0;
    if (known && keyOf(job.sent) !== agreedKey && 1 / pace > longestUnasked) {
      ask(1 / pace);
      return;
    }
    progressBar.value = part;
    state.textContent = 'Policzono ' + (100 * part).toFixed(part < 0.1 ? 1 : 0) + '%'
      + (known ? ', zostało ' + timeText((1 - part) / pace) : '') + '.';
    progressPanel.hidden = false;
    stopButton.hidden = false;
  }

  // The fields are read afresh by each run: a message that belonged to a
  // text before goes with it.
  function afterAnswer(answer) {
    clearTimeout(pendingTimer);
    progressPanel.hidden = true;
    const ran = job;
    job = null;
    if (answer.failed) {
      markStale();
      progressPanel.hidden = false;
      stopButton.hidden = true;
      state.textContent = 'Obliczenie się nie powiodło: ' + answer.failed;
      summary.textContent = state.textContent;
      return;
    }
    for (const name of names) {
      const message = answer.refused ? answer.refused[name] : undefined;
      showFieldMessage(name, message && messageAsTyped(message, ran.typed[name], ran.sent[name]));
    }
    if (answer.refused) {
      markStale();
      const which = names.filter((name) => answer.refused[name])
        .map((name) => fields[name].labels[0].textContent).join(', ');
      summary.textContent = 'Do poprawienia: ' + which + '.';
      return;
    }
    showResults(ran, answer);
    redrawSoon();
    const count = Number(answer.n);
    if (Number.isFinite(count) && count > 0 && document.activeElement !== slider) {
      setSlider(count);
    }
  }

  function startRun() {
    const typed = { a: fields.a.value, b: fields.b.value, n: fields.n.value };
    const sent = { a: moduleText(typed.a), b: moduleText(typed.b), n: moduleText(typed.n),
      width: pictureWidth() };
    job = { typed: typed, sent: sent, a: typed.a, b: typed.b, started: performance.now() };
    question.hidden = true;
    firstReport = null;
    clearTimeout(pendingTimer);
    // Results of other data are greyed out only if the new ones take a
    // while, so that quick runs (a slider dragged) redraw without a flicker.
    pendingTimer = setTimeout(function () {
      if (runner.busy()) {
        markStale();
        showProgress(0, 1);
      }
    }, 150);
    runner.start(sent, {
      progress: function (done, all) {
        // A run that reports progress has all three fields accepted.
        for (const name of names) {
          showFieldMessage(name, '');
        }
        showProgress(done, all);
      },
      answer: afterAnswer,
    });
    rememberInAddress();
  }

  // ---- The pictures redrawn for a box that changed width (a window
  // resized, a phone turned): the shown results' data run again, quietly,
  // while the pictures shown stay, scaled, until the new ones come.  A run
  // that took long is not repeated for that: its pictures stay scaled.
  const longestRedraw = 3;
  let redrawTimer = 0;

  function redraw() {
    const width = pictureWidth();
    if (!shown || job || runner.busy() || Math.abs(width - shown.job.sent.width) < 2
        || shown.seconds > longestRedraw) {
      return;
    }
    const drawn = shown;
    const sent = Object.assign({}, drawn.job.sent, { width: width });
    runner.start(sent, {
      progress: function () {},
      answer: function (answer) {
        if (shown !== drawn || !answer.results) {
          return;
        }
        drawn.job.sent = sent;
        drawn.answer = answer;
        showPictures(answer);
      },
    });
  }

  function redrawSoon() {
    clearTimeout(redrawTimer);
    redrawTimer = setTimeout(redraw, 250);
  }

  window.addEventListener('resize', redrawSoon);

  function stopRun() {
    runner.stop();
    clearTimeout(pendingTimer);
    job = null;
    markStale();
  }

  function ask(seconds) {
    const asked = job;
    stopRun();
    job = asked;
    progressPanel.hidden = true;
    questionText.textContent = 'To liczenie potrwa ' + timeText(seconds)
      + ' (tak szacuje pasek postępu po pół sekundzie liczenia). Liczyć?';
    question.hidden = false;
    summary.textContent = 'Liczenie potrwałoby ' + timeText(seconds) + ': czeka na decyzję.';
  }

  function stopPressed() {
    // A quiet redraw (no job) is nothing the user started.
    if (!runner.busy() || !job) {
      return;
    }
    stopRun();
    progressPanel.hidden = false;
    stopButton.hidden = true;
    progressBar.value = 0;
    state.textContent = 'Obliczenie zatrzymane. Licz (albo Enter w polu) liczy dane z pól od nowa.';
    summary.textContent = 'Obliczenie zatrzymane.';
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

  let typingTimer = 0;
  for (const name of names) {
    fields[name].addEventListener('input', function () {
      // The message was about the text before; the next run says what it
      // makes of this one.
      showFieldMessage(name, '');
      if (name === 'n') {
        sliderFollows(fields.n.value);
      }
      clearTimeout(typingTimer);
      typingTimer = setTimeout(startRun, 120);
    });
  }
  slider.addEventListener('input', function () {
    const count = sliderCounts[Number(slider.value)];
    fields.n.value = String(count);
    showFieldMessage('n', '');
    slider.setAttribute('aria-valuetext', 'n = ' + count);
    clearTimeout(typingTimer);
    startRun();
  });
  stopButton.addEventListener('click', stopPressed);
  byId('licz-mimo').addEventListener('click', function () {
    if (job) {
      agreedKey = keyOf(job.sent);
    }
    startRun();
  });
  byId('nie-licz').addEventListener('click', function () {
    question.hidden = true;
    job = null;
    summary.textContent = 'Długiego liczenia nie rozpoczęto.';
    markStale();
  });
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Escape' && runner.busy()) {
      stopPressed();
    }
  });
  byId('dane').addEventListener('submit', function (event) {
    event.preventDefault();
    clearTimeout(typingTimer);
    startRun();
  });

  // A link for students works only where the page is on a server; a page
  // opened from disk has an address on this computer alone.
  byId('adres').textContent = location.protocol === 'file:'
    ? 'Adres strony zapamiętuje wpisane dane, ale ta strona jest otwarta z dysku: jej adres '
      + 'działa tylko na tym komputerze. Uczniom daj cały folder strony (albo jej zip) lub połóż '
      + 'go na serwerze, np. szkolnym: adres strony z serwera, z danymi, można im wysłać.'
    : 'Adres strony zapamiętuje wpisane dane: można go wysłać uczniom albo zapisać w zakładkach, '
      + 'a otworzy stronę z tymi danymi i wynikiem.';

  const query = new URLSearchParams(location.search);
  for (const name of names) {
    if (query.has(name)) {
      fields[name].value = query.get(name);
    }
  }
  sliderFollows(fields.n.value);
  runner.open();
  startRun();
}());
