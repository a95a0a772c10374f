// The page's side of the browser host: stored files, the picture, waiting,
// the speaker and the end of the program. Runs inside the program's script.

// A task that runs as soon as the page has handled what is waiting.
var quentaroYield = (function () {
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => waiting.shift()();
  return (resolve) => {
    waiting.push(resolve);
    channel.port2.postMessage(0);
  };
})();

// The program waits for the page: `wait` suspends it until `ms` have passed
// (never, for a negative `ms`) or `wake` is called, whichever comes first.
// Keys, pauses and the end of a pause call `wake`.
var quentaroWaiter = {
  waiting: null,  // { resume, timer }

  wait(ms, resume) {
    const waiting = { resume, timer: 0 };
    if (ms >= 0) waiting.timer = setTimeout(() => this.end(waiting), ms);
    this.waiting = waiting;
  },

  wake() {
    const waiting = this.waiting;
    if (!waiting) return;
    clearTimeout(waiting.timer);
    quentaroYield(() => this.end(waiting));  // the key's handler returns first
  },

  end(waiting) {
    if (this.waiting !== waiting) return;
    this.waiting = null;
    waiting.resume();
  },
};

// The PC speaker, as the desktop plays it: the timer's square wave (the
// speaker cone out or in, so 0 or `amplitude`), restarted high at every
// change of pitch, through a small speaker's 120 Hz high-pass and 4.3 kHz
// low-pass, on an audio context, at the page's volume (quentaroSound, kept by
// the page). set(hz, at) sounds
// `hz` (the timer's pitch, 0 for silence) from audio time `at` on, to the
// sample.
function quentaroSpeakerOn(context, amplitude = 0.5) {
  const rate = context.sampleRate;
  const highPass = 1 / (1 + 2 * Math.PI * 120 / rate);
  const lowPass = 1 - Math.exp(-2 * Math.PI * 4300 / rate);
  const input = context.createGain();
  input.gain.value = amplitude / 2;  // (1 + square) / 2 runs from 0 to 1
  const volume = context.createGain();
  const follow = () => (volume.gain.value = quentaroSound.level());
  follow();
  quentaroSound.listeners.push(follow);
  input.connect(context.createIIRFilter([highPass, -highPass], [1, -highPass]))
    .connect(context.createIIRFilter([lowPass], [1, lowPass - 1]))
    .connect(volume)
    .connect(context.destination);
  let note = null;  // the sources of the tone sounding now
  return {
    set(hz, at) {
      if (note) for (const source of note) source.stop(at);
      note = null;
      if (hz <= 0) return;
      note = [new OscillatorNode(context, { type: 'square', frequency: hz }),
        new ConstantSourceNode(context, { offset: 1 })];
      for (const source of note) {
        source.connect(input);
        source.start(at);
      }
    },
  };
}

// The speaker of the page. Each change is placed on the audio clock a fixed
// latency after the moment the program made it, so a 4 ms click lasts 4 ms
// and tunes keep their rhythm. Outside a game the audio context sleeps after
// a second of silence, and it sleeps while the game is paused and after the
// program has ended, so an idle page costs the processor nothing; a key wakes
// it, and the next change anchors the two clocks afresh (the audio clock
// stood still meanwhile), so the first tone after a rest is whole and comes
// the same latency after it was made.
var quentaroSpeaker = {
  latency: 0.03,  // seconds
  rest: 1000,  // ms of silence before the context sleeps
  context: null,
  speaker: null,
  offset: 0,  // audio time minus page time, in seconds
  woken: false,  // the clocks are to be anchored at the next change
  restTimer: 0,

  // Browsers let a page sound only after the player has done something.
  start() {
    if (this.context) return this.wake();
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    this.context = new AudioContext();
    this.speaker = quentaroSpeakerOn(this.context);
    this.anchor(performance.now() / 1000);
    this.sleepAfterRest();
  },

  wake() {
    clearTimeout(this.restTimer);
    if (!this.context || this.context.state !== 'suspended') return;
    this.context.resume().catch(() => {});
    this.woken = true;
    this.sleepAfterRest();
  },

  sleep() {
    clearTimeout(this.restTimer);
    if (this.context && this.context.state === 'running') this.context.suspend().catch(() => {});
  },

  sleepAfterRest() {
    clearTimeout(this.restTimer);
    this.restTimer = setTimeout(() => {
      if (!(Module['_WebGameInProgress'] && Module['_WebGameInProgress']())) this.sleep();
    }, this.rest);
  },

  // The program has ended: no more sound from this page.
  end() {
    clearTimeout(this.restTimer);
    if (this.context && this.context.state !== 'closed') this.context.close().catch(() => {});
  },

  anchor(pageTime) {
    this.offset = this.context.currentTime + this.latency - pageTime;
  },

  set(hz, atMs) {
    if (!this.context || this.context.state === 'closed') return;  // silent, same timing
    if (hz > 0) this.wake();
    const pageTime = atMs / 1000;
    let at = pageTime + this.offset;
    const now = this.context.currentTime;
    // After a rest, or when the two clocks drift apart or a hidden page falls
    // behind: start again.
    if (this.woken || at < now || at > now + 4 * this.latency) {
      this.woken = false;
      this.anchor(pageTime);
      at = pageTime + this.offset;
    }
    this.speaker.set(hz, at);
    if (hz <= 0) this.sleepAfterRest();
  },
};

