// The page around the game: the canvas and the language pictures on demand.
var Module = {
  canvas: document.getElementById('canvas'),
  fetchLanguage: (code) => Promise.all(['atlas', 'logo'].map((kind) =>
    fetch('lang/' + kind + '_' + code + '.png').then((r) => (r.ok ? r.arrayBuffer() : null)))),
};
