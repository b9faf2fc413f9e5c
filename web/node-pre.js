// The node build runs like the desktop program: the process's environment
// (HOME, LANG, the test switches) and its files through NODERAWFS. SDL asks
// the browser for the preferred languages; under node there is no browser,
// so the game falls back to LANGUAGE, LC_ALL, LC_MESSAGES and LANG itself.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => Object.assign(ENV, process.env));
Object.defineProperty(globalThis, 'navigator', {value: {}, configurable: true, writable: true});