var quentaroRunning = true;

// The picture: the program's 640 x 480 frame is put, changed rows only, on
// a canvas of that size, and copied from there with whole-factor nearest
// neighbour onto the page's canvas, which the page then scales smoothly to
// its final size. Shown at the next display frame after the program asks.
var quentaroPicture = {
  source: null,
  image: null,
  requested: false,

  request() {
    if (this.requested || !quentaroRunning) return;
    this.requested = true;
    requestAnimationFrame(() => this.present());
  },

  // The page's canvas was resized (to a whole multiple of the picture).
  redraw() {
    if (this.source && quentaroRunning) this.copy(0, 480);
  },

  copy(first, end) {
    const canvas = Module['canvas'];
    const context = canvas.getContext('2d', { alpha: false });
    context.imageSmoothingEnabled = false;
    const k = canvas.width / 640;
    context.drawImage(this.source, 0, first, 640, end - first, 0, first * k, 640 * k,
      (end - first) * k);
  },

  present() {
    this.requested = false;
    if (!quentaroRunning) return;
    if (!this.source) {
      this.source = document.createElement('canvas');
      this.source.width = 640;
      this.source.height = 480;
      this.image = new ImageData(640, 480);
    }
    const frame = Module['_WebFrame']();
    if (!frame) return;  // nothing changed
    const pixels = HEAPU32[frame >> 2], first = HEAP32[(frame >> 2) + 1],
      end = HEAP32[(frame >> 2) + 2];
    const row = 640 * 4;
    this.image.data.set(HEAPU8.subarray(pixels + first * row, pixels + end * row), first * row);
    this.source.getContext('2d').putImageData(this.image, 0, 0, 0, first, 640, end - first);
    this.copy(first, end);
    if (!Module['firstFrameAt']) {
      Module['firstFrameAt'] = performance.now();
      if (Module['onFirstFrame']) Module['onFirstFrame']();
    }
  },
};

