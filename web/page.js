// The page around the game: the canvas kept at the game's shape, the loading
// bar, the address's options, sound on the first key or click, and the
// pictures of cities and languages fetched when the game first needs them.
//   ?lang=CODE     that language for this visit (as --sprog: not saved)
//   ?bane=N        start at city N
//   ?afspil=FILE   watch a recording made with --optag (a file next to the page)
'use strict';
(() => {
  const canvas = document.getElementById('canvas');
  const game = document.getElementById('game');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const params = new URLSearchParams(location.search);

  const fit = () => {
    const room_h = window.innerHeight - document.getElementById('keys').offsetHeight;
    const w = Math.max(1, Math.floor(Math.min(window.innerWidth, room_h * 1000 / 736)));
    game.style.width = w + 'px';
    game.style.height = Math.floor(w * 736 / 1000) + 'px';
  };
  window.addEventListener('resize', fit);
  fit();

  // bytes fetched of everything the first frame needs
  const loads = new Map();
  const show_progress = () => {
    let got = 0, total = 0;
    for (const l of loads.values()) {
      got += l.got;
      total += l.total;
    }
    fill.style.width = (total ? Math.min(100, 100 * got / total) : 0) + '%';
    status.textContent = 'Loading… ' + (got / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB';
  };
  const fetch_counted = async (url) => {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': ' + response.status);
    const load = {got: 0, total: Number(response.headers.get('Content-Length')) || 0};
    loads.set(url, load);
    const reader = response.body.getReader();
    const parts = [];
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      load.got += value.length;
      if (load.got > load.total) load.total = load.got;
      show_progress();
    }
    const bytes = new Uint8Array(load.got);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    return bytes.buffer;
  };

  const stopped = (text) => {
    document.getElementById('loading').style.display = '';
    document.getElementById('bar').style.display = 'none';
    status.textContent = text;
  };

  const args = [];
  if (params.has('lang')) args.push('--sprog', params.get('lang'));
  if (params.has('bane')) args.push('--bane', params.get('bane'));

  const Module = Object.assign(window.Module || {}, {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    frameCount: 0,
    appState: -1,
    instantiateWasm: (imports, receive) => {
      fetch_counted('pjokflyv.wasm')
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => receive(result.instance))
        .catch((e) => {
          status.textContent = 'The game could not be loaded: ' + e;
        });
      return {};
    },
    // the size the program expects goes in the address, so that a browser's
    // cached copy from another build is not taken for it
    fetchPicture: (name, size) => fetch_counted(name + '?' + size).catch(() => null),
    // the game stops only when something is wrong: say so where the picture would be
    onExit: (code) => stopped('The game stopped (status ' + code + ').'),
    onAbort: (what) => stopped('The game stopped: ' + what),
    frameDrawn: (state, city_missing) => {
      if (Module.frameCount === 0 && city_missing) return;
      if (Module.frameCount++ === 0) {
        Module.firstFrameMs = performance.now();
        document.getElementById('loading').style.display = 'none';
        canvas.focus();
      }
      Module.appState = state;
    },
  });
  window.Module = Module;

  // browsers keep sound off until the player does something
  const wake_sound = () => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state !== 'running') context.resume();
  };
  for (const type of ['keydown', 'pointerdown', 'touchstart']) window.addEventListener(type, wake_sound, true);

  const start = () => {
    const script = document.createElement('script');
    script.src = 'pjokflyv.js';
    document.body.appendChild(script);
  };
  if (params.has('afspil')) {
    const name = params.get('afspil');
    fetch_counted(name).then((bytes) => {
      Module.preRun = [() => Module.FS.writeFile('/tmp/afspil.txt', new Uint8Array(bytes))];
      args.push('--afspil', '/tmp/afspil.txt');
      start();
    }, (e) => {
      status.textContent = 'No recording ' + name + ': ' + e.message;
    });
  } else {
    start();
  }
})();
