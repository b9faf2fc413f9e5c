// The online table, from a pjokflyv-server on the page's own origin. After a
// name entry the game's recording goes to /api/scores, which replays it and
// ranks what it computed; the table stands beside the picture when there is
// room, else in a panel its button opens; each row links to its game played
// back here (?afspil=). With nothing answering /healthz the page says the
// table is offline, and the game's own table works as ever.
// Names come from anyone: they only ever go into textContent.
'use strict';
window.pjok_scores = (() => {
  const API = '/api/scores';
  const ROWS = 20, AUTOPILOT_ROWS = 10;
  const $ = (id) => document.getElementById(id);
  const panel = $('scores'), button = $('scores-button');

  // what page.js lends: say(key, ...args), notice(key, ...args), pause(), code()
  let page = {say: () => '', notice: () => {}, pause: () => {}, code: () => 'en'};
  let online = null;  // null until asked
  let lists = {played: [], autopilot: []};
  let sent = null;  // the entry this visit sent last, as the server answered
  let status = null;  // [key, ...args] said at the top of the table
  let open = false, docked = false;

  const ask = (url, options = {}, ms = 8000) => {
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), ms);
    return fetch(url, {...options, cache: 'no-store', signal: stop.signal}).finally(() => clearTimeout(timer));
  };
  const healthy = () => ask('/healthz', {}, 4000).then((r) => r.ok, () => false);
  const list = (autopilot, limit) => ask(API + '?limit=' + limit + '&autopilot=' + autopilot)
    .then((r) => (r.ok ? r.json() : Promise.reject(new Error(String(r.status)))))
    .then((j) => (j && Array.isArray(j.entries) ? j.entries : []));

  const number = (v) => Number(v).toLocaleString(page.code().replace('_', '-'));
  const entry_id = (e) => (e && Number.isSafeInteger(e.id) && e.id > 0 ? e.id : 0);
  // this page again with the entry's recording, which the server keeps at /api/scores/ID/recording
  const watch_url = (id) => {
    const q = new URLSearchParams(location.search);
    q.delete('bane');
    q.set('afspil', API + '/' + id + '/recording');
    return '?' + q.toString();
  };

  const row = (e) => {
    const tr = document.createElement('tr');
    const id = entry_id(e);
    if (sent && id === entry_id(sent)) tr.className = 'mine';
    for (const [text, kind] of [[number(e.rank), 'num'], [String(e.name), 'name'], [number(e.score), 'num'],
      [number(e.level), 'num']]) {
      const td = document.createElement('td');
      td.className = kind;
      td.textContent = text;
      tr.append(td);
    }
    const td = document.createElement('td');
    if (id) {
      const a = document.createElement('a');
      a.className = 'watch';
      a.href = watch_url(id);
      a.textContent = page.say('page_watch');
      td.append(a);
    }
    tr.append(td);
    return tr;
  };

  const fill = (table, entries) => {
    const head = table.tHead.rows[0].cells;
    head[1].textContent = page.say('page_name');
    head[2].textContent = page.say('page_points');
    head[3].textContent = page.say('page_level');
    const body = table.tBodies[0];
    body.textContent = '';
    for (const e of entries) if (e && typeof e === 'object') body.append(row(e));
    // the entry sent from here, when it ranks below the rows shown
    const id = entry_id(sent);
    if (id && entries.length && Boolean(sent.autopilot) === Boolean(entries[0].autopilot) &&
        !entries.some((e) => entry_id(e) === id) && sent.rank > entries.length) {
      body.append(row(sent));
    }
    if (!body.rows.length) {
      const tr = body.insertRow(), td = tr.insertCell();
      td.colSpan = 5;
      td.textContent = page.say('page_no_entries');
    }
  };

  const render = () => {
    $('scores-title').textContent = page.say('page_online');
    $('scores-close').setAttribute('aria-label', page.say('page_back'));
    button.setAttribute('aria-label', page.say('page_online'));
    button.title = page.say('page_online');
    const said = status || (online === false ? ['page_table_offline'] : null);
    $('scores-status').textContent = said ? page.say(...said) : '';
    const up = online === true;
    const autopilot = up && lists.autopilot.length > 0;
    fill($('scores-played'), up ? lists.played : []);
    fill($('scores-autopilot'), autopilot ? lists.autopilot : []);
    $('scores-autopilot-title').textContent = page.say('page_autopilot');
    $('scores-played').style.display = up ? '' : 'none';
    for (const id of ['scores-autopilot', 'scores-autopilot-title']) $(id).style.display = autopilot ? '' : 'none';
  };

  const refresh = async () => {
    if (!(await healthy())) {
      online = false;
    } else {
      try {
        const [played, autopilot] = await Promise.all([list(0, ROWS), list(1, AUTOPILOT_ROWS)]);
        lists = {played, autopilot};
        online = true;
      } catch (e) {
        online = false;
      }
    }
    render();
  };

  const tell = (key, ...args) => {
    status = [key, ...args];
    page.notice(key, ...args);
    render();
  };

  // a name was entered for the game that just ended: its recording goes to the table
  const send = async (name) => {
    let text = '';
    try {
      text = Module.lastRecording ? Module.lastRecording() : '';
    } catch (e) { /* nothing recorded */ }
    if (!text.includes('\n# slut ')) return;
    if (!(await healthy())) {
      online = false;
      tell('page_table_offline');
      return;
    }
    let r, answer = null;
    try {
      r = await ask(API, {method: 'POST', headers: {'Content-Type': 'application/json'},
        body: JSON.stringify({name, recording: text})}, 60000);
      answer = await r.json().catch(() => null);
    } catch (e) {
      online = false;
      tell('page_table_offline');
      return;
    }
    if ((r.status === 200 || r.status === 201) && entry_id(answer)) {
      sent = answer;
      tell('page_online_rank', number(answer.rank));
      console.log('Pjokflyv: the online table took the game as entry ' + answer.id + ', rank ' + answer.rank);
    } else {
      const why = answer && typeof answer.error === 'string' ? answer.error : 'HTTP ' + r.status;
      tell('page_refused', why);
      console.warn('Pjokflyv: the online table refused the game: ' + why);
    }
    await refresh();
  };

  const toggle = () => {
    if (docked) return;
    open = !open;
    panel.classList.toggle('open', open);
    if (open) {
      // a panel over the picture: a game under it waits
      page.pause();
      refresh();
    }
    window.dispatchEvent(new Event('resize'));
  };
  $('scores-close').addEventListener('click', () => {
    if (open) toggle();
  });
  button.addEventListener('click', toggle);
  button.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      e.stopPropagation();
      toggle();
    }
  });

  const Module = window.Module = window.Module || {};
  Module.nameEntered = (name) => {
    send(name).catch((e) => console.warn('Pjokflyv: the online table: ' + e));
  };

  const place = (el, x, y, w, h) => {
    Object.assign(el.style, {left: x + 'px', top: y + 'px', width: w + 'px', height: h + 'px'});
  };

  return {
    attach(lent) {
      page = lent;
      refresh();
    },
    words_changed: render,
    toggle,
    // how wide the table beside a picture w wide in a window W wide stands (0: in the panel)
    beside: (W, w) => (W - w >= 300 ? Math.min(440, W - w - 16) : 0),
    // after page.js laid the page out: the picture at x, 0, w, h, the key line from h to line_end
    place(g) {
      docked = g.beside > 0;
      if (docked) open = false;
      panel.classList.toggle('docked', docked);
      panel.classList.toggle('open', open);
      button.style.display = docked ? 'none' : 'flex';
      button.classList.toggle('inline', !g.touch);
      if (!g.touch) place(button, g.W - 30, g.h + 2, 24, 22);
      if (docked) {
        place(panel, g.x + g.w + 12, 0, g.beside - 12, g.line_end);
      } else if (g.touch) {
        place(panel, 8, 8, g.W - 16, g.H - 16);
      } else {
        const w = Math.min(440, g.w - 16);
        place(panel, g.x + g.w - w - 8, 8, w, g.h - 16);
      }
    },
  };
})();