// The stored high scores: the current directory's files and those of its
// folder "replays" (the game behind each entry), one record each in the
// browser's database (as earlier versions of this page kept the table, so
// its scores carry over). A tab stores a file only when this tab's program
// has just saved it, so a second tab never writes back a table it did not
// change; it reads the files again when another tab has stored one. When the
// browser keeps nothing (no storage, storage full), the page says so, the
// files last for the visit, and the next save tries again.
var quentaroFiles = {
  folder: '/quentaro',
  replays: '/quentaro/replays',
  largest: 64 << 20,  // bytes: no file of the game's is larger (a recorded game)
  // No game kept beside the table is larger: one takes a few KB an hour of
  // play, and the program has room to read a game of this size, not one of
  // 64 MB.
  largestKept: 1 << 20,
  database: null,
  pending: 0,  // stores under way
  stores: 0,  // stores begun
  failed: 0,  // the last store begun of those that failed since the page said so
  unstored: new Set(),  // the files whose last store failed: gone at the next visit
  channel: typeof BroadcastChannel === 'function' ? new BroadcastChannel('quentaro') : null,

  // Says on the page that the scores are not kept, or ('') that they are.
  tell(text) {
    const note = typeof document !== 'undefined' && document.getElementById('notice');
    if (!note) return;
    note.textContent = text;
    note.hidden = !text;
  },

  // Why `error` keeps the file `path` from being stored, for the visitor.
  why(error, path = '') {
    const what = path.startsWith(this.replays + '/') ? 'Recorded games' : 'Scores';
    const name = error && error.name;
    if (name === 'QuotaExceededError') return `${what} cannot be kept: browser storage is full`;
    return `${what} cannot be kept: this browser keeps no storage for the page` +
      (name ? ` (${name})` : '');
  },

  // Whether `path` is a file the page keeps: directly in the folder, or in
  // its replays folder.
  kept(path) {
    const at = path.startsWith(this.replays + '/') ? this.replays : this.folder;
    const name = path.slice(at.length + 1);
    return path.startsWith(at + '/') && name !== '' && name !== '.' && name !== '..' &&
      !name.includes('/') && path !== this.replays;
  },

  open(done) {
    let request;
    try {
      request = indexedDB.open(this.folder, 21);
    } catch (error) {
      console.warn('QUENTARO cannot keep its high scores:', error);
      this.tell(this.why(null));
      return done();
    }
    request.onupgradeneeded = () => {
      const database = request.result;
      if (!database.objectStoreNames.contains('FILE_DATA')) {
        database.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      }
    };
    request.onsuccess = () => {
      this.database = request.result;
      done();
    };
    request.onerror = (event) => {
      event.preventDefault();
      console.warn('QUENTARO cannot keep its high scores:', request.error);
      this.tell(this.why(null));
      done();
    };
  },

  // The bytes of a stored record, or null for one that holds none.
  contentsOf(record) {
    const contents = record && record.contents;
    if (contents instanceof Uint8Array) return contents;
    if (ArrayBuffer.isView(contents)) {
      return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    }
    if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
    if (Array.isArray(contents)) return Uint8Array.from(contents, (x) => Number(x) & 255);
    if (typeof contents === 'string') return new TextEncoder().encode(contents);
    return null;
  },

  // Reads every stored file of the folders into them, with the date it was
  // stored; a record that holds no file is passed over, and one too large
  // for any file of the game's is left out, saying so.
  load(done) {
    if (!this.database) return done();
    let cursor;
    try {
      cursor = this.database.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA')
        .openCursor();
    } catch (error) {
      console.warn('QUENTARO could not read its high scores:', error);
      return done();
    }
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) return done();
      const path = String(at.key);
      const contents = this.contentsOf(at.value);
      const largest = path.startsWith(this.replays + '/') ? this.largestKept : this.largest;
      if (this.kept(path) && contents && contents.length > largest) {
        this.tell(`${path.slice(this.folder.length + 1)} is not read: ` +
          `it is larger than any file of the game's (${largest >> 20} MB)`);
      } else if (this.kept(path) && contents) {
        try {
          if (path.startsWith(this.replays + '/') && !FS.analyzePath(this.replays).exists) {
            FS.mkdir(this.replays);
          }
          FS.writeFile(path, contents);
          const stored = at.value.timestamp instanceof Date ? at.value.timestamp.getTime() : NaN;
          if (Number.isFinite(stored)) FS.utime(path, stored, stored);
        } catch (error) {
          console.warn(`QUENTARO could not read ${path}:`, error);
        }
      }
      at.continue();
    };
    cursor.onerror = (event) => {
      event.preventDefault();
      console.warn('QUENTARO could not read its high scores:', cursor.error);
      done();
    };
  },

  // Stores the file at `path` (or removes its record when it is gone).
  store(path) {
    if (!this.database) return this.tell(this.why(null, path));
    let contents = null;
    try {
      contents = FS.readFile(path);
    } catch {}
    ++this.pending;
    const number = ++this.stores;
    let done = false;
    // A store ends once: complete, or an error and the abort that follows
    // it, or an abort alone (storage full).
    const finished = (error) => {
      if (done) return;
      done = true;
      --this.pending;
      if (error) {
        console.warn(`QUENTARO could not store ${path}:`, error);
        // The first file of a save that could not be stored says why.
        if (!this.failed) this.tell(this.why(error, path));
        this.failed = Math.max(this.failed, number);
        this.unstored.add(path);
      } else {
        this.unstored.delete(path);
        // A removal succeeds even when storage is full: only a file stored
        // after the last failure began shows that there is room again. Any
        // other notice stays.
        if (contents && this.failed && number > this.failed) {
          this.failed = 0;
          this.tell('');
        }
        if (this.channel) this.channel.postMessage(path);
      }
    };
    try {
      const transaction = this.database.transaction('FILE_DATA', 'readwrite');
      const records = transaction.objectStore('FILE_DATA');
      if (contents) records.put({ timestamp: new Date(), mode: 0o100666, contents }, path);
      else records.delete(path);
      transaction.oncomplete = () => finished(null);
      transaction.onerror = (event) => {
        event.preventDefault();
        finished(transaction.error || event.target.error);
      };
      transaction.onabort = () => finished(transaction.error || new DOMException('', 'AbortError'));
    } catch (error) {
      finished(error);
    }
  },

  // Another tab stored a file: this one reads it too, so its next save
  // starts from the table as it stands.
  follow() {
    if (!this.channel) return;
    this.channel.onmessage = () => quentaroRunning && this.load(() => {});
  },
};

