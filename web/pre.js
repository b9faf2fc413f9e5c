// Start-up of the page's program, inside emscripten's module: the save
// directory lives in IndexedDB, and the environment the page asks for.
//
// The game writes each save file whole to a temporary file and renames it
// over the old one; every rename into the save directory is written through
// to IndexedDB at once, so a reload finds what was saved. A browser that
// refuses the storage (a private window, a full quota) is told to the page,
// which says once that this visit's scores will not be kept.

// the whole text of the last game played, as --optag writes it (page.js records every game there)
Module.lastRecording = () => {
  try {
    return FS.readFile('/tmp/game.txt', {encoding: 'utf8'});
  } catch (e) {
    return '';
  }
};

Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const dir = '/home/web_user/.local/share/pjokflyv';
  Object.assign(ENV, Module.env || {});
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  let busy = false, again = false;
  const sync = () => {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, (e) => {
      busy = false;
      if (e) {
        err('Pjokflyv: the saves could not be stored in the browser: ' + e);
        if (Module.storageRefused) Module.storageRefused();
      }
      Module.savesStored = (Module.savesStored || 0) + 1;
      if (again) {
        again = false;
        sync();
      }
    });
  };
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (to.startsWith(dir + '/')) sync();
  };
  addRunDependency('saves');
  FS.syncfs(true, (e) => {
    if (e) {
      err('Pjokflyv: the saves in the browser could not be read: ' + e);
      if (Module.storageRefused) Module.storageRefused();
    }
    removeRunDependency('saves');
  });
});
