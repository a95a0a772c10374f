// The page's side of the browser host: stored files, the picture, the
// speaker and the end of the program. Runs inside the program's script.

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

// The PC speaker, as the desktop plays it: the timer's square wave (the
// speaker cone out or in, so 0 or `amplitude`), restarted high at every
// change of pitch, through a small speaker's 120 Hz high-pass and 4.3 kHz
// low-pass, on an audio context. set(hz, at) sounds `hz` (the timer's pitch,
// 0 for silence) from audio time `at` on, to the sample.
function quentaroSpeakerOn(context, amplitude = 0.5) {
  const rate = context.sampleRate;
  const highPass = 1 / (1 + 2 * Math.PI * 120 / rate);
  const lowPass = 1 - Math.exp(-2 * Math.PI * 4300 / rate);
  const input = context.createGain();
  input.gain.value = amplitude / 2;  // (1 + square) / 2 runs from 0 to 1
  input.connect(context.createIIRFilter([highPass, -highPass], [1, -highPass]))
    .connect(context.createIIRFilter([lowPass], [1, lowPass - 1]))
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
// and tunes keep their rhythm.
var quentaroSpeaker = {
  latency: 0.03,  // seconds
  context: null,
  speaker: null,
  offset: 0,  // audio time minus page time, in seconds

  // Browsers let a page sound only after the player has done something.
  start() {
    if (this.context) {
      if (this.context.state === 'suspended') this.context.resume();
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    this.context = new AudioContext();
    this.speaker = quentaroSpeakerOn(this.context);
    this.anchor(performance.now() / 1000);
  },

  anchor(pageTime) {
    this.offset = this.context.currentTime + this.latency - pageTime;
  },

  set(hz, atMs) {
    if (!this.context || this.context.state !== 'running') return;  // silent, same timing
    const pageTime = atMs / 1000;
    let at = pageTime + this.offset;
    const now = this.context.currentTime;
    // The two clocks drift apart, and a hidden page falls behind: start again.
    if (at < now || at > now + 4 * this.latency) {
      this.anchor(pageTime);
      at = pageTime + this.offset;
    }
    this.speaker.set(hz, at);
  },
};

var quentaroRunning = true;

// Shows the frame the program has drawn, once per display frame.
function quentaroPresent() {
  if (!quentaroRunning) return;
  const canvas = Module['canvas'];
  if (!quentaroPresent.image) {
    quentaroPresent.context = canvas.getContext('2d', { alpha: false });
    quentaroPresent.image = quentaroPresent.context.createImageData(640, 480);
  }
  const frame = Module['_WebFrame']();
  if (frame) {
    quentaroPresent.image.data.set(HEAPU8.subarray(frame, frame + 640 * 480 * 4));
    quentaroPresent.context.putImageData(quentaroPresent.image, 0, 0);
    if (!quentaroPresent.shown) {
      quentaroPresent.shown = true;
      Module['firstFrameAt'] = performance.now();
    }
  }
  requestAnimationFrame(quentaroPresent);
}

// Writes the stored files back to the browser's database; a call while a
// write is under way makes another one follow it.
function quentaroStore() {
  if (quentaroStore.busy) {
    quentaroStore.again = true;
    return;
  }
  quentaroStore.busy = true;
  FS.syncfs(false, (error) => {
    quentaroStore.busy = false;
    if (error) console.warn('QUENTARO could not store its files:', error);
    if (quentaroStore.again) {
      quentaroStore.again = false;
      quentaroStore();
    }
  });
}

function quentaroEnded(code, report) {
  quentaroRunning = false;
  quentaroStore();
  if (Module['onEnded']) Module['onEnded'](code, report);
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => {
  // The high scores live in the current directory, kept in the browser.
  FS.mkdir('/quentaro');
  FS.mount(IDBFS, {}, '/quentaro');
  addRunDependency('quentaro-files');
  FS.syncfs(true, (error) => {
    if (error) console.warn('QUENTARO could not load its files:', error);
    removeRunDependency('quentaro-files');
  });
  // A save ends by renaming its finished file over the old one (the only
  // rename the program makes): store it then, and every second for anything else.
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    quentaroStore();
  };
  setInterval(() => quentaroRunning && quentaroStore(), 1000);
  addEventListener('pagehide', () => quentaroStore());
  for (const type of ['keydown', 'pointerdown']) {
    addEventListener(type, () => quentaroSpeaker.start(), true);
  }
});

Module['onRuntimeInitialized'] = () => requestAnimationFrame(quentaroPresent);