// The visitor's own run, handed over by the program when it ends itself: a
// recorded game that the desktop plays (quentaro --playback) and checks.
var quentaroRun = {
  last: null,
  recorded(bytes) {
    this.last = bytes;
  },
  download() {
    if (this.last) quentaroDownload(this.last, 'quentaro-run.qrec');
  },
};

// Hands `bytes` to the visitor as the file `name`.
function quentaroDownload(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// What the program says on its standard error is a line about a file it
// could not keep ("quentaro: ..."): the page says it too.
Module['printErr'] = (text) => {
  console.warn(text);
  if (text.startsWith('quentaro: ')) quentaroFiles.tell(text[10].toUpperCase() + text.slice(11));
};

function quentaroEnded(code, report) {
  quentaroRunning = false;
  quentaroSpeaker.end();
  quentaroWaiter.waiting = null;
  if (Module['onEnded']) Module['onEnded'](code, report);
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => {
  // The high scores live in the current directory, kept in the browser.
  FS.mkdir(quentaroFiles.folder);
  addRunDependency('quentaro-files');
  quentaroFiles.ready = new Promise((loaded) => quentaroFiles.open(() => quentaroFiles.load(loaded)));
  quentaroFiles.ready.then(() => {
    quentaroFiles.follow();
    removeRunDependency('quentaro-files');
  });
  // A save ends by renaming its finished file over the old one: store it
  // then; a recorded game whose entry fell off the table goes with its file.
  const rename = FS.rename, unlink = FS.unlink;
  FS.rename = (from, to) => {
    rename(from, to);
    const path = FS.lookupPath(to).path;  // the program names it from the current directory
    if (quentaroFiles.kept(path)) quentaroFiles.store(path);
  };
  FS.unlink = (name) => {
    const path = FS.lookupPath(name, { parent: true }).path + '/' + name.split('/').pop();
    unlink(name);
    if (path.startsWith(quentaroFiles.replays + '/') && quentaroFiles.kept(path)) {
      quentaroFiles.store(path);
    }
  };
  for (const type of ['keydown', 'pointerdown']) {
    addEventListener(type, () => quentaroSpeaker.start(), true);
  }
  quentaroPlayback.fetch();
});

// A recorded game to watch: ?playback=FILE for a file served beside the page,
// or a file dropped on the page (kept in the browser's database for the
// reload that plays it, whatever its size up to the largest recording).
const quentaroPlayback = {
  // Bytes: the page's program has room to read and check a recording of
  // 4 MB, whatever it holds (a run takes a few KB an hour of play), not one
  // of the 64 MB the desktop reads.
  largest: 4 << 20,
  key: '/dropped.qrec',  // its record, outside the folder of the stored files

  // The database's records, to `use` (a function of the object store) in a
  // transaction of `mode`; a promise of what `use` gives.
  records(mode, use) {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(quentaroFiles.folder, 21);
      request.onupgradeneeded = () => {
        request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      };
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const database = request.result;
        const transaction = database.transaction('FILE_DATA', mode);
        const result = use(transaction.objectStore('FILE_DATA'));
        transaction.oncomplete = () => {
          database.close();
          resolve(result.result);
        };
        transaction.onabort = () => {
          database.close();
          reject(transaction.error || new DOMException('', 'AbortError'));
        };
      };
    });
  },

  fetch() {
    const asked = new URLSearchParams(location.search).get('playback');
    if (!asked) return;
    addRunDependency('quentaro-playback');
    const dropped = asked === 'dropped';
    const kept = quentaroReplays.keptName(asked);
    this.given = kept ?? asked;
    const bytes = dropped
      ? this.records('readonly', (records) => records.get(this.key)).then((record) => {
        if (!record) return Promise.reject('it is no longer kept in this browser');
        this.given = record.name;
        this.records('readwrite', (records) => records.delete(this.key)).catch(() => {});
        return record.contents;
      })
      : kept !== null ? quentaroFiles.ready.then(() => quentaroReplays.bytes(kept))
      : fetch(asked).then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(r.status)))
        .then((b) => new Uint8Array(b));
    // A recording that cannot be had ends the page at once, saying so; the
    // program does not start.
    const what = dropped ? 'dropped on the page' : kept !== null ? `${kept} of this browser` : asked;
    bytes.then((b) => (b.length > this.largest
      ? Promise.reject('it is larger than the 4 MB the page plays') : b)).then((b) => {
      FS.writeFile('/playback.qrec', b);
      removeRunDependency('quentaro-playback');
    }, (e) => quentaroEnded(0, `The recorded game ${what} could not be ` +
      `${kept !== null ? 'played' : 'fetched'} (${e}).`));
  },
  // The recording as the player named it: the address asked for, or the
  // dropped file's name.
  given: '',
  name() {
    return this.given;
  },
  // Whether the page was opened to watch a recorded game.
  asked() {
    return new URLSearchParams(location.search).has('playback');
  },
  drop(event) {
    event.preventDefault();
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    if (file.size > this.largest) {
      quentaroFiles.tell(`${file.name} is not played: the page plays a recorded game of at most 4 MB`);
      return;
    }
    file.arrayBuffer()
      .then((buffer) => this.records('readwrite', (records) => records.put(
        { timestamp: new Date(), name: file.name, contents: new Uint8Array(buffer) }, this.key)))
      .then(() => (location.search = '?playback=dropped'), (error) => quentaroFiles.tell(
        `${file.name} is not played: ` + (error && error.name === 'QuotaExceededError'
          ? 'browser storage is full' : 'this browser keeps no storage for the page')));
  },
};
addEventListener('dragover', (event) => event.preventDefault());
addEventListener('drop', (event) => quentaroPlayback.drop(event));

