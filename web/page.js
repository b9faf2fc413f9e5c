// The page around the game: the canvas kept at the game's shape, the loading
// bar, the address's options, the page's words in the language the game
// shows, touch controls on touch screens, sound on the first key or touch, the
// pictures of cities and languages fetched when the game first needs them,
// and the service worker that keeps the game for a visit with no network.
//   ?lang=CODE     that language for this visit (as --sprog: not saved)
//   ?bane=N        start at city N
//   ?afspil=URL    watch a recording made with --optag (a file next to the page, or any
//                  address on this site, such as the online table's /api/scores/ID/recording)
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas'), game = $('game'), keys = $('keys'), fill = $('fill'), status = $('status');
  const touch_layer = $('touch'), keyboard = $('keyboard'), typed = $('typed');
  const params = new URLSearchParams(location.search);

  // the game's language codes, in its order
  const CODES = ['da', 'sv', 'nb', 'fi', 'is', 'en', 'de', 'nl', 'fr', 'it', 'es', 'pt', 'pt_BR', 'pl', 'cs', 'hu',
    'ro', 'el', 'tr', 'uk', 'he', 'ar', 'fa', 'ur', 'hi', 'bn', 'th', 'vi', 'id', 'ko', 'ja', 'zh'];
  const SDLK = {enter: 13, escape: 27, backspace: 8, p: 112, m: 109, l: 108};
  const BITS = {right: 1, left: 2, up: 4, down: 8, bomb: 32};
  const STORED_LANGUAGE = 'pjokflyv.language';

  // ---- the page's words (lang/words_CODE.json, from the game's language files)
  const word_files = new Map();
  let code = null, words = null;
  const words_of = (c) => {
    if (!word_files.has(c)) {
      word_files.set(c, fetch_kept('lang/words_' + c + '.json').then((r) => {
        if (!r.ok) throw new Error(r.status);
        return r.json();
      }).catch((e) => {
        word_files.delete(c);
        throw e;
      }));
    }
    return word_files.get(c);
  };
  const say = (key, ...args) => ((words && words[key]) || '').replace(/\{(\d)\}/g, (m, k) => args[k - 1]);
  const number = (v) => new Intl.NumberFormat((code || 'en').replace('_', '-'),
    {minimumFractionDigits: 1, maximumFractionDigits: 1}).format(v);

  // the language the game will most likely show, for the words before it runs
  const code_of = (name) => {
    const n = String(name).replace('-', '_').toLowerCase();
    const exact = CODES.find((c) => c.toLowerCase() === n);
    if (exact) return exact;
    const primary = n.split('_')[0];
    if (primary === 'nn' || primary === 'no') return 'nb';
    return CODES.find((c) => c === primary) || null;
  };
  const stored = (() => {
    try {
      return localStorage.getItem(STORED_LANGUAGE);
    } catch (e) {
      return null;
    }
  })();
  const guessed = (params.has('lang') && code_of(params.get('lang'))) || (stored && code_of(stored)) ||
    (navigator.languages || []).map(code_of).find(Boolean) || 'en';

  const show_language = (c) => {
    code = c;
    return words_of(c).then((w) => {
      if (code !== c) return;
      words = w;
      document.documentElement.lang = c.replace('_', '-');
      document.documentElement.dir = w.dir;
      document.title = w.title;
      $('name').textContent = w.title;
      document.querySelector('link[rel=manifest]').href = versioned('lang/manifest_' + c + '.json');
      for (const [id, key] of [['pause', 'page_pause'], ['music', 'page_music'], ['language', 'page_language'],
        ['fullscreen', 'page_full_screen'], ['stick', 'page_fly'], ['bomb', 'page_bomb']]) {
        $(id).setAttribute('aria-label', say(key));
      }
      $('bomb-label').textContent = say('page_bomb');
      show_key_line();
      show_progress();
      if (notice_key) show_notice(notice_key, ...notice_args);
      if (window.pjok_scores) pjok_scores.words_changed();
    }, () => {});
  };

  // ---- what works on this device: keys, touch, a controller
  let touch = matchMedia('(pointer: coarse)').matches;
  let keyboard_used = !touch;
  const pad_connected = () => Array.from((navigator.getGamepads && navigator.getGamepads()) || []).some(Boolean);
  const ARROWS = '\u2191\u2193\u2190\u2192';
  const show_key_line = () => {
    if (!words) return;
    const items = [];
    const item = (key, word, extra) => items.push([key, say(word), extra]);
    if (touch && !keyboard_used) {
      item(say('page_tap'), 'page_start');
      item('\u271B', 'page_fly');
      item('\u25CF', 'page_bomb');
      item('\u275A\u275A', 'page_pause');
      item('\u266A', 'page_music', true);
      item('\u26F6', 'page_full_screen', true);
    } else {
      item('Enter', 'page_start');
      item(ARROWS + ' / WASD', 'page_fly');
      item('Space / X', 'page_bomb');
      item('P', 'page_pause');
      item('M', 'page_music', true);
      item('L', 'page_language', true);
      item('F11', 'page_full_screen', true);
      item('Esc', 'page_back', true);
    }
    if (pad_connected()) {
      item('Start', 'page_start');
      item(say('page_stick'), 'page_fly');
      item('A / X', 'page_bomb');
    }
    keys.textContent = '';
    for (const [key, word, extra] of items) {
      const span = document.createElement('span');
      if (extra) span.className = 'extra';
      const b = document.createElement('b');
      b.textContent = key;
      span.append(b, word);
      keys.append(span);
    }
    fit();
  };
  const use_touch = () => {
    if (touch && !keyboard_used) return;
    touch = true;
    keyboard_used = false;
    document.body.classList.add('touch');
    show_key_line();
  };
  if (touch) document.body.classList.add('touch');
  window.addEventListener('keydown', (e) => {
    if (e.target === typed || keyboard_used) return;
    keyboard_used = true;
    show_key_line();
  }, true);
  window.addEventListener('gamepadconnected', show_key_line);
  window.addEventListener('gamepaddisconnected', show_key_line);

  // ---- the layout: the canvas at the game's shape, the key line under it,
  // the touch controls in the room that is left
  let laid_out = '';
  const place = (el, x, y, w, h) => {
    Object.assign(el.style, {left: x + 'px', top: y + 'px', width: w + 'px', height: h + 'px'});
  };
  const place_round = (el, cx, cy, r) => place(el, Math.round(cx - r), Math.round(cy - r), 2 * r, 2 * r);
  function fit(from_resize) {
    const W = window.innerWidth, H = window.innerHeight;
    const typing = touch_layer.classList.contains('typing');
    const portrait = H >= W;
    const side = touch && !portrait ? Math.round(Math.min(210, Math.max(130, W * 0.2))) : 0;
    let line_w = W - 2 * side;
    keys.classList.toggle('narrow', line_w < 880);
    keys.style.width = line_w + 'px';
    const line_h = keys.offsetHeight;
    let w = Math.min(line_w, (touch && portrait ? H * 0.55 : H - line_h) * 1000 / 736);
    w = Math.max(1, Math.floor(w));
    const h = Math.floor(w * 736 / 1000);
    // the online table beside the picture when the window has room for it (web/scores.js)
    const beside = !touch && window.pjok_scores ? pjok_scores.beside(W, w) : 0;
    const x = Math.floor((W - w - beside) / 2);
    if (touch && !portrait) line_w = w;
    place(game, x, 0, w, h);
    const under = (touch && !portrait) || beside > 0;
    keys.style.left = (under ? x : 0) + 'px';
    keys.style.width = (under ? w : W) + 'px';
    if (beside) keys.classList.toggle('narrow', w < 880);
    keys.style.top = h + 'px';
    if (touch) {
      const small = [$('pause'), $('music'), $('language'), $('fullscreen')];
      if (portrait) {
        const top = h + keys.offsetHeight;
        const room = H - top;
        // the buttons shown now (the language button on the title screen only)
        const row = small.concat([$('scores-button')]).filter((b) => getComputedStyle(b).display !== 'none');
        row.forEach((b, i) => place(b, Math.round(W / 2 - row.length * 30 + 6 + 60 * i), top + 10, 48, 48));
        const r = Math.max(48, Math.min(W * 0.23, (room - 80) / 2, 100));
        // low, where the thumbs rest
        const cy = Math.max(top + 68 + r, Math.min(H - r - 28, top + 68 + (room - 68) * 0.62));
        place_round($('stick'), W * 0.27, cy, r);
        place_round($('bomb'), W * 0.76, cy, Math.max(40, r * 0.78));
        place(keyboard, 0, top + 4, W, Math.min(room - 8, 300));
      } else {
        const margin = Math.max(x, 96);
        place(small[0], Math.round(margin / 2 - 54), 10, 48, 48);
        place(small[1], Math.round(margin / 2 + 6), 10, 48, 48);
        place(small[2], Math.round(W - margin / 2 - 54), 10, 48, 48);
        place(small[3], Math.round(W - margin / 2 + 6), 10, 48, 48);
        place($('scores-button'), Math.round(margin / 2 - 54), 70, 48, 48);
        const r = Math.max(48, Math.min(margin / 2 - 10, H * 0.27, 100));
        const cy = Math.max(70 + r, H - r - 24);
        place_round($('stick'), margin / 2, cy, r);
        place_round($('bomb'), W - margin / 2, cy, Math.max(40, r * 0.8));
        const kw = Math.min(W - 16, 680), kh = Math.min(H * 0.55, 230);
        place(keyboard, Math.round((W - kw) / 2), Math.round(H - kh - 6), kw, kh);
      }
    }
    if (window.pjok_scores) pjok_scores.place({W, H, x, w, h, touch, beside, line_end: h + keys.offsetHeight});
    // SDL sizes the backing store (CSS size x devicePixelRatio) when the window
    // resizes; a change of layout alone must tell it too
    const now = [w, h, window.devicePixelRatio, typing].join();
    if (now !== laid_out) {
      laid_out = now;
      if (!from_resize) window.dispatchEvent(new Event('resize'));
    }
  }
  window.addEventListener('resize', (e) => {
    if (e.isTrusted) fit(true);
  });
  fit();

  // ---- a notice at the top, said once in the page's language
  let notice_key = null, notice_args = [], notice_timer = 0;
  const show_notice = (key, ...args) => {
    notice_key = key;
    notice_args = args;
    const notice = $('notice');
    notice.textContent = say(key, ...args);
    notice.style.display = words ? 'block' : 'none';
    clearTimeout(notice_timer);
    notice_timer = setTimeout(() => {
      notice.style.display = 'none';
      notice_key = null;
    }, 9000);
  };

  // ---- the first download: every byte it takes is known before it starts,
  // so the bar only moves forward
  const loads = new Map();
  let build = null;
  let first_total = 0, shown_fraction = 0;
  const versioned = (name) => (build ? name + '?v=' + build.hash : name);
  // the build's files go into its cache as they arrive, for the next visit with no network
  const fetch_kept = async (name, size) => {
    const url = build ? versioned(name) : size ? name + '?' + size : name;
    const response = await fetch(url);
    if (response.ok && build && window.caches) {
      const copy = response.clone();
      caches.open('pjokflyv-' + build.hash).then((cache) => cache.put(url, copy)).catch(() => {});
    }
    return response;
  };
  const show_progress = () => {
    if (Module.frameCount > 0) return;
    let got = 0, total = first_total;
    for (const [name, l] of loads) {
      got += Math.min(l.got, l.total);
      if (!l.counted) total += l.total;
    }
    total = Math.max(total, got);
    shown_fraction = Math.max(shown_fraction, total ? got / total : 0);
    fill.style.width = (100 * shown_fraction).toFixed(1) + '%';
    if (words) status.textContent = say('page_loading', number(got / 1048576), number(total / 1048576));
  };
  const fetch_counted = async (name, size) => {
    const response = await fetch_kept(name, size);
    if (!response.ok) throw new Error(name + ': ' + response.status);
    const known = build && build.sizes[name];
    const load = {got: 0, total: known || Number(response.headers.get('Content-Length')) || 0,
      counted: Boolean(known && first_names.has(name))};
    loads.set(name, load);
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
  let first_names = new Set();

  const stopped = (key, detail) => {
    $('loading').style.display = '';
    $('bar').style.display = 'none';
    const text = () => say(key) + (detail ? ' (' + detail + ')' : '');
    status.textContent = words ? text() : String(detail || '');
    if (!words) words_of(code || 'en').then((w) => {
      words = words || w;
      status.textContent = text();
    }, () => {});
  };

  const args = [];
  if (params.has('lang')) args.push('--sprog', params.get('lang'));
  if (params.has('bane')) args.push('--bane', params.get('bane'));
  // every game is recorded, for the online table (Module.lastRecording in pre.js)
  if (!params.has('afspil')) args.push('--optag', '/tmp/game.txt');

  const Module = Object.assign(window.Module || {}, {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    frameCount: 0,
    appState: -1,
    game: {},
    instantiateWasm: (imports, receive) => {
      fetch_counted('pjokflyv.wasm')
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => receive(result.instance))
        .catch((e) => stopped(navigator.onLine === false ? 'page_offline' : 'page_load_failed', e.message));
      return {};
    },
    locateFile: (name) => versioned(name),
    // without build.json the size the program expects goes in the address, so
    // that a browser's cached copy from another build is not taken for it
    fetchPicture: (name, size) => fetch_counted(name, size).catch(() => null),
    // the game stops only when something is wrong: say so where the picture would be
    onExit: (status_code) => stopped('page_stopped', status_code),
    onAbort: (what) => stopped('page_stopped', what),
    storageRefused: () => {
      if (!Module.storageSaid) {
        Module.storageSaid = true;
        show_notice('page_no_storage');
      }
    },
    languageShown: (c) => {
      if (!params.has('lang')) {
        try {
          localStorage.setItem(STORED_LANGUAGE, c);
        } catch (e) { /* kept by the game anyway */ }
      }
      if (c !== code || !words) show_language(c);
    },
    frameDrawn: (state, city_missing, paused, ticks, water, x, y) => {
      if (Module.frameCount === 0 && city_missing) return;
      if (Module.frameCount++ === 0) {
        Module.firstFrameMs = performance.now();
        $('loading').style.display = 'none';
        canvas.focus();
        after_first_frame();
      }
      Module.game.paused = paused;
      Module.game.ticks = ticks;
      Module.game.water = water;
      Module.game.x = x;
      Module.game.y = y;
      if (state !== Module.appState) {
        Module.appState = state;
        touch_layer.classList.toggle('title', state === 0);
        fit();
        const typing = state === 2;
        if (typing !== touch_layer.classList.contains('typing')) {
          touch_layer.classList.toggle('typing', typing);
          shift = true;
          show_shift();
          release_all();
          fit();
        }
      }
    },
  });
  window.Module = Module;
  const call = (name, ...a) => {
    if (Module['_' + name]) Module['_' + name](...a);
  };
  if (window.pjok_scores) pjok_scores.attach({say, notice: show_notice, pause: () => call('page_hidden'), code: () => code || 'en'});

  // ---- touch: several fingers at once, each on the control it came down on
  const fingers = new Map();  // touch identifier -> {control, x, y}
  let held = 0;
  const stick = $('stick'), knob = $('knob');
  const stick_bits = (f) => {
    const r = stick.getBoundingClientRect();
    const radius = r.width / 2;
    let dx = f.x - (r.left + radius), dy = f.y - (r.top + radius);
    const d = Math.hypot(dx, dy);
    const reach = radius * 0.58;
    const k = d > reach ? reach / d : 1;
    knob.style.transform = 'translate(' + (dx * k).toFixed(1) + 'px,' + (dy * k).toFixed(1) + 'px)';
    if (d < radius * 0.22) return 0;
    dx /= d;
    dy /= d;
    // eight directions: within 67.5 degrees of an axis counts for it
    return (dx > 0.38 ? BITS.right : 0) | (dx < -0.38 ? BITS.left : 0) | (dy < -0.38 ? BITS.up : 0) |
      (dy > 0.38 ? BITS.down : 0);
  };
  const update_held = () => {
    let bits = 0;
    let on_stick = false;
    for (const f of fingers.values()) {
      if (f.control === 'stick') {
        bits |= stick_bits(f);
        on_stick = true;
      } else if (f.control === 'bomb') {
        bits |= BITS.bomb;
      }
    }
    if (!on_stick) knob.style.transform = '';
    stick.classList.toggle('down', on_stick);
    $('bomb').classList.toggle('down', (bits & BITS.bomb) !== 0);
    if (bits !== held) {
      held = bits;
      call('page_touch', bits);
    }
  };
  const release_all = () => {
    fingers.clear();
    update_held();
  };

  let asked_fullscreen = false;
  const full_screen = () => {
    const root = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!root.requestFullscreen) return;
    root.requestFullscreen({navigationUI: 'hide'}).then(() => {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      return null;
    }).catch(() => {});
  };

  const press = (control) => {
    switch (control) {
      case 'pause': call('page_key', SDLK.p); break;
      case 'music': call('page_key', SDLK.m); break;
      case 'language': call('page_key', SDLK.l); break;
      case 'fullscreen': full_screen(); break;
      case 'scores': if (window.pjok_scores) pjok_scores.toggle(); break;
      case 'canvas':
        if (Module.appState === 2) {
          typed.focus();
        } else {
          // a phone's first tap on the picture also asks for the whole screen
          if (!asked_fullscreen && matchMedia('(pointer: coarse)').matches) {
            asked_fullscreen = true;
            full_screen();
          }
          call('page_key', SDLK.enter);
        }
        break;
      default: break;
    }
  };

  const on_touch = (e) => {
    use_touch();
    for (const t of e.changedTouches) {
      if (e.type === 'touchstart') {
        const el = t.target && t.target.closest ? t.target.closest('[data-control], [data-key], canvas') : null;
        if (!el) continue;
        if (el.dataset.key !== undefined) {
          type_key(el);
          el.classList.add('down');
          fingers.set(t.identifier, {control: 'key', el, x: t.clientX, y: t.clientY});
          continue;
        }
        const control = el.dataset.control || 'canvas';
        fingers.set(t.identifier, {control, el, x: t.clientX, y: t.clientY});
        if (control !== 'stick' && control !== 'bomb') {
          el.classList.add('down');
          press(control);
        }
      } else {
        const f = fingers.get(t.identifier);
        if (!f) continue;
        f.x = t.clientX;
        f.y = t.clientY;
        if (e.type !== 'touchmove') {
          fingers.delete(t.identifier);
          if (f.el) f.el.classList.remove('down');
        }
      }
    }
    update_held();
    // no scrolling, no zoom on a double tap, no text selection on a long press (but the online table scrolls and links)
    const in_table = e.target && e.target.closest && e.target.closest('#scores');
    if (e.cancelable && e.target !== typed && !in_table) e.preventDefault();
  };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    document.addEventListener(type, on_touch, {passive: false, capture: true});
  }

  // ---- the name: a keyboard of our own for the game's letters, or the browser's
  let shift = true;
  const ROWS = ['QWERTYUIOP', 'ASDFGHJKL', '\u21E7ZXCVBNM\u232B', '\u2328 \u2713'];
  const key_label = (ch) => (ch.length === 1 && ch >= 'A' && ch <= 'Z' && !shift ? ch.toLowerCase() : ch);
  for (const row of ROWS) {
    const div = document.createElement('div');
    for (const ch of row) {
      const k = document.createElement('div');
      k.className = 'control' + (ch === ' ' || ch === '\u2713' ? ' wide' : '');
      k.dataset.key = ch;
      k.textContent = ch;
      div.append(k);
    }
    keyboard.append(div);
  }
  const show_shift = () => {
    for (const k of keyboard.querySelectorAll('[data-key]')) k.textContent = key_label(k.dataset.key);
  };
  const send_text = (text) => {
    const bytes = new TextEncoder().encode(text + '\0');
    const at = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, at);
    call('page_text', at);
    Module._free(at);
  };
  function type_key(el) {
    const ch = el.dataset.key;
    if (ch === '\u21E7') {
      shift = !shift;
    } else if (ch === '\u232B') {
      call('page_key', SDLK.backspace);
    } else if (ch === '\u2713') {
      call('page_key', SDLK.enter);
      typed.blur();
    } else if (ch === '\u2328') {
      typed.focus();
    } else {
      send_text(key_label(ch));
      shift = false;
    }
    show_shift();
  }
  // the browser's keyboard types into a hidden field; its keys do not also reach SDL
  for (const type of ['keydown', 'keypress', 'keyup']) {
    typed.addEventListener(type, (e) => {
      e.stopPropagation();
      if (type !== 'keydown') return;
      if (e.key === 'Enter') {
        e.preventDefault();
        call('page_key', SDLK.enter);
        typed.blur();
      } else if (e.key === 'Backspace' && !typed.value) {
        call('page_key', SDLK.backspace);
      }
    });
  }
  typed.addEventListener('input', (e) => {
    if (e.inputType === 'deleteContentBackward') call('page_key', SDLK.backspace);
    else if (typed.value) send_text(typed.value);
    typed.value = '';
  });

  // ---- sound, and a page out of sight
  // browsers keep sound off until the player does something, and may stop it while the tab is hidden
  const wake_sound = () => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state !== 'running' && !document.hidden) context.resume().catch(() => {});
  };
  for (const type of ['keydown', 'pointerdown', 'touchstart']) window.addEventListener(type, wake_sound, true);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      release_all();
      call('page_hidden');
    } else {
      wake_sound();
    }
  });
  window.addEventListener('pageshow', wake_sound);
  window.addEventListener('blur', release_all);

  // ---- start: the build's sizes and hash, the words, then the program
  // the program's script is counted like the rest of the first download
  const start = () => {
    fetch_counted('pjokflyv.js').then((bytes) => {
      const script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([bytes], {type: 'text/javascript'}));
      document.body.appendChild(script);
    }, (e) => stopped(navigator.onLine === false ? 'page_offline' : 'page_load_failed', e.message));
  };
  const after_first_frame = () => {
    if ('serviceWorker' in navigator && build && !params.has('afspil')) {
      // the build in the worker's address: a new build's page installs its own worker at once
      navigator.serviceWorker.register(versioned('sw.js'))
        .catch((e) => console.warn('Pjokflyv: no offline copy: ' + e));
    }
  };
  const begin = () => {
    if (build) {
      first_names = new Set(['pjokflyv.js', 'pjokflyv.wasm', 'lang/atlas_' + guessed + '_title.png',
        'lang/logo_' + guessed + '.png', 'cities/city_00.jpg']);
      for (const n of first_names) first_total += build.sizes[n] || 0;
    }
    show_language(guessed);
    if (params.has('afspil')) {
      const name = params.get('afspil');
      let url = null;
      try {
        url = new URL(name, location.href);
      } catch (e) { /* refused below */ }
      if (!url || url.origin !== location.origin) {
        stopped('page_load_failed', name + ': not on this site');
        return;
      }
      fetch(url, {cache: 'no-store'}).then((r) => {
        if (!r.ok) throw new Error(name + ': ' + r.status);
        return r.arrayBuffer();
      }).then((bytes) => {
        Module.preRun = [() => Module.FS.writeFile('/tmp/afspil.txt', new Uint8Array(bytes))];
        args.push('--afspil', '/tmp/afspil.txt');
        start();
      }, (e) => stopped('page_load_failed', e.message));
    } else {
      start();
    }
  };
  // network first: a new build is seen at once, the kept one serves offline
  fetch('build.json', {cache: 'no-store'}).then((r) => (r.ok ? r.json() : null)).catch(() => null).then((b) => {
    build = b;
    Module.build = b && b.hash;
    begin();
  });
})();
