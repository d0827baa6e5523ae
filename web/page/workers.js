// The page's long runs on every core: a pool of Web Workers, as many as the
// browser reports cores (16 at most), each counting blocks of a run with the
// module's countBlocks and handing back a few numbers a block; the worker
// that answers the page (strona.js's `runner`) adds them up with addBlocks,
// the sums' own code, into the loop's very sum, and makes the page's answer
// from it.  No memory is shared (a page opened from disk has none to share):
// records go by message, as Float64Arrays handed over whole.
'use strict';

const pageWorkers = (function () {
  // Beyond this many workers each takes memory for little gain; below two
  // there is nothing to spread.
  const mostWorkers = 16;
  const leastWorkers = 2;
  // Tasks given to a worker before its first one comes back: while it sends
  // one, it counts the next.
  const tasksAhead = 2;
  // A task is a few blocks (each some milliseconds of work), so that a
  // stopped run's tasks end at once, and enough of them that the workers
  // finish together.
  const mostBlocksPerTask = 8;
  const mostSamplesPerTask = 8 * 65536;
  const tasksPerWorker = 4;
  // Progress goes on to the page at most this often, in milliseconds.
  const progressEvery = 100;

  // Runs in each worker, from its text, beside strona.js's workerMain: what
  // the worker does with one message.  A pool worker's task is a block
  // count; the runner's job is the page's answer, planned first when it may
  // be spread, and made from the pool's records when they come.  Returns
  // the page's answer, or null where it posted its own message.
  function workerSide() {
    self.workerJob = function (module, job, progress) {
      if (job.count) {
        const task = job.count;
        const records = module.countBlocks(task.a, task.b, task.n, task.block, task.first,
          task.last, 0);
        self.postMessage({ count: task, records: records }, [records.buffer]);
        return null;
      }
      if (job.spread) {
        const plan = module.pagePlan(job.a, job.b, job.n);
        if (plan.spread.length !== 0) {
          self.postMessage({ id: job.id, plan: plan });
          return null;
        }
      }
      if (job.counted) {
        // The rows the pool counted, added up here; the others, all short,
        // are summed by pageRun as it makes the answer.
        const sums = [];
        for (const run of job.counted) {
          while (sums.length <= run.row) {
            sums.push(NaN);
          }
          sums[run.row] = module.addBlocks(run.a, run.b, run.n, run.block, 0, run.records, 0).sum;
        }
        return module.pageRun(job.a, job.b, job.n, function () {}, job.width, sums);
      }
      return module.pageRun(job.a, job.b, job.n, progress, job.width);
    };
  }

  let pool = [];
  let spreading = null;  // the spread going, if any
  let lastSpread = 0;

  function readyWorkers() {
    return pool.filter((member) => member.ready).length;
  }

  // The spread's next task, made when it is given out: a run of 10^15
  // samples has millions of blocks, and a list of them all would not fit.
  function nextTask(job) {
    while (job.runs[job.run].first >= job.runs[job.run].blocks) {
      ++job.run;
    }
    const run = job.runs[job.run];
    const first = run.first;
    const last = Math.min(run.blocks, first + run.each);
    run.first = last;
    ++job.given;
    return { spread: job.id, run: job.run, a: Number(run.a), b: Number(run.b), n: Number(run.n),
      block: run.block, first: first, last: last,
      samples: Math.min(last * run.block, run.samples) - first * run.block };
  }

  // The next tasks of the spread going to `member`, up to tasksAhead.
  function feed(member) {
    const job = spreading;
    while (job && member.ready && member.inFlight < tasksAhead && job.given < job.tasks) {
      ++member.inFlight;
      member.worker.postMessage({ count: nextTask(job) });
    }
  }

  function finished(member, message) {
    --member.inFlight;
    const job = spreading;
    if (!job || message.count.spread !== job.id) {
      feed(member);
      return;
    }
    const task = message.count;
    job.runs[task.run].records.set(message.records, 2 * task.first);
    job.done += task.samples;
    if (++job.received === job.tasks) {
      spreading = null;
      job.handlers.done(job.runs.map(function (each) {
        return { row: each.row, a: each.a, b: each.b, n: each.n, block: each.block,
          records: each.records };
      }));
      return;
    }
    const now = performance.now();
    if (now - job.reported >= progressEvery) {
      job.reported = now;
      job.handlers.progress(job.done, job.samples);
    }
    feed(member);
  }

  function failed(why) {
    const job = spreading;
    if (job) {
      spreading = null;
      job.handlers.failed({ failed: why });
    }
  }

  function made(url) {
    const member = { worker: new Worker(url), ready: false, inFlight: 0 };
    member.worker.onmessage = function (event) {
      const message = event.data;
      if (message.ready) {
        member.ready = true;
        feed(member);
      } else if (message.count) {
        finished(member, message);
      } else if (message.answer && message.answer.failed) {
        --member.inFlight;
        failed(message.answer.failed);
      }
    };
    member.worker.onerror = function (event) {
      event.preventDefault();
      member.ready = false;
      failed((event.message || 'błąd w tle') + '.');
    };
    return member;
  }

  return {
    workerSide: workerSide,

    // The pool, made once (the runner makes it after its first answer, so
    // that opening the page waits for one worker alone).
    open(url) {
      if (pool.length !== 0) {
        return;
      }
      const count = Math.min(navigator.hardwareConcurrency || 1, mostWorkers);
      if (count < leastWorkers) {
        return;
      }
      for (let i = 0; i < count; ++i) {
        pool.push(made(url));
      }
    },

    // Whether a job may be spread: enough workers have their module.
    ready() {
      return readyWorkers() >= leastWorkers;
    },

    // plan (the module's pagePlan): its runs' blocks counted by the pool.
    // handlers.progress(done, all) as they come, then handlers.done(runs)
    // with each run's records, or handlers.failed(answer).  A spread
    // started ends the one before.
    spread(plan, handlers) {
      const job = { id: ++lastSpread, handlers: handlers, tasks: 0, given: 0, received: 0,
        run: 0, done: 0, samples: plan.samples, reported: performance.now(), runs: [] };
      const workers = Math.max(readyWorkers(), 1);
      plan.spread.forEach(function (run) {
        // Blocks of many samples (the module makes them longer for longer
        // runs) go one to a task.
        const each = Math.max(1, Math.min(Math.floor(mostSamplesPerTask / run.block),
          mostBlocksPerTask, Math.ceil(run.blocks / (workers * tasksPerWorker))));
        job.tasks += Math.ceil(run.blocks / each);
        // The records land here as they come, each task's at its blocks.
        job.runs.push(Object.assign({}, run, { samples: Number(run.samples), each: each,
          first: 0, records: new Float64Array(2 * run.blocks) }));
      });
      spreading = job;
      pool.forEach(feed);
    },

    // The spread going, if any, ends; its tasks still out come back to
    // nothing.
    cancel() {
      spreading = null;
    },
  };
}());