// The games behind the entries of this browser's table, kept beside it in
// replays/ (as the desktop keeps them): the rows of its list, each watched in
// the page or downloaded as the recorded game the desktop plays.
var quentaroReplays = {
  rows: [],
  trouble: '',  // why there is no table to list

  // The table as it stands: [{ rank, name, level, score, file, error,
  // length, date }], `file` '' when the entry has no recorded game here.
  list() {
    this.rows = [];
    this.trouble = '';
    if (Module['_WebListReplays']) Module['_WebListReplays']();
    return this.rows;
  },
  row(rank, name, level, score, path, error, length, date) {
    if (rank === 0) {
      this.trouble = error;
      return;
    }
    const file = path.startsWith('replays/') ? path.slice('replays/'.length) : '';
    // The row names its file: the reason alone.
    if (path && error.startsWith(`${path}: `)) error = error.slice(path.length + 2);
    this.rows.push({ rank, name, level, score, file, error, length, date });
  },

  // The name of a kept game in the page's address (?playback=kept:FILE), or
  // null when the address names none.
  keptName(asked) {
    return asked.startsWith('kept:') ? asked.slice('kept:'.length) : null;
  },
  // The bytes of the kept game `file`, or a promise rejected with why not.
  bytes(file) {
    if (!/^game-\d{8}-\d{6}-\d{1,9}\.qrec$/.test(file)) {
      return Promise.reject('it is no game this page keeps');
    }
    const path = `${quentaroFiles.replays}/${file}`;
    try {
      return Promise.resolve(FS.readFile(path));
    } catch {
      return Promise.reject('it is no longer kept in this browser');
    }
  },

  // Plays the kept game `file` in the page, once the files saved are stored.
  watch(file) {
    const go = () => (quentaroFiles.pending ? setTimeout(go, 20)
      : (location.search = '?playback=' + encodeURIComponent('kept:' + file)));
    go();
  },
  // Hands the kept game `file` to the visitor as a file.
  download(file) {
    this.bytes(file).then((bytes) => quentaroDownload(bytes, file), (why) => quentaroFiles.tell(`${file} cannot be downloaded: ${why}`));
  },
};
